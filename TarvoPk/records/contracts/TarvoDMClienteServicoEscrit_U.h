#pragma once
// Services that must not be billed to a client (one client and office service a row; shared by all offices).
#include "registration/nDMClientDataSet.h"

class TTarvoDMClienteServicoEscrit : public TnDMClientDataSet {};
