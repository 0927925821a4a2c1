#pragma once
// The lot query of NFS-e system 15 (RN0089): the municipality's CDATA
// operations; the lot is asked for once processed.
#include "nfse/consulta/TarvoConsultaMembroAbrasf_U.h"

class TTarvoDPConsultarLoteRpsRN0089 : public TTarvoConsultaMembroAbrasf {
public:
    TTarvoDPConsultarLoteRpsRN0089() : TTarvoConsultaMembroAbrasf("TTarvoDPConsultarLoteRpsRN0089") {}
};
