#pragma once
// The reconciliation complements (DOVRACBCOMPLEMENTO): how a statement line
// whose description is one of the complement's is reconciled. Type 2 posts a
// new cash entry (history, complement text, counterpart account); any other
// type reconciles against cash entries of the histories listed in its cash
// links (DOVRACBCOMPLEMENTOCX), so a type-2 complement has none.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACBCOMPLEMENTO : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;

private:
    void aplicarRegras();
};
