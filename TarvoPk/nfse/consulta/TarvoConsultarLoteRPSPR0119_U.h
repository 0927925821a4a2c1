#pragma once
// The lot query of NFS-e system 16 (PR0119): the NFSEWS interface; the lot
// is asked for whatever the situation.
#include "nfse/consulta/TarvoConsultaMembroAbrasf_U.h"

class TTarvoConsultarLoteRPSPR0119 : public TTarvoConsultaMembroAbrasf {
public:
    TTarvoConsultarLoteRPSPR0119() : TTarvoConsultaMembroAbrasf("TTarvoConsultarLoteRPSPR0119") {}
};
