#pragma once
// Consult grid over the identifiers of the RPSs sent through the NFS-e integration APIs.
#include "registration/nDMClientDataSet.h"

class TTarvoDCLOTERPSAPITERCEIROS : public TnDMClientDataSet {};
