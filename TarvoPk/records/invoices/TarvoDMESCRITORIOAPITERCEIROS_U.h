#pragma once
// Registration of the offices' identifiers at the NFS-e integration APIs.
#include "registration/nDMClientDataSet.h"

class TTarvoDMESCRITORIOAPITERCEIROS : public TnDMClientDataSet {};
