#pragma once
// Import of the specific chart of accounts into the cash plan. The import
// has no work yet, so the process is not offered.
#include "registration/nDMPowerParam.h"

class TTarvoDPImportarPlanoEspec : public TnDMPowerParam {
public:
    // No work built yet: the process is not offered.
    bool TemPassos() const override { return false; }
};
