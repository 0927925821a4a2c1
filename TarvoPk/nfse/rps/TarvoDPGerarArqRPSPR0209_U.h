#pragma once
// The RPS lot of NFS-e system 19 (PR0209): ABRASF 2.01
// EnviarLoteRpsSincronoEnvio, the lot alone signed and sent with
// EnviarLoteRpsSincrono; the answer brings the lot's protocol, which is
// recorded, and the lot query is opened.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSPR0209 : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWS> {
public:
    // TWsdlServicoEnviarPR0209 at the configuration's "URLEnvio", named
    // "Envio_Lote_<lot>", with the run's certificate.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
};
