#pragma once
// Consult grid over the ISS exceptions of the client contracts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoContratoExcecaoISS : public TnDMClientDataSet {};
