// The connection: the user's selection, opening and closing a connection
// (the address from the environment, the settings or the data folder),
// running statements with bound values, and the database's refusals read
// for the user. The address, the transactions and the notices of tables
// written have units of their own (nEnderecoBanco, nTransacao,
// nTabelasAlteradas).
#include "data/nConexao.h"
#include "data/nDataSetInterno.h"
#include "data/nErroBanco.h"
#include "data/nSchema.h"
#include "data/nFuncoesSQLite.h"
#include "data/nReferencias.h"
#include "data/nSQLTexto.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QStandardPaths>
#include <algorithm>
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

QString textoErro(const QSqlError& e)
{
    QString t = e.text().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    return t;
}

// Why a connection failed, for the user: the drivers' texts (English) are
// read here and kept for the log only.
QString motivoFalhaConexao(const QString& driver, const TnEnderecoBanco& end)
{
    const QString t = driver.toLower();
    auto tem = [&t](const char* trecho) { return t.contains(QLatin1String(trecho)); };
    if (tem("does not support ssl") || tem("ssl is not enabled") || tem("ssl off"))
        return QStringLiteral("o servidor não aceita conexões cifradas (TLS), exigidas pela opção sslmode do endereço");
    if (tem("certificate") || tem("ssl"))
        return QStringLiteral("a conexão cifrada (TLS) com o servidor não pôde ser estabelecida; verifique o certificado "
                              "e as opções ssl do endereço");
    if (tem("password authentication failed") || tem("no password supplied") || tem("authentication failed")
        || tem("password is required"))
        return QStringLiteral("o servidor recusou o usuário \"%1\" ou a sua senha").arg(end.Usuario);
    if (tem("role") && tem("does not exist"))
        return QStringLiteral("o usuário \"%1\" não existe no servidor").arg(end.Usuario);
    if (tem("database") && tem("does not exist"))
        return QStringLiteral("o banco de dados \"%1\" não existe no servidor").arg(end.Banco);
    if (tem("no pg_hba.conf entry") || tem("permission denied"))
        return QStringLiteral("o servidor não permite esta conexão (usuário, banco ou endereço de origem)");
    if (tem("too many") && tem("connection"))
        return QStringLiteral("o servidor está com o número máximo de conexões");
    if (tem("starting up") || tem("shutting down") || tem("recovery mode"))
        return QStringLiteral("o servidor está iniciando ou sendo desligado; tente novamente em instantes");
    if (tem("could not translate host name") || tem("name or service not known") || tem("unknown host"))
        return QStringLiteral("o servidor \"%1\" não foi encontrado").arg(end.Servidor);
    if (tem("connection refused") || tem("could not connect") || tem("timeout") || tem("timed out")
        || tem("no route to host") || tem("network is unreachable") || tem("connection to server"))
        return QStringLiteral("o servidor não respondeu; verifique o endereço, a porta e se o servidor está no ar");
    if (tem("unable to open database file") || tem("readonly") || tem("read-only") || tem("disk i/o"))
        return QStringLiteral("o arquivo não pôde ser aberto; verifique a pasta e as permissões");
    if (tem("not a database") || tem("malformed") || tem("encrypted"))
        return QStringLiteral("o arquivo não é um banco de dados do programa ou está danificado");
    if (tem("locked") || tem("busy"))
        return QStringLiteral("o banco de dados está ocupado por outro programa; tente novamente");
    return QStringLiteral("o banco de dados recusou a conexão");
}

} // namespace

TnDMConexao& TnDMConexao::Instance()
{
    static TnDMConexao* const instancia = [] {
        static TnDMConexao c;
        c.m_principal = true;
        return &c;
    }();
    return *instancia;
}

