/*
 * Registers the tax entry grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCImpostoControle_U.h"

N_REGISTRAR_CLASSE(TTarvoDCImpostoControle);
