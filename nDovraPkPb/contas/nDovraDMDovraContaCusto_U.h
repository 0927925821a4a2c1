#pragma once
// Automatic cost-centre apportionment of an account (DOVRACONTACUSTO): the
// share of the account's values each analytic cost centre takes. A detail
// tab of the account form. The shares of one account add up to 100 at most:
// checked on the rows the form holds when a row is posted, and again on what
// is stored, under the account's lock, inside the saving transaction once all
// of its rows are written (a share raised before another is lowered or
// deleted in the same save is weighed against what the save stores).
#include "registration/nDMClientDataSet.h"
#include "core/Decimal.h"

class TnDovraDMDovraContaCusto : public TnDMClientDataSet {
public:
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // Sum of the shares of `conta` among the rows the registration holds,
    // the current row left out.
    Decimal SomaConta(int conta) const;
    // Sum of the stored shares of `conta`.
    static Decimal SomaArmazenada(int conta);

private:
    void proporPercentual();
    // Accounts whose shares the save being written raised or added.
    QList<int> m_contasGravadas;
    bool m_conferirNoFim = false;
};
