#pragma once
// Consult grid of the tax payments.
#include "registration/nDMClientDataSet.h"

class TTarvoDCImpostoBaixa : public TnDMClientDataSet {};
