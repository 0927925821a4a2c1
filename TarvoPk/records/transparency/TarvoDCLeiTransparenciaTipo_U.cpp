/*
 * Registers the data module class, whose behaviour is all inherited from TnDMClientDataSet.
 */
#include "TarvoDCLeiTransparenciaTipo_U.h"

N_REGISTRAR_CLASSE(TTarvoDCLeiTransparenciaTipo);
