#include "data/nConexao.h"
#include "data/nErroBanco.h"
#include "data/nSchema.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUrl>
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

[[noreturn]] void falhaSql(const QSqlError& e, const QString& sql) { nLancarErroBanco(e, sql); }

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

// ------------------------------------------------------------ addresses

const QString kSufixoCodificar = QStringLiteral(
    " (no endereço, um usuário ou senha com / # ? @ : vai codificado como %2F %23 %3F %40 %3A)");

[[noreturn]] void enderecoInvalido(const QString& problema)
{
    throw EnDatabaseError(QStringLiteral("Endereço do banco de dados inválido: %1.").arg(problema));
}

// Percent-decoding of one part of an address; false when a '%' is not
// followed by two hexadecimal digits.
bool decodificar(const QString& texto, QString& saida)
{
    static const QRegularExpression malFormado(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (malFormado.match(texto).hasMatch()) return false;
    saida = QUrl::fromPercentEncoding(texto.toUtf8());
    return true;
}

// The connection options the program passes to libpq, and their checks.
const QStringList& opcoesAceitas()
{
    static const QStringList o{QStringLiteral("sslmode"),         QStringLiteral("sslrootcert"),
                               QStringLiteral("sslcert"),         QStringLiteral("sslkey"),
                               QStringLiteral("sslcrl"),          QStringLiteral("connect_timeout"),
                               QStringLiteral("application_name")};
    return o;
}

void conferirOpcao(const QString& nome, const QString& valor)
{
    if (valor.isEmpty()) enderecoInvalido(QStringLiteral("a opção \"%1\" está sem valor").arg(nome));
    // the driver turns ';' into the separator of its options
    if (valor.contains(u';'))
        enderecoInvalido(QStringLiteral("o valor da opção \"%1\" não pode ter \";\"").arg(nome));
    if (nome == u"sslmode") {
        static const QStringList modos{QStringLiteral("disable"), QStringLiteral("allow"),  QStringLiteral("prefer"),
                                       QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modos.contains(valor))
            enderecoInvalido(QStringLiteral("sslmode \"%1\" não existe (use %2)").arg(valor, modos.join(QStringLiteral(", "))));
    } else if (nome == u"connect_timeout") {
        static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}$"));
        if (!re.match(valor).hasMatch())
            enderecoInvalido(QStringLiteral("connect_timeout deve ser um número de segundos"));
    }
}

