#pragma once
// Consult view of the offices' accounting tables, with each office's company.
#include "registration/nDMClientDataSet.h"

class TTarvoDCTabelaCtbFin : public TnDMClientDataSet {};
