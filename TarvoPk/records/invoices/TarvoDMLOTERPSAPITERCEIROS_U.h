#pragma once
// Registration of the identifiers of the RPSs sent through the NFS-e integration APIs.
#include "registration/nDMClientDataSet.h"

class TTarvoDMLOTERPSAPITERCEIROS : public TnDMClientDataSet {};
