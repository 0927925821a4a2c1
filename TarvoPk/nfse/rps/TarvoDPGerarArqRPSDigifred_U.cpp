/*
 * Provides the sending service for Digifred lots, taking its address from the office's NFS-e
 * configuration and naming the exchange after the lot; generation itself is inherited.
 */
#include "nfse/rps/TarvoDPGerarArqRPSDigifred_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlDigifred_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSDigifred);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSDigifred::CriarWsdlServicoEnviar()
{
    return std::make_unique<TWsdlServicoEnviarDigifred>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath,
                                                        false);
}
