/*
 * Registers the receipts grid class, which adds nothing to its base.
 */
#include "TarvoDCContaRecebida_U.h"

N_REGISTRAR_CLASSE(TTarvoDCContaRecebida);
