#pragma once
// Consult grid over the IRRF exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCExcecaoIRRF : public TnDMClientDataSet {};
