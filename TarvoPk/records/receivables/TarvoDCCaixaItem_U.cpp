/*
 * Registers the cash-item grid class so that it can be created by name.
 */
#include "TarvoDCCaixaItem_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDCCaixaItem);
