#pragma once
// Consult grid of the IBPT services (LEITRANSPSERVICO).
#include "registration/nDMClientDataSet.h"

class TTarvoDCLEITRANSPSERVICO : public TnDMClientDataSet {
public:
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
};
