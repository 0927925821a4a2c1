/*
 * Supplies the two Coplan steps of sending a lot: the service object that posts it, and the
 * reading of an answer that already brings either messages or the issued NFS-e, so no later query
 * is needed to obtain them.
 */
#include "nfse/rps/TarvoDPGerarArqRPSCoplan_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoCancelarNfseCoplan_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSCoplan);

QString TnWsdlCoplanEnvio::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    return ChamarServicoCoplan(*this, QStringLiteral("RECEPCIONARLOTERPSSINCRONO"),
                               QStringLiteral("Recepcionarloterpssincronorequest"), xml, QStringLiteral("Envio_lote"));
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSCoplan::CriarWsdlServicoEnviar()
{
    return std::make_unique<TnWsdlCoplanEnvio>(
        TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath);
}

void TTarvoDPGerarArqRPSCoplan::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode raiz = AXmlDocAux.DocumentElement();
    AResult.Mensagens = LeitorMensagensRetornoAbrasf().Exec(raiz);
    // An empty message list is the only test of success. With a single message, the return below
    // leaves lot number, protocol and NFS-e as the caller passed them.
    AResult.Sucesso = AResult.Mensagens.isEmpty();
    if (!AResult.Sucesso) return;
    AResult.NumeroLote = FParLote;
    AResult.Protocolo = QString::number(FParLote);
    AResult.NFSeGeradas = LeitorNfseAbrasf().Exec(raiz, FParCodigoEscrit);
}
