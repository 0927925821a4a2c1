#pragma once
// Payables headers (DOVRACONTAPAGARCAB): a plain registration of the table.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAContaPagarCab : public TnDMClientDataSet {
};
