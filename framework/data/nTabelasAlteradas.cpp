// The table-change notifier: the tables each transaction level writes, told
// to the observers (the open registrations) once the outermost level
// commits, or at once for a write outside a transaction.
#include "data/nConexao.h"
#include "data/nSQLTexto.h"
#include "core/nExceptions.h"
#include <QSqlQuery>
#include <algorithm>

QSet<QString> TnTabelasAlteradas::Nomes() const
{
    QSet<QString> r;
    for (auto it = m_tabelas.cbegin(); it != m_tabelas.cend(); ++it) r.insert(it.key());
    return r;
}

// Keys are stored normalised, so a lookup must normalise its argument too or a qualified or quoted
// spelling would miss.
bool TnTabelasAlteradas::Contem(const QString& tabela) const
{
    return m_tabelas.contains(TnDMConexao::NormalizarTabela(tabela));
}

// False for a null `origem`, which would otherwise match the null that marks mixed writers, and
// false for a table with no entry.
bool TnTabelasAlteradas::SoPor(const QString& tabela, const void* origem) const
{
    const auto it = m_tabelas.constFind(TnDMConexao::NormalizarTabela(tabela));
    return origem && it != m_tabelas.cend() && it->origem == origem;
}

// False also for a table nobody wrote; Contem tells the two cases apart.
bool TnTabelasAlteradas::LinhasDesconhecidas(const QString& tabela) const
{
    const auto it = m_tabelas.constFind(TnDMConexao::NormalizarTabela(tabela));
    return it != m_tabelas.cend() && it->desconhecidas;
}

// An empty list alone does not mean that nothing changed: ask LinhasDesconhecidas as well.
QList<TnLinhaEscrita> TnTabelasAlteradas::Linhas(const QString& tabela) const
{
    const auto it = m_tabelas.constFind(TnDMConexao::NormalizarTabela(tabela));
    if (it == m_tabelas.cend() || it->desconhecidas) return {};
    return it->linhas;
}

// The reference points into the hash, so it must be used before another entry is inserted. `nova`
// tells the caller whether the entry was created by this call.
TnTabelasAlteradas::Escritas& TnTabelasAlteradas::entrada(const QString& tabela, const void* origem, bool& nova)
{
    // A provider tells every row it writes: the name is read once a run.
    if (tabela != m_ultima || m_ultima.isEmpty()) {
        m_ultima = tabela;
        m_ultimaNormal = TnDMConexao::NormalizarTabela(tabela);
    }
    auto it = m_tabelas.find(m_ultimaNormal);
    nova = it == m_tabelas.end();
    if (nova) {
        it = m_tabelas.insert(m_ultimaNormal, Escritas());
        it->origem = origem;
    } else if (it->origem != origem) {
        // Null is final: with writers A, B, A the second sets null, and the third differs from
        // null and leaves it so.
        it->origem = nullptr;
    }
    return *it;
}

// One write without named rows makes the whole table unknown, so the rows collected before it are
// dropped: a partial list would pass for a complete one.
void TnTabelasAlteradas::Registrar(const QString& tabela, const void* origem)
{
    if (tabela.trimmed().isEmpty()) return;
    bool nova = false;
    Escritas& e = entrada(tabela, origem, nova);
    e.desconhecidas = true;
    e.linhas.clear();
}

void TnTabelasAlteradas::RegistrarLinha(const QString& tabela, TnLinhaEscrita linha)
{
    if (tabela.trimmed().isEmpty()) return;
    bool nova = false;
    Escritas& e = entrada(tabela, linha.Origem, nova);
    // Checked after entrada(), so the writer still counts towards `origem` even when the row
    // itself is not kept.
    if (e.desconhecidas) return;
    // Row 5000 is still kept; the next one empties the list and marks the table unknown for good.
    if (e.linhas.size() >= MaxLinhas) {
        e.desconhecidas = true;
        e.linhas.clear();
        return;
    }
    e.linhas.append(std::move(linha));
}

