/*
 * Registers the data module of commissions against cash entries, adding no behaviour.
 */
#include "SulmaDMDovraAcertoCXVCR_U.h"

N_REGISTRAR_CLASSE(TSulmaDMDovraAcertoCXVCR);
