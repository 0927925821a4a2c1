#pragma once
// Received sales commissions x cash entries (DOVRAACERTOCXVCR). An action without caption or menu path: opened by name only.
#include "registration/nDMClientDataSet.h"

class TSulmaDMDovraAcertoCXVCR : public TnDMClientDataSet {};
