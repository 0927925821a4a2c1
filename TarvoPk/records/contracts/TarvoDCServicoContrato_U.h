#pragma once
// Consult grid of the service contracts with their clients' names.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoContrato : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* form) override;
};
