/*
 * Registers the grid of billed clients under its class name.
 */
#include "TarvoDCServicoNotaFinanceiro_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoNotaFinanceiro);
