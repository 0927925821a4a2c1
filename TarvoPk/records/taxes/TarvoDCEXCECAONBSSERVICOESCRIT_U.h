#pragma once
// Consult grid over the office services of the NBS exceptions.
#include "registration/nDMClientDataSet.h"

class TTarvoDCEXCECAONBSSERVICOESCRIT : public TnDMClientDataSet {
public:
    // Before the dataset opens, CODIGOSERVICOESCRIT takes its data-dictionary entry again.
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};
