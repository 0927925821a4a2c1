/*
 * Registers the detail class that TTarvoDMExcecaoINSS names to its base.
 */
#include "TarvoDMExcecaoINSSServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoINSSServicoEscrit);
