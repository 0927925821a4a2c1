/*
 * Registers TTarvoConsultarLoteRPSPronim, whose behaviour is inherited from
 * TTarvoConsultaMembroAbrasf.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSPronim_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoConsultarLoteRPSPronim);
