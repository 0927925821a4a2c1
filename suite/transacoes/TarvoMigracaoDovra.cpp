/*
 * Converts two sets of legacy financial tables, payables with their payments and cash entries,
 * into rows of the transactions module. Both conversions first read the old rows into memory, then
 * open one transaction scope, write row by row and commit at the end, so an exception on one bad
 * row leaves the run uncommitted. Payables can be run again: each is looked up by its old key and
 * then skipped, rewritten or created. Cash entries become balanced pairs of debit and credit, and
 * the account balances of the offices touched are recalculated before the commit. New numbers are
 * drawn per office, inside that scope.
 */
#include "TarvoMigracaoDovra.h"
#include "core/Decimal.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRACAIXA.h"
#include "SaldoConta.h"
#include <set>
#include "campos/DOVRACONTAPAGAR.h"
#include "campos/DOVRACONTAPAGARBAIXA.h"
#include "campos/DOVRACONTAPAGARCAB.h"
#include "campos/PESSOAFINANCEIRO.h"
#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <vector>

namespace {

// Written as the origin of converted payables and settlements, and also part of the search for
// payables converted before. With another value here, earlier conversions would no longer be found
// and would be written a second time.
constexpr int kOrigemImportado = 3;

// Picks the name to read from: the table itself wins when both it and its BACKUP copy exist. An
// empty string means neither exists, which callers must test before building a query with it.
QString tabelaDisponivel(const QString& tabela)
{
    if (TabelaExisteBanco(tabela)) return tabela;
    const QString backup = tabela + QStringLiteral("BACKUP");
    if (TabelaExisteBanco(backup)) return backup;
    return QString();
}

// Called inside the migration's transaction: the office's lock of the
// numbers is held until the commit (see PegarProximoCodigo).
qint64 proximoCodigo(const QString& tabela, const QString& campo, const TnCondicao& cond)
{
    return nDMSQLDataSet().PegarProximoCodigo(tabela, campo, cond).toLongLong();
}

// The one conversion for every amount read here, so values from different columns are added and
// compared on the same terms.
Decimal dec(const QVariant& v) { return Decimal::fromVariant(v, 2); }

struct TPagamento {
    QDate Data;
    // The order of the fields matters: payments are built by position from the columns of the
    // select, and all four amounts share one type, so swapping two here would compile and silently
    // exchange, say, fine and interest.
    Decimal Valor, Multa, Juro, Desconto;
    QString Observacao;
};

} // namespace

