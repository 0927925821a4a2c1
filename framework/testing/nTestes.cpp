#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMSelecao.h"
#include "core/nRegistro.h"
#include "core/nExceptions.h"
#include <QSqlRecord>
#include <QSqlQuery>
#include <QSqlError>
#include <QStringList>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSqlDriver>
#include <QDirIterator>
#include <QMutex>
#include <QSet>
#include <sqlite3.h>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cstring>

namespace {
bool g_pgPronto = false;

// The folder of the run: made in the temporary folder the program was given
// before any test runs, and given to the program as its TMPDIR, so that
// PastaTemporariaTestes and every QTemporaryDir of the tests lie below it.
// Removed at exit, after the folders inside it. Given no folder, the run
// goes to a memory file system when the machine has one with room: the
// databases the desktops share commit with a sync to disk, and every form
// that closes syncs its size to the settings file.
class TnRaizTestes {
public:
    TnRaizTestes()
    {
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty()) base = emMemoria() ? QByteArray("/dev/shm") : QByteArray("/tmp");
        QByteArray modelo = base + "/tarvo-testes-XXXXXX";
        if (mkdtemp(modelo.data())) {
            m_caminho = QString::fromLocal8Bit(modelo);
            qputenv("TMPDIR", modelo);
        }
    }
    ~TnRaizTestes()
    {
        if (!m_caminho.isEmpty()) QDir(m_caminho).removeRecursively();
    }
    const QString& Caminho() const { return m_caminho; }
private:
    static bool emMemoria()
    {
        struct statvfs v;
        if (access("/dev/shm", W_OK | X_OK) != 0 || statvfs("/dev/shm", &v) != 0) return false;
        constexpr unsigned long long kFolga = 2ULL << 30; // several programs' databases and files at once
        return (unsigned long long)v.f_bavail * v.f_frsize >= kFolga;
    }
    QString m_caminho;
};
TnRaizTestes g_raizTestes;

QMutex g_mutexSegredos;
QSet<QString> g_segredosTeste;

// The forms a secret takes in a file: as it stands (UTF-8) and in base 64,
// at each of the three alignments it may have inside a longer base 64 text
// (the groups that hold only the secret's bytes; a form shorter than 8
// characters is left out, as it would turn up by chance).
QList<QByteArray> formasSegredo(const QString& segredo)
{
    const QByteArray claro = segredo.toUtf8();
    QList<QByteArray> formas{claro};
    for (int desvio = 0; desvio < 3; ++desvio) {
        const QByteArray b64 = (QByteArray(desvio, '\0') + claro).toBase64(QByteArray::OmitTrailingEquals);
        const qsizetype bytes = desvio + claro.size();
        const qsizetype inicio = desvio == 0 ? 0 : 4;
        const qsizetype fim = bytes / 3 * 4; // whole groups only
        if (fim - inicio >= 8) formas << b64.mid(inicio, fim - inicio);
    }
    return formas;
}

// True for the files the frame itself keeps: the shared SQLite databases of
// the tests.
bool arquivoDoBancoDeTeste(const QString& nome)
{
    return nome.startsWith(QLatin1String("compartilhado_")) && nome.contains(QLatin1String(".db"));
}

QDateTime g_inicioTeste;

// After all tests: every file left below the run's folder.
class TnVerificacaoSegredosFinal : public ::testing::Environment {
public:
    void TearDown() override
    {
        for (const QString& f : ProcurarSegredosTeste(PastaRaizTestes())) ADD_FAILURE() << f.toStdString();
    }
};
const bool g_verificacaoRegistrada = [] {
    ::testing::AddGlobalTestEnvironment(new TnVerificacaoSegredosFinal);
    return true;
}();

// The schema applied to a fresh SQLite database, once per test program: each
// test's database starts as a copy of this image (the file format, as
// sqlite3_serialize gives it) instead of running every schema file again.
QByteArray g_imagemSqlite;

