#pragma once
// Consult grid of the tax lines of the service invoices.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNotaImposto : public TnDMClientDataSet {};