TnEnderecoBanco interpretarPostgres(const QString& url, qsizetype inicioAutoridade)
{
    TnEnderecoBanco e;
    e.Tipo = TnTipoBanco::PostgreSQL;
    if (url.contains(u'#'))
        enderecoInvalido(QStringLiteral("há um \"#\" no endereço") + kSufixoCodificar);

    qsizetype fimAutoridade = inicioAutoridade;
    while (fimAutoridade < url.size() && url[fimAutoridade] != u'/' && url[fimAutoridade] != u'?') ++fimAutoridade;
    const QString autoridade = url.mid(inicioAutoridade, fimAutoridade - inicioAutoridade);
    const QString resto = url.mid(fimAutoridade);

    // user:password@host:port
    const qsizetype arroba = autoridade.indexOf(u'@');
    if (arroba >= 0 && autoridade.indexOf(u'@', arroba + 1) >= 0)
        enderecoInvalido(QStringLiteral("há mais de um \"@\" antes do servidor") + kSufixoCodificar);
    if (arroba < 0 && resto.contains(u'@'))
        // "user:pa/ss@host": the password's '/' or '?' ended the server part
        enderecoInvalido(QStringLiteral("o usuário e a senha não terminam antes do servidor") + kSufixoCodificar);
    QString servidorPorta = autoridade;
    qsizetype inicioSenha = -1, fimSenha = -1;
    if (arroba >= 0) {
        const QString info = autoridade.left(arroba);
        servidorPorta = autoridade.mid(arroba + 1);
        const qsizetype doisPontos = info.indexOf(u':');
        const QString usuario = doisPontos < 0 ? info : info.left(doisPontos);
        if (!decodificar(usuario, e.Usuario))
            enderecoInvalido(QStringLiteral("o usuário tem um \"%\" que não é seguido de dois dígitos hexadecimais"));
        if (doisPontos >= 0) {
            if (!decodificar(info.mid(doisPontos + 1), e.Senha))
                enderecoInvalido(QStringLiteral("a senha tem um \"%\" que não é seguido de dois dígitos hexadecimais"));
            inicioSenha = inicioAutoridade + doisPontos;            // the ':' goes with the password
            fimSenha = inicioAutoridade + arroba;
        }
        if (e.Usuario.isEmpty()) enderecoInvalido(QStringLiteral("o usuário está vazio antes do \"@\""));
    }

    QString servidor = servidorPorta;
    QString porta;
    if (servidorPorta.startsWith(u'[')) {
        const qsizetype fecha = servidorPorta.indexOf(u']');
        if (fecha < 0) enderecoInvalido(QStringLiteral("o endereço IPv6 do servidor não tem \"]\""));
        servidor = servidorPorta.mid(1, fecha - 1);
        const QString depois = servidorPorta.mid(fecha + 1);
        if (!depois.isEmpty()) {
            if (!depois.startsWith(u':')) enderecoInvalido(QStringLiteral("depois do endereço IPv6 só pode vir \":porta\""));
            porta = depois.mid(1);
            if (porta.isEmpty()) enderecoInvalido(QStringLiteral("a porta do servidor está vazia"));
        }
        static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
        if (!ipv6.match(servidor).hasMatch()) enderecoInvalido(QStringLiteral("o endereço IPv6 do servidor é inválido"));
    } else {
        const qsizetype doisPontos = servidorPorta.indexOf(u':');
        if (doisPontos >= 0) {
            servidor = servidorPorta.left(doisPontos);
            porta = servidorPorta.mid(doisPontos + 1);
            if (porta.isEmpty()) enderecoInvalido(QStringLiteral("a porta do servidor está vazia"));
        }
        QString decodificado;
        if (!decodificar(servidor, decodificado))
            enderecoInvalido(QStringLiteral("o servidor tem um \"%\" que não é seguido de dois dígitos hexadecimais"));
        servidor = decodificado;
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9._-]+$"));
        // a folder of the server's socket ("%2Fvar%2Frun%2Fpostgresql") or a name
        if (!servidor.isEmpty() && !servidor.startsWith(u'/') && !nome.match(servidor).hasMatch())
            enderecoInvalido(QStringLiteral("o nome do servidor é inválido") + kSufixoCodificar);
    }
    if (servidor.isEmpty()) enderecoInvalido(QStringLiteral("o servidor não foi informado"));
    e.Servidor = servidor;
    if (!porta.isEmpty()) {
        bool ok = false;
        const int p = porta.toInt(&ok);
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        if (!ok || !digitos.match(porta).hasMatch() || p < 1 || p > 65535)
            enderecoInvalido(QStringLiteral("a porta do servidor deve ser um número de 1 a 65535") + kSufixoCodificar);
        e.Porta = p;
    }

    // /database?options
    const qsizetype interrogacao = resto.indexOf(u'?');
    const QString caminho = interrogacao < 0 ? resto : resto.left(interrogacao);
    const QString consulta = interrogacao < 0 ? QString() : resto.mid(interrogacao + 1);
    QString banco;
    if (!caminho.startsWith(u'/') || !decodificar(caminho.mid(1), banco) || banco.isEmpty())
        enderecoInvalido(QStringLiteral("o nome do banco não foi informado (postgresql://usuário@servidor:porta/banco)"));
    if (banco.contains(u'/')) enderecoInvalido(QStringLiteral("o nome do banco não pode ter \"/\""));
    e.Banco = banco;
    if (interrogacao >= 0) {
        for (const QString& par : consulta.split(u'&')) {
            if (par.isEmpty()) continue;
            const qsizetype igual = par.indexOf(u'=');
            QString nome, valor;
            if (igual < 0 || !decodificar(par.left(igual), nome) || !decodificar(par.mid(igual + 1), valor))
                enderecoInvalido(QStringLiteral("as opções vão como nome=valor separados por \"&\""));
            nome = nome.trimmed().toLower();
            if (nome == u"password")
                enderecoInvalido(QStringLiteral("a senha não vai nas opções: ponha-a antes do servidor "
                                                "(usuário:senha@servidor), em PGPASSWORD ou no arquivo de senhas do PostgreSQL"));
            if (!opcoesAceitas().contains(nome))
                enderecoInvalido(QStringLiteral("a opção \"%1\" não é aceita (aceitas: %2)")
                                     .arg(nome.left(40), opcoesAceitas().join(QStringLiteral(", "))));
            conferirOpcao(nome, valor);
            for (int i = 0; i < e.Opcoes.size(); ++i)
                if (e.Opcoes[i].first == nome) {
                    e.Opcoes.removeAt(i);
                    break;
                }
            e.Opcoes.append({nome, valor});
        }
    }
    e.SemSenha = inicioSenha < 0 ? url : url.left(inicioSenha) + url.mid(fimSenha);
    return e;
}

