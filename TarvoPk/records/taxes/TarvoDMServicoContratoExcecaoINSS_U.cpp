/*
 * Registers the INSS exception detail, which adds nothing to its base.
 */
#include "TarvoDMServicoContratoExcecaoINSS_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoContratoExcecaoINSS);
