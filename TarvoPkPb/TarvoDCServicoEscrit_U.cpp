/*
 * Registers the consult grid by class name, adding nothing to its base.
 */
#include "TarvoDCServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoEscrit);
