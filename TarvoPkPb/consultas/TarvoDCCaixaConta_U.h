#pragma once
// Consult grid of the cash accounts (CAIXACONTA).
#include "registration/nDMClientDataSet.h"

class TTarvoDCCaixaConta : public TnDMClientDataSet {};
