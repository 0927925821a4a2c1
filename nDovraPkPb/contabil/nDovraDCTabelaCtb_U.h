#pragma once
// Consultation grid of the accounting tables.
#include "registration/nDMClientDataSet.h"

class TnDovraDCTabelaCtb : public TnDMClientDataSet {};
