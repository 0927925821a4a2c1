/*
 * Registers the IRRF exception grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCExcecaoIRRF_U.h"

N_REGISTRAR_CLASSE(TTarvoDCExcecaoIRRF);
