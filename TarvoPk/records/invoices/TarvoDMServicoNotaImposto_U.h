#pragma once
// Registration of the tax lines of the service invoices (SERVICONOTAIMPOSTO),
// one per tax and tax code, written by the invoice generation.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoNotaImposto : public TnDMClientDataSet {};
