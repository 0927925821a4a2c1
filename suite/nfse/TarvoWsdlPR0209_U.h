#pragma once
// The service clients of NFS-e system 19 (PR0209): the interface
// `NfseServicesPort` (rpc with SOAP encoding, SOAP 1.1), registered at each
// call with the address as its namespace and the address + "#" + operation
// as SOAP action; the office's certificate presented when one is named.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChavePR0209Url = QStringLiteral("PR0209/url");
inline const QString SnChavePR0209Wsdl = QStringLiteral("PR0209/wsdl");

class NSUITE_EXPORT NfseServicesPort {
public:
    // `registro`: the address the interface was registered with (its
    // namespace and action prefix), as it was passed.
    NfseServicesPort(QString registro, TnTransporteSoap transporte);
    static TnPortaSoap Porta(const QString& registro);
    TnClienteSoap& Cliente() { return m_cliente; }
    QString EnviarLoteRps(const QString& xml);
    QString EnviarLoteRpsSincrono(const QString& xml);
    QString GerarNfse(const QString& xml);
    QString CancelarNfse(const QString& xml);
    QString SubstituirNfse(const QString& xml);
    QString ConsultarLoteRps(const QString& xml);
    QString ConsultarNfseRps(const QString& xml);
    QString ConsultarNfseServicoPrestado(const QString& xml);
    QString ConsultarNfseServicoTomado(const QString& xml);
    QString ConsultarNfseFaixa(const QString& xml);
    // Variant results, as text.
    QString ValidarXml(const QString& xml);
    QString Teste(const QString& xml);
private:
    QString chamar(const QString& op, const QString& xml);
    TnClienteSoap m_cliente;
};

// An empty address binds to the default endpoint (setting PR0209/url; with
// `usarWsdl`, the description's PR0209/wsdl, posted to without its query)
// but is registered as given. `certificado` not empty: presented to the server.
NSUITE_EXPORT std::unique_ptr<NfseServicesPort> GetNfseServicesPR0209(bool usarWsdl, const QString& endereco,
                                                                      const QString& certificado,
                                                                      const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoPR0209 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString FCertificado;  // assigned by the creator
protected:
    std::unique_ptr<NfseServicesPort> Interface() const;
};

class NSUITE_EXPORT TWsdlServicoEnviarPR0209 : public TWsdlServicoPR0209 {
public:
    using TWsdlServicoPR0209::TWsdlServicoPR0209;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarLotePR0209 : public TWsdlServicoPR0209 {
public:
    using TWsdlServicoPR0209::TWsdlServicoPR0209;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNFSePR0209 : public TWsdlServicoPR0209 {
public:
    using TWsdlServicoPR0209::TWsdlServicoPR0209;
    QString Chamar(const QString& xml) override;
};
