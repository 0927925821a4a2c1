#pragma once
// Cost centres an account may use (DOVRACONTARATEIORESTR): a detail tab of
// the account form. A synthetic centre allows the centres below it where the
// transaction's apportionment reads these rows.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACONTARATEIORESTR : public TnDMClientDataSet {
public:
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
};
