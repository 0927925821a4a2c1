#pragma once
// Links of a receivable to the accounting postings of its preview (written by the accounting origin; shown here).
#include "registration/nDMClientDataSet.h"

class TTarvoDMCONTARECEBERCTB : public TnDMClientDataSet {};
