/*
 * Registers the lot-protocol grid class so that it can be created by name.
 */
#include "TarvoDCLoteRPSProtocolo_U.h"

N_REGISTRAR_CLASSE(TTarvoDCLoteRPSProtocolo);
