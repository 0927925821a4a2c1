#pragma once
// Consult grid over the IBPT rates.
#include "registration/nDMClientDataSet.h"

class TTarvoDCLEITRANSPSERVICOALIQUOTA : public TnDMClientDataSet {};
