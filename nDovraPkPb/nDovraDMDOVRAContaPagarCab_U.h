#pragma once
// Payables headers (DOVRACONTAPAGARCAB): a plain registration of the table.
#include "nDMClientDataSet.h"

class TnDovraDMDOVRAContaPagarCab : public TnDMClientDataSet {
};
