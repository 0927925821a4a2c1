#pragma once
// Statement lines reconciled (DOVRAEXTRATO): a line's identity and the settlement it belongs to.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraExtrato : public TnDMClientDataSet {};
