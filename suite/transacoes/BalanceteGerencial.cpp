/*
 * Sums the cost-centre shares of cash entries, and optionally the earlier zeroing rows, into one
 * debit-less-credit balance per centre and account, then arranges the centres as a tree by
 * classification. ProcessarDados does all the reading and must run first: OrdemProfundidade and
 * RetornaListaAnalitica only walk what it left in memory. Children and roots are stored as
 * positions in m_centros, so they hold only until the next run rebuilds that vector.
 * TnZeramentoGer shares no state with the balance: it gathers rows in memory and inserts them in
 * one transaction.
 */
#include "transacoes/BalanceteGerencial.h"
#include "transacoes/PlanoContas.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QMap>
#include <QSqlQuery>
#include <algorithm>

void TnBalancete::ProcessarDados()
{
    m_centros.clear();
    m_raizes.clear();
    m_itens.clear();
    auto& con = nDMConexao();
    // Indexed by the group digit itself, so slot 0 is unused; with no configuration row every
    // group keeps nature 1.
    int naturezas[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    {
        QSqlQuery q = con.Executar(QStringLiteral(
            "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, "
            "NATURGRUPO9 from DOVRACFGCENTROCUSTO"));
        if (q.next())
            for (int g = 1; g <= 9; ++g) naturezas[g] = q.value(g - 1).toInt() == -1 ? -1 : 1;
    }
    // Debits less credits per centre and account.
    QMap<std::pair<qint64, int>, Decimal> saldos;
    // Both queries must return centre, account, nature and sum in this order. Rows of the same key
    // add up with their sign: a debit sum of 100 and a credit sum of 30 leave 70.
    const auto somar = [&](const QString& sql, const QVariantList& v) {
        QSqlQuery q = con.Executar(sql, v);
        while (q.next())
            saldos[{q.value(0).toLongLong(), q.value(1).toInt()}] +=
                Decimal::fromVariant(q.value(3), 2) * Decimal(q.value(2).toInt() < 0 ? -1 : 1);
    };
    QString filtro = QStringLiteral(" and CX.DATACAIXA <= ?");
    // Values follow the question marks: office, end date, then the start date when there is one.
    QVariantList valores{CodigoEscrit, DataFinal};
    if (DataInicial.isValid()) {
        filtro += QStringLiteral(" and CX.DATACAIXA >= ?");
        valores << DataInicial;
    }
    somar(QStringLiteral("select CC.CODIGOCENTROCUSTO, CX.CODIGOCONTA, CC.NATURLCTOCUSTO, sum(CC.VALORCUSTO) "
                         "from DOVRACAIXACUSTO CC join DOVRACAIXA CX on CX.CODIGOESCRIT = CC.CODIGOESCRIT "
                         "and CX.CODIGOCAIXA = CC.CODIGOCAIXA where CC.CODIGOESCRIT = ?") +
              filtro + QStringLiteral(" group by CC.CODIGOCENTROCUSTO, CX.CODIGOCONTA, CC.NATURLCTOCUSTO"),
          valores);
    if (ConsiderarZeramentos) {
        QString f = QStringLiteral(" and DATAZERAGER <= ?");
        QVariantList v{CodigoEscrit, DataFinal};
        if (DataInicial.isValid()) {
            f += QStringLiteral(" and DATAZERAGER >= ?");
            v << DataInicial;
        }
        somar(QStringLiteral("select CODIGOCENTROCUSTO, CODIGOCONTA, NATURLCTOCUSTO, sum(VALORZERAGER) from DOVRAZERAMENTOGER "
                             "where CODIGOESCRIT = ?") +
                  f + QStringLiteral(" group by CODIGOCENTROCUSTO, CODIGOCONTA, NATURLCTOCUSTO"),
              v);
    }

    // The centres and their tree.
    {
        // The order by classification matters: the tree is built in a single pass that expects
        // each centre after those above it.
        QSqlQuery q = con.Executar(QStringLiteral("select CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO "
                                                  "from DOVRACENTROCUSTO order by CLASSIFCENTROCUSTO, CODIGOCENTROCUSTO"));
        while (q.next())
            m_centros.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), {}});
    }
    QMap<qint64, int> indice;
    for (int i = 0; i < int(m_centros.size()); ++i) indice.insert(m_centros[size_t(i)].CodigoCentroCusto, i);
    // The map iterates by centre and then account, which gives m_itens the order
    // RetornaListaAnalitica passes on.
    for (auto it = saldos.cbegin(); it != saldos.cend(); ++it) {
        const auto c = indice.find(it.key().first);
        const QString classif = c == indice.end() ? QString() : m_centros[size_t(*c)].ClassifCentroCusto;
        const QChar g = classif.isEmpty() ? QChar() : classif.at(0);
        // The group is the first digit of the classification. A centre that is not found, or whose
        // classification starts with 0 or a letter, counts as nature 1.
        const int n = g.isDigit() && g != u'0' ? naturezas[g.digitValue()] : 1;
        // In a group of nature -1 the sign flips, so 30 of debits against 80 of credits (-50) is
        // shown as 50.
        m_itens << TnItemBalancete{it.key().first, it.key().second, n == 1 ? it.value() : -it.value()};
    }
    std::vector<int> pilha;
    std::vector<int> pais(m_centros.size(), -1);
    for (int i = 0; i < int(m_centros.size()); ++i) {
        // The stack holds the path down to the previous centre. Popping until the top is an
        // ancestor leaves the nearest one as parent; an empty stack means a root.
        while (!pilha.empty() && !TnPlanoContas::EhAncestral(m_centros[size_t(pilha.back())].ClassifCentroCusto,
                                                            m_centros[size_t(i)].ClassifCentroCusto))
            pilha.pop_back();
        pais[size_t(i)] = pilha.empty() ? -1 : pilha.back();
        pilha.push_back(i);
    }
    std::vector<bool> manter(m_centros.size(), !SomenteComSaldo);
    if (SomenteComSaldo)
        for (const TnItemBalancete& item : m_itens) {
            if (item.Valor.isZero()) continue;
            const auto c = indice.find(item.CodigoCentroCusto);
            // Climbs from the centre to its root, so no kept centre loses its parent; an item of
            // an unknown centre marks nothing.
            for (int i = c == indice.end() ? -1 : *c; i >= 0; i = pais[size_t(i)]) manter[size_t(i)] = true;
        }
    for (int i = 0; i < int(m_centros.size()); ++i) {
        if (!manter[size_t(i)]) continue;
        if (pais[size_t(i)] < 0) m_raizes << i;
        else m_centros[size_t(pais[size_t(i)])].Filhos << i;
    }
}

