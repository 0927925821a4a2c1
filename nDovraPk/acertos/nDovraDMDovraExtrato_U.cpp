/*
 * Registers the data module of reconciled statement lines, with inherited behaviour.
 */
#include "nDovraDMDovraExtrato_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraExtrato);
