#pragma once
// History of a cheque (CHEQUEDETALHE).
#include "registration/nDMClientDataSet.h"

class TnDovraDMChequeDetalhe : public TnDMClientDataSet {};
