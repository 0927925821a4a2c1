/*
 * Registers the service-invoice grid so that it can be created by name.
 */
#include "TarvoDCServicoNota_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoNota);
