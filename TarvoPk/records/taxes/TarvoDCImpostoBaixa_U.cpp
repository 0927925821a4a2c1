/*
 * Registers the tax payment grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCImpostoBaixa_U.h"

N_REGISTRAR_CLASSE(TTarvoDCImpostoBaixa);
