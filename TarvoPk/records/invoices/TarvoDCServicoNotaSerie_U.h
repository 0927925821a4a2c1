#pragma once
// Consult grid of the series of the offices' service invoices.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNotaSerie : public TnDMClientDataSet {};
