#pragma once
// Connection to the database (SQLite file or PostgreSQL server), nested
// transactions, the current selection and the logged-in user.
#include "core/nGlobal.h"
#include "data/nEnderecoBanco.h"
#include "data/nTabelasAlteradas.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QDate>
#include <QHash>
#include <QSet>
#include <functional>

class Decimal;
class TnComandoGuardado;
class QSqlError;
struct TnEscritaSQL;
class TnExclusoesPendentes;
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// A named parameter of the current selection (office, date ranges ...).
struct NFW_EXPORT TnParamSelecao {
    QString Nome;
    QVariant Valor;
    bool IsNull() const { return Valor.isNull() || !Valor.isValid() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty()); }
    QString AsString() const;
    int AsInteger() const;
    QDate AsDate() const;
    void Clear() { Valor = QVariant(); }
};

// The user's working selection: named parameters matched without regard to
// letter case. ParamByName raises for a name that does not exist.
class NFW_EXPORT TnSelecao {
public:
    TnParamSelecao& ParamByName(const QString& nome);
    TnParamSelecao* FindParam(const QString& nome);
    // Sets the value, creating the parameter when absent.
    void SetParam(const QString& nome, const QVariant& valor);
    // Creates the parameter (null) when absent.
    TnParamSelecao& CriarParam(const QString& nome);
    void Remover(const QString& nome);
    void Limpar() { m_params.clear(); }
    const QList<TnParamSelecao>& GetParams() const { return m_params; }
private:
    QList<TnParamSelecao> m_params;
};

// A connection to the database. The process has a main one (Instance(): the
// program's, and the tests'); further ones are constructed where a thread or
// a test needs a connection of its own (another desktop on the same
// database). Each has its own Qt SQL connection, transaction depth,
// selection and user (a further one starts with an empty selection and the
// default user; the program itself uses only the main one's). A Qt SQL
// connection is used only by the thread that opened it: a thread connects,
// uses and disconnects (or destroys) its own instance.
// Code reaches the connection current for its thread through nDMConexao():
// the main one unless a TnConexaoAtual made another current.
class NFW_EXPORT TnDMConexao {
public:
    // The main connection of the process.
    static TnDMConexao& Instance();
    // The connection current for the calling thread.
    static TnDMConexao& Atual();

    // A further connection, closed until Conectar; destroying it disconnects.
    TnDMConexao();
    ~TnDMConexao();
    TnDMConexao(const TnDMConexao&) = delete;
    TnDMConexao& operator=(const TnDMConexao&) = delete;

    // Opens a connection. `url` empty: TARVO_DATABASE, then the setting
    // "database/url", then the SQLite file in the program's data folder.
    // Accepted forms: "sqlite:/path/file.db" (also "sqlite:///path/file.db"),
    // "sqlite::memory:", an absolute file path, and
    // "postgresql://user:password@host:port/dbname?option=value&..." (or
    // "postgres://"), whose user and password are percent-encoded (a password
    // with / # ? @ is written %2F %23 %3F %40) and whose options are
    // sslmode, sslrootcert, sslcert, sslkey, sslcrl, connect_timeout and
    // application_name. Without a password libpq takes it from PGPASSWORD or
    // the password file (~/.pgpass, PGPASSFILE). Once the new connection is
    // open the previous one is closed (its open transaction rolled back); when
    // the address is refused or the connection cannot be opened
    // EnDatabaseError is raised (its text never holds the password), nothing
    // is created on disk for a refused address and the previous connection
    // stays.
    void Conectar(const QString& url = QString());
    // Takes an address apart; raises EnDatabaseError naming what is wrong
    // (never showing the password). Touches nothing on disk.
    static TnEnderecoBanco InterpretarEndereco(const QString& url);
    // Applies the schema files of the loaded libraries
    // (":/schema/<library>/NNN_name.sql", or a folder `pasta` of the same
    // layout) that are not yet applied (see nSchema.h); returns them, as
    // "library/file", in the order applied.
    QStringList AtualizarSchema();
    QStringList AtualizarSchema(const QString& pasta);
    void Desconectar();
    bool Conectado() const;
    // The number of the open this connection is in: given anew at every
    // open of any connection of the process, never twice; 0 while closed.
    // What was prepared on the connection is still valid while it is the same.
    quint64 Abertura() const { return m_abertura; }
    // Changes whenever what was read of the catalog is dropped (see
    // RegistroTabela): what is made of it is kept while it stays the same.
    quint64 GeracaoCatalogo() const { return m_geracaoCatalogo; }
    // Something was made of the catalog and kept under GeracaoCatalogo: a
    // schema change run here drops it (as it drops the kept statements).
    void CatalogoUsado() { m_catalogoUsado = true; }
    // The url of the open connection, without its password.
    QString Url() const { return m_url; }
    static QString UrlPadrao();
    // The program's data folder, where the default database lives:
    // ~/.local/share/<organisation> on Linux (~/.local/share/Tarvo for the
    // program), the platform's data folder elsewhere.
    static QString PastaDados();

    QSqlDatabase Database() const;
    TnTipoBanco TipoBanco() const { return m_tipo; }
    // 0 SQLite, 1 PostgreSQL.
    int PegarTipoCon() const { return int(m_tipo); }

    // Nested transactions: the outermost StartTransaction begins the database
    // transaction, inner ones open savepoints. RollBack of an inner level
    // undoes only that level's work. A statement that failed inside a level
    // spoils it, as PostgreSQL does with its transaction, on both engines:
    // Commit raises EnDatabaseError and leaves the level open until RollBack
    // of that level (or an outer one) ends it.
    // On SQLite the outermost level begins with BEGIN IMMEDIATE: the
    // transaction holds the database's write lock from its start, so writers
    // run one at a time and a second one waits (the busy timeout) at its
    // start instead of failing midway.
    void StartTransaction();
    void Commit();
    void RollBack();
    bool InTransaction() const { return m_depth > 0; }
    int TransactionDepth() const { return m_depth; }

    // ---- tables written
    // Every INSERT, UPDATE or DELETE run by Executar, and every row a
    // dataset's provider writes, is recorded against the open transaction
    // level; the outermost Commit passes the tables to the observers, a
    // RollBack forgets what its level recorded. A write outside any
    // transaction reaches the observers at once. With the table goes what
    // the write named of its rows (TnLinhaEscrita): a provider's row by its
    // key, a statement by the values of its INSERT or the "column = value"
    // terms of its WHERE; a statement that changes rows it cannot name (a
    // set-based UPDATE or DELETE, an INSERT ... SELECT) leaves the table's
    // rows unknown.
    using TnObservadorTabelas = std::function<void(const TnTabelasAlteradas&)>;
    // Returns an id for CancelarAssinatura.
    int AssinarTabelasAlteradas(TnObservadorTabelas observador);
    void CancelarAssinatura(int id);
    // Records a write to `tabela` made by `origem` (null: a plain statement).
    void RegistrarTabelaAlterada(const QString& tabela, const void* origem = nullptr);
    // Records a write to the rows of `tabela` that `linha` names.
    void RegistrarLinhaAlterada(const QString& tabela, TnLinhaEscrita linha);
    // What the open transaction has written so far: all levels, or the
    // levels above `acimaDoNivel` (what a level opened at that depth wrote).
    TnTabelasAlteradas TabelasAlteradasPendentes(int acimaDoNivel = 0) const;
    // While held (TnAdiarNotificacoes), commits keep their tables and the
    // observers hear of them when the last hold ends.
    // Runs `desfazer` if the level open now is rolled back (an inner level
    // that commits hands it to the level around it; the outermost commit
    // forgets it). Outside a transaction nothing is kept. Memory that a
    // rollback leaves out of step with the database (rows marked as written)
    // is put back this way.
    void AoDesfazer(std::function<void()> desfazer);
    void AdiarNotificacoes() { ++m_adiamentos; }
    void LiberarNotificacoes();
    // The table an INSERT, UPDATE or DELETE statement writes, as
    // NormalizarTabela gives it (read by TnSQLTexto); empty for any other
    // statement.
    static QString TabelaEscrita(const QString& sql);
    // A table name as the notifications give it: upper case, no schema, no
    // quotes.
    static QString NormalizarTabela(const QString& tabela);

