#pragma once
// Registration of the debit and credit accounting tables of each cash account (TABELACTBFINCAIXACONTA).
#include "registration/nDMClientDataSet.h"

class TTarvoDMTabelaCtbFinCaixaConta : public TnDMClientDataSet {};
