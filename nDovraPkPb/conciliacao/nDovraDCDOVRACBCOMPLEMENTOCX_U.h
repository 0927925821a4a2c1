#pragma once
// Consult view of the cash histories of a complement (DOVRACBCOMPLEMENTOCX).
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACBCOMPLEMENTOCX : public TnDMClientDataSet {};
