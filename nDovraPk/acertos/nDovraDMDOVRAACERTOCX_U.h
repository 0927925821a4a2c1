#pragma once
// Settlement x cash entry links (DOVRAACERTOCX).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAACERTOCX : public TnDMClientDataSet {};