sqlite3* handleSqlite(TnDMConexao& c)
{
    const QVariant v = c.Database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QByteArray imagemSqlite(TnDMConexao& c)
{
    sqlite3* h = handleSqlite(c);
    if (!h) return {};
    sqlite3_int64 tamanho = 0;
    unsigned char* p = sqlite3_serialize(h, "main", &tamanho, 0);
    if (!p) return {};
    QByteArray r(reinterpret_cast<const char*>(p), qsizetype(tamanho));
    sqlite3_free(p);
    return r;
}

// Replaces the connection's (empty, in-memory) database by the image.
bool carregarImagemSqlite(TnDMConexao& c, const QByteArray& imagem)
{
    sqlite3* h = handleSqlite(c);
    if (!h || imagem.isEmpty()) return false;
    auto* p = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(imagem.size())));
    if (!p) return false;
    std::memcpy(p, imagem.constData(), size_t(imagem.size()));
    return sqlite3_deserialize(h, "main", p, imagem.size(), imagem.size(),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
        == SQLITE_OK;
}

QString urlTeste()
{
    return UrlBancoTestes();
}

// Rows that the schema files themselves insert: a fresh SQLite database has
// them, so the server gets them back after each emptying.
struct LinhaSemente {
    QString tabela;
    QStringList colunas;
    QVariantList valores;
};
std::vector<LinhaSemente> g_sementes;

QStringList tabelasPg()
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select tablename from pg_tables where schemaname = current_schema() and tablename <> 'schema_versao' "
        "order by tablename"));
    QStringList t;
    while (q.next()) t << q.value(0).toString();
    return t;
}

void guardarSementesPg()
{
    g_sementes.clear();
    for (const QString& tabela : tabelasPg()) {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select * from \"%1\"").arg(tabela));
        while (q.next()) {
            const QSqlRecord r = q.record();
            LinhaSemente l{tabela, {}, {}};
            for (int i = 0; i < r.count(); ++i) {
                l.colunas << QStringLiteral("\"%1\"").arg(r.fieldName(i));
                l.valores << r.value(i);
            }
            g_sementes.push_back(std::move(l));
        }
    }
}

// Starts the run on an empty server database: what an earlier run left
// (tables, version rows) goes away, so the schema files apply afresh.
void apagarTudoPg()
{
    auto& c = nDMConexao();
    QStringList comandos;
    QSqlQuery q = c.Executar(QStringLiteral(
        "select 'view', viewname from pg_views where schemaname = current_schema() "
        "union all select 'table', tablename from pg_tables where schemaname = current_schema()"));
    while (q.next())
        comandos << QStringLiteral("drop %1 if exists \"%2\" cascade").arg(q.value(0).toString(), q.value(1).toString());
    q = QSqlQuery();
    for (const QString& cmd : comandos) c.Executar(cmd);
}

void esvaziarTabelasPg()
{
    auto& c = nDMConexao();
    QStringList t, apagar;
    for (const QString& tabela : tabelasPg()) {
        t << QStringLiteral("\"%1\"").arg(tabela);
        apagar << QStringLiteral("delete from \"%1\"").arg(tabela);
    }
    if (!t.isEmpty()) {
        // DELETE on tables of a few rows costs far less than TRUNCATE (which
        // replaces the files of every table); TRUNCATE when rows depend on
        // each other.
        try {
            c.Executar(apagar.join(QStringLiteral(";\n")));
        } catch (const EnDatabaseError&) {
            c.Executar(QStringLiteral("truncate table %1 restart identity cascade").arg(t.join(u',')));
        }
    }
    // Consecutive rows of one table go in one statement (a few hundred banks
    // would otherwise cost a round trip each, before every test).
    constexpr size_t kLinhasPorComando = 200;
    for (size_t i = 0; i < g_sementes.size();) {
        const LinhaSemente& primeira = g_sementes[i];
        QStringList linhas;
        QVariantList valores;
        size_t j = i;
        for (; j < g_sementes.size() && j - i < kLinhasPorComando && g_sementes[j].tabela == primeira.tabela
               && g_sementes[j].colunas == primeira.colunas;
             ++j) {
            QStringList marcas;
            for (int k = 0; k < g_sementes[j].valores.size(); ++k) marcas << QStringLiteral("?");
            linhas << QStringLiteral("(%1)").arg(marcas.join(u','));
            valores.append(g_sementes[j].valores);
        }
        c.Executar(QStringLiteral("insert into \"%1\" (%2) values %3")
                       .arg(primeira.tabela, primeira.colunas.join(u','), linhas.join(u',')), valores);
        i = j;
    }
}
}

