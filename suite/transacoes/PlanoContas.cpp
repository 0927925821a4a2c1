/*
 * Builds a chart of accounts as a tree held in one flat vector and rolls posted values up it.
 * NovoPlanoConta links each account to its parent by index and prepares an index sorted by code;
 * AdicionarValor finds the account through it and adds the value there and to its ancestors; Itens
 * returns the accounts marked as listed.
 */
#include "transacoes/PlanoContas.h"
#include <algorithm>
#include <numeric>

bool TnPlanoContas::EhAncestral(const QString& ancestral, const QString& classificacao)
{
    if (ancestral.isEmpty() || classificacao.size() <= ancestral.size() || !classificacao.startsWith(ancestral))
        return false;
    // "1.1" is above "1.1.01" but not above "1.10"; without dots any prefix.
    return classificacao.at(ancestral.size()) == u'.' || !classificacao.contains(u'.');
}

std::unique_ptr<TnPlanoContas> TnPlanoContas::NovoPlanoConta(int escrit, const QList<TnContaPlano>& contas,
                                                              bool imprimirSaldoZero)
{
    auto plano = std::make_unique<TnPlanoContas>();
    plano->m_escrit = escrit;
    plano->m_itens.reserve(size_t(contas.size()));
    std::vector<int> pilha;   // the chain of items above the current one
    for (const TnContaPlano& c : contas) {
        // The accounts must come in classification order, parents first. After 1, 1.1 and 1.1.01,
        // reaching 1.2 pops the last two and 1 becomes its parent; an emptied stack makes a root,
        // Pai -1.
        while (!pilha.empty() && !EhAncestral(plano->m_itens[size_t(pilha.back())].ClassifConta, c.ClassifConta))
            pilha.pop_back();
        TnItemPlano item;
        item.CodigoEscrit = escrit;
        item.CodigoConta = c.CodigoConta;
        item.TipoConta = c.TipoConta;
        item.ClassifConta = c.ClassifConta;
        item.DescrConta = c.DescrConta;
        item.Pai = pilha.empty() ? -1 : pilha.back();
        item.Listado = imprimirSaldoZero && c.TipoConta == 1;
        plano->m_itens.push_back(item);
        pilha.push_back(int(plano->m_itens.size()) - 1);
    }
    std::vector<int> ordem(plano->m_itens.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return plano->m_itens[size_t(a)].CodigoConta < plano->m_itens[size_t(b)].CodigoConta;
    });
    plano->m_indiceConta = ordem;
    plano->m_codigos.reserve(ordem.size());
    // Runs parallel to m_indiceConta: a position found here gives the item's index there.
    for (int i : ordem) plano->m_codigos.push_back(plano->m_itens[size_t(i)].CodigoConta);
    return plano;
}

void TnPlanoContas::AdicionarValor(const TRecInfoValorPlano& v)
{
    const auto it = std::lower_bound(m_codigos.begin(), m_codigos.end(), v.CodigoConta);
    // A value for a code outside the chart is dropped silently.
    if (it == m_codigos.end() || *it != v.CodigoConta) return;
    int i = m_indiceConta[size_t(it - m_codigos.begin())];
    // Pai is always a smaller index, so the climb ends at a root.
    for (; i >= 0; i = m_itens[size_t(i)].Pai) {
        TnItemPlano& item = m_itens[size_t(i)];
        item.Listado = true;
        // The first non-zero nature to arrive stays, on ancestors too.
        if (item.NaturSaldo == 0) item.NaturSaldo = v.Natureza;
        item.SaldoAnterior += v.SaldoAnterior;
        item.ValorDebito += v.Debito;
        item.ValorCredito += v.Credito;
        item.Movimento += v.Saldo;
        item.Saldo = item.SaldoAnterior + item.Movimento;
    }
}

QList<const TnItemPlano*> TnPlanoContas::Itens() const
{
    QList<const TnItemPlano*> r;
    // The pointers lead into the plan's own vector and must not outlive it.
    for (const TnItemPlano& i : m_itens)
        if (i.Listado) r << &i;
    return r;
}
