#pragma once
// Consult grid over the office services of the IRRF exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCExcecaoIRRFServicoEscrit : public TnDMClientDataSet {};
