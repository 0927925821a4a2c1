#pragma once
// History of the fee adjustments of a fixed service (SERVICOFIXOREAJUSTE):
// the values and dates after and before each adjustment. Written by the fee
// adjustment and its cancellation; opened by other code, with no menu item.
#include "registration/nDMClientDataSet.h"

class TTarvoDMServicoFixoReajuste : public TnDMClientDataSet {};
