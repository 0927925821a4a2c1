/*
 * Registers how an accounting posting is split among cost centres, holding the total of each
 * nature to the posting's value. With a Mestre, the query brings the rows of its listed postings,
 * while totals and defaults narrow down to the current one. Choosing a nature proposes the value
 * still left, ValidarDado checks the row against the rows in memory, and conferirTetos checks the
 * stored sums once more after the updates are applied, inside the save's transaction.
 */
#include "nDovraDMDovraLctoGer_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataSetProvider.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRALCTOCTB.h"
#include "campos/DOVRALCTOGER.h"
#include "campos/SERVICOESCRIT.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraLctoGer);

namespace {
const QString fEscrit = QStringLiteral("CODIGOESCRIT"), fChave = QStringLiteral("DOVRACHAVELCTOCTB"),
              fCentro = QStringLiteral("CODIGOCENTROCUSTO"), fSeq = QStringLiteral("SEQ"),
              fNatureza = QStringLiteral("NATURLCTOCTB"), fValor = QStringLiteral("VALORLCTOGER");
}

QString TnDovraDMDovraLctoGer::MsgCentroCusto()
{
    return QStringLiteral("Verifique as configurações de uso do centro de custo...");
}

QString TnDovraDMDovraLctoGer::MsgValorZero()
{
    return QStringLiteral("Valor do lançamento deve ser maior que zero.");
}

QString TnDovraDMDovraLctoGer::MsgTotalMaior()
{
    return QStringLiteral("O total dos lançamentos da operação é maior que o valor do lançamento contábil. Verifique!");
}

int TnDovraDMDovraLctoGer::escritMestre() const
{
    // Without a master the office and the key are 0, and PrepararSQL takes office 0 as having
    // nothing to list.
    return Mestre ? Mestre->nClientDataSet->FieldByName(fEscrit)->AsInteger() : 0;
}

int TnDovraDMDovraLctoGer::chaveMestre() const
{
    return Mestre ? Mestre->nClientDataSet->FieldByName(fChave)->AsInteger() : 0;
}

Decimal TnDovraDMDovraLctoGer::valorMestre() const
{
    // Zero without a master, which ValidarDado reads as no ceiling.
    return Mestre ? Mestre->nClientDataSet->FieldByName(campos::DOVRALCTOCTB::VALORLCTOCTB)->AsDecimal() : Decimal();
}

void TnDovraDMDovraLctoGer::PrepararSQL()
{
    // The rows of the master's postings (on its form the grid follows the
    // current one); none without a master.
    const int escrit = escritMestre();
    // The office fills the first mark and each posting adds one mark and one key: postings 10, 11
    // and 12 of office 1 give "in (?, ?, ?)" with the values 1, 10, 11, 12.
    QVariantList valores{escrit};
    QStringList marcas;
    if (Mestre && escrit != 0 && Mestre->nClientDataSet->Active()) {
        const TnClientDataSet& m = *Mestre->nClientDataSet;
        const int iEscrit = m.FieldByName(fEscrit)->Index(), iChave = m.FieldByName(fChave)->Index();
        for (int i = 0; i < m.RecordCount(); ++i) {
            // The condition compares with a single office, so a key of another office would select
            // the wrong posting.
            if (m.ValorNaLinha(i, iEscrit).toInt() != escrit) continue;
            marcas << QStringLiteral("?");
            valores << m.ValorNaLinha(i, iChave);
        }
    }
    if (!marcas.isEmpty()) {
        nClientDataSet->CondicaoExtra =
            QStringLiteral("t_t.CODIGOESCRIT = ? and t_t.DOVRACHAVELCTOCTB in (%1)").arg(marcas.join(QStringLiteral(", ")));
        nClientDataSet->ValoresCondicaoExtra = valores;
    } else {
        nClientDataSet->CondicaoExtra = QStringLiteral("t_t.CODIGOESCRIT = ?");
        nClientDataSet->ValoresCondicaoExtra = QVariantList{-195};
    }
    TnDMClientDataSet::PrepararSQL();
}

void TnDovraDMDovraLctoGer::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    ConfigurarServico();
}

void TnDovraDMDovraLctoGer::ConfigurarServico()
{
    // The service columns have a use only for the postings of an invoice; without a master they
    // are hidden too.
    const bool faturamento = Mestre && Mestre->FGeraContabilizacao == gcFaturamento;
    Campo(campos::DOVRALCTOGER::CODIGOSERVICOESCRIT)->Visible = faturamento;
    if (TnField* d = nClientDataSet->FindField(campos::SERVICOESCRIT::DESCRSERVICOESCRIT)) d->Visible = faturamento;
}

QString TnDovraDMDovraLctoGer::PainelTotalizador()
{
    return QStringLiteral("pnlTotalizador");
}