void TnTabelasAlteradas::juntarLinhas(Escritas& e, const QList<TnLinhaEscrita>& linhas)
{
    if (e.desconhecidas) return;
    // The same limit as for single rows: 3000 + 2000 are kept, 3000 + 2001 become unknown.
    if (e.linhas.size() + linhas.size() > MaxLinhas) {
        e.desconhecidas = true;
        e.linhas.clear();
        return;
    }
    e.linhas += linhas;
}

// The keys of both sides are already normalised and are compared as they are. Rows of `outras` go
// after the ones held here, which keeps the order of writing when an inner level is joined to its
// outer one.
void TnTabelasAlteradas::Juntar(const TnTabelasAlteradas& outras)
{
    for (auto it = outras.m_tabelas.cbegin(); it != outras.m_tabelas.cend(); ++it) {
        auto meu = m_tabelas.find(it.key());
        if (meu == m_tabelas.end()) {
            m_tabelas.insert(it.key(), it.value());
            continue;
        }
        if (meu->origem != it->origem) meu->origem = nullptr;
        if (it->desconhecidas) {
            meu->desconhecidas = true;
            meu->linhas.clear();
        } else {
            juntarLinhas(*meu, it->linhas);
        }
    }
}

int TnDMConexao::AssinarTabelasAlteradas(TnObservadorTabelas observador)
{
    const int id = m_proximoObservador++;
    m_observadores.append({id, std::move(observador)});
    return id;
}

void TnDMConexao::CancelarAssinatura(int id)
{
    for (int i = 0; i < m_observadores.size(); ++i)
        if (m_observadores[i].first == id) { m_observadores.removeAt(i); return; }
}

// Inside a transaction the write waits in the innermost level, so a rollback of that level
// discards it; outside one it is told at once.
void TnDMConexao::RegistrarTabelaAlterada(const QString& tabela, const void* origem)
{
    if (m_depth > 0) {
        niveisTabelas().last().Registrar(tabela, origem);
        return;
    }
    TnTabelasAlteradas t;
    t.Registrar(tabela, origem);
    notificar(t);
}

TnTabelasAlteradas TnDMConexao::TabelasAlteradasPendentes(int acimaDoNivel) const
{
    TnTabelasAlteradas r;
    // Entry i belongs to level i + 1: with three levels open and `acimaDoNivel` 1, entries 1 and 2
    // are joined. The bound on m_depth skips entries left behind by a reset of the depth, which
    // this const method cannot trim.
    for (qsizetype i = std::max(0, acimaDoNivel); i < m_tabelasNivel.size() && i < m_depth; ++i) r.Juntar(m_tabelasNivel[i]);
    return r;
}

void TnDMConexao::LiberarNotificacoes()
{
    if (m_adiamentos > 0 && --m_adiamentos == 0 && !m_adiadas.IsEmpty()) {
        // Copied and cleared before telling, since an observer may write or defer again and so
        // fill m_adiadas anew.
        const TnTabelasAlteradas t = m_adiadas;
        m_adiadas.Limpar();
        notificar(t);
    }
}

void TnDMConexao::notificar(const TnTabelasAlteradas& tabelas)
{
    if (tabelas.IsEmpty()) return;
    if (m_adiamentos > 0) {
        m_adiadas.Juntar(tabelas);
        return;
    }
    // An observer may subscribe or cancel while the others are told.
    const auto observadores = m_observadores;
    for (const auto& [id, obs] : observadores) {
        // Looked up in the live list, so an observer cancelled by an earlier one is not called;
        // one subscribed meanwhile is not in the copy and hears only of later changes.
        bool ativo = false;
        for (const auto& o : m_observadores)
            if (o.first == id) { ativo = true; break; }
        if (!ativo || !obs) continue;
        // An exception stops here: Commit calls this after the data is committed, and letting it
        // out would look like a failed commit and leave the remaining observers untold.
        try {
            obs(tabelas);
        } catch (const EnException& e) {
            qWarning("Tarvo: aviso de tabelas alteradas falhou: %s", qPrintable(e.Message()));
        } catch (const std::exception& e) {
            qWarning("Tarvo: aviso de tabelas alteradas falhou: %s", e.what());
        } catch (...) {
            qWarning("Tarvo: aviso de tabelas alteradas falhou");
        }
    }
}

