/*
 * Registers the generator and builds the service that sends its lot, taking the URL from the
 * office's configuration and the name from the lot number.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRO0017_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlPortoVelhoRO_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRO0017);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSRO0017::CriarWsdlServicoEnviar()
{
    return std::make_unique<TWsdlServicoEnviarRO0017>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, false);
}
