/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "TarvoDMServicoNotaItem_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoNotaItem);
