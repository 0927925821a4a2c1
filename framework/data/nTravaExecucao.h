#pragma once
// A run that must be alone on one number space across desktops: held from
// the reading of what the run decides on to the commit of what it wrote,
// whatever transactions it opens meanwhile.
#include "core/nGlobal.h"
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

class TnDMConexao;

// The key of the lock of the numbers of `campo` in `tabela` within
// `escopo` (null: the whole table): the same in every process, and the one
// TnDMSQLDataSet::BloquearNumeracao takes.
NFW_EXPORT qint64 nChaveBloqueio(const QString& tabela, const QString& campo, const QVariant& escopo);

// Who holds a run's lock: the desktop (its machine's name), the user of the
// program there and when it took the lock.
struct NFW_EXPORT TnDetentorTrava {
    QString Desktop;
    QString Usuario;
    QDateTime Desde;
    bool Conhecido() const { return !Desktop.isEmpty(); }
    // "estacao-07, usuário Maria, desde 06/03/2024 14:32:05"; "desktop não
    // identificado" when unknown.
    QString Texto() const;
    // The holder as a lock file keeps it, and back; an empty or unreadable
    // text gives an unknown holder.
    QByteArray ParaArquivo() const;
    static TnDetentorTrava DoArquivo(const QByteArray& conteudo);
    // This desktop, as the lock it takes now names it.
    static TnDetentorTrava Este(const TnDMConexao& conexao);
};

// Taken on the connection current when it is made. Inside a transaction it
// is held until the outermost transaction ends (its commit or rollback),
// so the run's work is committed before another desktop may take it; outside
// one, until it is destroyed. While one desktop holds it, the same lock
// taken by another is refused at once (Tomada() false, Detentor() naming the
// holder), and on PostgreSQL every other taker of BloquearNumeracao of the
// same numbers waits for it; the holder's own BloquearNumeracao does not.
//
// No lock outlives its holder, whatever became of it:
// - PostgreSQL: an advisory lock on nChaveBloqueio (of the transaction, or
//   of the session outside one), which the server gives back when the
//   session ends; a session whose desktop fell silent (a power cut, a
//   network gone) is ended by the server's keepalive probes, or, when it
//   died while the server was sending it data, by the limit on data left
//   unacknowledged (tcp_user_timeout; both set on connection), within two
//   minutes. A lock of the session names its holder in TRAVAEXECUCAO,
//   read only while the server still holds the lock for that session.
// - SQLite: a transaction is already its desktop's alone (the write lock is
//   taken when it begins) and nothing more is held; outside one, an
//   operating-system lock on one byte of a lock file beside the database
//   file (`<database>.trava-<key>`), the same kind of lock SQLite keeps on
//   the database itself, in a shared folder too, and one on a byte of the
//   database file itself, far past what SQLite uses, so that a lock file
//   deleted, renamed or replaced while held does not let another desktop
//   take the lock too: both end with the process that holds them (killed,
//   or on another machine that lost power: the file server lets them go),
//   never by what the file holds. The lock file is
//   opened only as a plain file of its own: a symbolic link, a directory,
//   a fifo, a file with other names or the database's own file (or its
//   -wal or -shm) at its name is refused naming it, and nothing is
//   written or emptied through it; no handle that may be of a file SQLite
//   has open is closed. Made here, it takes the database file's
//   permissions, so every user who may write the database may take the
//   lock. A database no longer at the name it was connected by (renamed,
//   moved or deleted) is refused naming it. The file names the
//   holder; left behind empty, unreadable or naming a desktop long gone,
//   it refuses no one. Within one program, the list of the locks its
//   connections hold.
class NFW_EXPORT TnTravaExecucao {
public:
    TnTravaExecucao(const QString& tabela, const QString& campo, const QVariant& escopo);
    ~TnTravaExecucao();
    TnTravaExecucao(const TnTravaExecucao&) = delete;
    TnTravaExecucao& operator=(const TnTravaExecucao&) = delete;
    bool Tomada() const { return m_tomada; }
    // Refused: who holds the lock, as far as it could be told.
    const TnDetentorTrava& Detentor() const { return m_detentor; }
private:
    struct TnArquivo;
    void tomarPostgres(bool transacao);
    void tomarArquivo(const QString& nome);
    TnDMConexao* m_conexao = nullptr;
    quint64 m_abertura = 0;
    qint64 m_chave = 0;
    QString m_nome;                      // of the SQLite lock held outside a transaction
    std::unique_ptr<TnArquivo> m_arquivo;
    TnDetentorTrava m_detentor;
    bool m_tomada = false;
    bool m_sessao = false;               // a PostgreSQL lock of the session, given back here
};
