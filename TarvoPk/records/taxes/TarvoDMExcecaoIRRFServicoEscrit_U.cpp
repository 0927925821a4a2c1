/*
 * Registers the detail class that TTarvoDMExcecaoIRRF names to its base.
 */
#include "TarvoDMExcecaoIRRFServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoIRRFServicoEscrit);
