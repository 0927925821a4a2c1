#pragma once
// Consultation grid of the managerial postings.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDovraLctoGer : public TnDMClientDataSet {
protected:
    void PrepararSQL() override;
};
