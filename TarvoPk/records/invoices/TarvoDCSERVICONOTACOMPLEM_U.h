#pragma once
// Consult grid of the invoice complements (SERVICONOTACOMPLEM).
#include "registration/nDMClientDataSet.h"

class TTarvoDCSERVICONOTACOMPLEM : public TnDMClientDataSet {};
