#pragma once
// Consult view of the chart of accounts, ordered by classification: the
// picker other screens open by class name. Each row's description carries
// the classification, " " for a synthetic or "." for an analytic account,
// and the description.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACONTA : public TnDMClientDataSet {};
