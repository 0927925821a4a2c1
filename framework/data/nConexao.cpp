#include "data/nConexao.h"
#include "data/nSchema.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QUrl>
#include <atomic>

// ---------------------------------------------------------------- selection

QString TnParamSelecao::AsString() const
{
    if (Valor.isNull() || !Valor.isValid()) return QString();
    if (Valor.typeId() == QMetaType::QDate) return Valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return Valor.toString();
}

int TnParamSelecao::AsInteger() const
{
    if (IsNull()) return 0;
    bool ok = false;
    const int v = Valor.toInt(&ok);
    if (ok) return v;
    return Valor.toString().trimmed().toInt();
}

QDate TnParamSelecao::AsDate() const
{
    if (IsNull()) return QDate();
    if (Valor.typeId() == QMetaType::QDate) return Valor.toDate();
    if (Valor.typeId() == QMetaType::QDateTime) return Valor.toDateTime().date();
    const QString t = Valor.toString().trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

TnParamSelecao* TnSelecao::FindParam(const QString& nome)
{
    for (auto& p : m_params)
        if (p.Nome.compare(nome, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

TnParamSelecao& TnSelecao::ParamByName(const QString& nome)
{
    if (auto* p = FindParam(nome)) return *p;
    throw EnParamNaoEncontrado(nome);
}

TnParamSelecao& TnSelecao::CriarParam(const QString& nome)
{
    if (auto* p = FindParam(nome)) return *p;
    m_params.append(TnParamSelecao{nome, QVariant()});
    return m_params.last();
}

void TnSelecao::SetParam(const QString& nome, const QVariant& valor)
{
    CriarParam(nome).Valor = valor;
}

void TnSelecao::Remover(const QString& nome)
{
    for (int i = 0; i < m_params.size(); ++i)
        if (m_params[i].Nome.compare(nome, Qt::CaseInsensitive) == 0) { m_params.removeAt(i); return; }
}

// --------------------------------------------------------------- connection

namespace {

// The url as shown in messages: never the password.
QString semSenha(const QString& url)
{
    if (!url.contains(QStringLiteral("://"))) return url;
    const QUrl u(url);
    if (!u.isValid()) return QStringLiteral("(url inválida)");
    return u.toString(QUrl::RemovePassword);
}

QString textoErro(const QSqlError& e)
{
    QString t = e.text().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    return t;
}

[[noreturn]] void falhaSql(const QSqlError& e, const QString& sql)
{
    throw EnDatabaseError(QStringLiteral("Erro no banco de dados: %1\nSQL: %2").arg(textoErro(e), sql));
}

} // namespace

namespace {
// The connection current for each thread; null: the main one.
thread_local TnDMConexao* t_atual = nullptr;
}

TnDMConexao& TnDMConexao::Instance()
{
    static TnDMConexao* const instancia = [] {
        static TnDMConexao c;
        c.m_principal = true;
        return &c;
    }();
    return *instancia;
}

TnDMConexao& TnDMConexao::Atual()
{
    return t_atual ? *t_atual : Instance();
}

TnDMConexao& nDMConexao() { return TnDMConexao::Atual(); }

TnDMConexao::TnDMConexao() = default;

TnDMConexao::~TnDMConexao()
{
    // The main connection lives until the end of the process, when Qt's
    // connection list may already be gone.
    if (m_principal) return;
    try { Desconectar(); } catch (...) {}
}

TnConexaoAtual::TnConexaoAtual(TnDMConexao& conexao) : m_anterior(t_atual) { t_atual = &conexao; }
TnConexaoAtual::~TnConexaoAtual() { t_atual = m_anterior; }

QString TnDMConexao::UrlPadrao()
{
    const QString env = qEnvironmentVariable("TARVO_DATABASE").trimmed();
    if (!env.isEmpty()) return env;
    const QString cfg = QSettings().value(QStringLiteral("database/url")).toString().trimmed();
    if (!cfg.isEmpty()) return cfg;
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (pasta.isEmpty()) pasta = QDir::homePath() + QStringLiteral("/.tarvo");
    QDir().mkpath(pasta);
    return QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("tarvo.db"));
}

void TnDMConexao::Conectar(const QString& urlInformada)
{
    const QString url = urlInformada.trimmed().isEmpty() ? UrlPadrao() : urlInformada.trimmed();
    // The new connection is opened first: when it fails the current one stays.

    static std::atomic<int> s_seq{0};
    const QString nome = QStringLiteral("tarvo_conexao_%1").arg(++s_seq);

    TnTipoBanco tipo;
    bool arquivo = false;
    {
        QSqlDatabase db;
        if (url.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
            || url.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive)) {
            tipo = TnTipoBanco::PostgreSQL;
            const QUrl u(url);
            if (!u.isValid() || u.host().isEmpty())
                throw EnDatabaseError(QStringLiteral("Endereço do banco de dados inválido: %1").arg(semSenha(url)));
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            db.setHostName(u.host());
            db.setPort(u.port(5432));
            db.setUserName(u.userName(QUrl::FullyDecoded));
            db.setPassword(u.password(QUrl::FullyDecoded));
            QString base = u.path(QUrl::FullyDecoded);
            if (base.startsWith(u'/')) base.remove(0, 1);
            db.setDatabaseName(base);
        } else {
            tipo = TnTipoBanco::SQLite;
            QString caminho = url;
            if (caminho.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) {
                caminho = caminho.mid(7);
                if (caminho.startsWith(QStringLiteral("//"))) caminho.remove(0, 2);
            }
            if (caminho.isEmpty())
                throw EnDatabaseError(QStringLiteral("Endereço do banco de dados inválido: %1").arg(url));
            arquivo = caminho != QStringLiteral(":memory:");
            if (arquivo) {
                const QFileInfo fi(caminho);
                QDir().mkpath(fi.absolutePath());
            }
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(caminho);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        }
        if (!db.open()) {
            const QString erro = textoErro(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nome);
            throw EnDatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2")
                                      .arg(semSenha(url), erro));
        }
    }
    {
        QString erro;
        {
            QSqlQuery q(QSqlDatabase::database(nome, false));
            if (tipo == TnTipoBanco::SQLite) {
                if (!q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"))
                    || (arquivo && !q.exec(QStringLiteral("PRAGMA journal_mode = WAL"))))
                    erro = textoErro(q.lastError());
            } else if (!q.exec(QStringLiteral("SET client_min_messages = warning"))) {
                // the server's notices ("... does not exist, skipping") are not for the user
                erro = textoErro(q.lastError());
            }
        }
        if (!erro.isEmpty()) {
            QSqlDatabase::database(nome, false).close();
            QSqlDatabase::removeDatabase(nome);
            throw EnDatabaseError(QStringLiteral("Não foi possível configurar o banco de dados %1: %2")
                                      .arg(semSenha(url), erro));
        }
    }
    Desconectar();
    m_connName = nome;
    m_url = semSenha(url);
    m_tipo = tipo;
    m_depth = 0;
}

void TnDMConexao::Desconectar()
{
    if (m_connName.isEmpty()) return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connName, false);
        if (db.isOpen()) {
            if (m_depth > 0) db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connName);
    m_connName.clear();
    m_url.clear();
    m_depth = 0;
}

