/*
 * Registers the INSS office-service grid, whose behaviour comes wholly from TnDMClientDataSet.
 */
#include "TarvoDCExcecaoINSSServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDCExcecaoINSSServicoEscrit);
