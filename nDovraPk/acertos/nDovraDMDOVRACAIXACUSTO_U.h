#pragma once
// Cost-centre shares of a cash entry (DOVRACAIXACUSTO).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACAIXACUSTO : public TnDMClientDataSet {};
