#pragma once
// Adjusting the payables converted from the old tables: the payables
// migration runs again with its adjustment switch on, so that each payable
// migrated before gets its old payments written again (never twice) and its
// balance and situation recomputed, and payables not yet migrated are
// migrated. Two indexes on the old tables' backups, by the columns the
// migration looks their rows up with, exist only during the run.
#include "registration/nDMPowerParam.h"

class TTarvoDPAjustarDadosContaPagarConv : public TnDMPowerParam {
public:
    void Executar() override;
    // The indexes live outside the migration's transaction.
    bool UsaTransacao() const override { return false; }

    static QString MsgConcluido() { return QStringLiteral("Concluído."); }
};
