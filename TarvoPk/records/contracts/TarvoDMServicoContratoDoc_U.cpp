/*
 * Registers both classes by name; their behaviour is entirely that of TnDMClientDataSet.
 */
#include "TarvoDMServicoContratoDoc_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoContratoDoc);
N_REGISTRAR_CLASSE(TTarvoDCServicoContratoDoc);
