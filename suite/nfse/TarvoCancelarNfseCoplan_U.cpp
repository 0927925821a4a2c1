/*
 * Wraps a cancellation request in the fixed Coplan envelope, posts it to the service's Url and
 * returns the document found in the answer's outputXML.
 */
#include "nfse/TarvoCancelarNfseCoplan_U.h"
#include "net/nEnviarSoap.h"
#include "xml/nXmlUtils.h"

QString ChamarServicoCoplan(const TWsdlServico& servico, const QString& operacao, const QString& requisicao,
                           const QString& xml, const QString& nomeLog)
{
    // The operation fills both the opening and the closing tag through %1, and the request name
    // does the same through %2.
    QString envelope = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<S:Body><nfse_web_service.%1 xmlns=\"Tributario\"><%2><nfseCabecMsg><![CDATA["
        "<cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>"
        "]]></nfseCabecMsg><nfseDadosMsg><![CDATA[{{dados}}]]></nfseDadosMsg></%2>"
        "</nfse_web_service.%1></S:Body></S:Envelope>").arg(operacao, requisicao);
    // The request goes in after arg(), so a "%1" inside its data is not taken for a placeholder.
    // The 9 is the length of "{{dados}}": two braces, five letters, two braces.
    envelope.replace(envelope.indexOf(QStringLiteral("{{dados}}")), 9, xml);
    const QString resposta = EnviarMensagemSoap2(envelope, servico.Url,
                                                 QStringLiteral("Tributarioaction/ANFSE_WEB_SERVICE.") + operacao,
                                                 servico.PathLog, nomeLog, false);
    return TnXmlUtils::ParseEscapedOrCDataXml(resposta, QStringLiteral("outputXML"));
}

QString TnWsdlCoplanCancelamento::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    return ChamarServicoCoplan(*this, QStringLiteral("CANCELARNFSE"), QStringLiteral("Cancelarnfserequest"), xml,
                               QStringLiteral("Cancelar_Lote"));
}
