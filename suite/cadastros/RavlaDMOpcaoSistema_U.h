#pragma once
// System options of the suite: one row (the first) of OPCAOSISTEMA.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TRavlaDMOpcaoSistema : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
private:
    void configurarAcoes();
};
