#pragma once
// Consult grid of the fixed services; its client column links to the client.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoFixo : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
};
