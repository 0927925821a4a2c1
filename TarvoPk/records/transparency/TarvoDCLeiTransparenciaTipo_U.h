#pragma once
// Consult grid over the tax-transparency texts with their kind: TIPO 0 for a text
// with a placeholder bracket, 1 for a fixed text (the lookup of the office
// configuration's transparency text).
#include "registration/nDMClientDataSet.h"

class TTarvoDCLeiTransparenciaTipo : public TnDMClientDataSet {};
