#pragma once
// People registry of the suite (financial persons: clients, suppliers and
// offices, which share their code with ESCRITORIO).
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TKestuDMPESSOA : public TnDMClientDataSet {
public:
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    // The federal registration is checked by its kind (CNPJ, CPF: check
    // digits) and kept with its mask.
    void ValidarDado() override;
};
