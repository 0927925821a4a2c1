#pragma once
// Registration of the IBPT services (LEITRANSPSERVICO), with their rates per
// state and validity period as its detail grid.
#include "registration/nDMClientDataSet.h"

class TTarvoDMLEITRANSPSERVICO : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
};
