/*
 * Supplies signed requests and clients for the two steps of the lot query, situation and lot, in
 * the order the base class gives them. Both requests come from RequisicaoAssinada and differ only
 * in the root element and the schema path that sets its namespace.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSPR0350_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlPR0350_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoDPGerarArqRPSPR0350_U.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSPR0350);

QString TTarvoDPConsultarLoteRPSPR0350::RequisicaoAssinada(const QString& elemento, const QString& caminho)
{
    // The three placeholders are filled in one pass, and the office's values are joined on
    // afterwards, so a percent sign in a value is never taken for a placeholder. The last arg
    // applies only to the closing tag.
    const QString xml = QStringLiteral("<%1 Id=\"consultar\" xmlns=\"%2\"><Prestador xmlns:tipos=\"%3\"><tipos:Cnpj>")
                            .arg(elemento, NamespacePR0350(caminho), NamespacePR0350(QStringLiteral("/tipos_v03.xsd"))) +
                        EscaparXml(FCnpjEscrit) + QStringLiteral("</tipos:Cnpj><tipos:InscricaoMunicipal>") +
                        EscaparXml(FInscrMunicEscrit) + QStringLiteral("</tipos:InscricaoMunicipal></Prestador><Protocolo>") +
                        EscaparXml(FProtocolo) + QStringLiteral("</Protocolo></%1>").arg(elemento);
    // The element is matched by local name because it sits in a default namespace, where a plain
    // XPath name would not find it. PegarCert is called for each request built.
    return TnUtilNFSE::AssinarXml2(xml, elemento, PegarCert(),
                                   QStringLiteral("XPath://*[local-name()=\"%1\"]").arg(elemento), QString());
}

QString TTarvoDPConsultarLoteRPSPR0350::MontarXMLConsultaSituacao()
{
    return RequisicaoAssinada(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"),
                              QStringLiteral("/servico_consultar_situacao_lote_rps_envio_v03.xsd"));
}

QString TTarvoDPConsultarLoteRPSPR0350::MontarXMLConsultaLote()
{
    return RequisicaoAssinada(QStringLiteral("ConsultarLoteRpsEnvio"), QStringLiteral("/servico_consultar_lote_rps_envio_v03.xsd"));
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSPR0350::PegarWsdlServicoConsultarSituacaoLote()
{
    return std::make_unique<TWsdlServicoConsultarSituacaoLotePR0350>(
        FUrlConsulta, QStringLiteral("Consulta_Situacao_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSPR0350::PegarWsdlServicoConsultarLote()
{
    return std::make_unique<TWsdlServicoConsultarLotePR0350>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino);
}