void TnDovraDMDovraLctoGer::AtualizarTotais()
{
    // Several events lead here, some of them possible while the dataset is still closed, when
    // there are no rows to add up.
    if (!nClientDataSet || !nClientDataSet->Active()) return;
    TnPainelDocado& painel = Painel(PainelTotalizador());
    // EditTotal takes nature -1 and EditTotal2 nature 1, which ConfigurarAutoValor gives to credit
    // and debit postings respectively.
    painel.SetTexto(QStringLiteral("EditTotal"), FormatarValor(TotalNatureza(-1)));
    painel.SetTexto(QStringLiteral("EditTotal2"), FormatarValor(TotalNatureza(1)));
    AtualizarPainel(PainelTotalizador());
}

void TnDovraDMDovraLctoGer::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // A row being inserted changes the panel only once it is posted, through
    // nClientDataSetAfterPost.
    if (nClientDataSet->State() == TnDataSetState::Insert) return;
    if (!sender || sender->FieldName().compare(fValor, Qt::CaseInsensitive) == 0) AtualizarTotais();
}

void TnDovraDMDovraLctoGer::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    AtualizarTotais();
}

void TnDovraDMDovraLctoGer::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    AtualizarTotais();
}

void TnDovraDMDovraLctoGer::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    AtualizarTotais();
}

void TnDovraDMDovraLctoGer::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // The dataset can hold rows of several postings, and the totals are those of the master's
    // current one, so they are worked out again on each move.
    AtualizarTotais();
}

void TnDovraDMDovraLctoGer::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    // Each save starts with an empty list, so postings noted by a save that failed halfway are not
    // carried into the next.
    m_conferir.clear();
}

void TnDovraDMDovraLctoGer::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // Removing a row can only lower a sum, since ValidarDado demands positive values, so it needs
    // no check. Inserted and changed rows note their posting, once however many rows it has.
    if (kind == TnUpdateKind::Delete) return;
    const std::pair<int, int> lancamento{delta.AsInteger(fEscrit), delta.AsInteger(fChave)};
    if (!m_conferir.contains(lancamento)) m_conferir << lancamento;
}

void TnDovraDMDovraLctoGer::conferirTetos()
{
    // The list is emptied before the checks, so an exception thrown below leaves nothing behind
    // for a later save.
    const QList<std::pair<int, int>> lancamentos = std::exchange(m_conferir, {});
    // Outside a transaction the rows are already committed: nothing to refuse.
    if (!nDMConexao().InTransaction()) return;
    for (const auto& [escrit, chave] : lancamentos) {
        const TnCondicao doLancamento(QStringLiteral("CODIGOESCRIT = ? and DOVRACHAVELCTOCTB = ?"), {escrit, chave});
        // Locking the posting makes two saves on it take turns. Otherwise each could add 400.00 to
        // a stored 500.00 under a ceiling of 1000.00, see only its own rows and pass.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRALCTOCTB"), doLancamento);
        const Decimal teto = Decimal::fromVariant(PegarValorCampo(campos::DOVRALCTOCTB::Tabela, campos::DOVRALCTOCTB::VALORLCTOCTB,
                                                                  doLancamento),
                                                  2);
        // A posting without a positive value sets no ceiling, the same rule as in ValidarDado.
        if (teto.sign() <= 0) continue;
        // Each nature is summed apart and compared alone: for a posting of 1000.00, debits of
        // 1000.00 and credits of 1000.00 both pass, while debits of 600.00 and 400.01 are refused.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select sum(VALORLCTOGER) from DOVRALCTOGER where CODIGOESCRIT = ? "
                                                           "and DOVRACHAVELCTOCTB = ? group by NATURLCTOCTB"),
                                            {escrit, chave});
        while (q.next())
            if (Decimal::fromVariant(q.value(0), 2) > teto) throw EnException(MsgTotalMaior());
    }
}

void TnDovraDMDovraLctoGer::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // Runs when the rows are already written, so the sums include them, and an exception here
    // still finds the transaction open.
    conferirTetos();
    AtualizarTotais();
}

void TnDovraDMDovraLctoGer::Refresh()
{
    TnDMClientDataSet::Refresh();
    // The master shows what its rows add up to; one with edits of its own
    // keeps them.
    if (Mestre && Mestre->nClientDataSet->Active() && !Mestre->HouveAlteracoes()) Mestre->Refresh();
}

void TnDovraDMDovraLctoGer::nClientDataSetBeforeInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    if (!Mestre) return;
    // The office must use cost centres on the posting's date.
    const int escrit = Mestre->Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QDate data = Mestre->Param(QStringLiteral("pDataEmissao")).GetAsDate();
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select UTILCENTROCUSTO, INICIOUTILCENTROCUSTO from DOVRACFGFINANCEIRO where CODIGOESCRIT = ?"), {escrit});
    // An office with no configuration row is refused. A start date counts only when both dates are
    // known: a posting dated on the start day passes, one dated the day before does not.
    const bool valida = q.next() && q.value(0).toString().trimmed() == QStringLiteral("1") &&
                        (q.value(1).isNull() || !data.isValid() || q.value(1).toDate() <= data);
    if (!valida) throw EnException(MsgCentroCusto());
}

