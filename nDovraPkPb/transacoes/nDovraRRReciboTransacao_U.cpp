/*
 * Collects the data of transaction receipts from the database, leaving the drawing to others.
 * MontarRecibos reads the report's parameters and builds one query for the matching transactions.
 * It then goes through the results again, with two further queries per transaction: one for the
 * persons and one for the titles or cash histories. The operation type fixed in the constructor
 * selects both the report's name and the transactions read.
 */
#include "nDovraRRReciboTransacao_U.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>

TnDovraRRReciboTransacao::TnDovraRRReciboTransacao(int finalidade) : m_finalidade(finalidade)
{
    // Nome() reads m_finalidade, which the initializer list has already set. The value 1 gives the
    // receipt name and any other value the payment name.
    NomeRelatorio = Nome();
}

QList<TnReciboTransacao> TnDovraRRReciboTransacao::MontarRecibos()
{
    QList<TnReciboTransacao> recibos;
    const QString textoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    // The office is required: without it the result is empty and no query runs.
    if (textoEscrit.isEmpty()) return recibos;
    QString sql = QStringLiteral(
        "select A.CODIGOACERTO, A.DATAACERTO, A.VALORACERTO, E.NOMEESCRIT from DOVRAACERTO A "
        "left join ESCRITORIO E on E.CODIGOESCRIT = A.CODIGOESCRIT where A.CODIGOESCRIT = ? and A.FINALIDADEACERTO = ?");
    const int escrit = VarToIntDef(textoEscrit, 0);
    // The values must stay in the order of the question marks, so every condition added below
    // appends its text and its value together.
    QVariantList valores{escrit, m_finalidade};
    const QDate inicio = StrToDateBR(Param(QStringLiteral("pDataInicial")).GetAsString().trimmed());
    const QDate fim = StrToDateBR(Param(QStringLiteral("pDataFinal")).GetAsString().trimmed());
    // A text that is no valid date counts as no limit, just like an empty one.
    if (inicio.isValid()) {
        sql += QStringLiteral(" and A.DATAACERTO >= ?");
        valores << inicio;
    }
    if (fim.isValid()) {
        sql += QStringLiteral(" and A.DATAACERTO <= ?");
        valores << fim;
    }
    const QString textoAcerto = Param(QStringLiteral("pCodigoAcerto")).GetAsString().trimmed();
    if (!textoAcerto.isEmpty()) {
        sql += QStringLiteral(" and A.CODIGOACERTO = ?");
        // A text that is not a number becomes 0 and still filters, so it looks for code 0 and does
        // not widen the search to all transactions.
        valores << VarToIntDef(textoAcerto, 0);
    }
    sql += QStringLiteral(" order by A.DATAACERTO, A.CODIGOACERTO");
    TnDMConexao& con = nDMConexao();
    // Runs parallel to `recibos`: acertos[i] is the numeric code of recibos[i], needed by the
    // queries below because the receipt keeps only text.
    QList<int> acertos;
    QSqlQuery q = con.Executar(sql, valores);
    while (q.next()) {
        TnReciboTransacao r;
        acertos << q.value(0).toInt();
        r.Numero = q.value(0).toString();
        r.Data = FormatarData(q.value(1).toDate());
        r.Valor = FormatarValor(Decimal::fromVariant(q.value(2), 2));
        r.Escritorio = q.value(3).toString().trimmed();
        recibos.append(r);
    }
    // The first result is finished before the other queries run on the same connection.
    q.finish();
    for (int i = 0; i < recibos.size(); ++i) {
        TnReciboTransacao& r = recibos[i];
        const int acerto = acertos[i];
        // The persons of the receivables and payables it settled.
        QSqlQuery p = con.Executar(
            QStringLiteral("select P.CODIGOPESSOAFIN, P.NOME from PESSOAFINANCEIRO P where P.CODIGOPESSOAFIN in ("
                           "select C.CODIGOPESSOAFIN from DOVRAACERTOCX X join DOVRACONTARECEBERCAB C "
                           "on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGORECEBERCAB = X.CODIGORECEBERCAB "
                           "where X.CODIGOESCRIT = ? and X.CODIGOACERTO = ? union "
                           "select C.CODIGOPESSOAFIN from DOVRAACERTOCX X join DOVRACONTAPAGARCAB C "
                           "on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGOPAGARCAB = X.CODIGOPAGARCAB "
                           "where X.CODIGOESCRIT = ? and X.CODIGOACERTO = ?) order by P.CODIGOPESSOAFIN"),
            {escrit, acerto, escrit, acerto});
        QStringList pessoas;
        while (p.next()) pessoas << QStringLiteral("%1 - %2").arg(p.value(0).toString(), p.value(1).toString().trimmed());
        r.Pessoa = pessoas.join(QStringLiteral(", "));
        // The left join keeps settled titles that have no cash entry; their history is then null
        // and is skipped below.
        QSqlQuery t = con.Executar(
            QStringLiteral("select X.CODIGORECEBERCAB, X.CODIGORECEBER, X.CODIGOPAGARCAB, X.CODIGOPAGAR, X.VALORCAIXA, "
                           "C.HISTORICOCAIXA from DOVRAACERTOCX X left join DOVRACAIXA C on C.CODIGOESCRIT = X.CODIGOESCRIT "
                           "and C.CODIGOCAIXA = X.CODIGOCAIXA where X.CODIGOESCRIT = ? and X.CODIGOACERTO = ? "
                           "order by X.CODIGOCAIXA"),
            {escrit, acerto});
        QStringList titulos, historicos;
        while (t.next()) {
            const bool receber = !t.value(0).isNull(), pagar = !t.value(2).isNull();
            if (receber || pagar) {
                // Picks the column pair of the title: 0 and 1 for a receivable, 2 and 3 for a
                // payable. Codes 20 and 3 give "Título 20/3". A row with both counts as a
                // receivable.
                const int c = receber ? 0 : 2;
                Decimal valor = Decimal::fromVariant(t.value(4), 2);
                // The receipt shows amounts without sign: -150,00 is printed as 150,00.
                if (valor < Decimal()) valor = -valor;
                titulos << QStringLiteral("Título %1/%2: %3")
                               .arg(t.value(c).toString(), t.value(c + 1).toString(), FormatarValor(valor));
            }
            const QString h = t.value(5).toString().trimmed();
            // Entries sharing the same history text are listed once, in the order of their cash
            // codes.
            if (!h.isEmpty() && !historicos.contains(h)) historicos << h;
        }
        // Histories are collected for all rows but used only when no row had a title.
        r.Referente = titulos.isEmpty() ? historicos : titulos;
    }
    return recibos;
}
