#pragma once
// The RPS lots of NFS-e system 25 (Digifred): ABRASF 2.00 lots of at most 50
// RPS (3 in the municipality of IBGE code 4314902), every RPS and then the
// lot signed, sent with RecepcionarLoteRps of the provider's service; each
// accepted lot's protocol is recorded and its lot query opened.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSDigifred : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWSLimiteRps> {
public:
    // TWsdlServicoEnviarDigifred at the configuration's "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
};
