#pragma once
// Consult view of the standard chart: the accounts that belong to no office.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDovraContaPlanoPadrao : public TnDMClientDataSet {};
