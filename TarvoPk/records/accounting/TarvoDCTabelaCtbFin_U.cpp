/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "TarvoDCTabelaCtbFin_U.h"

N_REGISTRAR_CLASSE(TTarvoDCTabelaCtbFin);
