#pragma once
// The RPS lot of NFS-e systems 95 and 96 (Pronim, ABRASF 2.02 and 2.03):
// the lot in no namespace, each declaration signed into its Rps and then the
// lot, sent to RecepcionarLoteRps with the SOAP header version of the
// system's row; the accepted lot's protocol is recorded and its lot query
// opened (the sending level).
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSPronimVersao2 : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWS> {
public:
    // TWsdlServicoEnviarPronimVersao2 at the configuration's "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // The chain's street text without control characters.
    QString PegarEnderTomador(int ATam) override;
};