bool TabelaExisteBanco(const QString& tabela)
{
    const QStringList tabelas = nDMConexao().Database().tables(QSql::Tables);
    // Compared name by name because databases differ in the letter case they report for unquoted
    // names; an exact lookup could miss an existing table.
    for (const QString& t : tabelas)
        if (t.compare(tabela, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ----------------------------------------------------------------- payables

int TTarvoMigracaoContasPagar::Migrar()
{
    // Without a payables table there is nothing to convert and the result is 0. A missing payments
    // table is no obstacle: the payables are then converted with no old payments.
    const QString origem = tabelaDisponivel(QStringLiteral("CONTAPAGAR"));
    if (origem.isEmpty()) return 0;
    const QString origemPagas = tabelaDisponivel(QStringLiteral("CONTAPAGA"));

    struct TConta {
        int Escrit = 0, Pessoa = 0;
        QString Documento, Observacao;
        QDate Emissao, Vencimento;
        Decimal Valor;
        // Kept as a variant so that a null plan stays distinguishable and the value goes to
        // CODIGOCONTA as it was read.
        QVariant Plano;
    };
    std::vector<TConta> contas;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOESCRIT, CODIGOPESSOA, NUMERODCTOCP, DATAEMISSAOCP, DATAVCTOCP, VALORCP, "
                           "CODIGOCAIXAPLANO, OBSERVCP from %1 order by CODIGOESCRIT, CODIGOPESSOA, NUMERODCTOCP")
                .arg(origem));
        while (q.next()) {
            TConta c;
            c.Escrit = q.value(0).toInt();
            c.Pessoa = q.value(1).toInt();
            // The trimmed document is what gets searched for, stored on the instalment and
            // recorded as the old key, so all these uses must keep the same form.
            c.Documento = q.value(2).toString().trimmed();
            c.Emissao = q.value(3).toDate();
            c.Vencimento = q.value(4).toDate();
            c.Valor = dec(q.value(5));
            c.Plano = q.value(6);
            c.Observacao = q.value(7).toString();
            contas.push_back(c);
        }
    }

    auto& con = nDMConexao();
    TnTransacaoScope transacao;
    int gravadas = 0;
    for (const TConta& c : contas) {
        const QString ref = QStringLiteral("Conta a pagar %1 do fornecedor %2 (escritório %3)").arg(c.Documento).arg(c.Pessoa).arg(c.Escrit);
        // An aggregate gives one row even when nothing matches, with null in it, so null means the
        // supplier has no financial person. When there are several, the lowest code is taken,
        // which keeps the choice the same from run to run.
        const QVariant pessoaFin = PegarValorCampo(
            campos::PESSOAFINANCEIRO::Tabela, QStringLiteral("min(CODIGOPESSOAFIN)"),
            TnCondicao(QStringLiteral("CODIGOPESSOA = ?"), {c.Pessoa}));
        // This check and the next run before the search for an earlier conversion, so they also
        // apply to payables that would then be skipped. Either one stops the whole run, not just
        // this payable.
        if (pessoaFin.isNull())
            throw EnException(ref + QStringLiteral(": fornecedor sem cadastro de pessoa financeira."));
        if (c.Plano.isNull() || c.Plano.toInt() <= 0)
            throw EnException(ref + QStringLiteral(": sem conta do plano de despesas e receitas."));

        // Whether this old payable was brought in already is asked under the
        // office's lock of the payable numbers, the one its header's number
        // is taken under: a conversion running at the same time on another
        // desktop waits here until this one commits, then finds it. The old
        // payable is recognised by the old key its conversion recorded on the
        // header (its document number may have been corrected since); a
        // payable converted before that key was recorded, by its office, a
        // financial person of its supplier and its document.
        nDMSQLDataSet().BloquearNumeracao(campos::DOVRACONTAPAGARCAB::Tabela, campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB,
                                          c.Escrit);
        QVariant jaMigrada = PegarValorCampo(
            campos::DOVRACONTAPAGARCAB::Tabela, QStringLiteral("min(CODIGOPAGARCAB)"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPESSOAMIGRADA = ? and DOCUMENTOMIGRADO = ? and ORIGEMPAG = ?"),
                       {c.Escrit, c.Pessoa, c.Documento, kOrigemImportado}));
        if (jaMigrada.isNull()) {
            // Limited to headers with no recorded old key. Otherwise a header converted from
            // document 10 and later corrected to 11 would be taken for the conversion of old
            // payable 11, which would then never be created.
            const TnCondicao condJaMigrada(
                QStringLiteral("CODIGOESCRIT = ? and DOCUMENTOPAG = ? and ORIGEMPAG = ? and CODIGOPESSOAFIN in "
                               "(select P.CODIGOPESSOAFIN from PESSOAFINANCEIRO P where P.CODIGOPESSOA = ?) and "
                               "CODIGOPAGARCAB in (select C.CODIGOPAGARCAB from DOVRACONTAPAGARCAB C where "
                               "C.CODIGOESCRIT = DOVRACONTAPAGAR.CODIGOESCRIT and C.DOCUMENTOMIGRADO is null)"),
                {c.Escrit, c.Documento, kOrigemImportado, c.Pessoa});
            jaMigrada = PegarValorCampo(campos::DOVRACONTAPAGAR::Tabela, QStringLiteral("min(CODIGOPAGARCAB)"), condJaMigrada);
        }
        // From here on, a non-null jaMigrada means adjustment and a null one means a new payable.
        if (!jaMigrada.isNull() && !FAjustarDados) continue;

        std::vector<TPagamento> pagamentos;
        if (!origemPagas.isEmpty()) {
            // SEQCP fixes the order in which the payments are numbered when they are written
            // below.
            QSqlQuery q = con.Executar(
                QStringLiteral("select DATAPGTOCP, VALORPGTOCP, MULTAPGTOCP, JUROPGTOCP, DESCONTOPGTOCP, OBSERVPGTO "
                               "from %1 where CODIGOESCRIT = ? and CODIGOPESSOA = ? and NUMERODCTOCP = ? order by SEQCP")
                    .arg(origemPagas),
                {c.Escrit, c.Pessoa, c.Documento});
            while (q.next())
                pagamentos.push_back({q.value(0).toDate(), dec(q.value(1)), dec(q.value(2)), dec(q.value(3)),
                                      dec(q.value(4)), q.value(5).toString()});
        }
        // A discount settles the debt just as money does, so it counts in pago; fine and interest
        // are only totalled for their own columns. For a payable of 100.00 with one payment of
        // 60.00, discount 5.00 and fine 2.00, pago is 65.00 and multa 2.00.
        Decimal pago, multa, juro, desconto;
        for (const auto& p : pagamentos) {
            pago += p.Valor + p.Desconto;
            multa += p.Multa;
            juro += p.Juro;
            desconto += p.Desconto;
        }
        // On an adjustment, the payments made in this system since the
        // conversion (those with a transaction) stay and count in the
        // balance with the old ones written again.
        if (!jaMigrada.isNull()) {
            // Only payments with a transaction are summed. Those without one are deleted further
            // down and are already in pago through the old rows, so counting them here would
            // settle the same amount twice.
            const QVariant pagoAqui = PegarValorCampo(
                campos::DOVRACONTAPAGARBAIXA::Tabela, QStringLiteral("sum(VALORBAIXA)"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and CODIGOPAGAR = 1 and "
                                          "CODIGOACERTO is not null"),
                           {c.Escrit, jaMigrada}));
            if (!pagoAqui.isNull()) pago += dec(pagoAqui);
        }
        Decimal saldo = c.Valor - pago;
        // An overpaid payable ends with balance zero, not a negative one: 100.00 with 110.00
        // settled gives 0 and situation 3.
        if (saldo.sign() < 0) saldo = Decimal();
        // 1 when nothing is settled, 2 when a balance is left, 3 when none is. With value 100.00
        // and pago 65.00 the balance is 35.00 and the situation 2. The first test comes before the
        // balance, so a payable of value zero without payments stays at 1.
        const int situacao = pago.sign() <= 0 ? 1 : (saldo.sign() > 0 ? 2 : 3);
        // The due date stands in when the old row has no valid emission date.
        const QDate lancamento = c.Emissao.isValid() ? c.Emissao : c.Vencimento;

        qint64 cab;
        if (jaMigrada.isNull()) {
            cab = proximoCodigo(campos::DOVRACONTAPAGARCAB::Tabela, campos::DOVRACONTAPAGARCAB::CODIGOPAGARCAB,
                                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {c.Escrit}));
            con.Executar(QStringLiteral("insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, "
                                        "DATALANCAMENTOPAGCAB, CODIGOCONTA, HISTORICOCAIXACAB, ORIGEMPAG, TIPOVENCTOCAB, "
                                        "PARCELASCAB, DATAVENCTOPAGCAB, VALORPAGCAB, SITUACAOPAG, CODIGOPESSOAMIGRADA, "
                                        "DOCUMENTOMIGRADO) values (?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?)"),
                         {c.Escrit, cab, pessoaFin, lancamento, c.Plano, c.Observacao.left(300), kOrigemImportado,
                          c.Vencimento, QVariant::fromValue(c.Valor), situacao, c.Pessoa, c.Documento});
            // The single instalment, number 1, repeats the header's value and situation. The later
            // updates, the payment rows and the sum above all address it by that fixed number.
            con.Executar(QStringLiteral("insert into DOVRACONTAPAGAR (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, PARCELAPAG, "
                                        "DATALANCAMENTOPAG, DATAVENCIMENTOPAG, VALORPAG, SALDOPAG, SITUACAOPAG, CODIGOCONTA, "
                                        "CODIGOPESSOAFIN, DOCUMENTOPAG, HISTORICOPAG, JUROPAG, MULTAPAG, DESCONTOPAG, ORIGEMPAG, "
                                        "NOMINALPAG) values (?, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {c.Escrit, cab, lancamento, c.Vencimento, QVariant::fromValue(c.Valor), QVariant::fromValue(saldo),
                          situacao, c.Plano, pessoaFin, c.Documento, c.Observacao.left(100), QVariant::fromValue(juro),
                          QVariant::fromValue(multa), QVariant::fromValue(desconto), kOrigemImportado,
                          // an instalment's nominal value is its value when it is made
                          QVariant::fromValue(c.Valor)});
        } else {
            // Adjustment of a payable migrated before: every column taken
            // from the old row is taken again (the value may have changed
            // since), together with the balance, and its payments are
            // written again from the old rows.
            cab = jaMigrada.toLongLong();
            // Payments with a transaction are left alone, since they were made in the module. The
            // others must go before the loop below writes the old ones, or every adjustment would
            // add them once more.
            con.Executar(QStringLiteral("delete from DOVRACONTAPAGARBAIXA where CODIGOESCRIT = ? and CODIGOPAGARCAB = ? "
                                        "and CODIGOPAGAR = 1 and CODIGOACERTO is null"),
                         {c.Escrit, cab});
            con.Executar(QStringLiteral("update DOVRACONTAPAGAR set DATALANCAMENTOPAG = ?, DATAVENCIMENTOPAG = ?, VALORPAG = ?, "
                                        "SALDOPAG = ?, SITUACAOPAG = ?, CODIGOCONTA = ?, HISTORICOPAG = ?, JUROPAG = ?, "
                                        "MULTAPAG = ?, DESCONTOPAG = ?, NOMINALPAG = ? "
                                        "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and CODIGOPAGAR = 1"),
                         {lancamento, c.Vencimento, QVariant::fromValue(c.Valor), QVariant::fromValue(saldo), situacao, c.Plano,
                          c.Observacao.left(100), QVariant::fromValue(juro), QVariant::fromValue(multa),
                          QVariant::fromValue(desconto), QVariant::fromValue(c.Valor), c.Escrit, cab});
            // Recording the old key here also upgrades a header that was found by its document
            // number: the next run finds it by the key, even if its document is corrected in
            // between.
            con.Executar(QStringLiteral("update DOVRACONTAPAGARCAB set DATALANCAMENTOPAGCAB = ?, CODIGOCONTA = ?, "
                                        "HISTORICOCAIXACAB = ?, DATAVENCTOPAGCAB = ?, VALORPAGCAB = ?, SITUACAOPAG = ?, "
                                        "CODIGOPESSOAMIGRADA = ?, DOCUMENTOMIGRADO = ? "
                                        "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
                         {lancamento, c.Plano, c.Observacao.left(300), c.Vencimento, QVariant::fromValue(c.Valor), situacao,
                          c.Pessoa, c.Documento, c.Escrit, cab});
        }

        // Asked for once, after the old payments were deleted, and then counted up in the loop.
        // The numbering is per instalment, so the header number must already be settled.
        qint64 baixa = proximoCodigo(campos::DOVRACONTAPAGARBAIXA::Tabela, campos::DOVRACONTAPAGARBAIXA::CODIGOPAGBAIXA,
                                     TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and CODIGOPAGAR = 1"),
                                                {c.Escrit, cab}));
        // VALORBAIXA is what leaves the instalment (the payment and its
        // discount), so that the settled sum the payables compare with the
        // total agrees with SALDOPAG.
        for (const auto& p : pagamentos) {
            con.Executar(QStringLiteral("insert into DOVRACONTAPAGARBAIXA (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, "
                                        "CODIGOPAGBAIXA, DATALANCAMENTOBAIXA, VALORBAIXA, VALORJUROBAIXA, VALORMULTABAIXA, "
                                        "VALORDESCBAIXA, HISTORICOBAIXA) values (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                         {c.Escrit, cab, baixa++, p.Data, QVariant::fromValue(p.Valor + p.Desconto), QVariant::fromValue(p.Juro),
                          QVariant::fromValue(p.Multa), QVariant::fromValue(p.Desconto), p.Observacao.left(100)});
        }
        // Counts new and adjusted payables alike; skipped ones never get here.
        ++gravadas;
    }
    transacao.Commit();
    return gravadas;
}

