#pragma once
// Registration of the NBS exceptions (EXCECAONBS): the NBS code and the IBS/CBS
// tax situation (CST and classification) that chosen services of chosen client
// contracts use instead of their own; its office services are its detail grid.
#include "registration/nDMClientDataSet.h"

class TTarvoDMEXCECAONBS : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
};
