#pragma once
// Registration of the items of a service invoice (SERVICONOTAITEM), embedded
// as the detail grid of the invoice form.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoNotaItem : public TnDMClientDataSet {};
