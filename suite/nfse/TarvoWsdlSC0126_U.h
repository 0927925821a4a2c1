#pragma once
// The service clients of NFS-e system 12 (Itajaí, SC0126): the interface
// `Services` (rpc with SOAP encoding, SOAP 1.1, no SOAP action, each
// operation with one text parameter "XML"), and its lot-query consultant,
// whose "InfNfse" carries one more element at position 1.
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveSC0126Url = QStringLiteral("SC0126/url");
inline const QString SnChaveSC0126Wsdl = QStringLiteral("SC0126/wsdl");
inline const QString SnChaveSC0126Namespace = QStringLiteral("SC0126/namespace");

class NSUITE_EXPORT Services {
public:
    explicit Services(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString RecepcionarLoteRps(const QString& xml);
    QString GerarNfse(const QString& xml);
    QString ConsultarSituacaoLoteRps(const QString& xml);
    QString ConsultarNfsePorRps(const QString& xml);
    QString ConsultarLoteRps(const QString& xml);
    QString ConsultarNfseFaixa(const QString& xml);
    QString CancelarNfse(const QString& xml);
private:
    QString chamar(const QString& op, const QString& xml);
    TnClienteSoap m_cliente;
};

// Empty address: the setting SC0126/url (SC0126/wsdl with `usarWsdl`, whose
// service "ServicesService" port "ServicesPort" is read).
NSUITE_EXPORT std::unique_ptr<Services> GetServicesSC0126(bool usarWsdl, const QString& endereco,
                                                          const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoEnviarSC0126 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaSituacaoSC0126 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaLoteSC0126 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNFSeSC0126 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

class NSUITE_EXPORT TConsultadorLoteRPSSC0126 : public TConsultadorLoteRPSPR0094 {
public:
    // Number at 0, verification code at 2, issue date at 3, the RPS
    // identification (number, series) at 4. An "InfNfse" without these
    // raises EnException.
    void AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r) override;
};
