#pragma once
// Consult grid over the NBS exceptions of the client contracts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCSERVICOCONTRATOEXCECAONBS : public TnDMClientDataSet {
public:
    // Before the dataset opens, CODIGOEXCECAONBS takes its data-dictionary entry again.
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};
