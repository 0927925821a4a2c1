#pragma once
// Settlement x receivable instalment links (DOVRAACERTOCR).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAACERTOCR : public TnDMClientDataSet {};
