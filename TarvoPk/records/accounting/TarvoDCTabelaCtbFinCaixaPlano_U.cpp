/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "TarvoDCTabelaCtbFinCaixaPlano_U.h"

N_REGISTRAR_CLASSE(TTarvoDCTabelaCtbFinCaixaPlano);
