#pragma once
// A lot query of the ABRASF pattern registered under its own name, with
// nothing of its own.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

class TTarvoDPConsultarLoteRPSBetha2 : public TTarvoDPConsultarLoteRPSAbrasf {
};
