#pragma once
// A run that must be alone on one number space across desktops: held from
// the reading of what the run decides on to the commit of what it wrote,
// whatever transactions it opens meanwhile.
#include "core/nGlobal.h"
#include <QString>
#include <QVariant>
#include <memory>

class TnDMConexao;

// The key of the lock of the numbers of `campo` in `tabela` within
// `escopo` (null: the whole table): the same in every process, and the one
// TnDMSQLDataSet::BloquearNumeracao takes.
NFW_EXPORT qint64 nChaveBloqueio(const QString& tabela, const QString& campo, const QVariant& escopo);

// Taken on the connection current when it is made. Inside a transaction it
// is held until the outermost transaction ends (its commit or rollback),
// so the run's work is committed before another desktop may take it; outside
// one, until it is destroyed. While one desktop holds it, the same lock
// taken by another is refused at once (Tomada() false), and on PostgreSQL
// every other taker of BloquearNumeracao of the same numbers waits for it;
// the holder's own BloquearNumeracao does not. On PostgreSQL an advisory
// lock on nChaveBloqueio (of the transaction, or of the session outside
// one). On SQLite a transaction is already its desktop's alone (the write
// lock is taken when it begins) and nothing more is held; outside one, a
// lock file beside the database file (a program that died holds none) and,
// within one program, the list of the locks its connections hold.
class NFW_EXPORT TnTravaExecucao {
public:
    TnTravaExecucao(const QString& tabela, const QString& campo, const QVariant& escopo);
    ~TnTravaExecucao();
    TnTravaExecucao(const TnTravaExecucao&) = delete;
    TnTravaExecucao& operator=(const TnTravaExecucao&) = delete;
    bool Tomada() const { return m_tomada; }
private:
    struct TnArquivo;
    TnDMConexao* m_conexao = nullptr;
    quint64 m_abertura = 0;
    qint64 m_chave = 0;
    QString m_nome;                      // of the SQLite lock held outside a transaction
    std::unique_ptr<TnArquivo> m_arquivo;
    bool m_tomada = false;
    bool m_sessao = false;               // a PostgreSQL lock of the session, given back here
};