    // Runs a statement with positional (?) or named (:name) values; raises
    // EnDatabaseError with the driver's text and the SQL on failure. Queries
    // are forward-only; NUMERIC values arrive exact (text on PostgreSQL).
    // Map keys are given with or without the leading ':'.
    // A DELETE on a table that references point at (nReferencias.h) is
    // followed: see AntesDeExcluir; outside a transaction it runs in one of
    // its own, whose commit checks it.
    QSqlQuery Executar(const QString& sql, const QVariantList& valores = {});
    QSqlQuery Executar(const QString& sql, const QVariantMap& valores);
    // Runs a statement as Executar does, on a statement kept prepared for
    // this open of the connection and found by its text (see
    // TnComandoGuardado): the lookups and re-reads that every registration
    // repeats parse their text once. The kept statements are dropped when
    // the connection closes or opens anew, when the schema is brought up to
    // date and after a CREATE, ALTER or DROP run by Executar. The caller
    // reads the query and finishes it (QSqlQuery::finish) before the same
    // text runs again; a text whose kept statement is still being read, and
    // a DELETE, run as Executar runs them.
    QSqlQuery ExecutarGuardado(const QString& sql, const QVariantList& valores = {});
    QSqlQuery ExecutarGuardado(const QString& sql, const QVariantMap& valores);
    // The dataset provider's INSERT, UPDATE or DELETE of `sql` (its values
    // bound by the caller), kept prepared for this open of the connection
    // and dropped with the statements ExecutarGuardado keeps; the caller
    // holds it for one apply of its rows.
    std::shared_ptr<QSqlQuery> PrepararGravacao(const QString& sql);
    // Drops the kept statement of `sql` (it failed): the next one is
    // prepared anew.
    void DescartarGravacao(const QString& sql);
    // Statement; rows changed.
    int ExecuteDirect(const QString& sql, const QVariantList& valores = {});

    // ---- records kept on delete (nReferencias.h)
    // Rows of `tabela` are about to be deleted: `de` names them as the text
    // of the DELETE from the table's name on ("TABLE where ..."), with its
    // values. When the list of references names the table, their keys are
    // read now; the outermost Commit then deletes the rows that go with them
    // and refuses (EnException with the user's message, the level left open
    // for the caller's RollBack) while other rows still point at them. A
    // rollback of the level forgets them; outside a transaction nothing is
    // kept. The dataset's provider calls it; Executar does it itself.
    void AntesDeExcluir(const QString& tabela, const QString& de, const QVariantList& valores);

    TnSelecao& Selecao() { return m_selecao; }
    int CodigoUsuario() const { return m_usuario; }
    QString NomeUsuario() const { return m_nomeUsuario; }
    void SetUsuario(int codigo, const QString& nome) { m_usuario = codigo; m_nomeUsuario = nome; }

