#pragma once
// The ISS-online service of system code 74: the `nfse` interface and the
// service objects of its four operations.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

// Settings (nfse/servicos/...) of the provider's namespace and default
// addresses (WSDL document and service).
inline const QString SnChavePR0350Namespace = QStringLiteral("PR0350/namespace");
inline const QString SnChavePR0350Wsdl = QStringLiteral("PR0350/wsdl");
inline const QString SnChavePR0350Url = QStringLiteral("PR0350/url");

// The interface `nfse`: every operation takes and returns text; the V3
// operations take "arg0" (a header) and "arg1" (the body), the others "arg0".
class NSUITE_EXPORT nfse {
public:
    explicit nfse(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString CancelarNfse(const QString& arg0);
    QString CancelarNfseV3(const QString& arg0, const QString& arg1);
    QString ConsultarLoteRps(const QString& arg0);
    QString ConsultarLoteRpsV3(const QString& arg0, const QString& arg1);
    QString ConsultarNfse(const QString& arg0);
    QString ConsultarNfsePorRps(const QString& arg0);
    QString ConsultarNfsePorRpsV3(const QString& arg0, const QString& arg1);
    QString ConsultarNfseV3(const QString& arg0, const QString& arg1);
    QString ConsultarSituacaoLoteRps(const QString& arg0);
    QString ConsultarSituacaoLoteRpsV3(const QString& arg0, const QString& arg1);
    QString RecepcionarLoteRps(const QString& arg0);
    QString RecepcionarLoteRpsV3(const QString& arg0, const QString& arg1);
private:
    QString chamar1(const QString& op, const QString& a0);
    QString chamar2(const QString& op, const QString& a0, const QString& a1);
    TnClienteSoap m_cliente;
};

// The interface bound to `transporte` (a new one when null): an empty address
// becomes the provider's default (WSDL document or service by `usarWsdl`).
NSUITE_EXPORT std::unique_ptr<nfse> Getnfse(bool usarWsdl, const QString& endereco = QString(),
                                            const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TnWsdlServicoPR0350 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    void GravarArquivoResponse(const QString& resposta) override;
protected:
    std::unique_ptr<nfse> Interface() const;
};

class NSUITE_EXPORT TWsdlServicoEnviarPR0350 : public TnWsdlServicoPR0350 {
public:
    using TnWsdlServicoPR0350::TnWsdlServicoPR0350;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarSituacaoLotePR0350 : public TnWsdlServicoPR0350 {
public:
    using TnWsdlServicoPR0350::TnWsdlServicoPR0350;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarLotePR0350 : public TnWsdlServicoPR0350 {
public:
    using TnWsdlServicoPR0350::TnWsdlServicoPR0350;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNfsePR0350 : public TnWsdlServicoPR0350 {
public:
    using TnWsdlServicoPR0350::TnWsdlServicoPR0350;
    QString Chamar(const QString& xml) override;
};
