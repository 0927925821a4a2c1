#pragma once
// Consult view of the accounting tables of the office services.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoEscritCtb : public TnDMClientDataSet {};
