/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "TarvoDMTabelaCtbFinCaixaConta_U.h"

N_REGISTRAR_CLASSE(TTarvoDMTabelaCtbFinCaixaConta);
