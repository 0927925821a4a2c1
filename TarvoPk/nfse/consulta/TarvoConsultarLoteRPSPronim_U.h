#pragma once
// The lot query of NFS-e systems 29 and 34 (Pronim): requests in no
// namespace through INFSEConsultas; the lot is asked for once processed.
#include "nfse/consulta/TarvoConsultaMembroAbrasf_U.h"

class TTarvoConsultarLoteRPSPronim : public TTarvoConsultaMembroAbrasf {
public:
    TTarvoConsultarLoteRPSPronim() : TTarvoConsultaMembroAbrasf("TTarvoConsultarLoteRPSPronim") {}
};
