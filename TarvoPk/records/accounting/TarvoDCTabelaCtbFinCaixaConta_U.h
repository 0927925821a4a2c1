#pragma once
// Consult view of the accounting tables of the cash accounts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCTabelaCtbFinCaixaConta : public TnDMClientDataSet {};
