#include "transacoes/FluxoCaixa.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <algorithm>

namespace {

Decimal decFluxo(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2); }

QDate dataFluxo(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The current accounts of the office: "CO" is DOVRACONTA.
TnCondicao contasCorrentes(int escrit, const QString& contas)
{
    TnCondicao c(QStringLiteral("CO.TIPOCONTA = 2 and CO.MODALIDADECONTA in (1, 4) and "
                                "(CO.CODIGOESCRITORIO is null or CO.CODIGOESCRITORIO = 0 or CO.CODIGOESCRITORIO = ?)"),
                 {escrit});
    if (!contas.trimmed().isEmpty()) c = c.E(FilterInterval(QStringLiteral("CO.CODIGOCONTA"), contas.trimmed()));
    return c;
}

TnCondicao origens(const QString& lista)
{
    return lista.trimmed().isEmpty() ? TnCondicao() : FilterInterval(QStringLiteral("CX.ORIGEMLCTOCAIXA"), lista.trimmed());
}

// Debits less credits of each current account before `data`: from the daily
// balances, or from the cash entries of the origins counted.
QHash<int, Decimal> saldosAntes(int escrit, const QDate& data, const QString& contas, const QString& listaOrigens)
{
    const TnCondicao cc = contasCorrentes(escrit, contas);
    QString sql;
    QVariantList v;
    if (listaOrigens.trimmed().isEmpty()) {
        sql = QStringLiteral("select CX.CODIGOCONTA, sum(CX.VALORDEB) - sum(CX.VALORCRED) from DOVRACONTASALDO CX "
                             "join DOVRACONTA CO on CO.CODIGOCONTA = CX.CODIGOCONTA where CX.CODIGOESCRIT = ? and CX.DATACAIXA < ? and ") +
              cc.Sql + QStringLiteral(" group by CX.CODIGOCONTA");
        v = QVariantList{escrit, data} + cc.Valores;
    } else {
        const TnCondicao o = origens(listaOrigens);
        sql = QStringLiteral("select CX.CODIGOCONTA, sum(CX.VALORCAIXA * CX.TIPOMOVCAIXA) from DOVRACAIXA CX "
                             "join DOVRACONTA CO on CO.CODIGOCONTA = CX.CODIGOCONTA where CX.CODIGOESCRIT = ? and CX.DATACAIXA < ? and ") +
              cc.Sql + QStringLiteral(" and ") + o.Sql + QStringLiteral(" group by CX.CODIGOCONTA");
        v = QVariantList{escrit, data} + cc.Valores + o.Valores;
    }
    QHash<int, Decimal> r;
    QSqlQuery q = nDMConexao().Executar(sql, v);
    while (q.next()) r[q.value(0).toInt()] += decFluxo(q.value(1));
    return r;
}

} // namespace

void TnDadosContasCorrentes::CarregarItensCC()
{
    m_itens.clear();
    const QHash<int, Decimal> saldos = saldosAntes(m_escrit, m_data, m_contas, m_origens);
    const TnCondicao cc = contasCorrentes(m_escrit, m_contas);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CO.CODIGOCONTA, CO.DESCRCONTA, PB.LIMITE from DOVRACONTA CO left join PESSOACONTABANC PB "
                       "on PB.CODIGOPESSOAFIN = CO.CODIGOPESSOACONTA and PB.CODIGOCONTABANC = CO.CODIGOCONTABANC where ") +
            cc.Sql + QStringLiteral(" order by CO.CODIGOCONTA"),
        cc.Valores);
    while (q.next()) {
        const int conta = q.value(0).toInt();
        m_itens << TnContaCorrenteFluxo{conta, q.value(1).toString(), decFluxo(q.value(2)), saldos.value(conta)};
    }
}

void TnItensFluxoCaixa::CarregarSaldoAnterior()
{
    m_saldoAnterior = Decimal();
    const QHash<int, Decimal> saldos = saldosAntes(m_escrit, m_inicio, m_contas, m_origens);
    for (const Decimal& s : saldos) m_saldoAnterior += s;
}

