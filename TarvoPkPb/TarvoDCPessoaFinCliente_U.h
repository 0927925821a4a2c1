#pragma once
// Consult view of the clients' financial data (PESSOAFINCLIENTE).
#include "registration/nDMClientDataSet.h"

class TTarvoDCPessoaFinCliente : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
};
