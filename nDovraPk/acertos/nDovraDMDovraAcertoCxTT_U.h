#pragma once
// Title write-offs x cash entries of a settlement (DOVRAACERTOCXTT).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraAcertoCxTT : public TnDMClientDataSet {};
