#pragma once
// Registration of the items of a service invoice (SERVICONOTAITEM), embedded
// as the detail grid of the invoice form. Items are written by the invoice
// generation: on the grid only an item's remark can be changed, and no item
// is inserted except by the framework's import.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoNotaItem : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    // Stops an insert silently unless the module imports.
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
};
