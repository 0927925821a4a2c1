#pragma once
// Managerial (cost-centre) postings of one accounting posting (DOVRALCTOGER),
// edited as a detail of the accounting postings module: default nature from
// the posting's accounts, the remaining value proposed for a nature, the
// posting's value as the ceiling of each nature's total.
#include "registration/nDMClientDataSet.h"
#include "core/Decimal.h"
#include <QList>
#include <utility>

class TnDMContabilizacaoDovra;

class TnDovraDMDovraLctoGer : public TnDMClientDataSet {
public:
    // The accounting postings module whose current posting these rows
    // split; its panel gives the office and date, its kind the service
    // column. Without one the registration shows no row.
    TnDMContabilizacaoDovra* Mestre = nullptr;

    void Refresh() override;
    void AntesConfigurar(TnFormRegistro* form) override;
    // The service column shows for the postings of billing origins only.
    void ConfigurarServico();
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    // A deleted row's mirror on the accounting side goes with it, in the
    // same transaction (not in edition 2).
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    // The ceiling of each nature is checked again inside the saving
    // transaction, on the stored rows of every posting the save touched,
    // under the posting's lock (rows another desktop saved meanwhile count).
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;

    // The totals panel below the rows: the credit total in "EditTotal", the
    // debit total in "EditTotal2", of the master's current posting.
    static QString PainelTotalizador();
    void AtualizarTotais();

    // Managerial total of a nature of the master's posting (1 debit, -1
    // credit) over the rows this registration holds (the stored ones with
    // their pending changes, or those of a document not saved yet);
    // `semLinha` leaves the current row out.
    Decimal TotalNatureza(int natureza, bool semLinha = false) const;

    static QString MsgCentroCusto();
    static QString MsgValorZero();
    static QString MsgTotalMaior();

protected:
    void PrepararSQL() override;

private:
    void conferirTetos();
    QList<std::pair<int, int>> m_conferir;   // office, posting key
    int escritMestre() const;
    int chaveMestre() const;
    Decimal valorMestre() const;
};
