/*
 * Keeps the cost-centre shares of an account from adding up to more than 100 percent. A new row is
 * offered what the loaded rows leave free, and validation weighs the typed share against those
 * same rows. Because another user may have saved shares meanwhile, the save locks the account,
 * writes, and sums the stored rows again. Inside a transaction that last sum waits until the whole
 * save is written; otherwise it follows each row.
 */
#include "nDovraDMDovraContaCusto_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/DovraClassificacao.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/DOVRACENTROCUSTO.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACONTACUSTO.h"
#include <utility>

N_REGISTRAR_CLASSE(TnDovraDMDovraContaCusto);

namespace {
const QString kConta = QStringLiteral("CODIGOCONTA");
const QString kCentro = QStringLiteral("CODIGOCENTROCUSTO");
const QString kPercentual = QStringLiteral("PERCENTUALCC");
const Decimal kCem(100);
} // namespace

// Sums in the database, so shares saved elsewhere are included. An account without shares gives a
// null sum, read as zero.
Decimal TnDovraDMDovraContaCusto::SomaArmazenada(int conta)
{
    const QVariant v = PegarValorCampo(campos::DOVRACONTACUSTO::Tabela, QStringLiteral("ROUND(sum(PERCENTUALCC), 2)"),
                                       TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta}));
    return (v.isNull() || !v.isValid()) ? Decimal() : Decimal::fromVariant(v, 2);
}

Decimal TnDovraDMDovraContaCusto::SomaConta(int conta) const
{
    const TnClientDataSet* ds = nClientDataSet;
    const int iConta = ds->FieldIndex(kConta), iPerc = ds->FieldIndex(kPercentual);
    const bool novo = ds->State() == TnDataSetState::Insert;
    // The row being edited is left out, as the caller adds its new value: with 60 and 30 loaded
    // and the second in edit, the result is 60. RecNo counts from 1 and the loop from 0; during an
    // insert, -1 matches no row, so none is skipped.
    const int atual = novo ? -1 : ds->RecNo() - 1;
    Decimal soma;
    for (int l = 0; l < ds->RecordCount(); ++l) {
        if (l == atual) continue;
        if (VarToIntDef(ds->ValorNaLinha(l, iConta), 0) != conta) continue;
        const QVariant p = ds->ValorNaLinha(l, iPerc);
        if (!p.isNull() && p.isValid()) soma += Decimal::fromVariant(p, 2);
    }
    return soma;
}

// Offers the remainder: with 60 and 30 already given, the new row gets 10. A share already filled
// in is kept.
void TnDovraDMDovraContaCusto::proporPercentual()
{
    auto* ds = nClientDataSet;
    if (ds->State() != TnDataSetState::Insert || Campo(kConta)->IsNull() || !Campo(kPercentual)->IsNull()) return;
    Campo(kPercentual)->SetAsDecimal(kCem - SomaConta(Campo(kConta)->AsInteger()));
}

void TnDovraDMDovraContaCusto::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    proporPercentual();
}

void TnDovraDMDovraContaCusto::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    // The account may arrive only after the insert, when the first attempt had nothing to sum.
    if (f.FieldName().compare(kConta, Qt::CaseInsensitive) == 0) proporPercentual();
}

void TnDovraDMDovraContaCusto::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const QVariant tipo = PegarValorCampo(campos::DOVRACENTROCUSTO::Tabela, campos::DOVRACENTROCUSTO::TIPOCENTROCUSTO,
                                          TnCondicao(QStringLiteral("CODIGOCENTROCUSTO = ?"),
                                                     {TnDMConexao::ParaBind(Campo(kCentro)->Value())}));
    // A cost centre that is not found counts as type 0 and is refused like one that is not
    // analytic.
    if (VarToIntDef(tipo, 0) != 2) throw EnException(TDovraMensagens::CentroCustoAnalitica());

    const int conta = Campo(kConta)->AsInteger();
    auto* ds = nClientDataSet;
    if (ds->State() == TnDataSetState::Insert) {
        // Only accounts of the statement groups take cost centres.
        const QString classif = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::CLASSIFCONTA,
                                                TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta}))
                                    .toString();
        if (!VerificarContasCentros(classif)) throw EnException(TDovraMensagens::ContaSemRateio());
    }
    // Exactly 100 is accepted: 60 + 30 + 10 passes, 60 + 30 + 10.01 does not.
    if (SomaConta(conta) + Campo(kPercentual)->AsDecimal() > kCem)
        throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
}

void TnDovraDMDovraContaCusto::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                  TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // A deleted row adds no share, so it takes no lock here and no check afterwards.
    if (kind == TnUpdateKind::Delete) return;
    // The savers of one account's shares take turns until their transactions
    // end, so the sum below sees every share another desktop saved.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTA"),
                                     TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {delta.Value(kConta)}));
}

void TnDovraDMDovraContaCusto::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                 TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    if (kind == TnUpdateKind::Delete) return;
    const int conta = VarToIntDef(delta.Value(kConta), 0);
    // Inside a save's transaction the sum is taken once every row of the
    // save is written (see nClientDataSetAfterApplyUpdates); alone, now.
    if (!m_conferirNoFim) {
        if (SomaArmazenada(conta) > kCem) throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
    } else if (!m_contasGravadas.contains(conta))
        m_contasGravadas << conta;
}

void TnDovraDMDovraContaCusto::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    m_contasGravadas.clear(); // none left by a save that failed
    // With shares of 60 and 40 changed to 80 and 20, the sum is 120 after the first row and 100
    // after the second. A transaction allows waiting for the second, since an error at the end can
    // still undo both.
    m_conferirNoFim = nDMConexao().InTransaction();
}

void TnDovraDMDovraContaCusto::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    // What the save stores, all of its rows written, still inside the
    // transaction that wrote them (its end undoes them and leaves them
    // pending): a share raised before another is lowered or deleted is
    // weighed with the other as the save leaves it.
    const QList<int> contas = std::exchange(m_contasGravadas, {});
    if (std::exchange(m_conferirNoFim, false) && ds.ChangeCount() == 0)
        for (int conta : contas)
            if (SomaArmazenada(conta) > kCem) throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
    // The inherited step and the cache notice come after the check, so a refused save announces
    // nothing.
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    if (ds.ChangeCount() == 0) NotificarCacheDovra(QStringLiteral("TnSujeitoContaCusto"));
}
