#pragma once
// Consult grid over the receipts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCContaRecebida : public TnDMClientDataSet {};
