#pragma once
// Consultation grid of the accounts' accounting tables.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDovraContaTabelaCtb : public TnDMClientDataSet {};
