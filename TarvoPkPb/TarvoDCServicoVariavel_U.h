#pragma once
// Consult grid of the variable services; the unit and total values are shown
// only to users with the right to see them.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoVariavel : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};
