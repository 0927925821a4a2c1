#pragma once
// Registration of the clients' identifiers at the NFS-e integration APIs.
#include "registration/nDMClientDataSet.h"

class TTarvoDMCLIENTEAPITERCEIROS : public TnDMClientDataSet {};
