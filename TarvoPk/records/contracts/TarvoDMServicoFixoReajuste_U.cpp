/*
 * Registers the class by name; its behaviour is entirely that of TnDMClientDataSet.
 */
#include "TarvoDMServicoFixoReajuste_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoFixoReajuste);
