#pragma once
// Settlement x commission receivable it negotiated (DOVRAACERTOCOR), and
// settlement x untitled rent receipt it negotiated (DOVRAACERTORECIBO).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAACERTOCOR : public TnDMClientDataSet {};
class TnDovraDMDOVRAACERTORECIBO : public TnDMClientDataSet {};
