/*
 * Registers the class, whose constructor hands its name to the base.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPronim_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPronim);
