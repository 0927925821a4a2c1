/*
 * Registers the invoice-item grid so that it can be created by name.
 */
#include "TarvoDCServicoNotaItem_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoNotaItem);
