#include "nfse/consulta/TarvoDPConsultarLoteRPSBetha2_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSBetha2);