namespace {

const QString kArquivoPadrao = QStringLiteral("tarvo.db");

// Moves an SQLite file with its journal files (a write-ahead log left by a
// crash holds committed work); nothing moves when a file of the target
// exists. The journals go first: once the main file shows at the target,
// anyone opening it finds its log beside it (an opener that found the main
// file alone would start a log of its own there, and the old one, with its
// committed work, could no longer follow). A failure puts back what moved.
bool moverBanco(const QString& de, const QString& para)
{
    const QStringList sufixos{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"), QString()};
    if (!QFileInfo::exists(de)) return false;
    for (const QString& s : sufixos)
        if (QFileInfo::exists(para + s)) return false;
    QStringList movidos;
    for (const QString& s : sufixos) {
        if (!QFileInfo::exists(de + s)) continue;
        if (!QFile::rename(de + s, para + s)) {
            for (const QString& m : movidos) QFile::rename(para + m, de + m);
            return false;
        }
        movidos << s;
    }
    return true;
}

} // namespace

QString TnDMConexao::PastaDados()
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (pasta.isEmpty()) return QString();
    // With an organisation name Qt adds the application as one more level
    // (~/.local/share/Tarvo/Tarvo); the data stays in the organisation's
    // folder, where it was before the program named its organisation.
    if (!QCoreApplication::organizationName().isEmpty()) pasta = QFileInfo(pasta).path();
    return QDir::cleanPath(pasta);
}

TnDMConexao::TnDMConexao() = default;

TnDMConexao::~TnDMConexao()
{
    // The main connection lives until the end of the process, when Qt's
    // connection list may already be gone.
    if (m_principal) {
        // Nor are its kept statements freed then: they stay held, still
        // reachable, until the process is gone.
        if (!m_guardados.empty()) {
            static auto* const guardadosAoFim = new std::unordered_map<QString, std::unique_ptr<TnComandoGuardado>>();
            for (auto& par : m_guardados) guardadosAoFim->emplace(par.first, std::move(par.second));
            m_guardadosPorDados.clear();
            m_guardados.clear();
        }
        if (!m_gravacoes.empty()) {
            static auto* const gravacoesAoFim = new std::unordered_map<QString, std::shared_ptr<QSqlQuery>>();
            for (auto& par : m_gravacoes) gravacoesAoFim->emplace(par.first, std::move(par.second));
            m_gravacoes.clear();
        }
        return;
    }
    try { Desconectar(); } catch (...) {}
}

QString TnDMConexao::UrlPadrao()
{
    const QString env = qEnvironmentVariable("TARVO_DATABASE").trimmed();
    if (!env.isEmpty()) return env;
    const QString cfg = QSettings().value(QStringLiteral("database/url")).toString().trimmed();
    if (!cfg.isEmpty()) return cfg;
    QString pasta = PastaDados();
    if (pasta.isEmpty()) pasta = QDir::homePath() + QStringLiteral("/.local/share/Tarvo");
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(kArquivoPadrao);
    if (!QFileInfo::exists(arquivo)) {
        // Where earlier versions kept the file: ~/.tarvo (when the system gave
        // no data folder) and Qt's application folder under the organisation.
        const QStringList antigos{
            QDir(QDir::homePath()).filePath(QStringLiteral(".tarvo/") + kArquivoPadrao),
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(kArquivoPadrao)};
        for (const QString& antigo : antigos)
            if (QDir::cleanPath(antigo) != QDir::cleanPath(arquivo) && QFileInfo(antigo).isFile()
                && moverBanco(antigo, arquivo))
                break;
    }
    return QStringLiteral("sqlite:") + arquivo;
}

