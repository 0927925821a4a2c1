/*
 * Registers the cash account grid, which adds nothing to its base class.
 */
#include "TarvoDCCaixaConta_U.h"

N_REGISTRAR_CLASSE(TTarvoDCCaixaConta);
