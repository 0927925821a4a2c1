#pragma once
// Consult view of the commercial contacts of the suite's commercial-contacts
// module (CONTATOCOMERCIAL); their registration belongs to that module.
#include "registration/nDMClientDataSet.h"

class TPirelDCContatoComercial : public TnDMClientDataSet {};
