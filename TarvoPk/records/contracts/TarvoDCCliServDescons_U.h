#pragma once
// Consult grid of the quantities of services to disregard per client.
#include "registration/nDMClientDataSet.h"

class TTarvoDCCliServDescons : public TnDMClientDataSet {};
