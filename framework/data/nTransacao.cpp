// The connection current for each thread, and the nested transactions of
// a connection: savepoints for the inner levels, SQLite's write lock taken
// when the outermost level begins, a failed statement that spoils its level,
// and what the level wrote handed on to the notifications of its commit.
#include "data/nConexao.h"
#include "data/nErroBanco.h"
#include "data/nReferencias.h"
#include "core/nExceptions.h"
#include <QScopeGuard>
#include <QSqlError>
#include <algorithm>

namespace {
// The connection current for each thread; null: the main one.
thread_local TnDMConexao* t_atual = nullptr;
}

TnDMConexao& TnDMConexao::Atual()
{
    return t_atual ? *t_atual : Instance();
}

TnDMConexao& nDMConexao() { return TnDMConexao::Atual(); }

TnConexaoAtual::TnConexaoAtual(TnDMConexao& conexao) : m_anterior(t_atual) { t_atual = &conexao; }
TnConexaoAtual::~TnConexaoAtual() { t_atual = m_anterior; }

// ------------------------------------------------------------- transactions

QList<TnTabelasAlteradas>& TnDMConexao::niveisTabelas()
{
    // One entry per open level, whatever reset the depth (a new connection).
    while (m_tabelasNivel.size() > m_depth) m_tabelasNivel.removeLast();
    while (m_tabelasNivel.size() < m_depth) m_tabelasNivel.append(TnTabelasAlteradas());
    return m_tabelasNivel;
}

void TnDMConexao::StartTransaction()
{
    QSqlDatabase db = Database();
    if (m_depth == 0) {
        if (m_tipo == TnTipoBanco::SQLite) {
            // The write lock from the start (see the header); the driver's
            // commit and rollback end it as any other transaction.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) nLancarErroBanco(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"));
        } else if (!db.transaction()) {
            nLancarErroBanco(db.lastError(), QStringLiteral("BEGIN"));
        }
    } else {
        Executar(QStringLiteral("SAVEPOINT nsp_%1").arg(m_depth));
    }
    niveisTabelas().append(TnTabelasAlteradas());
    while (m_desfazerNivel.size() > m_depth) m_desfazerNivel.removeLast(); // a new connection reset the depth
    m_desfazerNivel.append(QList<std::function<void()>>());
    ++m_depth;
}

void TnDMConexao::AoDesfazer(std::function<void()> desfazer)
{
    if (m_depth > 0 && !m_desfazerNivel.isEmpty()) m_desfazerNivel.last().append(std::move(desfazer));
}

void TnDMConexao::Commit()
{
    if (m_depth == 0)
        throw EnException(QStringLiteral("Não há transação aberta para confirmar"));
    if (m_nivelFalho > 0)
        throw EnDatabaseError(QStringLiteral("A transação não pode ser confirmada: um comando falhou dentro dela "
                                             "e não foi desfeito. Desfaça a transação (RollBack)."));
    if (m_depth == 1) {
        // What the transaction deleted, against what still points at it: a
        // refusal leaves the level open, as a failed commit does.
        if (m_exclusoes && !m_exclusoes->IsEmpty()) m_exclusoes->Verificar(*this);
        QSqlDatabase db = Database();
        // On failure the level stays open so that the caller's RollBack ends it.
        if (!db.commit()) nLancarErroBanco(db.lastError(), QStringLiteral("COMMIT"));
    } else {
        Executar(QStringLiteral("RELEASE SAVEPOINT nsp_%1").arg(m_depth - 1));
    }
    auto& niveis = niveisTabelas();
    const TnTabelasAlteradas nivel = niveis.takeLast();
    const QList<std::function<void()>> desfazer = m_desfazerNivel.isEmpty() ? QList<std::function<void()>>()
                                                                            : m_desfazerNivel.takeLast();
    --m_depth;
    if (m_depth == 0) m_schemaNaTransacao = false;
    if (m_depth > 0 && !m_desfazerNivel.isEmpty()) m_desfazerNivel.last() += desfazer;
    if (m_depth > 0) {
        niveis.last().Juntar(nivel);
    } else {
        // The observers hear of the tables once the data is committed.
        notificar(nivel);
    }
}

void TnDMConexao::RollBack()
{
    if (m_depth == 0)
        throw EnException(QStringLiteral("Não há transação aberta para desfazer"));
    const int nivel = m_depth;
    niveisTabelas().removeLast(); // what the level wrote is undone
    const QList<std::function<void()>> desfazer = m_desfazerNivel.isEmpty() ? QList<std::function<void()>>()
                                                                            : m_desfazerNivel.takeLast();
    // Memory follows the database back, whatever the rollback's outcome.
    const auto restaurar = qScopeGuard([&desfazer] {
        for (auto it = desfazer.crbegin(); it != desfazer.crend(); ++it) {
            try { (*it)(); } catch (...) {}
        }
    });
    --m_depth; // the level ends whatever the outcome
    if (nivel == 1) {
        QSqlDatabase db = Database();
        if (!db.rollback()) nLancarErroBanco(db.lastError(), QStringLiteral("ROLLBACK"));
    } else {
        Executar(QStringLiteral("ROLLBACK TO SAVEPOINT nsp_%1").arg(nivel - 1));
        Executar(QStringLiteral("RELEASE SAVEPOINT nsp_%1").arg(nivel - 1));
    }
    NivelDesfeito(nivel);
}

// A failed statement spoils its level (PostgreSQL refuses everything until
// the rollback; SQLite would carry on and commit the half that worked, so
// the mark refuses the commit on both). On PostgreSQL the server cannot free
// the failed prepared statement while the transaction is spoilt: it is kept
// and freed once the level is rolled back.
void TnDMConexao::FalhaComando(QSqlQuery& q, const QString& sql)
{
    const QSqlError erro = q.lastError();
    if (m_depth > 0) {
        if (m_nivelFalho == 0 || m_depth < m_nivelFalho) m_nivelFalho = m_depth;
        if (m_tipo == TnTipoBanco::PostgreSQL) m_comandosFalhos.emplace_back(m_depth, std::move(q));
    }
    nLancarErroBanco(erro, sql);
}

void TnDMConexao::FalhaNativa(const QSqlError& erro, const QString& sql)
{
    if (m_depth > 0 && (m_nivelFalho == 0 || m_depth < m_nivelFalho)) m_nivelFalho = m_depth;
    nLancarErroBanco(erro, sql);
}

void TnDMConexao::NivelDesfeito(int nivel)
{
    if (m_nivelFalho >= nivel) m_nivelFalho = 0;
    // the transaction is sound again: the server frees the statements now
    std::erase_if(m_comandosFalhos, [nivel](const auto& c) { return c.first >= nivel; });
    // A table the transaction created or changed is as it was: the kept
    // statements (prepared over what the transaction made) and the catalog
    // are made anew.
    if (m_schemaNaTransacao) descartarGuardados();
    if (m_depth == 0) m_schemaNaTransacao = false;
}
