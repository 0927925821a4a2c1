// The NFS-e component's DSF cancellation: `ReqCancelamentoNFSe` built from
// the component's inputs, signed on its `Lote`, checked against its schema
// and sent to the provider's "cancelar"; the answer comes back as text.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoWSDLDsfUberlandiaMG_U.h"
#include "xml/nAssinador.h"
#include "xml/nValidadorXsd.h"

QString CancelarNFSeDSFComponente(const nZelborNFSE_Interface& c)
{
    const auto p = [&c](const char* nome) { return c.Propriedade(QString::fromLatin1(nome)).toHtmlEscaped(); };
    const QString motivo = c.Propriedade(QStringLiteral("MotivoCancelamento")).isEmpty()
                               ? QStringLiteral("Cancelamento")
                               : p("MotivoCancelamento");
    QString xml = QStringLiteral("<ns1:ReqCancelamentoNFSe xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\">"
                                 "<Cabecalho><CodCidade>")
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
    TnValidadorXsd::ValidarOuFalhar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqCancelamentoNFSe.xsd")),
                                    QStringLiteral("ReqCancelamentoNFSe"));
    return GetLoteRps(false, c.Propriedade(QStringLiteral("URL")))->cancelar(xml);
}
