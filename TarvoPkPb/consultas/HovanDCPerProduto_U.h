#pragma once
// Consult grid of the suite's products (PERPRODUTO).
#include "registration/nDMClientDataSet.h"

class THovanDCPerProduto : public TnDMClientDataSet {
public:
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
};
