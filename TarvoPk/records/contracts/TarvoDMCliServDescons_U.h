#pragma once
// Quantity of each office service to be disregarded for a client
// (CLISERVDESCONS), read by the billing-data fetch; reached by class name.
#include "registration/nDMClientDataSet.h"

class TTarvoDMCliServDescons : public TnDMClientDataSet {};
