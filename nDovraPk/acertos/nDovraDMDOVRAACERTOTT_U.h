#pragma once
// Settlement x title links (DOVRAACERTOTT).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAACERTOTT : public TnDMClientDataSet {};
