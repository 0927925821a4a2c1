#pragma once
// Consult grid of the tax-transparency texts the user writes in full (LEITRANSPARENCIA rows without placeholders).
#include "registration/nDMClientDataSet.h"

class TTarvoDCLeiTransparenciaUsuario : public TnDMClientDataSet {};
