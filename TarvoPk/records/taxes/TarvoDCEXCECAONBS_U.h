#pragma once
// Consult grid over the NBS exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCEXCECAONBS : public TnDMClientDataSet {};