void TnDMConexao::Conectar(const QString& urlInformada)
{
    const QString url = urlInformada.trimmed().isEmpty() ? UrlPadrao() : urlInformada.trimmed();
    // Checked before anything is created; the new connection is opened
    // first: when it fails the current one stays.
    const TnEnderecoBanco end = InterpretarEndereco(url);

    // Also the number of this open (Abertura): no two opens share one.
    static std::atomic<quint64> s_seq{0};
    const quint64 abertura = ++s_seq;
    const QString nome = QStringLiteral("tarvo_conexao_%1").arg(abertura);

    const TnTipoBanco tipo = end.Tipo;
    const bool arquivo = tipo == TnTipoBanco::SQLite && end.Arquivo != u":memory:";
    {
        QSqlDatabase db;
        if (tipo == TnTipoBanco::PostgreSQL) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            db.setHostName(end.Servidor);
            db.setPort(end.Porta);
            db.setUserName(end.Usuario);
            // An empty password is not passed: libpq then reads PGPASSWORD or
            // the password file.
            if (!end.Senha.isEmpty()) db.setPassword(end.Senha);
            db.setDatabaseName(end.Banco);
            db.setConnectOptions(end.OpcoesDriver());
        } else {
            if (arquivo) QDir().mkpath(QFileInfo(end.Arquivo).absolutePath());
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(end.Arquivo);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        }
        if (!db.open()) {
            QString erro = textoErro(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nome);
            if (end.Senha.size() >= 3) erro.replace(end.Senha, QStringLiteral("****"));
            throw EnDatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2.")
                                      .arg(end.SemSenha, motivoFalhaConexao(erro, end)),
                                  erro);
        }
        if (tipo == TnTipoBanco::SQLite) {
            try {
                RegistrarFuncoesSQLite(db);
            } catch (...) {
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(nome);
                throw;
            }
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
            } else {
                // A desktop that falls silent (a power cut, its network gone)
                // is noticed by the server within two minutes, which then ends
                // the session and gives back its locks. Left as the server has
                // them where it cannot probe.
                q.exec(QStringLiteral("select set_config('tcp_keepalives_idle', '60', false), "
                                      "set_config('tcp_keepalives_interval', '10', false), "
                                      "set_config('tcp_keepalives_count', '6', false)"));
                // Probes go only over a silent connection: one that dies
                // while the server is sending it an answer (data it never
                // acknowledges) is given up after a minute of it, instead
                // of the system's retransmissions of a quarter of an hour.
                // A server before version 12 has no such setting.
                q.exec(QStringLiteral("select set_config('tcp_user_timeout', '60000', false)"));
            }
        }
        if (!erro.isEmpty()) {
            QSqlDatabase::database(nome, false).close();
            QSqlDatabase::removeDatabase(nome);
            throw EnDatabaseError(QStringLiteral("Não foi possível configurar o banco de dados %1: %2.")
                                      .arg(end.SemSenha, motivoFalhaConexao(erro, end)),
                                  erro);
        }
    }
    Desconectar();
    m_connName = nome;
    m_abertura = abertura;
    m_url = end.SemSenha;
    m_tipo = tipo;
    m_depth = 0;
    m_nivelFalho = 0;
}

void TnDMConexao::Desconectar()
{
    if (m_connName.isEmpty()) return;
    m_nivelFalho = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connName, false);
        if (db.isOpen() && m_depth > 0) db.rollback();
        m_comandosFalhos.clear(); // freed after the rollback, before the close
        descartarGuardados();
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connName);
    m_connName.clear();
    m_abertura = 0;
    m_url.clear();
    m_depth = 0;
    m_schemaNaTransacao = false;
    m_desfazerNivel.clear();
    if (m_exclusoes) m_exclusoes->Limpar();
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
    descartarGuardados();
    const QStringList r = TnSchema::Aplicar(*this, QStringLiteral(":/schema"), false);
    descartarGuardados();
    return r;
}

QStringList TnDMConexao::AtualizarSchema(const QString& pasta)
{
    descartarGuardados();
    const QStringList r = TnSchema::Aplicar(*this, pasta, true);
    descartarGuardados();
    return r;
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
    // SQLite keeps a date as its ISO text, which the driver would make by a
    // formatted conversion per value: the same text, digit by digit.
    // A local or UTC time the same way: "yyyy-MM-ddTHH:mm:ss.zzz", 'Z' after
    // a UTC one (other kinds of time go through the driver, which adds
    // their offset).
    if (Instance().m_tipo != TnTipoBanco::SQLite) return v;
    auto escreverData = [](char16_t* t, const QDate& d) {
        const int a = d.year(), m = d.month(), dia = d.day();
        const char16_t c[10] = {char16_t(u'0' + a / 1000), char16_t(u'0' + a / 100 % 10), char16_t(u'0' + a / 10 % 10),
                                char16_t(u'0' + a % 10),   u'-',
                                char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),
                                u'-',                      char16_t(u'0' + dia / 10),
                                char16_t(u'0' + dia % 10)};
        std::copy(c, c + 10, t);
    };
    auto dataGuardavel = [](const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; };
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = *static_cast<const QDate*>(v.constData());
        if (dataGuardavel(d)) {
            char16_t t[10];
            escreverData(t, d);
            return QString(reinterpret_cast<const QChar*>(t), 10);
        }
    } else if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime& dh = *static_cast<const QDateTime*>(v.constData());
        const Qt::TimeSpec tipo = dh.timeSpec();
        if (dh.isValid() && (tipo == Qt::LocalTime || tipo == Qt::UTC) && dataGuardavel(dh.date())) {
            const QTime h = dh.time();
            const int hh = h.hour(), mm = h.minute(), ss = h.second(), ms = h.msec();
            char16_t t[24];
            escreverData(t, dh.date());
            const char16_t c[13] = {u'T', char16_t(u'0' + hh / 10), char16_t(u'0' + hh % 10), u':',
                                    char16_t(u'0' + mm / 10), char16_t(u'0' + mm % 10), u':',
                                    char16_t(u'0' + ss / 10), char16_t(u'0' + ss % 10), u'.',
                                    char16_t(u'0' + ms / 100), char16_t(u'0' + ms / 10 % 10), char16_t(u'0' + ms % 10)};
            std::copy(c, c + 13, t + 10);
            t[23] = u'Z';
            return QString(reinterpret_cast<const QChar*>(t), tipo == Qt::UTC ? 24 : 23);
        }
    }
    return v;
}

