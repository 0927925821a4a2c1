/*
 * Registers the grid of invoice tax lines under its class name.
 */
#include "TarvoDCServicoNotaImposto_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoNotaImposto);
