#pragma once
// The RPS lot of NFS-e system 82 (Betha, ABRASF 2.02): the lot in the
// provider's namespace (the row of system 82 in the generator table), every
// Rps signed with the namespace declaration left out of its start tag, then
// the lot, sent with RecepcionarLoteRps of the provider's service; the
// accepted lot's protocol is recorded and its lot query opened.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSBethaVersao2 : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWS> {
public:
    // TWsdlServicoBethaVersao2Enviar at the configuration's "URLEnvio" (empty:
    // the provider's default address), named "Envio_Lote_<lot>", with the
    // run's certificate.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
};
