#pragma once
// Consult view of the reconciliation complements (DOVRACBCOMPLEMENTO).
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACBCOMPLEMENTO : public TnDMClientDataSet {};