QString TnDMConexao::NormalizarTabela(const QString& tabela)
{
    return TnSQLTexto::NomeTabela(tabela);
}

QString TnDMConexao::TabelaEscrita(const QString& sql)
{
    return TnSQLTexto::TabelaEscrita(sql);
}

void TnDMConexao::RegistrarLinhaAlterada(const QString& tabela, TnLinhaEscrita linha)
{
    if (m_depth > 0) {
        niveisTabelas().last().RegistrarLinha(tabela, std::move(linha));
        return;
    }
    TnTabelasAlteradas t;
    t.RegistrarLinha(tabela, std::move(linha));
    notificar(t);
}

std::shared_ptr<const TnEscritaSQL> TnDMConexao::lerEscrita(const QString& sql)
{
    // The texts a program runs are few and run again and again (a loop's
    // statement): each is read once.
    auto it = m_escritasLidas.constFind(sql);
    if (it != m_escritasLidas.cend()) return it.value();
    // The 513th distinct text empties the cache. Callers hold a shared_ptr, so a reading still in
    // use outlives the clearing.
    if (m_escritasLidas.size() >= 512) m_escritasLidas.clear();
    auto e = std::make_shared<const TnEscritaSQL>(TnSQLTexto::LerEscrita(sql));
    m_escritasLidas.insert(sql, e);
    return e;
}

void TnDMConexao::EscritaExecutada(const QSqlQuery& q, const QString& sql, const QVariantList* posicionais,
                                   const QVariantMap* nomeados)
{
    // A driver that cannot tell the row count gives -1, which is not 0 and so counts as a write.
    const std::shared_ptr<const TnEscritaSQL> escrita = lerEscrita(sql);
    // A statement that changed no row changed nothing.
    if (escrita->Tabela.isEmpty() || q.numRowsAffected() == 0) return;
    if (!escrita->Nomeia) {
        RegistrarTabelaAlterada(escrita->Tabela);
        return;
    }
    TnLinhaEscrita linha;
    linha.Colunas = escrita->Colunas;
    linha.Insercao = escrita->Insercao;
    linha.Valores.reserve(escrita->Valores.size());
    for (const TnEscritaSQL::Valor& v : escrita->Valores) {
        if (v.Marcador >= 0) {
            // A value that cannot be found leaves the row unnamed: the half-built `linha` is
            // dropped and the whole table is reported instead.
            if (!posicionais || v.Marcador >= posicionais->size()) {
                RegistrarTabelaAlterada(escrita->Tabela);
                return;
            }
            linha.Valores << posicionais->at(v.Marcador);
        } else if (!v.Parametro.isEmpty()) {
            auto it = nomeados ? nomeados->constFind(v.Parametro) : QVariantMap::const_iterator();
            // The caller may have keyed the value with or without the leading colon, so both are
            // tried.
            if (nomeados && it == nomeados->cend()) it = nomeados->constFind(QLatin1Char(':') + v.Parametro);
            if (!nomeados || it == nomeados->cend()) {
                RegistrarTabelaAlterada(escrita->Tabela);
                return;
            }
            linha.Valores << it.value();
        } else {
            linha.Valores << v.Literal;
        }
    }
    // Origem stays null, so a plain statement on a table also written by a dataset makes SoPor
    // false for that dataset.
    RegistrarLinhaAlterada(escrita->Tabela, std::move(linha));
}
