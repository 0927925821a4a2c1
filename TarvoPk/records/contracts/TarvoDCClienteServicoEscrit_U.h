#pragma once
// Consult grid of the services blocked for clients.
#include "registration/nDMClientDataSet.h"

class TTarvoDCClienteServicoEscrit : public TnDMClientDataSet {};
