#pragma once
// Import of the specific chart of accounts into the cash plan. The main
// menu enables its action by class name; the import itself has no work yet.
#include "registration/nDMPowerParam.h"

class TTarvoDPImportarPlanoEspec : public TnDMPowerParam {
};
