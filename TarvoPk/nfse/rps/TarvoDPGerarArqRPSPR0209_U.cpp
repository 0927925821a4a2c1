/*
 * Supplies the service object that sends the lot, giving it the address, a log name made from the
 * lot number, and the certificate.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPR0209_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlPR0209_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPR0209);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSPR0209::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarPR0209>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath,
                                                        false);
    // Set separately because the constructor call does not carry it.
    s->FCertificado = FCertificado;
    return s;
}
