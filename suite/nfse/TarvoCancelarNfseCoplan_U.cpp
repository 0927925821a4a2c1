#include "nfse/TarvoCancelarNfseCoplan_U.h"
#include "net/nEnviarSoap.h"
#include "xml/nXmlUtils.h"

QString TnWsdlCoplanCancelamento::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    QString envelope = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<S:Body><nfse_web_service.CANCELARNFSE xmlns=\"Tributario\"><Cancelarnfserequest><nfseCabecMsg><![CDATA["
        "<cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>"
        "]]></nfseCabecMsg><nfseDadosMsg><![CDATA[%s]]></nfseDadosMsg></Cancelarnfserequest>"
        "</nfse_web_service.CANCELARNFSE></S:Body></S:Envelope>");
    envelope.replace(envelope.indexOf(QStringLiteral("%s")), 2, xml);
    const QString resposta = EnviarMensagemSoap2(envelope, Url, QStringLiteral("Tributarioaction/ANFSE_WEB_SERVICE.CANCELARNFSE"),
                                                 PathLog, QStringLiteral("Cancelar_Lote"), false);
    return TnXmlUtils::ParseEscapedOrCDataXml(resposta, QStringLiteral("outputXML"));
}
