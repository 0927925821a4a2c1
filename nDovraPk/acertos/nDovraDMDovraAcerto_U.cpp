/*
 * Registers the settlement header data module, with no behaviour of its own.
 */
#include "nDovraDMDovraAcerto_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraAcerto);
