#pragma once
// Settlement x bank remittance links (DOVRAACERTOREMESSA).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraAcertoRemessa : public TnDMClientDataSet {};
