/*
 * Registers the class by name; its behaviour is entirely that of TnDMClientDataSet.
 */
#include "TarvoDCCliServDescons_U.h"

N_REGISTRAR_CLASSE(TTarvoDCCliServDescons);
