#pragma once
// Consult view of the payables headers, newest first; a row opens the
// header's registration.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRAContaPagarCab : public TnDMClientDataSet {};
