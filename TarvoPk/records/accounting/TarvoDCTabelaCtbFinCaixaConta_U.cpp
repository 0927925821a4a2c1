/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "TarvoDCTabelaCtbFinCaixaConta_U.h"

N_REGISTRAR_CLASSE(TTarvoDCTabelaCtbFinCaixaConta);
