/*
 * Supplies two steps of the inherited sending for PB0096: the service object that sends the lot,
 * and a rewrite of the intermediary's document into the schema's form.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPB0096_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlJoaoPessoaPB_U.h"
#include "nfse/nUtilNFSE.h"
#include <QRegularExpression>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPB0096);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSPB0096::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarPB0096>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath,
                                                        FCertificado);
    s->FXmlDoc = &nXMLDocAux2;
    return s;
}

QString TTarvoDPGerarArqRPSPB0096::FormaDoEsquema(const QString& AXml) const
{
    // Groups 2 and 5 hold the prefix and the document's name. A Cnpj directly after the opening
    // tag gets a CpfCnpj around it with the same prefix; one already wrapped does not match and
    // stays unchanged.
    static const QRegularExpression documento(QStringLiteral(
        "(<(\\w+:)?IdentificacaoIntermediario>)\\s*(<(\\w+:)?(Cnpj|Cpf)>[^<]*</\\4\\5>)"));
    QString xml = AXml;
    return xml.replace(documento, QStringLiteral("\\1<\\2CpfCnpj>\\3</\\2CpfCnpj>"));
}