TnEnderecoBanco interpretarSqlite(const QString& caminho, const QString& url)
{
    TnEnderecoBanco e;
    e.Tipo = TnTipoBanco::SQLite;
    if (caminho.isEmpty()) enderecoInvalido(QStringLiteral("o caminho do arquivo SQLite não foi informado"));
    if (caminho == u":memory:") {
        e.Arquivo = caminho;
        e.SemSenha = url;
        return e;
    }
    // The path is not shown: a mistyped server address may hold a password.
    if (caminho.contains(QStringLiteral("://")))
        enderecoInvalido(QStringLiteral("o caminho do arquivo SQLite parece um endereço de servidor; "
                                        "para o PostgreSQL use postgresql://usuário@servidor:porta/banco"));
    if (!QDir::isAbsolutePath(caminho))
        enderecoInvalido(QStringLiteral("o caminho do arquivo SQLite deve ser absoluto (por exemplo sqlite:/home/usuario/tarvo.db)"));
    e.Arquivo = QDir::cleanPath(caminho);
    e.SemSenha = url;
    return e;
}

} // namespace

QString TnEnderecoBanco::OpcoesDriver() const
{
    QStringList partes;
    for (const auto& [nome, valor] : Opcoes) {
        QString v = valor;
        v.replace(u'\\', QStringLiteral("\\\\"));
        v.replace(u'\'', QStringLiteral("\\'"));
        partes << QStringLiteral("%1='%2'").arg(nome, v);
    }
    return partes.join(u';');
}

TnEnderecoBanco TnDMConexao::InterpretarEndereco(const QString& urlInformada)
{
    const QString url = urlInformada.trimmed();
    if (url.isEmpty()) enderecoInvalido(QStringLiteral("o endereço está vazio"));
    // A scheme is two letters or more ("C:" is a Windows drive).
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = esquema.match(url);
    if (!m.hasMatch()) return interpretarSqlite(url, url);
    const QString nome = m.captured(1).toLower();
    const qsizetype depois = m.capturedEnd(0);
    if (nome == u"postgresql" || nome == u"postgres") {
        if (url.mid(depois, 2) != u"//")
            enderecoInvalido(QStringLiteral("depois de \"%1:\" vem \"//\" (%1://usuário@servidor:porta/banco)").arg(nome));
        return interpretarPostgres(url, depois + 2);
    }
    if (nome == u"sqlite") {
        QString caminho = url.mid(depois);
        if (caminho.startsWith(QStringLiteral("//"))) caminho.remove(0, 2);
        return interpretarSqlite(caminho, url);
    }
    enderecoInvalido(QStringLiteral("o tipo \"%1\" não é aceito; use postgresql://, postgres://, sqlite: "
                                    "ou o caminho de um arquivo").arg(m.captured(1).left(20)));
}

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

    static std::atomic<int> s_seq{0};
    const QString nome = QStringLiteral("tarvo_conexao_%1").arg(++s_seq);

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
            throw EnDatabaseError(QStringLiteral("Não foi possível configurar o banco de dados %1: %2.")
                                      .arg(end.SemSenha, motivoFalhaConexao(erro, end)),
                                  erro);
        }
    }
    Desconectar();
    m_connName = nome;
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
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connName);
    m_connName.clear();
    m_url.clear();
    m_depth = 0;
    m_desfazerNivel.clear();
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
        QSqlDatabase db = Database();
        // On failure the level stays open so that the caller's RollBack ends it.
        if (!db.commit()) falhaSql(db.lastError(), QStringLiteral("COMMIT"));
    } else {
        Executar(QStringLiteral("RELEASE SAVEPOINT nsp_%1").arg(m_depth - 1));
    }
    auto& niveis = niveisTabelas();
    const TnTabelasAlteradas nivel = niveis.takeLast();
    const QList<std::function<void()>> desfazer = m_desfazerNivel.isEmpty() ? QList<std::function<void()>>()
                                                                            : m_desfazerNivel.takeLast();
    --m_depth;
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
        if (!db.rollback()) falhaSql(db.lastError(), QStringLiteral("ROLLBACK"));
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
    falhaSql(erro, sql);
}

void TnDMConexao::NivelDesfeito(int nivel)
{
    if (m_nivelFalho >= nivel) m_nivelFalho = 0;
    // the transaction is sound again: the server frees the statements now
    std::erase_if(m_comandosFalhos, [nivel](const auto& c) { return c.first >= nivel; });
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
        if (!q.exec(sql)) FalhaComando(q, sql);
    } else {
        if (!q.prepare(sql)) FalhaComando(q, sql);
        for (const QVariant& v : valores) q.addBindValue(ParaBind(v));
        if (!q.exec()) FalhaComando(q, sql);
    }
    registrarEscrita(*this, q, sql);
    return q;
}

QSqlQuery TnDMConexao::Executar(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = novaQuery(Database());
    if (valores.isEmpty()) {
        if (!q.exec(sql)) FalhaComando(q, sql);
        registrarEscrita(*this, q, sql);
        return q;
    }
    if (!q.prepare(sql)) FalhaComando(q, sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QString nome = it.key().startsWith(u':') ? it.key() : QStringLiteral(":") + it.key();
        q.bindValue(nome, ParaBind(it.value()));
    }
    if (!q.exec()) FalhaComando(q, sql);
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
