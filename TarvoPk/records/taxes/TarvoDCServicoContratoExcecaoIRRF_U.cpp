/*
 * Registers the IRRF contract grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCServicoContratoExcecaoIRRF_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoContratoExcecaoIRRF);
