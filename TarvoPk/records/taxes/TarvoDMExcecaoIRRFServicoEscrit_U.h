#pragma once
// Office services to which an IRRF exception applies, with how the service's value
// enters the tax base: the detail grid of the exception's registration.
#include "registration/nDMClientDataSet.h"

class TTarvoDMExcecaoIRRFServicoEscrit : public TnDMClientDataSet {};
