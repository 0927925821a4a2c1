#pragma once
// Consult view of the plan accounts of the accounting tables.
#include "registration/nDMClientDataSet.h"

class TTarvoDCTabelaCtbFinCaixaPlano : public TnDMClientDataSet {};
