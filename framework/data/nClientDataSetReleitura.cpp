// Reading rows again: just the rows another save wrote (RelerLinhas), and
// the whole query keeping the rows with pending changes (Refresh). Rows are
// told apart by the key fields (InKey), found through a hash of the live
// rows by their key, built on first use and dropped by every other change of
// the rows.
#include "data/nClientDataSet.h"
#include "data/nDataSetInterno.h"
#include "core/Decimal.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>

using namespace nDataSetInterno;

namespace {

// Hash of a value as compararValores tells values apart: equal values of a
// field's type hash alike.
size_t hashValor(TnFieldType tipo, const QVariant& v)
{
    if (ehNulo(v)) return 0x9e3779b9u;
    switch (tipo) {
    case TnFieldType::String:
    case TnFieldType::Memo:
        if (v.typeId() == QMetaType::QString) return qHash(*static_cast<const QString*>(v.constData()));
        return qHash(v.toString());
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint:
        return qHash(v.toLongLong());
    case TnFieldType::Decimal: {
        const Decimal d = v.value<Decimal>();
        return qHash(d.mantissaLo()) ^ (qHash(d.mantissaHi()) * 31);
    }
    case TnFieldType::Float: return qHash(v.toDouble());
    case TnFieldType::Date: return qHash(v.toDate().toJulianDay());
    case TnFieldType::DateTime: {
        const QDateTime d = v.toDateTime();
        return qHash(d.date().toJulianDay()) ^ (qHash(d.time().msecsSinceStartOfDay()) * 31);
    }
    case TnFieldType::Boolean: return qHash(v.toBool());
    case TnFieldType::Blob: return qHash(v.toByteArray());
    }
    return 0;
}

} // namespace

std::vector<int> TnClientDataSet::camposChave() const
{
    std::vector<int> r;
    for (const auto& f : m_fields)
        if (f->InKey) r.push_back(f->Index());
    return r;
}

size_t TnClientDataSet::hashChave(const QVector<QVariant>& valores, const std::vector<int>& chave) const
{
    size_t h = 17;
    for (int i : chave) h = h * 31 + hashValor(m_fields[size_t(i)]->DataType(), valorEm(valores, i));
    return h;
}

bool TnClientDataSet::mesmaChave(const QVector<QVariant>& a, const QVector<QVariant>& b, const std::vector<int>& chave) const
{
    for (int i : chave)
        if (!iguais(m_fields[size_t(i)]->DataType(), valorEm(a, i), valorEm(b, i))) return false;
    return true;
}

TnClientDataSet::Linha* TnClientDataSet::linhaDaChave(const QVector<QVariant>& valores, const std::vector<int>& chave)
{
    if (!m_indiceValido || m_camposIndiceChave != chave) {
        m_indiceChave.clear();
        m_indiceChave.reserve(qsizetype(m_linhas.size()));
        for (const auto& l : m_linhas) m_indiceChave.insert(hashChave(l->atual, chave), l.get());
        m_camposIndiceChave = chave;
        m_indiceValido = true;
    }
    const size_t h = hashChave(valores, chave);
    for (auto it = m_indiceChave.constFind(h); it != m_indiceChave.cend() && it.key() == h; ++it)
        if (mesmaChave(it.value()->atual, valores, chave)) return it.value();
    return nullptr;
}

