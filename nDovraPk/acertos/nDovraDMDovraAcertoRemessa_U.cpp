/*
 * Registers the data module linking settlements to bank remittances, nothing more.
 */
#include "nDovraDMDovraAcertoRemessa_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraAcertoRemessa);
