#pragma once
// Links of an invoice to the accounting postings of its preview (written by the accounting origin; shown here).
#include "registration/nDMClientDataSet.h"

class TTarvoDMSERVICONOTACTB : public TnDMClientDataSet {};
