#pragma once
// Consult grid of the differentiated services.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoDiferenciado : public TnDMClientDataSet {};
