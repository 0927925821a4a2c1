/*
 * Registers TTarvoConsultarLoteRPSPR0119, whose behaviour is inherited from
 * TTarvoConsultaMembroAbrasf.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSPR0119_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoConsultarLoteRPSPR0119);
