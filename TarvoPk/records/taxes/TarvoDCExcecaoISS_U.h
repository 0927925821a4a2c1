#pragma once
// Consult grid over the ISS exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCExcecaoISS : public TnDMClientDataSet {};
