#pragma once
// Consult grid of the offices' configurations (CFGESCRITORIO).
#include "registration/nDMClientDataSet.h"

class TTarvoDCCfgEscritorio : public TnDMClientDataSet {};