void TnItensFluxoCaixa::CarregarItens()
{
    m_itens.clear();
    auto& con = nDMConexao();
    QString periodo;
    QVariantList valoresPeriodo;
    const auto limitar = [&](const QString& coluna) {
        periodo.clear();
        valoresPeriodo.clear();
        if (m_inicio.isValid()) {
            periodo += QStringLiteral(" and %1 >= ?").arg(coluna);
            valoresPeriodo << m_inicio;
        }
        if (m_fim.isValid()) {
            periodo += QStringLiteral(" and %1 <= ?").arg(coluna);
            valoresPeriodo << m_fim;
        }
    };
    // Open instalments to receive and to pay.
    for (const bool receber : {true, false}) {
        const QString sufixo = receber ? QStringLiteral("REC") : QStringLiteral("PAG");
        const QString tabela = receber ? QStringLiteral("DOVRACONTARECEBER") : QStringLiteral("DOVRACONTAPAGAR");
        const QString cab = receber ? QStringLiteral("CODIGORECEBERCAB") : QStringLiteral("CODIGOPAGARCAB");
        const QString tit = receber ? QStringLiteral("CODIGORECEBER") : QStringLiteral("CODIGOPAGAR");
        limitar(QStringLiteral("T.DATAVENCIMENTO") + sufixo);
        QSqlQuery q = con.Executar(
            QStringLiteral("select T.%1, T.%2, T.DATAVENCIMENTO%3, T.SALDO%3, T.DOCUMENTO%3, T.PARCELA%3, P.NOME from %4 T "
                           "left join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN "
                           "where T.CODIGOESCRIT = ? and T.SITUACAO%3 in (1, 2)")
                    .arg(cab, tit, sufixo, tabela) +
                periodo,
            QVariantList{m_escrit} + valoresPeriodo);
        while (q.next()) {
            TnItemFluxo i;
            i.Tipo = receber ? tifReceber : tifPagar;
            i.Chave = QStringLiteral("%1|%2|%3").arg(m_escrit).arg(q.value(0).toInt()).arg(q.value(1).toInt());
            i.Vencimento = dataFluxo(q.value(2));
            (receber ? i.ValorReceber : i.ValorPagar) = decFluxo(q.value(3));
            const QString doc = q.value(4).toString().trimmed();
            i.Descricao = (receber ? QStringLiteral("A receber: ") : QStringLiteral("A pagar: ")) + q.value(6).toString().trimmed() +
                          (doc.isEmpty() ? QString() : QStringLiteral(" - ") + doc) +
                          (q.value(5).isNull() ? QString() : QStringLiteral(" parc. %1").arg(q.value(5).toInt()));
            m_itens << i;
        }
    }
    // Cash received and paid on the current accounts.
    limitar(QStringLiteral("CX.DATACAIXA"));
    const TnCondicao cc = contasCorrentes(m_escrit, m_contas);
    const TnCondicao o = origens(m_origens);
    QSqlQuery q = con.Executar(
        QStringLiteral("select CX.CODIGOCAIXA, CX.DATACAIXA, CX.TIPOMOVCAIXA, CX.VALORCAIXA, CX.HISTORICOCAIXA, CO.DESCRCONTA "
                       "from DOVRACAIXA CX join DOVRACONTA CO on CO.CODIGOCONTA = CX.CODIGOCONTA where CX.CODIGOESCRIT = ?") +
            periodo + QStringLiteral(" and ") + cc.Sql + (o.IsEmpty() ? QString() : QStringLiteral(" and ") + o.Sql) +
            QStringLiteral(" order by CX.DATACAIXA, CX.CODIGOCAIXA"),
        QVariantList{m_escrit} + valoresPeriodo + cc.Valores + o.Valores);
    while (q.next()) {
        TnItemFluxo i;
        i.Tipo = tifCaixa;
        i.Chave = QStringLiteral("%1|%2").arg(m_escrit).arg(q.value(0).toInt());
        i.Vencimento = dataFluxo(q.value(1));
        const bool entrada = q.value(2).toInt() > 0;
        (entrada ? i.ValorRecebido : i.ValorPago) = decFluxo(q.value(3));
        const QString hist = q.value(4).toString().trimmed();
        i.Descricao = (entrada ? QStringLiteral("Recebido: ") : QStringLiteral("Pago: ")) +
                      (hist.isEmpty() ? q.value(5).toString().trimmed() : hist);
        m_itens << i;
    }
    std::stable_sort(m_itens.begin(), m_itens.end(), [](const TnItemFluxo& a, const TnItemFluxo& b) {
        return a.Vencimento < b.Vencimento;
    });
}
