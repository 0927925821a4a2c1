#pragma once
// Consult grid over the IRRF exceptions of the client contracts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoContratoExcecaoIRRF : public TnDMClientDataSet {};
