/*
 * Registers the user texts grid, which behaves as its base class.
 */
#include "TarvoDCLeiTransparenciaUsuario_U.h"

N_REGISTRAR_CLASSE(TTarvoDCLeiTransparenciaUsuario);
