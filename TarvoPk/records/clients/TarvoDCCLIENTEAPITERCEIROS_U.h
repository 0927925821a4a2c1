#pragma once
// Consult grid over the clients' identifiers at the NFS-e integration APIs.
#include "registration/nDMClientDataSet.h"

class TTarvoDCCLIENTEAPITERCEIROS : public TnDMClientDataSet {};
