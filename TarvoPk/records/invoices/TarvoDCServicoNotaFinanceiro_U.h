#pragma once
// Consult grid of the clients billed by each office.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNotaFinanceiro : public TnDMClientDataSet {};
