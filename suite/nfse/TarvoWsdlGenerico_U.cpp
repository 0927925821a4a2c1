#include "nfse/TarvoWsdlGenerico_U.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

TWsdlServicoGenerico::TWsdlServicoGenerico(const QString& url, const QString& soapAction, const QString& templateRequisicao,
                                           const QString& elementoResposta, const QString& descr,
                                           const QString& certificado, const QString& pathLog, bool mostrarExceptionPadrao)
    : TWsdlServico(url, descr, pathLog, mostrarExceptionPadrao),
      SoapAction(soapAction),
      Template(templateRequisicao),
      ElementoResposta(elementoResposta),
      Certificado(certificado)
{
}

QString TWsdlServicoGenerico::Chamar(const QString& xml)
{
    const QString certificado = Certificado;
    QString requisicao = xml;
    if (!Template.trimmed().isEmpty()) {
        QString t = Template;
        const qsizetype p = t.indexOf(QStringLiteral("{{template}}"));
        if (p >= 0) t.replace(p, 12, requisicao);
        requisicao = t;
    }
    if (!requisicao.contains(QStringLiteral(":Envelope>"))) requisicao = EnveloparParaSoapPadrao(requisicao);
    const bool vincular = !IgnorarVincularCertificado && Url.contains(QStringLiteral("https:"));
    const QString resposta =
        EnviarMensagemSoap(requisicao, Url, SoapAction, PathLog, Descr, certificado, false, vincular);
    if (IgnorarDesenveloparSoapRetorno) return resposta;
    return TnSoapUtils::Desenvelopar(resposta, ElementoResposta, Url);
}

void TWsdlServicoGenerico::GravarArquivoResponse(const QString& resposta)
{
    TWsdlServico::GravarArquivoResponse(resposta);
}
