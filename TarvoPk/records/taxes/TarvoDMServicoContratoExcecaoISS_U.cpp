/*
 * Registers the ISS exception detail, which adds nothing to its base.
 */
#include "TarvoDMServicoContratoExcecaoISS_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoContratoExcecaoISS);