// --------------------------------------------------------------------- cash

int TTarvoMigracaoDovra::MigrarDadosCaixa()
{
    // Only the table itself is looked for; a backup copy is not considered for cash entries.
    if (!TabelaExisteBanco(QStringLiteral("CAIXA"))) return 0;

    struct TLcto {
        int Escrit = 0, Seq = 0, DespesaReceita = 0, CaixaConta = 0, Plano = 0, PlanoCaixa = 0;
        QDate Data;
        Decimal Valor;
        QString Observacao;
        // Needed because a missing cash account and one without a plan account both leave
        // PlanoCaixa at 0; this flag lets the two raise different messages.
        bool TemCaixaConta = false;
    };
    std::vector<TLcto> lctos;
    {
        // The left join keeps entries whose cash account does not exist, so they raise an error
        // below; an inner join would drop them without notice.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CX.CODIGOESCRIT, CX.SEQLCTO, CX.DATALCTO, CX.DESPESARECEITA, CX.CODIGOCAIXACONTA, "
            "CX.CODIGOCAIXAPLANO, CX.VALORLCTO, CX.OBSERVLCTO, CC.CODIGOCAIXAPLANO, CC.CODIGOCAIXACONTA "
            "from CAIXA CX left join CAIXACONTA CC on CC.CODIGOCAIXACONTA = CX.CODIGOCAIXACONTA "
            "order by CX.CODIGOESCRIT, CX.DATALCTO, CX.SEQLCTO"));
        while (q.next()) {
            TLcto l;
            l.Escrit = q.value(0).toInt();
            l.Seq = q.value(1).toInt();
            l.Data = q.value(2).toDate();
            l.DespesaReceita = q.value(3).toInt();
            l.CaixaConta = q.value(4).toInt();
            l.Plano = q.value(5).toInt();
            l.Valor = dec(q.value(6));
            l.Observacao = q.value(7).toString();
            l.PlanoCaixa = q.value(8).toInt();
            l.TemCaixaConta = !q.value(9).isNull();
            // Entries of value zero are dropped before any check, so a bad kind or a missing
            // account on one of them does not stop the run.
            if (!l.Valor.isZero()) lctos.push_back(l);
        }
    }

    auto& con = nDMConexao();
    TnTransacaoScope transacao;
    // Taken once, so all rows of the run carry the same time and user.
    const QDateTime agora = Now();
    const int usuario = con.CodigoUsuario();
    int gravadas = 0;
    std::set<int> escritorios;
    // Copied, not referenced, because the amount may lose its sign below while the list stays as
    // read.
    for (TLcto l : lctos) {
        const QString ref = QStringLiteral("Lançamento de caixa %1 do escritório %2").arg(l.Seq).arg(l.Escrit);
        // DESPESARECEITA 1 is an expense (money out); -1 and 2 are revenue.
        int finalidade;
        if (l.DespesaReceita == 1) finalidade = 2;
        else if (l.DespesaReceita == -1 || l.DespesaReceita == 2) finalidade = 1;
        else throw EnException(ref + QStringLiteral(": tipo de lançamento (despesa/receita) inválido."));
        // Must run before the sides are chosen, since they depend on finalidade. An expense of
        // -50.00 starts with purpose 2 and becomes a receipt of 50.00 with purpose 1, so stored
        // amounts are positive and the direction lies in the purpose and the movement.
        if (l.Valor.sign() < 0) { // a negative amount moves the other way
            l.Valor = l.Valor.abs();
            finalidade = finalidade == 1 ? 2 : 1;
        }
        if (!l.TemCaixaConta) throw EnException(ref + QStringLiteral(": conta caixa não encontrada."));
        if (l.PlanoCaixa <= 0)
            throw EnException(ref + QStringLiteral(": a conta caixa %1 não possui conta do plano de contas.").arg(l.CaixaConta));
        if (l.Plano <= 0) throw EnException(ref + QStringLiteral(": sem conta do plano de despesas e receitas."));

        const qint64 acerto = nDMSQLDataSet().PegarProximoCodigo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::CODIGOACERTO,
                                                                  TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {l.Escrit})).toLongLong();
        con.Executar(QStringLiteral("insert into DOVRAACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, TIPOACERTO, "
                                    "FINALIDADEACERTO, VALORACERTO, TEMEXTORNO, CODIGOUSUARIO, DATAHORAALTERACAO, ORIGEMDADO) "
                                    "values (?, ?, ?, 1, ?, ?, 0, ?, ?, ?)"),
                     {l.Escrit, acerto, l.Data, finalidade, QVariant::fromValue(l.Valor), usuario, agora, kOrigemImportado});
        // One number is drawn for the pair and the second entry takes the next one by the
        // increment in the loop, which relies on the numbering lock lasting until the commit.
        qint64 caixa = nDMSQLDataSet().PegarProximoCodigo(campos::DOVRACAIXA::Tabela, campos::DOVRACAIXA::CODIGOCAIXA,
                                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {l.Escrit})).toLongLong();
        // A receipt debits the cash account and credits the chart account of
        // the entry; a payment the other way round.
        const int movCaixa = finalidade == 1 ? 1 : -1;
        // Both sides carry the same amount with opposite movements, 1 for debit and -1 for credit,
        // so the pair balances. A receipt of 50.00 with cash account 10 and plan 20 gives (10, 1)
        // and (20, -1); a payment gives (10, -1) and (20, 1).
        const struct { int conta; int mov; } lados[] = {{l.PlanoCaixa, movCaixa}, {l.Plano, -movCaixa}};
        for (const auto& lado : lados) {
            con.Executar(QStringLiteral("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, "
                                        "CODIGOCONTA, ORIGEMLCTOCAIXA, CODIGOHISTCTB, HISTORICOCAIXA, VALORCAIXA, "
                                        "CODIGOUSUARIO, DATAHORALCTO) values (?, ?, ?, ?, ?, 2, 0, ?, ?, ?, ?)"),
                         {l.Escrit, caixa, l.Data, lado.mov, lado.conta, l.Observacao.left(300),
                          QVariant::fromValue(l.Valor), usuario, agora});
            // Ties the entry to its settlement and repeats its account, movement and amount, which
            // must stay equal to those of the cash row just inserted.
            con.Executar(QStringLiteral("insert into DOVRAACERTOCX (CODIGOESCRIT, CODIGOACERTO, CODIGOCAIXA, CODIGOCONTA, "
                                        "TIPOMOVCAIXA, VALORCAIXA, ORIGEMCAIXA) values (?, ?, ?, ?, ?, ?, 2)"),
                         {l.Escrit, acerto, caixa, lado.conta, lado.mov, QVariant::fromValue(l.Valor)});
            ++caixa;
        }
        ++gravadas;
        // A set, so an office with many entries is recalculated once, after all its entries exist.
        escritorios.insert(l.Escrit);
    }
    // The daily balances of what was converted, once per office.
    for (const int escrit : escritorios) RecalcularSaldoConta(escrit);
    // Comes after the balances, so an exception while recalculating also keeps the converted
    // entries from being committed.
    transacao.Commit();
    return gravadas;
}
