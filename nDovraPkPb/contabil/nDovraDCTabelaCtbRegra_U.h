#pragma once
// Consultation grid of the rules of the accounting tables.
#include "registration/nDMClientDataSet.h"

class TnDovraDCTabelaCtbRegra : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
};
