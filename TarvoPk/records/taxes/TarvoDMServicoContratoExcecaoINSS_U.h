#pragma once
// Client contracts (office and client) that use an INSS exception: a detail grid of
// the contract registration, linked by CODIGOESCRIT;CODIGOCLIENTE.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoContratoExcecaoINSS : public TnDMClientDataSet {};
