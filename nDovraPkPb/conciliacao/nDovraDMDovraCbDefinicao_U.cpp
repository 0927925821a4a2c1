/*
 * Registers the class, whose behaviour is all that of TnDMClientDataSet.
 */
#include "nDovraDMDovraCbDefinicao_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraCbDefinicao);
