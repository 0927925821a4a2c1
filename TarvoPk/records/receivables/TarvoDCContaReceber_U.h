#pragma once
// Consult grid of the receivables with the client's name.
#include "registration/nDMClientDataSet.h"

class TTarvoDCContaReceber : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* form) override;
};
