/*
 * Registers the IRRF exception detail, which adds nothing to its base.
 */
#include "TarvoDMServicoContratoExcecaoIRRF_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoContratoExcecaoIRRF);
