/*
 * Queries a lot in two steps, its situation and then the lot itself, with the sequence run by the
 * base class and the requests and clients supplied here. Both requests come from the same builder
 * with the same data and differ only in their root element.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSMG0420_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/nWsdlMunicipal.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSMG0420);

void TTarvoDPConsultarLoteRPSMG0420::Consultar()
{
    // Must be set before the inherited Consultar runs, since that call carries out the whole
    // query.
    FConsultarLoteSomenteQuandoProcessado = true;
    TTarvoDPConsultarLoteRPSAbrasf::Consultar();
}

QString TTarvoDPConsultarLoteRPSMG0420::MontarXMLConsultaSituacao()
{
    return RequisicaoConsultaAbrasf100(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), SnNsAbrasfSchema, FCnpjEscrit,
                                       FInscrMunicEscrit, FProtocolo);
}

QString TTarvoDPConsultarLoteRPSMG0420::MontarXMLConsultaLote()
{
    return RequisicaoConsultaAbrasf100(QStringLiteral("ConsultarLoteRpsEnvio"), SnNsAbrasfSchema, FCnpjEscrit,
                                       FInscrMunicEscrit, FProtocolo);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSMG0420::PegarWsdlServicoConsultarSituacaoLote()
{
    auto s = std::make_unique<TWsdlServicoConsultaSituacaoMG0420>(
        FUrlConsulta, QStringLiteral("Consulta_Situacao_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino);
    // The client works on this object's document and so must not outlive it; the same holds for
    // the lot client below.
    s->FXmlDoc = &nXMLDocument1;
    return s;
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSMG0420::PegarWsdlServicoConsultarLote()
{
    auto s = std::make_unique<TWsdlServicoConsultaLoteMG0420>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino);
    s->FXmlDoc = &nXMLDocument1;
    return s;
}