void TnDovraDMDovraLctoGer::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (!Mestre) return;
    // The new row takes the keys of the master's current posting; TotalNatureza compares these two
    // fields, so without them the row would not count towards that posting.
    ds.FieldByName(fEscrit)->SetValue(escritMestre());
    ds.FieldByName(fChave)->SetValue(chaveMestre());
    ConfigurarAutoValor(nullptr);
}

void TnDovraDMDovraLctoGer::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // Only the call for the whole row, with no sender, fills the nature, and only while it is
    // empty, so the user's choice is kept.
    if (sender || !Mestre || !Campo(fNatureza)->IsNull()) return;
    // The nature the posting's one account gives.
    const TnClientDataSet& m = *Mestre->nClientDataSet;
    const qint64 deb = m.FieldByName(campos::DOVRALCTOCTB::CONTACTBDEB)->AsLargeInt();
    const qint64 cred = m.FieldByName(campos::DOVRALCTOCTB::CONTACTBCRED)->AsLargeInt();
    // A debit account alone gives 1 and a credit account alone gives -1. With both or neither the
    // posting does not decide, and the nature stays empty for the user.
    if (deb > 0 && cred <= 0) Campo(fNatureza)->SetValue(1);
    else if (cred > 0 && deb <= 0) Campo(fNatureza)->SetValue(-1);
}

void TnDovraDMDovraLctoGer::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    if (field.FieldName().compare(fNatureza, Qt::CaseInsensitive) != 0 || field.IsNull() || !Mestre) return;
    TnField* valor = ds.FieldByName(fValor);
    // Only an empty or zero value is filled in; an amount already typed survives a change of
    // nature.
    if (!valor->IsNull() && !valor->AsDecimal().isZero()) return;
    // The proposal is what the other rows of that nature leave over: a posting of 1000.00 with
    // 600.00 already split proposes 400.00. If nothing is left, the value stays as it was.
    const Decimal resto = valorMestre() - TotalNatureza(field.AsInteger(), true);
    if (resto.sign() > 0) valor->SetAsDecimal(resto);
}

Decimal TnDovraDMDovraLctoGer::TotalNatureza(int natureza, bool semLinha) const
{
    // The rows of the posting as this registration holds them (stored ones
    // with the pending changes); the current row left out when asked.
    const TnClientDataSet& ds = *nClientDataSet;
    const int iEscrit = ds.FieldByName(fEscrit)->Index(), iChave = ds.FieldByName(fChave)->Index(),
              iNatureza = ds.FieldByName(fNatureza)->Index(), iValor = ds.FieldByName(fValor)->Index();
    // RecNo counts from 1 and the rows from 0, so record 3 is row 2. The value -1 matches no row:
    // during an insert, or when the current row is wanted, none is skipped.
    const int atual = semLinha && ds.State() != TnDataSetState::Insert ? ds.RecNo() - 1 : -1;
    const int escrit = escritMestre(), chave = chaveMestre();
    Decimal total;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (i == atual) continue;
        // Without a master the rows are not told apart by posting, and those of the given nature
        // are added together.
        if (Mestre && (ds.ValorNaLinha(i, iEscrit).toInt() != escrit || ds.ValorNaLinha(i, iChave).toInt() != chave)) continue;
        if (ds.ValorNaLinha(i, iNatureza).toInt() != natureza) continue;
        total += Decimal::fromVariant(ds.ValorNaLinha(i, iValor), 2);
    }
    return total;
}

void TnDovraDMDovraLctoGer::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const Decimal valor = Campo(fValor)->AsDecimal();
    if (valor.sign() <= 0) throw EnField(fValor, MsgValorZero());
    const TnDataSetState estado = nClientDataSet->State();
    // Only in these two states is there a row being edited whose value has to be added to the
    // others.
    if (estado != TnDataSetState::Insert && estado != TnDataSetState::Edit) return;
    // The edited row is left out of the sum and its typed value added instead, so it is not
    // counted twice: changing 400.00 to 500.00 beside another 600.00 gives 1100.00, refused for a
    // posting of 1000.00. A total equal to the posting's value passes.
    const Decimal total = (TotalNatureza(Campo(fNatureza)->AsInteger(), true) + valor.round(2)).round(2);
    const Decimal teto = valorMestre();
    if (teto.sign() > 0 && total > teto) throw EnException(MsgTotalMaior());
}

void TnDovraDMDovraLctoGer::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                               TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // Except in product 2, deleting a row also deletes its counterpart in LCTOGERDOVRA, just
    // before the row itself goes.
    if (kind != TnUpdateKind::Delete || PegarProduto() == 2) return;
    // The old values are used because they are the key under which the row is stored, whatever was
    // edited before the deletion.
    nDMConexao().Executar(QStringLiteral("delete from LCTOGERDOVRA where CODIGOESCRIT = ? and DOVRACHAVELCTOCTB = ? "
                                         "and DOVRACODIGOCENTROCUSTO = ? and SEQ = ?"),
                          {delta.OldValue(fEscrit), delta.OldValue(fChave), delta.OldValue(fCentro), delta.OldValue(fSeq)});
}
