#pragma once
// A lot query of the ABRASF pattern registered under its own name, with
// nothing of its own; and the reader of the ABRASF 2.02 lot answer.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"

class TTarvoDPConsultarLoteRPSBetha2 : public TTarvoDPConsultarLoteRPSAbrasf {
};

// The lot answer of the ABRASF 2.02 layout: each NFS-e read by the names of
// its elements (the RPS below DeclaracaoPrestacaoServico).
class TConsultadorLoteRPSBetha2 : public TConsultadorLoteRPSPR0094 {
public:
    void AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r) override;
};
