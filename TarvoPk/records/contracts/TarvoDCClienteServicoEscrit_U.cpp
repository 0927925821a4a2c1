/*
 * Registers the class by name; its behaviour is entirely that of TnDMClientDataSet.
 */
#include "TarvoDCClienteServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDCClienteServicoEscrit);
