#pragma once
// The lot query of NFS-e system 12 (SC0126): requests with Prestador
// signed; the NFS-e take the series of the lot's protocol row.
#include "nfse/consulta/TarvoConsultaMembroAbrasf_U.h"

class TTarvoConsultarLoteRPSSC0126 : public TTarvoConsultaMembroAbrasf {
public:
    TTarvoConsultarLoteRPSSC0126() : TTarvoConsultaMembroAbrasf("TTarvoConsultarLoteRPSSC0126") {}
};