QString TnDMConexao::MarcasNomeadas(const QString& sql, QStringList& nomes)
{
    nomes.clear();
    return TnSQLTexto::TrocarParametros(sql, [&nomes](QStringView nome) {
        if (!nome.isEmpty()) return QStringLiteral(":") + nome.toString();
        nomes << QStringLiteral(":v%1").arg(nomes.size());
        return nomes.constLast();
    });
}

namespace {
QSqlQuery novaQuery(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

// A statement that changes the schema: the kept statements are prepared anew.
bool mudaSchema(const QString& sql)
{
    TnSQLTexto l(sql);
    if (l.ProximaSignificativa() != TnSQLTexto::Peca::Palavra) return false;
    return l.EhPalavra(QLatin1String("CREATE")) || l.EhPalavra(QLatin1String("ALTER")) || l.EhPalavra(QLatin1String("DROP"));
}
} // namespace

QSqlQuery TnDMConexao::executarTexto(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        // Without values the text goes as it is (DDL cannot be prepared on
        // every engine).
        if (!q.exec(sql)) FalhaComando(q, sql);
        if ((temGuardados() || m_depth > 0) && mudaSchema(sql)) schemaMudou();
    } else {
        if (!q.prepare(sql)) FalhaComando(q, sql);
        for (const QVariant& v : valores) q.addBindValue(ParaBind(v));
        if (!q.exec()) FalhaComando(q, sql);
    }
    EscritaExecutada(q, sql, &valores, nullptr);
    return q;
}

QSqlQuery TnDMConexao::executarTexto(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        if (!q.exec(sql)) FalhaComando(q, sql);
        if ((temGuardados() || m_depth > 0) && mudaSchema(sql)) schemaMudou();
        EscritaExecutada(q, sql, nullptr, &valores);
        return q;
    }
    if (!q.prepare(sql)) FalhaComando(q, sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QString nome = it.key().startsWith(u':') ? it.key() : QStringLiteral(":") + it.key();
        q.bindValue(nome, ParaBind(it.value()));
    }
    if (!q.exec()) FalhaComando(q, sql);
    EscritaExecutada(q, sql, nullptr, &valores);
    return q;
}

QSqlQuery& TnComandoGuardado::Preparar(const QString& sql)
{
    return preparar(nDMConexao(), sql);
}

QSqlQuery& TnComandoGuardado::Executar(const QString& sql, const QVariantList& valores)
{
    return executar(nDMConexao(), sql, valores);
}

QSqlQuery& TnComandoGuardado::preparar(TnDMConexao& con, const QString& sql)
{
    if (m_abertura == 0 || m_abertura != con.Abertura() || m_sql != sql) {
        m_abertura = 0;
        m_q.reset();
        m_q.emplace(novaQuery(con.Database()));
        {
            TnSQLTexto l(sql);
            if (l.ProximaSignificativa() == TnSQLTexto::Peca::Palavra && l.EhPalavra(QLatin1String("DELETE")))
                throw EnDatabaseError(QStringLiteral("Exclusão não pode ser um comando guardado."), sql);
        }
        m_colunas.clear();
        if (!m_q->prepare(TnDMConexao::MarcasNomeadas(sql, m_nomes))) con.FalhaComando(*m_q, sql);
        m_sql = sql;
        m_abertura = con.Abertura();
    }
    return *m_q;
}

