#pragma once
// Cash entries of the transactions module (DOVRACAIXA), numbered per office.
// Every row written keeps the daily balances (DOVRACONTASALDO) of the days it
// left and of the days it reached, in the same transaction.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACAIXA : public TnDMClientDataSet {
protected:
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
};