bool TnTesteBanco::EhPostgres() { return !urlTeste().isEmpty(); }

void TnTesteBanco::SetUp()
{
    // File times are kept to the second on some file systems.
    g_inicioTeste = QDateTime::currentDateTime().addSecs(-1);
    auto& c = nDMConexao();
    while (c.InTransaction()) c.RollBack();
    if (EhPostgres()) {
        if (!g_pgPronto) {
            c.Conectar(urlTeste());
            apagarTudoPg();
            c.AtualizarSchema();
            guardarSementesPg();
            g_pgPronto = true;
        }
        esvaziarTabelasPg();
        m_url = urlTeste();
    } else if (BancoCompartilhado()) {
        static int s_arquivo = 0;
        const QString arquivo = QDir(PastaTemporariaTestes())
                                    .filePath(QStringLiteral("compartilhado_%1.db").arg(++s_arquivo));
        for (const char* sufixo : {"", "-wal", "-shm"}) QFile::remove(arquivo + QString::fromLatin1(sufixo));
        if (!g_imagemSqlite.isEmpty()) {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(g_imagemSqlite) != g_imagemSqlite.size())
                throw EnException(QStringLiteral("Não foi possível gravar o banco de testes %1").arg(arquivo));
        }
        m_url = QStringLiteral("sqlite:") + arquivo;
        c.Conectar(m_url);
        c.AtualizarSchema(); // with the image: nothing left to apply
    } else {
        m_url = QStringLiteral("sqlite::memory:");
        c.Conectar(m_url);
        if (carregarImagemSqlite(c, g_imagemSqlite)) {
            c.AtualizarSchema(); // nothing left to apply; installs the references of the libraries
        } else {
            c.AtualizarSchema();
            g_imagemSqlite = imagemSqlite(c);
        }
    }
    c.Selecao().Limpar();
    c.SetUsuario(1, QStringLiteral("ADMIN"));
    // No office or period remembered from another test.
    TnDMSelecao::EsquecerSelecao();
    nDMDBXDataModel().Limpar();
    m_dlg = std::make_unique<TnDialogosScriptScope>();
}

void TnTesteBanco::TearDown()
{
    DestruirTodosDM();
    auto& c = nDMConexao();
    while (c.InTransaction()) c.RollBack();
    m_dlg.reset();
    for (const QString& f : ProcurarSegredosTeste(PastaRaizTestes(), g_inicioTeste)) ADD_FAILURE() << f.toStdString();
}

void RegistrarSegredoTeste(const QString& segredo)
{
    if (segredo.trimmed().isEmpty()) return;
    QMutexLocker l(&g_mutexSegredos);
    g_segredosTeste.insert(segredo);
}

QString PastaRaizTestes() { return g_raizTestes.Caminho(); }

