#pragma once
// Settlement x payable instalment links (DOVRAACERTOCP).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAACERTOCP : public TnDMClientDataSet {};
