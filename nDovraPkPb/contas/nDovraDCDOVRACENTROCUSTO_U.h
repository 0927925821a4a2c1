#pragma once
// Consult view of the cost centres, the picker of the cost-centre columns
// (apportionments of contracts, clients and cash entries).
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACENTROCUSTO : public TnDMClientDataSet {};
