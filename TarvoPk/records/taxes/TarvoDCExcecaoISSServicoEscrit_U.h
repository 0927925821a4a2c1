#pragma once
// Consult grid over the office services of the ISS exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCExcecaoISSServicoEscrit : public TnDMClientDataSet {};
