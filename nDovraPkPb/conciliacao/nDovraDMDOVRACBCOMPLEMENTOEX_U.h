#pragma once
// The statement descriptions a reconciliation complement applies to (DOVRACBCOMPLEMENTOEX), a detail grid of the complement; AVALIARDESCR tells how a line's description meets them.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACBCOMPLEMENTOEX : public TnDMClientDataSet {};
