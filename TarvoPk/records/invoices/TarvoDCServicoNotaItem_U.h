#pragma once
// Consult grid of the items of the service invoices.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNotaItem : public TnDMClientDataSet {};
