// Copy and restore of a dataset's pending changes, for the callers that
// apply several datasets in one transaction and must leave every one of them
// pending when that transaction rolls back.
#include "data/nClientDataSetPendentes.h"
#include <QHash>
#include <algorithm>

std::shared_ptr<const TnClientDataSet::TnPendentes> TnClientDataSet::CopiarPendentes() const
{
    auto c = std::make_shared<TnPendentes>();
    if (m_alterados > 0) {
        for (const auto& l : m_linhas)
            if (l->status != TnUpdateStatus::Unmodified) c->vivas.push_back(*l);
        for (const auto& l : m_excluidas) c->excluidas.push_back(*l);
    }
    c->seq = m_seq;
    return c;
}

void TnClientDataSet::RestaurarPendentes(const TnPendentes& copia)
{
    mudouLinhas();
    if (!Active() || (copia.vivas.empty() && copia.excluidas.empty())) return;
    const Linha* atual = linhaAtual();
    const int cursor = m_cursor;
    QHash<qint64, Linha*> vivas;
    for (auto& l : m_linhas) vivas.insert(l->posNatural, l.get());
    for (const Linha& c : copia.vivas) {
        // A row gone since (undone by a reconcile handler) stays gone.
        if (Linha* l = vivas.value(c.posNatural, nullptr)) *l = c;
    }
    QHash<qint64, Linha*> excluidas;
    for (auto& l : m_excluidas) excluidas.insert(l->posNatural, l.get());
    for (const Linha& c : copia.excluidas) {
        if (vivas.contains(c.posNatural)) continue; // back among the live rows: not deleted now
        if (Linha* l = excluidas.value(c.posNatural, nullptr)) *l = c;
        else m_excluidas.push_back(std::make_unique<Linha>(c));
    }
    std::sort(m_excluidas.begin(), m_excluidas.end(),
              [](const std::unique_ptr<Linha>& a, const std::unique_ptr<Linha>& b) { return a->seqAlteracao < b->seqAlteracao; });
    m_alterados = 0;
    for (const auto& l : m_linhas)
        if (l->seqAlteracao != 0) ++m_alterados;
    for (const auto& l : m_excluidas)
        if (l->seqAlteracao != 0) ++m_alterados;
    m_seq = std::max(m_seq, copia.seq);
    if (m_state == TnDataSetState::Browse) {
        reconstruirVisao();
        reposicionar(atual, cursor);
    }
    nNotificar(TnEventoDataSet::Dados);
    notificarDetalhes(false);
}
