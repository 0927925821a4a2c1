/*
 * Registers the ISS office-service grid, whose behaviour comes wholly from TnDMClientDataSet.
 */
#include "TarvoDCExcecaoISSServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDCExcecaoISSServicoEscrit);
