/*
 * Registers the class, whose constructor hands its name to the base.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRN0089_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRN0089);
