#pragma once
// Registration of the differentiated services (SERVICODIFERENCIADO): a
// client's own price for an office service, in every office. The previous
// price is kept by the price adjustment and is not typed here.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoDiferenciado : public TnDMClientDataSet {
public:
    void ConfigurarCampo(TnField* sender) override;
};
