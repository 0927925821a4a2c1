#pragma once
// Settlement x cheque links (DOVRAACERTOCH).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAACERTOCH : public TnDMClientDataSet {};
