#pragma once
// Accounts marked as taking cost-centre apportionment
// (DOVRACONTARATEIOAUTOR): synthetic accounts only.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraContaRateioAutor : public TnDMClientDataSet {
public:
    void ValidarDado() override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
};
