/*
 * Calls VerificarCaixaAntigo whenever the cash-item dataset is about to open; an exception there
 * keeps the base handler from running.
 */
#pragma once
// Consult grid over the cash items.
#include "caixa/TarvoCaixaAntigo.h"
#include "registration/nDMClientDataSet.h"

class TTarvoDCCaixaItem : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override
    {
        VerificarCaixaAntigo();
        TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    }
};
