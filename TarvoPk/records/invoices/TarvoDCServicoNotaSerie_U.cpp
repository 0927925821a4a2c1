/*
 * Registers the invoice-series grid so that it can be created by name.
 */
#include "TarvoDCServicoNotaSerie_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoNotaSerie);
