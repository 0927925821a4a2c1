/*
 * Registers a class that takes all its behaviour from TnDMClientDataSet.
 */
#include "PirelDCContatoComercial_U.h"

N_REGISTRAR_CLASSE(TPirelDCContatoComercial);
