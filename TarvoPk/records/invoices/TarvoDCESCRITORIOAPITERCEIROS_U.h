#pragma once
// Editing grid over the offices' identifiers at the NFS-e integration APIs.
#include "registration/nDMClientDataSet.h"

class TTarvoDCESCRITORIOAPITERCEIROS : public TnDMClientDataSet {};
