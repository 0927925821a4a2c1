#pragma once
// Consult view of the default cost-centre apportionments of clients.
#include "registration/nDMClientDataSet.h"

class TTarvoDCPESSOAFINCLIENTECUSTO : public TnDMClientDataSet {};
