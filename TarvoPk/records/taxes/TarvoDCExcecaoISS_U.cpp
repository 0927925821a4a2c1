/*
 * Registers the ISS exception grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCExcecaoISS_U.h"

N_REGISTRAR_CLASSE(TTarvoDCExcecaoISS);
