#pragma once
// Consult view of the accounts that carry cash movements: analytic accounts
// of a cash modality (cash, cheque, bank, currency) and the synthetic
// accounts above at least one of them. An analytic row's description is its
// classification, five blanks and the description.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACONTAMovCaixa : public TnDMClientDataSet {};
