/*
 * Registers by class name a data module that adds nothing to its base.
 */
#include "TarvoDMNumeroRecibo_U.h"

N_REGISTRAR_CLASSE(TTarvoDMNumeroRecibo);
