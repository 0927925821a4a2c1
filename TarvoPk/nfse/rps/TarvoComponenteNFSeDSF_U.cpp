// The NFS-e component's DSF operations. The cancellation: `ReqCancelamentoNFSe`
// built from the component's inputs, signed on its `Lote`, checked against
// its schema and sent to the provider's "cancelar". The sending: the lot file
// the DSF generator wrote for the sender and lot, signed on its `Lote` and
// sent to the provider's "enviar". Both give back the answer as text.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSDSF_U.h"
#include "core/nExceptions.h"
#include <QFile>
#include "nfse/TarvoWSDLDsfUberlandiaMG_U.h"
#include "xml/nAssinador.h"
#include "xml/nValidadorXsd.h"

QString CancelarNFSeDSFComponente(const nZelborNFSE_Interface& c)
{
    const auto p = [&c](const char* nome) { return c.Propriedade(QString::fromLatin1(nome)).toHtmlEscaped(); };
    const QString motivo = c.Propriedade(QStringLiteral("MotivoCancelamento")).isEmpty()
                               ? QStringLiteral("Cancelamento")
                               : p("MotivoCancelamento");
    const QString ns = TTarvoDocumentoLoteDSF::NamespaceLote();
    QString xml = QStringLiteral("<ns1:ReqCancelamentoNFSe xmlns:ns1=\"") + ns.toHtmlEscaped()
                  + QStringLiteral("\"><Cabecalho><CodCidade>")
                  + p("CodigoMunicipio") + QStringLiteral("</CodCidade><CPFCNPJRemetente>") + p("CNPJ")
                  + QStringLiteral("</CPFCNPJRemetente><transacao>true</transacao><Versao>1</Versao></Cabecalho>"
                                   "<Lote Id=\"lote:")
                  + p("NumeroRPS") + QStringLiteral("\"><Nota Id=\"nota:") + p("NumeroNota")
                  + QStringLiteral("\"><InscricaoMunicipalPrestador>") + p("InscricaoMunicipal")
                  + QStringLiteral("</InscricaoMunicipalPrestador><NumeroNota>") + p("NumeroNota")
                  + QStringLiteral("</NumeroNota><CodigoVerificacao>") + p("CodigoVerificacao")
                  + QStringLiteral("</CodigoVerificacao><MotivoCancelamento>") + motivo
                  + QStringLiteral("</MotivoCancelamento></Nota></Lote></ns1:ReqCancelamentoNFSe>");
    xml = nAssinador::AssinarXml2(xml, QStringLiteral("Lote"), c.Propriedade(QStringLiteral("Certificado")),
                                  QStringLiteral("ns1:ReqCancelamentoNFSe"));
    // The published schema knows only the published namespace.
    if (ns == QLatin1String("http://localhost:8080/WsNFe2/lote"))
        TnValidadorXsd::ValidarOuFalhar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqCancelamentoNFSe.xsd")),
                                        QStringLiteral("ReqCancelamentoNFSe"));
    return GetLoteRps(false, c.Propriedade(QStringLiteral("URL")))->cancelar(xml);
}

QString EnviarLoteDSFComponente(const nZelborNFSE_Interface& c)
{
    const QString arquivo = ArquivoLoteDSF(c.Propriedade(QStringLiteral("CNPJ")), c.Propriedade(QStringLiteral("NumeroLote")));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("O arquivo do lote RPS \"%1\" não pôde ser lido: %2").arg(arquivo, f.errorString()));
    const QString lote = QString::fromUtf8(f.readAll()).trimmed();
    const QString xml = nAssinador::AssinarXml2(lote, QStringLiteral("Lote"), c.Propriedade(QStringLiteral("Certificado")),
                                                QStringLiteral("ns1:ReqEnvioLoteRPS"));
    return GetLoteRps(false, c.Propriedade(QStringLiteral("URL")))->enviar(xml);
}
