/*
 * Registers the class by name; its behaviour is entirely that of TnDMClientDataSet.
 */
#include "TarvoDCServicoDiferenciado_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoDiferenciado);
