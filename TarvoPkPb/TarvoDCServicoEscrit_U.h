#pragma once
// Consult grid of the office services.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoEscrit : public TnDMClientDataSet {};
