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

TnDMConexao& TnDMConexao::Instance()
{
    static TnDMConexao instancia;
    return instancia;
}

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

    static int s_seq = 0;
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
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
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
        if (!db.transaction()) falhaSql(db.lastError(), QStringLiteral("BEGIN"));
    } else {
        Executar(QStringLiteral("SAVEPOINT nsp_%1").arg(m_depth));
    }
    niveisTabelas().append(TnTabelasAlteradas());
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
    auto& niveis = niveisTabelas();
    const TnTabelasAlteradas nivel = niveis.takeLast();
    --m_depth;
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
    --m_depth; // the level ends whatever the outcome
    if (nivel == 1) {
        QSqlDatabase db = Database();
        if (!db.rollback()) falhaSql(db.lastError(), QStringLiteral("ROLLBACK"));
    } else {
        Executar(QStringLiteral("ROLLBACK TO SAVEPOINT nsp_%1").arg(nivel - 1));
        Executar(QStringLiteral("RELEASE SAVEPOINT nsp_%1").arg(nivel - 1));
    }
}

// ------------------------------------------------------------ tables written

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

TnTabelasAlteradas TnDMConexao::TabelasAlteradasPendentes() const
{
    TnTabelasAlteradas r;
    for (qsizetype i = 0; i < m_tabelasNivel.size() && i < m_depth; ++i) r.Juntar(m_tabelasNivel[i]);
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
    // The last dotted part, outside quotes.
    const QString t = tabela.trimmed();
    qsizetype inicio = 0;
    bool aspas = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'"') aspas = !aspas;
        else if (t[i] == u'.' && !aspas) inicio = i + 1;
    }
    QString nome = t.mid(inicio);
    nome.remove(u'"');
    return nome.trimmed().toUpper();
}

namespace {

// Words, quoted names and symbols of a statement, with blanks, comments and
// string literals left out.
class LexicoSql {
public:
    explicit LexicoSql(const QString& s) : m_s(s) {}
    // The next token: a name with its dotted and quoted parts ("public.\"T\""),
    // one symbol character, or empty at the end.
    QString Proximo()
    {
        pularBrancos();
        if (m_i >= m_s.size()) return QString();
        const QChar c = m_s[m_i];
        if (c == u'\'') {
            for (++m_i; m_i < m_s.size(); ++m_i) {
                if (m_s[m_i] == u'\'') {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'') { ++m_i; continue; }
                    ++m_i;
                    break;
                }
            }
            return QStringLiteral("'");
        }
        if (!ehNome(c) && c != u'"') {
            ++m_i;
            return QString(c);
        }
        const qsizetype inicio = m_i;
        for (;;) {
            if (m_i < m_s.size() && m_s[m_i] == u'"') {
                for (++m_i; m_i < m_s.size(); ++m_i) {
                    if (m_s[m_i] == u'"') {
                        if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'"') { ++m_i; continue; }
                        ++m_i;
                        break;
                    }
                }
            } else {
                while (m_i < m_s.size() && ehNome(m_s[m_i])) ++m_i;
            }
            if (m_i < m_s.size() && m_s[m_i] == u'.') { ++m_i; continue; }
            break;
        }
        return m_s.mid(inicio, m_i - inicio);
    }
    // The next token when it is the word `w` (consumed); false otherwise.
    bool Se(QLatin1String w)
    {
        const qsizetype i = m_i;
        if (Proximo().compare(w, Qt::CaseInsensitive) == 0) return true;
        m_i = i;
        return false;
    }
private:
    static bool ehNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
    void pularBrancos()
    {
        while (m_i < m_s.size()) {
            if (m_s[m_i].isSpace()) { ++m_i; continue; }
            if (m_s[m_i] == u'-' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'-') {
                while (m_i < m_s.size() && m_s[m_i] != u'\n') ++m_i;
                continue;
            }
            if (m_s[m_i] == u'/' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'*') {
                const qsizetype fim = m_s.indexOf(QStringLiteral("*/"), m_i + 2);
                m_i = fim < 0 ? m_s.size() : fim + 2;
                continue;
            }
            break;
        }
    }
    const QString& m_s;
    qsizetype m_i = 0;
};

} // namespace