QSqlQuery& TnComandoGuardado::executar(TnDMConexao& con, const QString& sql, const QVariantList& valores)
{
    preparar(con, sql);
    if (valores.size() != m_nomes.size()) throw EnDatabaseError(QStringLiteral("Valores não casam com o comando."), sql);
    for (int i = 0; i < valores.size(); ++i) m_q->bindValue(m_nomes[i], TnDMConexao::ParaBind(valores[i]));
    if (!m_q->exec()) {
        // The failed statement stays with the level; the next run prepares anew.
        m_abertura = 0;
        con.FalhaComando(*m_q, sql);
    }
    con.EscritaExecutada(*m_q, sql, &valores, nullptr);
    return *m_q;
}

QSqlQuery& TnComandoGuardado::executar(TnDMConexao& con, const QString& sql, const QVariantMap& valores)
{
    preparar(con, sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        m_q->bindValue(it.key().startsWith(u':') ? it.key() : QStringLiteral(":") + it.key(), TnDMConexao::ParaBind(it.value()));
    if (!m_q->exec()) {
        m_abertura = 0;
        con.FalhaComando(*m_q, sql);
    }
    con.EscritaExecutada(*m_q, sql, nullptr, &valores);
    return *m_q;
}

bool TnComandoGuardado::emLeitura(const TnDMConexao& con) const
{
    if (m_lendo && *m_lendo) return true;
    return m_abertura != 0 && m_abertura == con.Abertura() && m_q->isActive() && m_q->isSelect();
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantList& valores)
{
    return executarSeguindoExclusao(sql, [&](const QString& s) { return executarTexto(s, valores); });
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantMap& valores)
{
    return executarSeguindoExclusao(sql, [&](const QString& s) { return executarTexto(s, valores); });
}

TnComandoGuardado* TnDMConexao::guardado(const QString& sql)
{
    const auto porDados = m_guardadosPorDados.find(sql.constData());
    if (porDados != m_guardadosPorDados.end() && porDados->second.first == sql.size()) {
        TnComandoGuardado* g = porDados->second.second;
        return g->emLeitura(*this) ? nullptr : g; // still being read by a caller further up
    }
    auto it = m_guardados.find(sql);
    if (it == m_guardados.end()) {
        {
            TnSQLTexto l(sql);
            if (l.ProximaSignificativa() == TnSQLTexto::Peca::Palavra && l.EhPalavra(QLatin1String("DELETE")))
                return nullptr;
        }
        // A bound on the texts kept: those made from varying lists start
        // the set again.
        constexpr size_t kMaximoGuardados = 512;
        if (m_guardados.size() >= kMaximoGuardados) descartarGuardados();
        it = m_guardados.emplace(sql, std::make_unique<TnComandoGuardado>()).first;
        m_guardadosPorDados[it->first.constData()] = {it->first.size(), it->second.get()};
    } else {
        m_guardadosPorDados[it->first.constData()] = {it->first.size(), it->second.get()};
        if (it->second->emLeitura(*this)) return nullptr; // still being read by a caller further up
    }
    return it->second.get();
}

using nDataSetInterno::compartilhada;

QSqlQuery TnDMConexao::ExecutarGuardado(const QString& sql, const QVariantList& valores)
{
    TnComandoGuardado* g = guardado(sql);
    return g ? compartilhada(g->executar(*this, sql, valores)) : Executar(sql, valores);
}

QSqlQuery TnDMConexao::ExecutarGuardado(const QString& sql, const QVariantMap& valores)
{
    TnComandoGuardado* g = guardado(sql);
    return g ? compartilhada(g->executar(*this, sql, valores)) : Executar(sql, valores);
}

QSqlRecord TnDMConexao::RegistroTabela(const QString& tabela)
{
    const auto it = m_registrosTabelas.constFind(tabela);
    if (it != m_registrosTabelas.cend()) return it.value();
    QSqlRecord r = Database().record(tabela);
    // PostgreSQL keeps unquoted names in lower case.
    if (r.isEmpty() && !tabela.contains(u'"')) r = Database().record(tabela.toLower());
    m_registrosTabelas.insert(tabela, r);
    return r;
}

QHash<QString, QString> TnDMConexao::TiposDeclarados(const QString& tabela)
{
    const auto it = m_tiposDeclarados.constFind(tabela);
    if (it != m_tiposDeclarados.cend()) return it.value();
    QHash<QString, QString> tipos;
    QSqlQuery q = Executar(QStringLiteral("select name, type from pragma_table_info(?)"), {tabela});
    while (q.next()) tipos.insert(q.value(0).toString().toUpper(), q.value(1).toString());
    m_tiposDeclarados.insert(tabela, tipos);
    return tipos;
}

void TnDMConexao::schemaMudou()
{
    descartarGuardados();
    if (m_depth > 0) m_schemaNaTransacao = true;
}

void TnDMConexao::descartarGuardados()
{
    ++m_geracaoCatalogo;
    m_catalogoUsado = false;
    m_registrosTabelas.clear();
    m_tiposDeclarados.clear();
    const bool falho = m_nivelFalho > 0 && m_tipo == TnTipoBanco::PostgreSQL;
    for (auto& [sql, g] : m_guardados)
        if (g->m_abertura == m_abertura && g->m_abertura != 0 && falho)
            m_comandosFalhos.emplace_back(m_nivelFalho, std::move(*g->m_q));
    m_guardadosPorDados.clear();
    m_guardados.clear();
    if (falho)
        for (auto& [sql, q] : m_gravacoes)
            if (q.use_count() == 1) m_comandosFalhos.emplace_back(m_nivelFalho, std::move(*q));
    m_gravacoes.clear();
}

std::shared_ptr<QSqlQuery> TnDMConexao::PrepararGravacao(const QString& sql)
{
    auto it = m_gravacoes.find(sql);
    if (it != m_gravacoes.end()) return it->second;
    auto q = std::make_shared<QSqlQuery>(Database());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) nLancarErroBanco(q->lastError(), sql);
    // An update's text differs by the columns it sets: the texts kept are
    // bounded.
    constexpr size_t kMaximo = 256;
    if (m_gravacoes.size() >= kMaximo) m_gravacoes.clear();
    m_gravacoes.emplace(sql, q);
    return q;
}