QStringList ProcurarSegredosTeste(const QString& pasta, const QDateTime& desde)
{
    QList<QPair<QString, QList<QByteArray>>> segredos;
    {
        QMutexLocker l(&g_mutexSegredos);
        for (const QString& s : g_segredosTeste) segredos.append({s, formasSegredo(s)});
    }
    QStringList achados;
    if (segredos.isEmpty() || pasta.isEmpty()) return achados;
    // The settings of the run are the tests' own input.
    const QString configuracao = qEnvironmentVariable("XDG_CONFIG_HOME");
    for (QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString caminho = it.next();
        const QFileInfo info = it.fileInfo();
        if (arquivoDoBancoDeTeste(info.fileName())) continue;
        if (!configuracao.isEmpty() && caminho.startsWith(configuracao + u'/')) continue;
        if (desde.isValid() && info.lastModified() < desde) continue;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) continue; // removed meanwhile
        const QByteArray conteudo = f.readAll();
        for (const auto& [segredo, formas] : segredos) {
            for (const QByteArray& forma : formas) {
                if (!conteudo.contains(forma)) continue;
                achados << QStringLiteral("O arquivo %1 guarda o segredo de teste \"%2\"%3.")
                               .arg(caminho, segredo,
                                    forma == segredo.toUtf8() ? QString() : QStringLiteral(" em base 64"));
                break;
            }
        }
    }
    return achados;
}

void TnTesteBanco::Inserir(const QString& tabela, const QVariantMap& valores) { InserirLinha(tabela, valores); }

namespace {
// "insert into T (a,b) values (?,?)" with its values in order.
QString textoInsert(const QString& tabela, const QVariantMap& valores, QVariantList& vals)
{
    QStringList cols, marcas;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        cols << it.key();
        marcas << QStringLiteral("?");
        vals << it.value();
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, cols.join(u','), marcas.join(u','));
}
}

void InserirLinha(const QString& tabela, const QVariantMap& valores)
{
    QVariantList vals;
    const QString sql = textoInsert(tabela, valores, vals);
    nDMConexao().Executar(sql, vals);
}

void SubstituirLinha(const QString& tabela, const QStringList& chave, const QVariantMap& valores)
{
    QStringList condicoes;
    QVariantList vals;
    for (const QString& c : chave) {
        condicoes << c + QStringLiteral(" = ?");
        vals << valores.value(c);
    }
    nDMConexao().Executar(QStringLiteral("delete from %1 where %2").arg(tabela, condicoes.join(QStringLiteral(" and "))), vals);
    InserirLinha(tabela, valores);
}

void InserirOutroDesktop(const QString& tabela, const QVariantMap& valores)
{
    QVariantList vals;
    const QString sql = textoInsert(tabela, valores, vals);
    ExecutarOutroDesktop(sql, vals);
}

void ExecutarOutroDesktop(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(nDMConexao().Database());
    if (!q.prepare(sql)) throw EnDatabaseError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql);
    for (const QVariant& v : valores) q.addBindValue(TnDMConexao::ParaBind(v));
    if (!q.exec()) throw EnDatabaseError(q.lastError().text() + QStringLiteral("\nSQL: ") + sql);
}

QVariant TnTesteBanco::Valor(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

int TnTesteBanco::Contar(const QString& tabela, const QString& where, const QVariantList& valores)
{
    QString sql = QStringLiteral("select count(*) from %1").arg(tabela);
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return Valor(sql, valores).toInt();
}

void ConectarOutroDesktop(TnDMConexao& conexao, const QString& url)
{
    conexao.Conectar(url);
    if (conexao.TipoBanco() == TnTipoBanco::PostgreSQL)
        conexao.Executar(QStringLiteral("set lock_timeout = '60s'"));
}

QString UrlBancoTestes()
{
    const QString url = qEnvironmentVariable("TARVO_TEST_DATABASE").trimmed();
    if (!url.isEmpty()) return url;
    const QString prefixo = qEnvironmentVariable("TARVO_TEST_DATABASE_PREFIX").trimmed();
    if (prefixo.isEmpty()) return QString();
    return prefixo + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString PastaTemporariaTestes()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString MensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QStringLiteral("<nada foi lançado>");
}

Decimal D(const char* texto)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(QString::fromLatin1(texto), &ok);
    EXPECT_TRUE(ok) << texto;
    return d;
}
