/*
 * Selects stored transactions in two passes. The first builds one SQL statement over DOVRAACERTO,
 * with the filters on lines as exists subqueries on DOVRAACERTOCX, and reads only the keys. The
 * second loads each key as a TTransacao and drops those outside the value bounds or without the
 * history text. Placeholders are positional, so each piece of SQL must append its values in the
 * order of its question marks.
 */
#include "transacoes/ConferenciaTransacoes.h"
#include "transacoes/Transacao.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

namespace {

void acrescentarCondicao(QString& sql, QVariantList& valores, const QString& coluna, const QString& lista)
{
    // The true must make FilterInterval lead with "and", since nothing here joins the condition to
    // the text before it; the calls without it write their own.
    const TnCondicao c = FilterInterval(coluna, lista, true);
    if (c.IsEmpty()) return;
    sql += c.Sql + u' ';
    valores += c.Valores;
}

// Ties a subquery to the outer transaction row, so the subquery has to name DOVRAACERTOCX as X. It
// also keeps a transaction with several matching lines from coming up more than once.
const QString kLinhasDoAcerto =
    QStringLiteral("X.CODIGOESCRIT = AC.CODIGOESCRIT and X.CODIGOACERTO = AC.CODIGOACERTO ");

bool complementoEmAlgumaLinha(const TTransacao& t, const QString& texto)
{
    // The lists are visited by address, so none is copied; a line counts only while Viva() holds.
    for (const auto* lista : {&t.Origem(), &t.OrigemCalc(), &t.Destino()})
        for (const auto& c : *lista)
            if (c->Viva() && c->Observacao.contains(texto, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

std::vector<std::unique_ptr<TTransacao>> TnConferenciaTransacoes::Consultar() const
{
    QString sql = QStringLiteral("select AC.CODIGOESCRIT, AC.CODIGOACERTO from DOVRAACERTO AC where AC.DATAACERTO between ? and ? ");
    QVariantList v{DataInicial, DataFinal};
    acrescentarCondicao(sql, v, QStringLiteral("AC.CODIGOESCRIT"), CodigoEscritIncl.trimmed());
    acrescentarCondicao(sql, v, QStringLiteral("AC.FINALIDADEACERTO"), TipoOperacaoIncl.trimmed());
    acrescentarCondicao(sql, v, QStringLiteral("AC.CODIGOACERTO"), CodigoAcertoIncl.trimmed());
    const QString documento = Documento.trimmed();
    if (!documento.isEmpty()) {
        sql += QStringLiteral("and exists (select 1 from DOVRAACERTOCX X where ") + kLinhasDoAcerto +
               QStringLiteral("and (X.NUMERODCTOCR = ?");
        v << documento;
        bool numero = false;
        // A text that is no int can match NUMERODCTOCR only, while 120 also finds a payable or
        // receivable header of code 120.
        const int codigo = documento.toInt(&numero);
        if (numero) {
            sql += QStringLiteral(" or X.CODIGOPAGARCAB = ? or X.CODIGORECEBERCAB = ?");
            v << codigo << codigo;
        }
        sql += QStringLiteral(")) ");
    }
    if (!ClienteFornecedor.trimmed().isEmpty()) {
        const TnCondicao p = FilterInterval(QStringLiteral("P.CODIGOPESSOAFIN"), ClienteFornecedor.trimmed());
        const TnCondicao r = FilterInterval(QStringLiteral("R.CODIGOPESSOAFIN"), ClienteFornecedor.trimmed());
        const TnCondicao c = FilterInterval(QStringLiteral("C.CODIGOCLIENTE"), ClienteFornecedor.trimmed());
        // Left joins, because a line that settles one kind of title has no row in the other
        // tables; inner joins would demand all three titles at once.
        sql += QStringLiteral(
                   "and exists (select 1 from DOVRAACERTOCX X left join DOVRACONTAPAGARCAB P on P.CODIGOESCRIT = "
                   "X.CODIGOESCRIT and P.CODIGOPAGARCAB = X.CODIGOPAGARCAB left join DOVRACONTARECEBER R on "
                   "R.CODIGOESCRIT = X.CODIGOESCRIT and R.CODIGORECEBERCAB = X.CODIGORECEBERCAB and R.CODIGORECEBER = "
                   "X.CODIGORECEBER left join CONTARECEBER C on C.CODIGOESCRIT = X.CODIGOESCRIT and C.NUMERODCTOCR = "
                   "X.NUMERODCTOCR where ") +
               kLinhasDoAcerto + QStringLiteral("and (") + p.Sql + QStringLiteral(" or ") + r.Sql + QStringLiteral(" or ") +
               c.Sql + QStringLiteral(")) ");
        v += p.Valores;
        v += r.Valores;
        v += c.Valores;
    }
    // The account and history filters use separate subqueries, so one line may meet the first and
    // another line the second.
    if (!CodigoConta.trimmed().isEmpty()) {
        const TnCondicao c = FilterInterval(QStringLiteral("X.CODIGOCONTA"), CodigoConta.trimmed());
        sql += QStringLiteral("and exists (select 1 from DOVRAACERTOCX X where ") + kLinhasDoAcerto + QStringLiteral("and ") +
               c.Sql + QStringLiteral(") ");
        v += c.Valores;
    }
    if (!CodigoHistCtb.trimmed().isEmpty()) {
        const TnCondicao c = FilterInterval(QStringLiteral("CX.CODIGOHISTCTB"), CodigoHistCtb.trimmed());
        sql += QStringLiteral("and exists (select 1 from DOVRAACERTOCX X join DOVRACAIXA CX on CX.CODIGOESCRIT = "
                              "X.CODIGOESCRIT and CX.CODIGOCAIXA = X.CODIGOCAIXA where ") +
               kLinhasDoAcerto + QStringLiteral("and ") + c.Sql + QStringLiteral(") ");
        v += c.Valores;
    }
    sql += Ordenar == 2 ? QStringLiteral("order by AC.DATAACERTO, AC.CODIGOESCRIT, AC.CODIGOACERTO")
                        : QStringLiteral("order by AC.CODIGOESCRIT, AC.CODIGOACERTO");
    // The keys are gathered whole and the query ends with its block, so this cursor is closed
    // before the loop loads any transaction.
    QList<std::pair<int, int>> chaves;
    {
        QSqlQuery q = nDMConexao().Executar(sql, v);
        while (q.next()) chaves << std::pair{q.value(0).toInt(), q.value(1).toInt()};
    }
    const QString complemento = ComplHistorico.trimmed();
    std::vector<std::unique_ptr<TTransacao>> r;
    for (const auto& [escrit, codigo] : chaves) {
        auto t = std::make_unique<TTransacao>();
        t->CodigoEscrit = escrit;
        t->CodigoTransacao = codigo;
        t->CarregarTransacao();
        const Decimal total = t->TotalOrigem();
        // A bound of zero or less is ignored, and both are inclusive: with a minimum of 100, a
        // total of 100 stays and 99.99 goes.
        if (ValorMinimo > Decimal() && total < ValorMinimo) continue;
        if (ValorMaximo > Decimal() && total > ValorMaximo) continue;
        if (!complemento.isEmpty() && !complementoEmAlgumaLinha(*t, complemento)) continue;
        r.push_back(std::move(t));
    }
    return r;
}