bool TnClientDataSet::RelerLinhas(const std::vector<TnChaveLinhas>& chaves)
{
    if (!Active() || m_state != TnDataSetState::Browse || m_alterados > 0 || m_novaLinha) return false;
    if (CommandText.trimmed().isEmpty()) return false;
    const std::vector<int> chave = camposChave();
    if (chave.empty() || !m_provider.LeLinhasDaTabela()) return false;
    for (const TnChaveLinhas& c : chaves) {
        if (c.Campos.empty() || qsizetype(c.Campos.size()) != c.Valores.size()) return false;
        for (int i : c.Campos) {
            if (i < 0 || i >= FieldCount()) return false;
            const TnField* f = m_fields[size_t(i)].get();
            if (f->Calculated || !f->InUpdate) return false;
        }
    }
    if (chaves.empty()) return true;
    std::vector<QVector<QVariant>> lidas = m_provider.LerLinhas(chaves);

    const int n = FieldCount();
    // The rows held under the keys: through the hash when a key names every
    // key field, else by a look at every row.
    QSet<Linha*> antigas;
    for (const TnChaveLinhas& c : chaves) {
        QVector<QVariant> valores(n);
        for (size_t k = 0; k < c.Campos.size(); ++k) valores[c.Campos[k]] = c.Valores[qsizetype(k)];
        auto atende = [&](const Linha& l) {
            for (size_t k = 0; k < c.Campos.size(); ++k)
                if (!iguais(m_fields[size_t(c.Campos[k])]->DataType(), valorEm(l.atual, c.Campos[k]), c.Valores[qsizetype(k)]))
                    return false;
            return true;
        };
        const bool pelaChave = std::all_of(chave.begin(), chave.end(), [&](int i) {
            return std::find(c.Campos.begin(), c.Campos.end(), i) != c.Campos.end();
        });
        if (pelaChave) {
            linhaDaChave(valores, chave); // builds the hash
            const size_t h = hashChave(valores, chave);
            for (auto it = m_indiceChave.constFind(h); it != m_indiceChave.cend() && it.key() == h; ++it)
                if (atende(*it.value())) antigas.insert(it.value());
        } else {
            for (const auto& l : m_linhas)
                if (atende(*l)) antigas.insert(l.get());
        }
    }

    // The rows read: each takes the place of the row of its key, or joins.
    std::vector<Linha*> mudadas, novas;
    QSet<Linha*> lidasVivas;
    for (QVector<QVariant>& r : lidas) {
        if (r.size() < n) r.resize(n);
        if (Linha* h = linhaDaChave(r, chave)) {
            if (lidasVivas.contains(h)) continue; // read twice (two keys of one row)
            lidasVivas.insert(h);
            bool igual = true;
            for (const auto& f : m_fields)
                if (!f->Calculated && !iguais(f->DataType(), valorEm(h->atual, f->Index()), valorEm(r, f->Index()))) {
                    igual = false;
                    break;
                }
            if (igual) continue;
            h->atual = std::move(r);
            calcular(*h);
            h->original = h->atual;
            mudadas.push_back(h);
            continue;
        }
        auto l = std::make_unique<Linha>();
        l->atual = std::move(r);
        l->posNatural = ++m_seqNatural;
        calcular(*l);
        l->original = l->atual;
        Linha* nova = l.get();
        m_linhas.push_back(std::move(l));
        m_indiceChave.insert(hashChave(nova->atual, chave), nova);
        lidasVivas.insert(nova);
        novas.push_back(nova);
    }
    // The rows held under the keys and not read again leave.
    std::vector<Linha*> saem;
    for (Linha* l : antigas)
        if (!lidasVivas.contains(l)) saem.push_back(l);
    if (saem.empty() && mudadas.empty() && novas.empty()) return true;

    Linha* atual = linhaAtual();
    const int cursor = m_cursor;
    bool atualMudou = false;
    auto posicaoNaVisao = [this](const Linha* l) {
        const auto it = std::find(m_visao.begin(), m_visao.end(), l);
        return it == m_visao.end() ? -1 : int(it - m_visao.begin());
    };
    auto tirarDaVisao = [&](int pos) {
        m_visao.erase(m_visao.begin() + pos);
        nNotificarLinha(TnEventoDataSet::LinhaExcluida, pos);
    };
    auto porNaVisao = [&](Linha* l) {
        if (!passaFiltros(*l)) return;
        const int pos = m_indice.empty() ? int(m_visao.size()) : posicaoOrdenada(*l);
        m_visao.insert(m_visao.begin() + pos, l);
        nNotificarLinha(TnEventoDataSet::LinhaInserida, pos);
    };
    // Many rows: the view is built again and told as a whole.
    const bool emMassa = saem.size() + mudadas.size() + novas.size() > 64;
    if (!saem.empty()) {
        const QSet<Linha*> fora(saem.begin(), saem.end());
        if (fora.contains(atual)) {
            atual = nullptr;
            atualMudou = true;
        }
        if (!emMassa)
            for (Linha* l : saem)
                if (const int pos = posicaoNaVisao(l); pos >= 0) tirarDaVisao(pos);
        for (Linha* l : saem) m_indiceChave.remove(hashChave(l->atual, chave), l);
        std::erase_if(m_linhas, [&fora](const std::unique_ptr<Linha>& l) { return fora.contains(l.get()); });
    }
    if (emMassa) {
        if (std::find(mudadas.begin(), mudadas.end(), atual) != mudadas.end()) atualMudou = true;
        reconstruirVisao();
        nNotificar(TnEventoDataSet::Dados);
    } else {
        for (Linha* l : mudadas) {
            if (l == atual) atualMudou = true;
            const int pos = posicaoNaVisao(l);
            if (pos < 0) {
                porNaVisao(l); // it enters the filter
            } else if (!passaFiltros(*l)) {
                tirarDaVisao(pos);
            } else if (!emOrdemNaVisao(pos)) {
                tirarDaVisao(pos);
                porNaVisao(l);
            } else {
                nNotificarLinha(TnEventoDataSet::Linha, pos);
            }
        }
        for (Linha* l : novas) porNaVisao(l);
    }
    const int pos = atual ? posicaoNaVisao(atual) : -1;
    if (atual && pos < 0) atualMudou = true;
    m_cursor = pos >= 0 ? pos : (m_visao.empty() ? -1 : std::clamp(cursor, 0, int(m_visao.size()) - 1));
    m_bof = m_eof = m_visao.empty();
    // The row under the cursor changed, moved out or left: as after a move.
    if (atualMudou) depoisRolar();
    return true;
}