bool TnDMConexao::Conectado() const
{
    return !m_connName.isEmpty() && QSqlDatabase::database(m_connName, false).isOpen();
}

QSqlDatabase TnDMConexao::Database() const
{
    if (m_connName.isEmpty())
        throw EnDatabaseError(QStringLiteral("Não há conexão com o banco de dados"));
    return QSqlDatabase::database(m_connName, false);
}

QStringList TnDMConexao::AtualizarSchema()
{
    return TnSchema::Aplicar(*this, QStringLiteral(":/schema"), false);
}

QStringList TnDMConexao::AtualizarSchema(const QString& pasta)
{
    return TnSchema::Aplicar(*this, pasta, true);
}

// ------------------------------------------------------------- transactions

void TnDMConexao::StartTransaction()
{
    QSqlDatabase db = Database();
    if (m_depth == 0) {
        if (m_tipo == TnTipoBanco::SQLite) {
            // The write lock from the start (see the header); the driver's
            // commit and rollback end it as any other transaction.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) falhaSql(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"));
        } else if (!db.transaction()) {
            falhaSql(db.lastError(), QStringLiteral("BEGIN"));
        }
    } else {
        Executar(QStringLiteral("SAVEPOINT nsp_%1").arg(m_depth));
    }
    ++m_depth;
}

void TnDMConexao::Commit()
{
    if (m_depth == 0)
        throw EnException(QStringLiteral("Não há transação aberta para confirmar"));
    if (m_depth == 1) {
        QSqlDatabase db = Database();
        // On failure the level stays open so that the caller's RollBack ends it.
        if (!db.commit()) falhaSql(db.lastError(), QStringLiteral("COMMIT"));
    } else {
        Executar(QStringLiteral("RELEASE SAVEPOINT nsp_%1").arg(m_depth - 1));
    }
    --m_depth;
}

void TnDMConexao::RollBack()
{
    if (m_depth == 0)
        throw EnException(QStringLiteral("Não há transação aberta para desfazer"));
    const int nivel = m_depth;
    --m_depth; // the level ends whatever the outcome
    if (nivel == 1) {
        QSqlDatabase db = Database();
        if (!db.rollback()) falhaSql(db.lastError(), QStringLiteral("ROLLBACK"));
    } else {
        Executar(QStringLiteral("ROLLBACK TO SAVEPOINT nsp_%1").arg(nivel - 1));
        Executar(QStringLiteral("RELEASE SAVEPOINT nsp_%1").arg(nivel - 1));
    }
}

// ---------------------------------------------------------------- statements

QVariant TnDMConexao::ParaBind(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::Bool) return QVariant(v.toBool() ? 1 : 0); // flags are SMALLINT/CHAR columns
    return v;
}

namespace {
QSqlQuery novaQuery(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        // Without values the text goes as it is (DDL cannot be prepared on
        // every engine).
        if (!q.exec(sql)) falhaSql(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql)) falhaSql(q.lastError(), sql);
    for (const QVariant& v : valores) q.addBindValue(ParaBind(v));
    if (!q.exec()) falhaSql(q.lastError(), sql);
    return q;
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        if (!q.exec(sql)) falhaSql(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql)) falhaSql(q.lastError(), sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QString nome = it.key().startsWith(u':') ? it.key() : QStringLiteral(":") + it.key();
        q.bindValue(nome, ParaBind(it.value()));
    }
    if (!q.exec()) falhaSql(q.lastError(), sql);
    return q;
}

int TnDMConexao::ExecuteDirect(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = Executar(sql, valores);
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}
