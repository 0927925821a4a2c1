#pragma once
// The RPS lot of NFS-e system 37 (Porto Velho, RO): ABRASF 2.00, every RPS
// and then the lot signed, sent with RecepcionarLoteRps; the accepted lot's
// protocol is recorded and its lot query opened (the sending level).
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSRO0017 : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWS> {
public:
    // TWsdlServicoEnviarRO0017 at the configuration's "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
};
