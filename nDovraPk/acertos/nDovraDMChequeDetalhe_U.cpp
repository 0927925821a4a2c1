/*
 * Registers the cheque history data module; its behaviour is all inherited.
 */
#include "nDovraDMChequeDetalhe_U.h"

N_REGISTRAR_CLASSE(TnDovraDMChequeDetalhe);
