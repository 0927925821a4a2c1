/*
 * Registers the ISS contract grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCServicoContratoExcecaoISS_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoContratoExcecaoISS);
