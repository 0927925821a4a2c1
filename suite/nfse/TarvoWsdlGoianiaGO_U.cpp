#include "nfse/TarvoWsdlGoianiaGO_U.h"
#include "net/nEnviarSoap.h"
#include "nfse/nClienteSoap.h"
#include "xml/nSoapUtils.h"

namespace {
// The request of every operation: the document in a CDATA section.
struct TgoRequisicao {
    QString ArquivoXML;
};
constexpr TnMembroSoap kGoRequisicao[] = {TN_MEMBRO_SOAP(TgoRequisicao, ArquivoXML, "ArquivoXML", SmCData, nullptr)};
constexpr TnTipoSoap kGoTipoRequisicao{"Requisicao", &NamespaceServicoGoiania, kGoRequisicao};
} // namespace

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
    const TgoRequisicao requisicao{xml};
    const QString corpo = EscreverMensagemSoap(kGoTipoRequisicao, &requisicao, {}, operacao, ns);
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
