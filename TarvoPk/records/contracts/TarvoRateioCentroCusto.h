#pragma once
// Common checks of the cost-centre apportionments of contracts
// (SERVICOCONTRATOCUSTO) and of clients (PESSOAFINCLIENTECUSTO): each row
// gives one analytic cost centre a share of one service, from 0,01 to 100,
// and the shares of a service add up to 100 at most. A new row proposes the
// share still free.
#include "registration/nDMClientDataSet.h"
#include "core/Decimal.h"

// The share is outside the field's limits: caption.
inline const QString TarvoSPercentualCCLimites =
    QStringLiteral("O valor de \"%1\" deve estar entre 0,01 e 100.");

class TTarvoDMRateioCentroCusto : public TnDMClientDataSet {
public:
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;

    // Sum of the shares the other rows on screen give the service of the
    // current row.
    Decimal SomaNaTela() const;

protected:
    // Columns that group the shares (office, client and service of a
    // contract; client and service of a client).
    virtual QStringList CamposGrupo() const = 0;

private:
    TnCondicao condicaoGrupo(const std::function<QVariant(const QString&)>& valor) const;
    Decimal soma(const TnCondicao& cond) const;
    // Services whose shares the save being written raised or added.
    QList<TnCondicao> m_gruposGravados;
    bool m_conferirNoFim = false;
};
