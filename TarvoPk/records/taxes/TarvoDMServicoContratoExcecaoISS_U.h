#pragma once
// Client contracts (office and client) that use an ISS exception: a detail grid of
// the contract registration, linked by CODIGOESCRIT;CODIGOCLIENTE.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoContratoExcecaoISS : public TnDMClientDataSet {};