bool TnClientDataSet::mesclarPendentes(std::vector<QVector<QVariant>>&& lidas, const std::vector<int>& chave)
{
    mudouLinhas();
    const int n = FieldCount();
    // The key a pending row is found by: as read (an edit may have changed
    // it), or as inserted.
    auto chaveDe = [](const Linha& l) -> const QVector<QVariant>& {
        return l.status == TnUpdateStatus::Inserted ? l.atual : l.original;
    };
    QMultiHash<size_t, Linha*> pendentes;
    std::unordered_map<Linha*, std::unique_ptr<Linha>> vivas; // pending live rows, taken out
    for (auto& l : m_linhas) {
        if (l->status == TnUpdateStatus::Unmodified) continue;
        pendentes.insert(hashChave(chaveDe(*l), chave), l.get());
        Linha* p = l.get();
        vivas.emplace(p, std::move(l));
    }
    QSet<Linha*> excluidas;
    for (auto& l : m_excluidas) {
        pendentes.insert(hashChave(l->original, chave), l.get());
        excluidas.insert(l.get());
    }
    auto mudouNoBanco = [this](const QVector<QVariant>& lido, const QVector<QVariant>& original) {
        for (const auto& f : m_fields)
            if (!f->Calculated && !iguais(f->DataType(), valorEm(lido, f->Index()), valorEm(original, f->Index())))
                return true;
        return false;
    };
    bool emDia = true;
    QSet<Linha*> vistas;
    std::vector<std::unique_ptr<Linha>> novas;
    novas.reserve(lidas.size() + size_t(vivas.size()));
    for (QVector<QVariant>& r : lidas) {
        if (r.size() < n) r.resize(n);
        Linha* p = nullptr;
        const size_t h = hashChave(r, chave);
        for (auto it = pendentes.constFind(h); it != pendentes.cend() && it.key() == h; ++it)
            if (mesmaChave(chaveDe(*it.value()), r, chave)) {
                p = it.value();
                break;
            }
        if (p) {
            if (vistas.contains(p)) continue;
            vistas.insert(p);
            // An insert whose key the database holds now, or a change of a
            // row changed meanwhile: stale.
            if (p->status == TnUpdateStatus::Inserted || mudouNoBanco(r, p->original)) emDia = false;
            p->posNatural = ++m_seqNatural;
            if (!excluidas.contains(p)) novas.push_back(std::move(vivas[p]));
            continue;
        }
        auto l = std::make_unique<Linha>();
        l->atual = std::move(r);
        l->posNatural = ++m_seqNatural;
        calcular(*l);
        l->original = l->atual;
        novas.push_back(std::move(l));
    }
    // Pending rows the database no longer gives: kept, after the rows read
    // (an edit or a delete of a row gone is stale; an insert is not).
    std::vector<std::unique_ptr<Linha>> restantes;
    for (auto& [p, l] : vivas)
        if (l) restantes.push_back(std::move(l));
    std::sort(restantes.begin(), restantes.end(),
              [](const std::unique_ptr<Linha>& a, const std::unique_ptr<Linha>& b) { return a->posNatural < b->posNatural; });
    for (auto& l : restantes) {
        if (l->status != TnUpdateStatus::Inserted) emDia = false;
        l->posNatural = ++m_seqNatural;
        novas.push_back(std::move(l));
    }
    for (Linha* l : excluidas)
        if (!vistas.contains(l)) emDia = false;
    m_linhas = std::move(novas);
    return emDia;
}
