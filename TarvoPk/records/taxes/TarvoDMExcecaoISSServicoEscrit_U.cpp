/*
 * Registers the detail class that TTarvoDMExcecaoISS names to its base.
 */
#include "TarvoDMExcecaoISSServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoISSServicoEscrit);
