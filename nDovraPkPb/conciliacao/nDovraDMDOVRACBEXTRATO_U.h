#pragma once
// The bank descriptions that statement lines carry (DOVRACBEXTRATO), which the
// reconciliation complements refer to. Its form offers the fetch of the
// descriptions of a statement file not registered yet.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACBEXTRATO : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    // Opens "Buscar Dados Cadastrais no Extrato Bancário" (800 x 500).
    static void BuscarDadosCadastrais();
};
