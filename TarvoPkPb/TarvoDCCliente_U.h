#pragma once
// Consult view of the clients of the suite's client registry (CLIENTE), the
// client picker of the other registrations; and the same view offered to the
// sibling module that shares the registry.
#include "registration/nDMClientDataSet.h"

class TTarvoDCCliente : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
};

class TTarvoDCClienteBrelo : public TTarvoDCCliente {};
