#pragma once
// Consult view of the bank descriptions for the reconciliation (DOVRACBEXTRATO).
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACBEXTRATO : public TnDMClientDataSet {};
