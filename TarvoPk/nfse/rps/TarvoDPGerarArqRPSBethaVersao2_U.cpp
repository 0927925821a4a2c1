/*
 * Overrides one step of the inherited generation: it builds the object that sends the lot and
 * hands its ownership to the caller, with the certificate already set.
 */
#include "nfse/rps/TarvoDPGerarArqRPSBethaVersao2_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSBethaVersao2);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSBethaVersao2::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoBethaVersao2Enviar>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath);
    s->Certificado = FCertificado;
    return s;
}
