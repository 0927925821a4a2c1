#pragma once
// Connection to the database (SQLite file or PostgreSQL server), nested
// transactions, the current selection and the logged-in user.
#include "core/nGlobal.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QList>
#include <QStringList>
#include <QDate>

enum class TnTipoBanco { SQLite = 0, PostgreSQL = 1 };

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

class NFW_EXPORT TnDMConexao {
public:
    static TnDMConexao& Instance();

    // Opens a connection. `url` empty: TARVO_DATABASE, then the setting
    // "database/url", then the SQLite file in the user's data folder.
    // Accepted forms: "sqlite:/path/file.db", "sqlite::memory:", a plain file
    // path, "postgresql://user:password@host:port/dbname". Once the new
    // connection is open the previous one is closed (its open transaction
    // rolled back); when it cannot be opened EnDatabaseError is raised (its
    // text never holds the password) and the previous connection stays.
    void Conectar(const QString& url = QString());
    // Applies the schema files of the loaded libraries
    // (":/schema/<library>/NNN_name.sql", or a folder `pasta` of the same
    // layout) that are not yet applied (see nSchema.h); returns them, as
    // "library/file", in the order applied.
    QStringList AtualizarSchema();
    QStringList AtualizarSchema(const QString& pasta);
    void Desconectar();
    bool Conectado() const;
    // The url of the open connection, without its password.
    QString Url() const { return m_url; }
    static QString UrlPadrao();

    QSqlDatabase Database() const;
    TnTipoBanco TipoBanco() const { return m_tipo; }
    // 0 SQLite, 1 PostgreSQL.
    int PegarTipoCon() const { return int(m_tipo); }

    // Nested transactions: the outermost StartTransaction begins the database
    // transaction, inner ones open savepoints. RollBack of an inner level
    // undoes only that level's work.
    void StartTransaction();
    void Commit();
    void RollBack();
    bool InTransaction() const { return m_depth > 0; }
    int TransactionDepth() const { return m_depth; }

    // Runs a statement with positional (?) or named (:name) values; raises
    // EnDatabaseError with the driver's text and the SQL on failure. Queries
    // are forward-only; NUMERIC values arrive exact (text on PostgreSQL).
    // Map keys are given with or without the leading ':'.
    QSqlQuery Executar(const QString& sql, const QVariantList& valores = {});
    QSqlQuery Executar(const QString& sql, const QVariantMap& valores);
    // Statement; rows changed.
    int ExecuteDirect(const QString& sql, const QVariantList& valores = {});

    TnSelecao& Selecao() { return m_selecao; }
    int CodigoUsuario() const { return m_usuario; }
    QString NomeUsuario() const { return m_nomeUsuario; }
    void SetUsuario(int codigo, const QString& nome) { m_usuario = codigo; m_nomeUsuario = nome; }

    // Converts a value for binding: Decimal as exact text, bool as 1/0,
    // everything else unchanged.
    static QVariant ParaBind(const QVariant& v);

private:
    TnDMConexao() = default;
    QString m_connName;
    QString m_url;
    TnTipoBanco m_tipo = TnTipoBanco::SQLite;
    int m_depth = 0;
    TnSelecao m_selecao;
    int m_usuario = 1;
    QString m_nomeUsuario = QStringLiteral("ADMIN");
};

inline TnDMConexao& nDMConexao() { return TnDMConexao::Instance(); }

// Commits on Commit(), rolls back when destroyed without it.
class NFW_EXPORT TnTransacaoScope {
public:
    TnTransacaoScope() { nDMConexao().StartTransaction(); }
    ~TnTransacaoScope() { if (!m_done) { try { nDMConexao().RollBack(); } catch (...) {} } }
    void Commit() { nDMConexao().Commit(); m_done = true; }
    TnTransacaoScope(const TnTransacaoScope&) = delete;
    TnTransacaoScope& operator=(const TnTransacaoScope&) = delete;
private:
    bool m_done = false;
};
