/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "TarvoDCServicoEscritCtb_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoEscritCtb);