QString TnDMConexao::TabelaEscrita(const QString& sql)
{
    LexicoSql lex(sql);
    QString verbo = lex.Proximo();
    if (verbo.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0) {
        // The statement after the common table expressions.
        int prof = 0;
        for (verbo = lex.Proximo(); !verbo.isEmpty(); verbo = lex.Proximo()) {
            if (verbo == u"(") ++prof;
            else if (verbo == u")") --prof;
            else if (prof == 0 && (verbo.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0
                                   || verbo.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0
                                   || verbo.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0
                                   || verbo.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0))
                break;
        }
    }
    auto eh = [&](const char* w) { return verbo.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (eh("INSERT") || eh("REPLACE")) {
        if (lex.Se(QLatin1String("OR"))) lex.Proximo(); // INSERT OR REPLACE/IGNORE ...
        if (!lex.Se(QLatin1String("INTO"))) return QString();
    } else if (eh("UPDATE")) {
        if (lex.Se(QLatin1String("OR"))) lex.Proximo();
        lex.Se(QLatin1String("ONLY"));
    } else if (eh("DELETE")) {
        if (!lex.Se(QLatin1String("FROM"))) return QString();
        lex.Se(QLatin1String("ONLY"));
    } else {
        return QString();
    }
    const QString tabela = lex.Proximo();
    if (tabela.isEmpty() || (!tabela[0].isLetterOrNumber() && tabela[0] != u'_' && tabela[0] != u'"')) return QString();
    return NormalizarTabela(tabela);
}

// ---------------------------------------------------------------- statements

bool TnDMConexao::GuardaExatoSQLite(const Decimal& v)
{
    // Bound as text, a whole value becomes an INTEGER and any other a REAL,
    // which keeps 15 significant digits.
    const int inteiros = v.integerDigits();
    if (inteiros == 0) return true; // below 1: at most Decimal::Scale digits
    const bool inteiro = v.trunc(0) == v;
    if (inteiro) return inteiros <= 18 || v.significantDigits() <= 15;
    // A fraction after the integer digits: 15 - inteiros decimals at most.
    return inteiros < 15 && v.trunc(15 - inteiros) == v;
}

bool TnDMConexao::GuardaExato(const Decimal& v) const
{
    return m_tipo != TnTipoBanco::SQLite || GuardaExatoSQLite(v);
}

QVariant TnDMConexao::ParaBind(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal& d = *static_cast<const Decimal*>(v.constData());
        if (!Instance().GuardaExato(d))
            throw EnDatabaseError(QStringLiteral("O valor %1 não pode ser gravado exatamente neste banco de dados, "
                                                 "que guarda até 15 dígitos significativos.")
                                      .arg(d.toStringBR(-1)));
        return d.toString();
    }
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

// Records the table an INSERT, UPDATE or DELETE changed (a statement that
// changed no row changed nothing).
void registrarEscrita(TnDMConexao& con, const QSqlQuery& q, const QString& sql)
{
    const QString tabela = TnDMConexao::TabelaEscrita(sql);
    if (!tabela.isEmpty() && q.numRowsAffected() != 0) con.RegistrarTabelaAlterada(tabela);
}
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        // Without values the text goes as it is (DDL cannot be prepared on
        // every engine).
        if (!q.exec(sql)) falhaSql(q.lastError(), sql);
    } else {
        if (!q.prepare(sql)) falhaSql(q.lastError(), sql);
        for (const QVariant& v : valores) q.addBindValue(ParaBind(v));
        if (!q.exec()) falhaSql(q.lastError(), sql);
    }
    registrarEscrita(*this, q, sql);
    return q;
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        if (!q.exec(sql)) falhaSql(q.lastError(), sql);
        registrarEscrita(*this, q, sql);
        return q;
    }
    if (!q.prepare(sql)) falhaSql(q.lastError(), sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QString nome = it.key().startsWith(u':') ? it.key() : QStringLiteral(":") + it.key();
        q.bindValue(nome, ParaBind(it.value()));
    }
    if (!q.exec()) falhaSql(q.lastError(), sql);
    registrarEscrita(*this, q, sql);
    return q;
}

int TnDMConexao::ExecuteDirect(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = Executar(sql, valores);
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}