    // Converts a value for binding: Decimal as exact text, bool as 1/0,
    // everything else unchanged. On SQLite a Decimal that would not come
    // back exactly (see GuardaExato) is refused (EnDatabaseError): nothing
    // is stored changed, not even by a statement written by hand.
    static QVariant ParaBind(const QVariant& v);
    // `sql` with each "?" mark outside quoted texts, names and comments
    // given a name of its own (":name" parameters stay as they are), ":v0", ":v1", ... in order, those names in `nomes`. A
    // statement prepared once and run many times binds its values by these
    // names: the driver finds each by one lookup, where binding by position
    // formats the position's name anew at every value.
    static QString MarcasNomeadas(const QString& sql, QStringList& nomes);
    // True when the open engine gives the value back exactly from a NUMERIC
    // column: always on PostgreSQL; on SQLite, which keeps such values as
    // 64-bit integers or as doubles with 15 significant digits, when the
    // value is whole with at most 18 digits or has at most 15 significant
    // digits (9999999999999.99 yes, 99999999999999.99 no).
    bool GuardaExato(const Decimal& v) const;
    static bool GuardaExatoSQLite(const Decimal& v);
    // What the catalog says of `tabela`: its columns as the driver describes
    // them (QSqlDatabase::record, an unquoted name also in lower case as
    // PostgreSQL keeps it; none for a table that does not exist) and,
    // on SQLite, the declared type of each column by its upper-case name.
    // Read once per connection and kept while the schema stays: dropped with
    // the kept statements (a schema change, a new connection).
    QSqlRecord RegistroTabela(const QString& tabela);
    QHash<QString, QString> TiposDeclarados(const QString& tabela);


private:
    // A statement failed: marks the level, keeps the statement until the
    // level is rolled back, raises EnDatabaseError.
    [[noreturn]] void FalhaComando(QSqlQuery& q, const QString& sql);
    // The same for a statement run on the engine's handle (`erro` its error).
    [[noreturn]] void FalhaNativa(const QSqlError& erro, const QString& sql);
    void NivelDesfeito(int nivel);
    // Records the table a statement run by Executar wrote, with the rows it
    // named (its values: positional or named).
    void EscritaExecutada(const QSqlQuery& q, const QString& sql, const QVariantList* posicionais,
                          const QVariantMap* nomeados);
    // What a write statement names of its rows, read once per text.
    std::shared_ptr<const TnEscritaSQL> lerEscrita(const QString& sql);
    QHash<QString, std::shared_ptr<const TnEscritaSQL>> m_escritasLidas;
    // Executar's statement (`executar` runs a text with the caller's
    // values), a DELETE on a table of the references followed.
    QSqlQuery executarSeguindoExclusao(const QString& sql, const std::function<QSqlQuery(const QString&)>& executar);
    QSqlQuery executarTexto(const QString& sql, const QVariantList& valores);
    QSqlQuery executarTexto(const QString& sql, const QVariantMap& valores);
    TnExclusoesPendentes& exclusoes();
    // Drops the statements ExecutarGuardado keeps (on PostgreSQL, inside a
    // spoilt transaction, they are freed with the failed ones at the
    // rollback).
    void descartarGuardados();
    // A statement changed the schema: the kept statements and the catalog
    // are dropped, and again if the transaction it ran in is rolled back.
    void schemaMudou();
    bool m_schemaNaTransacao = false;
    quint64 m_geracaoCatalogo = 0;
    bool m_catalogoUsado = false;
    bool temGuardados() const
    {
        return !m_guardados.empty() || !m_gravacoes.empty() || !m_registrosTabelas.isEmpty() || !m_tiposDeclarados.isEmpty()
               || m_catalogoUsado;
    }
    // The kept statement of `sql`; null when it is run as Executar runs it.
    TnComandoGuardado* guardado(const QString& sql);
    std::unordered_map<QString, std::unique_ptr<TnComandoGuardado>> m_guardados;
    // The same, by where the characters of the text kept are: a text that
    // shares them (the texts the framework reads once and keeps) is found
    // without reading it whole again. Valid while the text kept holds them,
    // which no one can change or free meanwhile.
    std::unordered_map<const QChar*, std::pair<qsizetype, TnComandoGuardado*>> m_guardadosPorDados;
    std::unordered_map<QString, std::shared_ptr<QSqlQuery>> m_gravacoes;
    QHash<QString, QSqlRecord> m_registrosTabelas;
    QHash<QString, QHash<QString, QString>> m_tiposDeclarados;

    friend class TnComandoGuardado;
    friend class TnLeituraGuardada;
    bool m_principal = false;
    QString m_connName;
    quint64 m_abertura = 0;
    QString m_url;
    TnTipoBanco m_tipo = TnTipoBanco::SQLite;
    int m_depth = 0;
    void notificar(const TnTabelasAlteradas& tabelas);
    QList<TnTabelasAlteradas>& niveisTabelas();
    QList<TnTabelasAlteradas> m_tabelasNivel;   // one per open level
    QList<QList<std::function<void()>>> m_desfazerNivel; // AoDesfazer, one list per open level
    TnTabelasAlteradas m_adiadas;
    int m_adiamentos = 0;
    QList<std::pair<int, TnObservadorTabelas>> m_observadores;
    int m_proximoObservador = 1;
    // Lowest transaction level where a statement failed (0: none).
    int m_nivelFalho = 0;
    // Failed prepared statements of PostgreSQL: the server refuses to free
    // them while the transaction is spoilt, so they are kept until the
    // rollback and freed then.
    std::vector<std::pair<int, QSqlQuery>> m_comandosFalhos;
    // What the open transaction deleted from tables of the references.
    std::unique_ptr<TnExclusoesPendentes> m_exclusoes;
    // Rows deleted by the last DELETE Executar ran in a transaction of its
    // own (-1: none), read before the commit changed the count.
    int m_linhasExclusao = -1;
    TnSelecao m_selecao;
    int m_usuario = 1;
    QString m_nomeUsuario = QStringLiteral("ADMIN");
};

