#pragma once
// Consult grid of the service invoices.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNota : public TnDMClientDataSet {};
