/*
 * Registers the office configuration grid, which behaves as its base class.
 */
#include "TarvoDCCfgEscritorio_U.h"

N_REGISTRAR_CLASSE(TTarvoDCCfgEscritorio);
