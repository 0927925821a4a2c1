#pragma once
// Consult view of the automatic cost-centre apportionments of contracts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCSERVICOCONTRATOCUSTO : public TnDMClientDataSet {};
