/*
 * Registers the generator, whose behaviour comes from its base class.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRS0399_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0399);
