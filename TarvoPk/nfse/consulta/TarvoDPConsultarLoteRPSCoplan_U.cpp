/*
 * Supplies the request, the service and the answer reader for a lot query that goes RPS by RPS.
 * The request is built from FNumeroRpsAtual, so that must hold the RPS being asked before
 * MontarXMLConsultaLote runs.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSCoplan_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoCancelarNfseCoplan_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nWsdlMunicipal.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSCoplan);

QString TnWsdlCoplanConsultaLote::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    return ChamarServicoCoplan(*this, QStringLiteral("CONSULTARNFSEPORRPS"), QStringLiteral("Consultarnfseporrpsrequest"),
                               xml, Descr);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSCoplan::PegarWsdlServicoConsultarLote()
{
    // The address is read from the office's NFS-e configuration; lot 12 gives the name
    // "Consulta_Lote_12".
    return std::make_unique<TnWsdlCoplanConsultaLote>(
        TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false),
        QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino);
}

QString TTarvoDPConsultarLoteRPSCoplan::MontarXMLConsultaLote()
{
    // Punctuation is dropped from the registration, so "12.345-6" goes out as "123456".
    return RequisicaoConsultaNfseRps(QString(), SnNsAbrasfSchema, true, FNumeroRpsAtual.toInt(), FSerieRPSOriginal,
                                     FCnpjEscrit, LimparStrToAlphaNumeric(FInscrMunicEscrit));
}

TRetornoWS TTarvoDPConsultarLoteRPSCoplan::LerRespostaRps(const QString& AResposta)
{
    // A fresh result for each answer keeps messages and NFS-e of one RPS from carrying over to the
    // next.
    TRetornoWS r;
    MontarRetornoWSConsultaLoteCoplan(r, AResposta);
    return r;
}

void TTarvoDPConsultarLoteRPSCoplan::MontarRetornoWSConsultaLoteCoplan(TRetornoWS& AResult, const QString& AResposta)
{
    nXMLDocument1.LoadFromXML(AResposta, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    AResult.Mensagens = LeitorMensagensRetornoAbrasf().Exec(raiz);
    // Any return message refuses the RPS, and the NFS-e are then not read.
    AResult.Sucesso = AResult.Mensagens.isEmpty();
    if (!AResult.Sucesso) {
        AResult.Mensagem = SnLoteDetectouProblemas;
        return;
    }
    AResult.NFSeGeradas = LeitorNfseAbrasf().Exec(raiz, FParCodigoEscrit);
    AResult.Mensagem = SnLoteConfirmouNFSe.arg(AResult.NFSeGeradas.size());
    // Must stay after the early return, so that refused answers do not enter the lot's file.
    GuardarRespostaConfirmada(raiz);
}
