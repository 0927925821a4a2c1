#pragma once
// Registration of the accounting tables (TABELACTB): a named set of rules,
// owned by the module that created it; its rules are its detail grid.
#include "registration/nDMClientDataSet.h"

class TnDovraDMTabelaCtb : public TnDMClientDataSet {
public:
    void ConfigurarAutoValor(TnField* sender) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
};

// The module that owns what is registered now: the host module's number
// minus one (setting "contabil/moduloatual"; by default the financial
// module, 7). A table stores it plus one in CODIGOMODULO.
int PegarModuloAtual();
void SetModuloAtual(int modulo);   // -1 goes back to the setting
