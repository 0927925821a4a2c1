#pragma once
// Documents kept with a service contract (SERVICOCONTRATODOC): a file with
// its name and a comment. The view lists the file names without their
// content.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoContratoDoc : public TnDMClientDataSet {};
class TTarvoDCServicoContratoDoc : public TnDMClientDataSet {};
