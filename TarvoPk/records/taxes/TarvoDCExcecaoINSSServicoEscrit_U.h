#pragma once
// Consult grid over the office services of the INSS exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCExcecaoINSSServicoEscrit : public TnDMClientDataSet {};
