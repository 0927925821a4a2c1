/*
 * Registers the class by name; its behaviour is entirely that of TnDMClientDataSet.
 */
#include "TarvoDMCliServDescons_U.h"

N_REGISTRAR_CLASSE(TTarvoDMCliServDescons);
