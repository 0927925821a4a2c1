/*
 * Registers TTarvoConsultarLoteRPSSC0126, whose behaviour is inherited from
 * TTarvoConsultaMembroAbrasf.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSSC0126_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoConsultarLoteRPSSC0126);
