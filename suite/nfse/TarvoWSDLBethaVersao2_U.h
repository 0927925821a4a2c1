#pragma once
// The Betha ABRASF 2.02 service (system code 82): the interface `NfseWS` and
// the service objects of sending, lot query and cancellation.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

// Settings (nfse/servicos/...): the service namespace, the namespace of the
// header, and the default addresses (WSDL document and service).
inline const QString SnChaveBetha2Namespace = QStringLiteral("Betha2/namespace");
inline const QString SnChaveBetha2NamespaceCabecalho = QStringLiteral("Betha2/namespaceCabecalho");
inline const QString SnChaveBetha2Wsdl = QStringLiteral("Betha2/wsdl");
inline const QString SnChaveBetha2Url = QStringLiteral("Betha2/url");
// The namespace of the provider's documents (the header's setting).
NSUITE_EXPORT QString NamespaceDocumentosBetha2();

// Each operation takes (nfseCabecMsg, nfseDadosMsg); its result is "return".
class NSUITE_EXPORT NfseWS {
public:
    explicit NfseWS(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString CancelarNfse(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString ConsultarLoteRps(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString ConsultarNfseFaixa(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString ConsultarNfsePorRps(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString ConsultarNfseServicoPrestado(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString ConsultarNfseServicoTomado(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString GerarNfse(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString RecepcionarLoteRps(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString RecepcionarLoteRpsSincrono(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
    QString SubstituirNfse(const QString& nfseCabecMsg, const QString& nfseDadosMsg);
private:
    QString chamar(const QString& op, const QString& cab, const QString& dados);
    TnClienteSoap m_cliente;
};

// The interface at `endereco` (empty: the default WSDL document or service
// address by `usarWsdl`). `certificado` is not used.
NSUITE_EXPORT std::unique_ptr<NfseWS> GetNfseWS(bool usarWsdl, const QString& endereco = QString(),
                                                const TnTransporteSoap* transporte = nullptr,
                                                const QString& certificado = QString());

class NSUITE_EXPORT TWsdlServicoBethaVersao2 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Certificado;
    // <cabecalho xmlns="..." versao="2.02"><versaoDados>2.02</versaoDados></cabecalho>
    QString PegarCabecalho() const;
protected:
    std::unique_ptr<NfseWS> Interface(bool usarWsdl) const;
};

class NSUITE_EXPORT TWsdlServicoBethaVersao2Enviar : public TWsdlServicoBethaVersao2 {
public:
    using TWsdlServicoBethaVersao2::TWsdlServicoBethaVersao2;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoBethaVersao2Consultar : public TWsdlServicoBethaVersao2 {
public:
    using TWsdlServicoBethaVersao2::TWsdlServicoBethaVersao2;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoBethaVersao2Cancelar : public TWsdlServicoBethaVersao2 {
public:
    using TWsdlServicoBethaVersao2::TWsdlServicoBethaVersao2;
    QString Chamar(const QString& xml) override;
};
