#include "nfse/TarvoWsdlGoianiaGO_U.h"
#include "net/nEnviarSoap.h"
#include "nfse/nClienteSoap.h"
#include "xml/nSoapUtils.h"

QString NamespaceServicoGoiania()
{
    return ConfiguracaoServicoNfse(SnChaveGoianiaNamespaceServico, QStringLiteral("http://nfse.goiania.go.gov.br/ws/"));
}

QString NamespaceSchemaGoiania()
{
    return ConfiguracaoServicoNfse(SnChaveGoianiaNamespaceSchema,
                                   QStringLiteral("http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd"));
}

TWsdlServicoGoianiaGO::TWsdlServicoGoianiaGO(const QString& url, const QString& descr, const QString& pathLog,
                                             bool mostrarExceptionPadrao, const QString& certificado)
    : TWsdlServico(url, descr, pathLog, mostrarExceptionPadrao), FCertificado(certificado)
{
}

QString TWsdlServicoGoianiaGO::ChamarOperacao(const QString& operacao, const QString& xml)
{
    const QString ns = NamespaceServicoGoiania();
    const QString corpo = QStringLiteral("<%1 xmlns=\"%2\"><ArquivoXML><![CDATA[").arg(operacao, ns) + xml +
                          QStringLiteral("]]></ArquivoXML></%1>").arg(operacao);
    const QString certificado = FCertificado;
    // Logged under the description, so that each exchange keeps its own logs.
    const QString resposta = EnviarMensagemSoap(TnSoapUtils::EnveloparParaSoapPadrao(corpo), Url, ns + operacao, PathLog,
                                                Descr, certificado, false, true);
    return TnSoapUtils::Desenvelopar(resposta, operacao + QStringLiteral("Result"), Url);
}

QString TWsdlServicoEnviarGoianiaGO::Chamar(const QString& xml) { return ChamarOperacao(QStringLiteral("GerarNfse"), xml); }

QString TWsdlServicoConsultarGoianiaGO::Chamar(const QString& xml)
{
    return ChamarOperacao(QStringLiteral("ConsultarNfseRps"), xml);
}
