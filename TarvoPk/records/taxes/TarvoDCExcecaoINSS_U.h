#pragma once
// Consult grid over the INSS exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCExcecaoINSS : public TnDMClientDataSet {};
