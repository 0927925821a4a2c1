#pragma once
// Office services to which an NBS exception applies: the detail grid of the
// exception's registration.
#include "registration/nDMClientDataSet.h"

class TTarvoDMEXCECAONBSSERVICOESCRIT : public TnDMClientDataSet {
public:
    // Before the dataset opens, CODIGOSERVICOESCRIT takes its data-dictionary entry again.
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};
