/*
 * Registers the INSS exception grid, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCExcecaoINSS_U.h"

N_REGISTRAR_CLASSE(TTarvoDCExcecaoINSS);
