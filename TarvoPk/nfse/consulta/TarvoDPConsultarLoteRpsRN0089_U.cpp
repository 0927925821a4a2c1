/*
 * Registers the RN0089 lot query, whose behaviour comes from its base class.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsRN0089_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsRN0089);
