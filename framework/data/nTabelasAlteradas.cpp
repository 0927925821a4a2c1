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

bool TnTabelasAlteradas::Contem(const QString& tabela) const
{
    return m_tabelas.contains(TnDMConexao::NormalizarTabela(tabela));
}

bool TnTabelasAlteradas::SoPor(const QString& tabela, const void* origem) const
{
    const auto it = m_tabelas.constFind(TnDMConexao::NormalizarTabela(tabela));
    return origem && it != m_tabelas.cend() && it.value() == origem;
}

void TnTabelasAlteradas::Registrar(const QString& tabela, const void* origem)
{
    // A provider records every row it writes: the same table again changes nothing.
    if (origem == m_ultimaOrigem && tabela == m_ultima && !m_ultima.isEmpty()) return;
    m_ultima = tabela;
    m_ultimaOrigem = origem;
    const QString nome = TnDMConexao::NormalizarTabela(tabela);
    if (nome.isEmpty()) return;
    auto it = m_tabelas.find(nome);
    if (it == m_tabelas.end()) m_tabelas.insert(nome, origem);
    else if (it.value() != origem) it.value() = nullptr;
}

void TnTabelasAlteradas::Juntar(const TnTabelasAlteradas& outras)
{
    for (auto it = outras.m_tabelas.cbegin(); it != outras.m_tabelas.cend(); ++it) {
        auto meu = m_tabelas.find(it.key());
        if (meu == m_tabelas.end()) m_tabelas.insert(it.key(), it.value());
        else if (meu.value() != it.value()) meu.value() = nullptr;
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
    for (qsizetype i = std::max(0, acimaDoNivel); i < m_tabelasNivel.size() && i < m_depth; ++i) r.Juntar(m_tabelasNivel[i]);
    return r;
}

void TnDMConexao::LiberarNotificacoes()
{
    if (m_adiamentos > 0 && --m_adiamentos == 0 && !m_adiadas.IsEmpty()) {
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
        bool ativo = false;
        for (const auto& o : m_observadores)
            if (o.first == id) { ativo = true; break; }
        if (!ativo || !obs) continue;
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

void TnDMConexao::EscritaExecutada(const QSqlQuery& q, const QString& sql)
{
    // A statement that changed no row changed nothing.
    const QString tabela = TabelaEscrita(sql);
    if (!tabela.isEmpty() && q.numRowsAffected() != 0) RegistrarTabelaAlterada(tabela);
}
