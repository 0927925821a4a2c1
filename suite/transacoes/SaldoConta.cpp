/*
 * Keeps DOVRACONTASALDO in step with DOVRACAIXA by recomputing: a stored day is deleted and summed
 * again from its cash entries, so no running difference is ever applied. A writer collects the
 * touched days with DiasSaldoConta, changes the entries and then calls AtualizarSaldoConta;
 * RecalcularSaldoConta does the same for a whole office. Both updates take the office's lock
 * before touching the table and commit through a transaction scope. VerificarSaldoConta writes
 * nothing and compares the same sums with the stored rows.
 */
#include "transacoes/SaldoConta.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace {

using TChaveDia = std::tuple<int, int, QDate>;

// The column order is relied on twice: the inserts fill their five columns from it and somas()
// reads it by position. The text stops before "where" and "group by", which the callers append.
const QString kSomaCaixa = QStringLiteral(
    "select CODIGOESCRIT, CODIGOCONTA, DATACAIXA, "
    "round(sum(case when TIPOMOVCAIXA = 1 then VALORCAIXA else 0 end), 2), "
    "round(sum(case when TIPOMOVCAIXA = -1 then VALORCAIXA else 0 end), 2) from DOVRACAIXA");

void bloquear(int escrit)
{
    // The table's numbering lock serves here as one lock per office; no code is drawn from it.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACONTASALDO"), QStringLiteral("CODIGOCONTA"), escrit);
}

QDate data(const QVariant& v)
{
    // The date may arrive as a date, a date with time or text. Text is cut to its first ten
    // characters, so "2024-03-05 00:00:00" reads as 2024-03-05.
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

Decimal valor(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2); }

// Day sums of the cash entries or of the table, keyed by day.
QMap<TChaveDia, std::pair<Decimal, Decimal>> somas(const QString& sql, const QVariantList& valores)
{
    QMap<TChaveDia, std::pair<Decimal, Decimal>> r;
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    while (q.next()) {
        // A key met for the first time starts as a pair of zeros, so the sums can be added
        // straight away.
        auto& s = r[TChaveDia{q.value(0).toInt(), q.value(1).toInt(), data(q.value(2))}];
        s.first += valor(q.value(3));
        s.second += valor(q.value(4));
    }
    q.finish();
    return r;
}

} // namespace

QList<TnDiaSaldoConta> DiasSaldoConta(const TnCondicao& where)
{
    QList<TnDiaSaldoConta> dias;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select distinct CODIGOESCRIT, CODIGOCONTA, DATACAIXA from DOVRACAIXA") +
            (where.IsEmpty() ? QString() : QStringLiteral(" where ") + where.Sql),
        where.Valores);
    while (q.next()) dias << TnDiaSaldoConta{q.value(0).toInt(), q.value(1).toInt(), data(q.value(2))};
    q.finish();
    return dias;
}

void AtualizarSaldoConta(const QList<TnDiaSaldoConta>& dias)
{
    if (dias.isEmpty()) return;
    QList<TnDiaSaldoConta> unicos;
    for (const TnDiaSaldoConta& d : dias)
        if (d.Data.isValid() && !unicos.contains(d)) unicos << d;
    // One office's writers in turn: each one sums what the others committed.
    std::sort(unicos.begin(), unicos.end(), [](const TnDiaSaldoConta& a, const TnDiaSaldoConta& b) {
        // Sorting by office first keeps the days of one office together, so its lock is asked for
        // once, and makes callers with several offices take the locks in the same ascending order,
        // which keeps them from waiting on each other in a circle.
        return std::tie(a.CodigoEscrit, a.CodigoConta, a.Data) < std::tie(b.CodigoEscrit, b.CodigoConta, b.Data);
    });
    TnTransacaoScope transacao;
    auto& con = nDMConexao();
    int escritBloqueado = -1;
    bool bloqueou = false;
    for (const TnDiaSaldoConta& d : unicos) {
        if (!bloqueou || d.CodigoEscrit != escritBloqueado) {
            bloquear(d.CodigoEscrit);
            escritBloqueado = d.CodigoEscrit;
            bloqueou = true;
        }
        const QVariantList chave{d.CodigoEscrit, d.CodigoConta, d.Data};
        // Deleting first also covers a day whose entries are gone: the grouped select then returns
        // no row, and nothing is inserted in its place.
        con.Executar(QStringLiteral("delete from DOVRACONTASALDO where CODIGOESCRIT = ? and CODIGOCONTA = ? and DATACAIXA = ?"),
                     chave);
        con.Executar(QStringLiteral("insert into DOVRACONTASALDO (CODIGOESCRIT, CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED) ") +
                         kSomaCaixa +
                         QStringLiteral(" where CODIGOESCRIT = ? and CODIGOCONTA = ? and DATACAIXA = ? "
                                        "group by CODIGOESCRIT, CODIGOCONTA, DATACAIXA"),
                     chave);
    }
    transacao.Commit();
}

void AtualizarSaldoConta(int escrit, int conta, const QDate& data)
{
    AtualizarSaldoConta(QList<TnDiaSaldoConta>{TnDiaSaldoConta{escrit, conta, data}});
}

void RecalcularSaldoConta(int escrit)
{
    TnTransacaoScope transacao;
    // The lock comes before the delete, so that a writer of the same office cannot store a day
    // between the delete and the rebuild.
    bloquear(escrit);
    auto& con = nDMConexao();
    con.Executar(QStringLiteral("delete from DOVRACONTASALDO where CODIGOESCRIT = ?"), {escrit});
    con.Executar(QStringLiteral("insert into DOVRACONTASALDO (CODIGOESCRIT, CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED) ") +
                     kSomaCaixa +
                     QStringLiteral(" where CODIGOESCRIT = ? group by CODIGOESCRIT, CODIGOCONTA, DATACAIXA"),
                 {escrit});
    transacao.Commit();
}

QList<TnDiferencaSaldoConta> VerificarSaldoConta(const QVariant& escrit)
{
    const bool um = !escrit.isNull() && escrit.isValid();
    const QString filtro = um ? QStringLiteral(" where CODIGOESCRIT = ?") : QString();
    const QVariantList valores = um ? QVariantList{escrit} : QVariantList{};
    const auto caixa = somas(kSomaCaixa + filtro + QStringLiteral(" group by CODIGOESCRIT, CODIGOCONTA, DATACAIXA"), valores);
    const auto tabela = somas(
        QStringLiteral("select CODIGOESCRIT, CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED from DOVRACONTASALDO") + filtro,
        valores);
    QList<TnDiferencaSaldoConta> r;
    // The union of both key sets is needed to find days present on one side alone; value() gives
    // zeros for the missing side.
    auto chaves = caixa.keys() + tabela.keys();
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    for (const TChaveDia& k : chaves) {
        const auto c = caixa.value(k);
        const auto t = tabela.value(k);
        // A stored row of zeros has nothing behind it either: it differs.
        const bool linhaVazia = tabela.contains(k) && !caixa.contains(k);
        // With 100.00 of debit stored and 80.00 in the cash entries, the day is listed as 100.00
        // against 80.00.
        if (c == t && !linhaVazia) continue;
        r << TnDiferencaSaldoConta{{std::get<0>(k), std::get<1>(k), std::get<2>(k)}, t.first, t.second, c.first, c.second};
    }
    return r;
}
