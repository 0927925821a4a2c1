/*
 * Hands each of the header's four classes to N_REGISTRAR_CLASSE at file scope.
 */
#include "locacao/FimraDMTitulos_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TFimraDMTitulos);
N_REGISTRAR_CLASSE(TFimraDMRecibo);
N_REGISTRAR_CLASSE(TFimraDMReciboEvento);
N_REGISTRAR_CLASSE(TFimraDMReciboTitulos);
