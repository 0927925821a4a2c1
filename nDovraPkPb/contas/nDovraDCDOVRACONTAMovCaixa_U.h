#pragma once
// Consult view of the accounts that carry cash movements: analytic accounts
// of a cash modality (cash, cheque, bank, currency) and the synthetic
// accounts above at least one of them. An analytic row's description is its
// classification, five blanks and the description. In edition 2 it also
// shows the office an account belongs to, and the selection names the office.
#include "registration/nDMClientDataSet.h"

class TnDovraDCDOVRACONTAMovCaixa : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override;
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};