void TnDMConexao::DescartarGravacao(const QString& sql) { m_gravacoes.erase(sql); }

int TnDMConexao::ExecuteDirect(const QString& sql, const QVariantList& valores)
{
    m_linhasExclusao = -1;
    QSqlQuery q = Executar(sql, valores);
    const int n = m_linhasExclusao >= 0 ? std::exchange(m_linhasExclusao, -1) : q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

// ------------------------------------------------------ records kept on delete

TnExclusoesPendentes& TnDMConexao::exclusoes()
{
    if (!m_exclusoes) m_exclusoes = std::make_unique<TnExclusoesPendentes>();
    return *m_exclusoes;
}

void TnDMConexao::AntesDeExcluir(const QString& tabela, const QString& de, const QVariantList& valores)
{
    if (m_depth == 0) return;
    const std::shared_ptr<const TnReferencias> lista = TnReferencias::Atual();
    const TnTabelaReferida* t = lista->Referida(tabela);
    if (!t) return;
    QSqlQuery q = executarTexto(TnReferencias::SelecaoExcluidos(*t, tabela, de), valores);
    exclusoes().Registrar(*this, *t, q);
}

QSqlQuery TnDMConexao::executarSeguindoExclusao(const QString& sql,
                                                const std::function<QSqlQuery(const QString&)>& executar)
{
    {
        TnSQLTexto l(sql);
        if (l.ProximaSignificativa() != TnSQLTexto::Peca::Palavra || !l.EhPalavra(QLatin1String("DELETE")))
            return executar(sql);
    }
    const std::shared_ptr<const TnReferencias> lista = TnReferencias::Atual();
    const TnReferencias::TnExclusao exclusao = lista->AnalisarExclusao(sql);
    if (!exclusao.Tabela) return executar(sql);
    if (m_depth > 0) {
        QSqlQuery linhas = executar(exclusao.Selecao);
        exclusoes().Registrar(*this, *exclusao.Tabela, linhas);
        return executar(sql);
    }
    // Outside a transaction: one of its own, whose commit checks it.
    StartTransaction();
    try {
        QSqlQuery linhas = executar(exclusao.Selecao);
        exclusoes().Registrar(*this, *exclusao.Tabela, linhas);
        QSqlQuery q = executar(sql);
        const int n = q.numRowsAffected();
        Commit();
        m_linhasExclusao = n;
        return q;
    } catch (...) {
        try {
            while (m_depth > 0) RollBack();
        } catch (...) {
        }
        throw;
    }
}

// The user reads what went wrong in Portuguese; the database's own text
// (English on both engines) and the statement go to Detalhe.
void nLancarErroBanco(const QSqlError& e, const QString& sql)
{
    const QString codigo = e.nativeErrorCode().trimmed();
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty()) texto = e.text().trimmed();
    if (texto.isEmpty()) texto = e.driverText().trimmed();
    const QString t = texto.toLower();
    const QString detalhe = QStringLiteral("%1\nSQL: %2").arg(texto, sql);
    auto tem = [&t](const char* trecho) { return t.contains(QLatin1String(trecho)); };
    // The server ended the session or the network dropped it: the server
    // undoes the open transaction. A commit cut off this way may have been
    // applied or not, so the user is told to look before repeating it.
    const QString tudo = (e.databaseText() + u' ' + e.driverText()).toLower();
    const auto caiu = [&tudo](const char* trecho) { return tudo.contains(QLatin1String(trecho)); };
    if (codigo.startsWith(u"08") || codigo == u"57P01" || codigo == u"57P02" || codigo == u"57P03"
        || caiu("terminating connection") || caiu("server closed the connection") || caiu("no connection to the server")
        || caiu("connection to server") || caiu("could not receive data from server") || caiu("could not send data to server")
        || caiu("connection not open") || caiu("connection is bad")) {
        if (sql.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
            throw EnDatabaseError(QStringLiteral("A conexão com o servidor do banco de dados foi perdida na confirmação da "
                                                 "gravação: confira se os dados foram gravados antes de repetir a operação."),
                                  detalhe);
        throw EnDatabaseError(QStringLiteral("A conexão com o servidor do banco de dados foi perdida: nada foi gravado. "
                                             "Verifique a rede e o servidor e repita a operação."),
                              detalhe);
    }
    if (codigo == u"23505" || codigo == u"2067" || codigo == u"1555" || tem("unique constraint failed")
        || tem("duplicate key value"))
        throw EnChaveDuplicada(QStringLiteral("Já existe um registro com este código."), detalhe);
    QString msg;
    if (codigo == u"23503" || codigo == u"787" || tem("foreign key"))
        msg = QStringLiteral("O registro não pôde ser gravado: ele se refere a um registro que não existe, "
                             "ou outro registro depende dele.");
    else if (codigo == u"23502" || codigo == u"1299" || tem("not null constraint failed") || tem("null value in column"))
        msg = QStringLiteral("O registro não pôde ser gravado: falta um valor obrigatório.");
    else if (codigo == u"23514" || codigo == u"275" || tem("check constraint"))
        msg = QStringLiteral("O registro não pôde ser gravado: um valor não é aceito pelo banco de dados.");
    else if (codigo == u"55P03" || codigo == u"40001" || codigo == u"40P01" || tem("database is locked")
             || tem("could not obtain lock") || tem("deadlock detected") || tem("could not serialize"))
        msg = QStringLiteral("O banco de dados está ocupado com a gravação de outro usuário. Tente novamente.");
    else if (tem("value too long") || tem("out of range") || tem("overflow"))
        msg = QStringLiteral("O registro não pôde ser gravado: um valor excede o tamanho aceito pelo banco de dados.");
    else
        msg = QStringLiteral("Erro no banco de dados: a operação não pôde ser concluída.");
    throw EnDatabaseError(msg, detalhe);
}