// The connection current for the calling thread (TnDMConexao::Atual()).
NFW_EXPORT TnDMConexao& nDMConexao();

// Makes a connection current for the calling thread while alive; the one
// current before comes back when it ends. Scopes nest.
class NFW_EXPORT TnConexaoAtual {
public:
    explicit TnConexaoAtual(TnDMConexao& conexao);
    ~TnConexaoAtual();
    TnConexaoAtual(const TnConexaoAtual&) = delete;
    TnConexaoAtual& operator=(const TnConexaoAtual&) = delete;
private:
    TnDMConexao* m_anterior;
};

// A statement prepared once and run again with new values while the
// connection current for the thread is the one it was prepared on, in the
// same open (TnDMConexao::Abertura): on another connection, after a close
// or a new open, or for another text, it is prepared anew. Runs as
// Executar does (forward-only, NUMERIC exact, its "?" bound by name, a
// failure raising EnDatabaseError and spoiling the level, the table
// written recorded); a DELETE, which Executar follows through the
// references, is refused. A query read from it is finished by the caller
// before the next run.
class NFW_EXPORT TnComandoGuardado {
public:
    TnComandoGuardado() = default;
    TnComandoGuardado(const TnComandoGuardado&) = delete;
    TnComandoGuardado& operator=(const TnComandoGuardado&) = delete;
    QSqlQuery& Executar(const QString& sql, const QVariantList& valores = {});
    // Only prepared (or the kept one), for a caller that binds its values
    // by name and runs it itself.
    QSqlQuery& Preparar(const QString& sql);
private:
    friend class TnDMConexao;
    QSqlQuery& preparar(TnDMConexao& con, const QString& sql);
    QSqlQuery& executar(TnDMConexao& con, const QString& sql, const QVariantList& valores);
    QSqlQuery& executar(TnDMConexao& con, const QString& sql, const QVariantMap& valores);
    friend class TnLeituraGuardada;
    // The kept query is being read (run in this open, rows not finished).
    bool emLeitura(const TnDMConexao& con) const;
    QString m_sql;
    quint64 m_abertura = 0;
    QStringList m_nomes;
    std::optional<QSqlQuery> m_q;
    // Read on the engine's handle by a TnLeituraGuardada still alive (the
    // reader keeps the flag when the kept statement is dropped before it).
    std::shared_ptr<bool> m_lendo;
    // The names of the result's columns, found once per prepare.
    QStringList m_colunas;
};

// Commits on Commit(), rolls back when destroyed without it. Works on the
// connection current when it was created.
class NFW_EXPORT TnTransacaoScope {
public:
    TnTransacaoScope() : m_con(nDMConexao()) { m_con.StartTransaction(); }
    ~TnTransacaoScope() { if (!m_done) { try { m_con.RollBack(); } catch (...) {} } }
    void Commit() { m_con.Commit(); m_done = true; }
    TnTransacaoScope(const TnTransacaoScope&) = delete;
    TnTransacaoScope& operator=(const TnTransacaoScope&) = delete;
private:
    TnDMConexao& m_con;
    bool m_done = false;
};

// Holds the notifications of the tables written for the lifetime of the
// object (a dataset's apply: its observers hear of the commit once its rows
// are marked as written).
class NFW_EXPORT TnAdiarNotificacoes {
public:
    TnAdiarNotificacoes() { nDMConexao().AdiarNotificacoes(); }
    ~TnAdiarNotificacoes() { nDMConexao().LiberarNotificacoes(); }
    TnAdiarNotificacoes(const TnAdiarNotificacoes&) = delete;
    TnAdiarNotificacoes& operator=(const TnAdiarNotificacoes&) = delete;
};
