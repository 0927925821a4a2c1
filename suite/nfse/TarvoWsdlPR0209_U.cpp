/*
 * Calls the operations of one SOAP interface, each taking a single text argument named "xml". A
 * service object's Chamar builds a fresh port through Interface(), which hands its address,
 * certificate and log settings to GetNfseServicesPR0209; the port method then passes its operation
 * name to chamar, where the client does the exchange. The address plays two parts, as the URL
 * posted to and as the registered namespace, and the two differ when it is blank.
 */
#include "nfse/TarvoWsdlPR0209_U.h"

namespace {
const QString kUrlPadrao = QStringLiteral("https://nfse.pr0209.invalid/nfse/services/NfseServices");
}

// Porta is static, so it can run here while m_cliente is still being constructed.
NfseServicesPort::NfseServicesPort(QString registro, TnTransporteSoap transporte)
    : m_cliente(Porta(registro), std::move(transporte))
{
}

TnPortaSoap NfseServicesPort::Porta(const QString& registro)
{
    TnPortaSoap p;
    p.Namespace = registro;
    // The placeholder stands for the operation: registered as "urn:a", GerarNfse gets the action
    // "urn:a#GerarNfse".
    p.AcaoPadrao = registro + QStringLiteral("#%operationName%");
    p.Codificado = true;
    return p;
}

QString NfseServicesPort::chamar(const QString& op, const QString& xml)
{
    return m_cliente.Chamar(op, {{QStringLiteral("xml"), xml}});
}
QString NfseServicesPort::EnviarLoteRps(const QString& x) { return chamar(QStringLiteral("EnviarLoteRps"), x); }
QString NfseServicesPort::EnviarLoteRpsSincrono(const QString& x) { return chamar(QStringLiteral("EnviarLoteRpsSincrono"), x); }
QString NfseServicesPort::GerarNfse(const QString& x) { return chamar(QStringLiteral("GerarNfse"), x); }
QString NfseServicesPort::CancelarNfse(const QString& x) { return chamar(QStringLiteral("CancelarNfse"), x); }
QString NfseServicesPort::SubstituirNfse(const QString& x) { return chamar(QStringLiteral("SubstituirNfse"), x); }
QString NfseServicesPort::ConsultarLoteRps(const QString& x) { return chamar(QStringLiteral("ConsultarLoteRps"), x); }
QString NfseServicesPort::ConsultarNfseRps(const QString& x) { return chamar(QStringLiteral("ConsultarNfseRps"), x); }
QString NfseServicesPort::ConsultarNfseServicoPrestado(const QString& x)
{
    return chamar(QStringLiteral("ConsultarNfseServicoPrestado"), x);
}
QString NfseServicesPort::ConsultarNfseServicoTomado(const QString& x) { return chamar(QStringLiteral("ConsultarNfseServicoTomado"), x); }
QString NfseServicesPort::ConsultarNfseFaixa(const QString& x) { return chamar(QStringLiteral("ConsultarNfseFaixa"), x); }
QString NfseServicesPort::ValidarXml(const QString& x) { return chamar(QStringLiteral("ValidarXml"), x); }
QString NfseServicesPort::Teste(const QString& x) { return chamar(QStringLiteral("Teste"), x); }

std::unique_ptr<NfseServicesPort> GetNfseServicesPR0209(bool usarWsdl, const QString& endereco, const QString& certificado,
                                                        const TnTransporteSoap* transporte)
{
    // Works on a copy, so the caller's transport keeps its own Url and Certificado.
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    // Trimming serves the test only; an address that is not blank is used exactly as given.
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChavePR0209Wsdl, kUrlPadrao + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChavePR0209Url, kUrlPadrao);
    t.Url = e;
    // Replaces a certificate already set in the given transport, even when the argument is blank.
    t.Certificado = certificado.trimmed().isEmpty() ? QString() : certificado;
    // Registers `endereco`, not `e`: a blank address posts to the default endpoint while the
    // namespace stays as passed.
    return std::make_unique<NfseServicesPort>(endereco, t);
}

std::unique_ptr<NfseServicesPort> TWsdlServicoPR0209::Interface() const
{
    // A local is enough here, since the factory copies it before returning.
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    return GetNfseServicesPR0209(false, Url, FCertificado, &t);
}

// Sends through the synchronous operation, not EnviarLoteRps. The temporary port lives until the
// end of the full expression, so the call has finished before it is destroyed.
QString TWsdlServicoEnviarPR0209::Chamar(const QString& xml) { return Interface()->EnviarLoteRpsSincrono(xml); }
QString TWsdlServicoConsultarLotePR0209::Chamar(const QString& xml) { return Interface()->ConsultarLoteRps(xml); }
QString TWsdlServicoCancelarNFSePR0209::Chamar(const QString& xml) { return Interface()->CancelarNfse(xml); }
