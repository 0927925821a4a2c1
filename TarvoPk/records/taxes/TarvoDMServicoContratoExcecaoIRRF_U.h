#pragma once
// Client contracts (office and client) that use an IRRF exception: a detail grid of
// the contract registration, linked by CODIGOESCRIT;CODIGOCLIENTE.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoContratoExcecaoIRRF : public TnDMClientDataSet {};
