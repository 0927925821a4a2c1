#pragma once
// Settlement headers of the transactions module (DOVRAACERTO); the lookup target of the settlement codes of the other tables.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraAcerto : public TnDMClientDataSet {};