QList<int> TnBalancete::OrdemProfundidade() const
{
    QList<int> r;
    // Pushed in reverse, here and for the children, so the first one is popped first and the order
    // by classification survives.
    std::vector<int> pilha(m_raizes.rbegin(), m_raizes.rend());
    while (!pilha.empty()) {
        const int i = pilha.back();
        pilha.pop_back();
        r << i;
        const QList<int>& f = m_centros[size_t(i)].Filhos;
        for (auto it = f.rbegin(); it != f.rend(); ++it) pilha.push_back(*it);
    }
    return r;
}

QList<TnItemBalancete> TnBalancete::RetornaListaAnalitica(qint64 centro) const
{
    QList<TnItemBalancete> r;
    for (const TnItemBalancete& i : m_itens)
        if (i.CodigoCentroCusto == centro) r << i;
    return r;
}

void TnZeramentoGer::AddItem(qint64 centro, int conta, int natureza, const Decimal& valor)
{
    m_itens << TItem{centro, conta, natureza, valor};
}

int TnZeramentoGer::SalvarLancamentosZeramento()
{
    TnTransacaoScope transacao;
    int n = 0;
    for (const TItem& i : m_itens) {
        if (i.valor.isZero()) continue;
        // The value goes in without its sign, because ProcessarDados takes the direction from the
        // nature column alone.
        nDMConexao().Executar(QStringLiteral("insert into DOVRAZERAMENTOGER (CODIGOESCRIT, DATAZERAGER, CODIGOCENTROCUSTO, "
                                             "CODIGOCONTA, NATURLCTOCUSTO, VALORZERAGER) values (?, ?, ?, ?, ?, ?)"),
                              {m_escrit, m_data, i.centro, i.conta, i.natureza, QVariant::fromValue(i.valor.abs())});
        ++n;
    }
    transacao.Commit();
    return n;
}
