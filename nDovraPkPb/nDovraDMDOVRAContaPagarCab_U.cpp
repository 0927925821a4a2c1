#include "nDovraDMDOVRAContaPagarCab_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRAContaPagarCab);
