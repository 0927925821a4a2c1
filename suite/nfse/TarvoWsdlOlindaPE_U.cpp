/*
 * Posts the caller's finished message to the service's Url through EnviarMensagemSoap2 and returns
 * that call's result unchanged; the four clients differ only in the operation name they pass, and
 * none of them puts the configured namespace into the message.
 */
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "net/nEnviarSoap.h"
#include "nfse/nClienteSoap.h"

// Looked up on every call, with the literal handed over as the default.
QString NamespaceOlindaPE() { return ConfiguracaoServicoNfse(SnChaveOlindaNamespace, QStringLiteral("http://olinda.nfse.invalid/")); }

QString TWsdlServicoEnviarOlindaPE::Chamar(const QString& xml)
{
    return EnviarMensagemSoap2(xml, Url, QString(), PathLog, QStringLiteral("RecepcionarLoteRps"), false);
}
QString TWsdlServicoConsultarLoteOlindaPE::Chamar(const QString& xml)
{
    return EnviarMensagemSoap2(xml, Url, QString(), PathLog, QStringLiteral("ConsultarLoteRps"), false);
}
QString TWsdlServicoEnviarConsultarSituacaoLoteOlindaPE::Chamar(const QString& xml)
{
    return EnviarMensagemSoap2(xml, Url, QString(), PathLog, QStringLiteral("ConsultarSituacaoLoteRps"), false);
}
QString TWsdlServicoCancelarNfseOlindaPE::Chamar(const QString& xml)
{
    return EnviarMensagemSoap2(xml, Url, QString(), PathLog, QStringLiteral("CancelarNfse"), false);
}
