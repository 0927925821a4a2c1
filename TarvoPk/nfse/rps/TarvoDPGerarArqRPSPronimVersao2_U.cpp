/*
 * Supplies the sending service, built from the office's configured URL, the lot number and the
 * profile's header version.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPronimVersao2_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPronimVersao2);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSPronimVersao2::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarPronimVersao2>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, false, FPerfil->VersaoCabecalho);
    // The service keeps a pointer to this generator's document, so it must not be used once the
    // generator is destroyed.
    s->XmlDoc = &nXMLDocAux2;
    return s;
}

QString TTarvoDPGerarArqRPSPronimVersao2::PegarEnderTomador(int ATam)
{
    return LimparTextoDocumento(TTarvoGeradorAbrasf2::PegarEnderTomador(ATam));
}
