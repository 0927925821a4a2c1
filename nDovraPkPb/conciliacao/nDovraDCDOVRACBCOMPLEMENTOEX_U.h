#pragma once
// Consult view of the statement descriptions of a complement (DOVRACBCOMPLEMENTOEX).
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACBCOMPLEMENTOEX : public TnDMClientDataSet {};
