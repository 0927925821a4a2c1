/*
 * Registers the IRRF office-service grid, whose behaviour comes wholly from TnDMClientDataSet.
 */
#include "TarvoDCExcecaoIRRFServicoEscrit_U.h"

N_REGISTRAR_CLASSE(TTarvoDCExcecaoIRRFServicoEscrit);
