/*
 * Registers the data module linking title write-offs to cash entries.
 */
#include "nDovraDMDovraAcertoCxTT_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraAcertoCxTT);
