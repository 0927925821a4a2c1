/*
 * Registers the payables header consult class, which adds nothing to its base.
 */
#include "nDovraDCDOVRAContaPagarCab_U.h"

N_REGISTRAR_CLASSE(TnDovraDCDOVRAContaPagarCab);
