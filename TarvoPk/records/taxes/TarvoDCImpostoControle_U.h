#pragma once
// Consult grid of the tax entries.
#include "registration/nDMClientDataSet.h"

class TTarvoDCImpostoControle : public TnDMClientDataSet {};
