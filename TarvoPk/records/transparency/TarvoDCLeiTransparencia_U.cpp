/*
 * Registers the data module class, which adds nothing to TnDMClientDataSet.
 */
#include "TarvoDCLeiTransparencia_U.h"

N_REGISTRAR_CLASSE(TTarvoDCLeiTransparencia);
