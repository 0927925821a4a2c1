/*
 * Registers the INSS contract grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCServicoContratoExcecaoINSS_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoContratoExcecaoINSS);
