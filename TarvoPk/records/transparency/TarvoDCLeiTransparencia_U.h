#pragma once
// Consult grid over the tax-transparency texts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCLeiTransparencia : public TnDMClientDataSet {};
