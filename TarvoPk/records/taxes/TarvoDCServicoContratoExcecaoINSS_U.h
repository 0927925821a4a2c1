#pragma once
// Consult grid over the INSS exceptions of the client contracts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoContratoExcecaoINSS : public TnDMClientDataSet {};
