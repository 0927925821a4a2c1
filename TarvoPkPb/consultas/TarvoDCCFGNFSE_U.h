#pragma once
// Consult grid of the NFS-e system configurations (CFGNFSE). The secrets are
// shown masked: the web-service password and, in the settings text, the
// values of the secret settings.
#include "registration/nDMClientDataSet.h"

class TTarvoDCCFGNFSE : public TnDMClientDataSet {
public:
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
protected:
    void Configurar() override;
};
