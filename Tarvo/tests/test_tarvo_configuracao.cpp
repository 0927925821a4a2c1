// The program binary on a home folder of its own: the settings file the
// README names chooses the database, and the default database stays in the
// data folder the README names, an older file moved there once.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace {

QString programa() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tarvo")); }

// Schema files compiled into the libraries this test links (":/schema/<library>/*.sql").
int arquivosSchema()
{
    int n = 0;
    const QDir raiz(QStringLiteral(":/schema"));
    for (const QString& biblioteca : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        n += int(QDir(raiz.filePath(biblioteca)).entryList({QStringLiteral("*.sql")}).size());
    return n;
}

// Runs `f` on a connection of its own to an SQLite file (read only when
// asked: then a file that does not exist is not created).
template <typename F>
auto comBanco(const QString& arquivo, bool soLeitura, F f)
{
    static int seq = 0;
    const QString nome = QStringLiteral("teste_programa_%1").arg(++seq);
    decltype(f(std::declval<QSqlQuery&>())) r{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        if (soLeitura) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            r = f(q);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return r;
}

// Schema files applied in the file (-1 when it cannot be read yet).
int versoes(const QString& arquivo)
{
    if (!QFileInfo::exists(arquivo)) return -1;
    return comBanco(arquivo, true, [](QSqlQuery& q) {
        return q.exec(QStringLiteral("select count(*) from SCHEMA_VERSAO")) && q.next() ? q.value(0).toInt() : -1;
    });
}

bool temTabela(const QString& arquivo, const QString& tabela)
{
    if (!QFileInfo::exists(arquivo)) return false;
    return comBanco(arquivo, true, [&](QSqlQuery& q) {
        q.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
        q.addBindValue(tabela);
        return q.exec() && q.next() && q.value(0).toInt() == 1;
    });
}

// The table, read from a copy of the main file alone.
bool temTabelaSemDiario(const QString& arquivo, const QString& tabela)
{
    const QString copia = arquivo + QStringLiteral(".copia");
    QFile::remove(copia);
    if (!QFile::copy(arquivo, copia)) return false;
    const bool tem = temTabela(copia, tabela);
    QFile::remove(copia);
    return tem;
}

// An SQLite file holding table `marca`. With `soNoDiario` the table is only
// in the write-ahead log beside it (what a program that stopped abruptly
// leaves).
void criarBanco(const QString& arquivo, const QString& marca, bool soNoDiario = false)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    const QString origem = soNoDiario ? arquivo + QStringLiteral(".origem") : arquivo;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("teste_criar"));
    db.setDatabaseName(origem);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(marca)));
        if (soNoDiario) {
            ASSERT_TRUE(QFile::copy(origem, arquivo));
            ASSERT_TRUE(QFile::copy(origem + QStringLiteral("-wal"), arquivo + QStringLiteral("-wal")));
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("teste_criar"));
    if (soNoDiario) {
        QFile::remove(origem);
        ASSERT_FALSE(temTabelaSemDiario(arquivo, marca));
    }
}

// Starts the program with `home` as its home folder and stops it once
// `arquivo` holds the whole schema (or once one of `errados` does); the text
// says what went wrong.
QString executarAteOSchema(const QString& home, const QString& arquivo, const QStringList& errados = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"TARVO_DATABASE", "TARVO_TEST_DATABASE", "TARVO_TEST_DATABASE_PREFIX", "XDG_CONFIG_HOME",
                          "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa(), {});
    if (!p.waitForStarted(30000)) return QStringLiteral("o programa não começou");
    const int total = arquivosSchema();
    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    while (true) {
        if (versoes(arquivo) == total) break;
        for (const QString& e : errados)
            if (versoes(e) == total) erro = QStringLiteral("o programa abriu %1").arg(e);
        if (!erro.isEmpty()) break;
        if (p.state() == QProcess::NotRunning) {
            erro = QStringLiteral("o programa terminou antes: %1").arg(QString::fromUtf8(p.readAll()));
            break;
        }
        if (relogio.elapsed() > 120000) {
            erro = QStringLiteral("o esquema não apareceu em %1 (%2 de %3 arquivos)").arg(arquivo).arg(versoes(arquivo)).arg(total);
            break;
        }
        p.waitForFinished(100);
    }
    if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished(15000);
        }
    }
    return erro;
}

class TarvoConfiguracao : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(programa())) GTEST_SKIP() << "programa não construído";
        ASSERT_TRUE(m_home.isValid());
        ASSERT_GT(arquivosSchema(), 0);
    }
    QString home(const QString& relativo) const { return QDir(m_home.path()).filePath(relativo); }
    QTemporaryDir m_home;
};

} // namespace

TEST_F(TarvoConfiguracao, ArquivoDeConfiguracaoEscolheOBanco)
{
    const QString banco = home(QStringLiteral("escritorio/dados financeiros.db"));
    QDir().mkpath(home(QStringLiteral(".config/Tarvo")));
    QFile conf(home(QStringLiteral(".config/Tarvo/Tarvo.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[database]\nurl=sqlite:%1\n").arg(banco).toUtf8());
    conf.close();

    const QStringList padroes{home(QStringLiteral(".local/share/Tarvo/tarvo.db")),
                              home(QStringLiteral(".local/share/Tarvo/Tarvo/tarvo.db"))};
    const QString erro = executarAteOSchema(m_home.path(), banco, padroes);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(versoes(banco), arquivosSchema());
    for (const QString& p : padroes) EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
}

// Without settings the database is ~/.local/share/Tarvo/tarvo.db; a file
// that an earlier version left elsewhere moves there once, with its
// write-ahead log, and never over a file already there.
TEST_F(TarvoConfiguracao, BancoPadraoNaPastaDoReadmeEArquivoAntigoMovido)
{
    struct Caso { const char* antigo; bool soNoDiario; bool alvoExiste; };
    const Caso casos[] = {
        {".tarvo/tarvo.db", true, false},
        {".local/share/Tarvo/Tarvo/tarvo.db", false, false},
        {".tarvo/tarvo.db", false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.antigo) + (c.alvoExiste ? " com o destino ocupado" : ""));
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        const QString antigo = QDir(pasta.path()).filePath(QString::fromUtf8(c.antigo));
        const QString alvo = QDir(pasta.path()).filePath(QStringLiteral(".local/share/Tarvo/tarvo.db"));
        criarBanco(antigo, QStringLiteral("MARCA_ANTIGA"), c.soNoDiario);
        if (c.alvoExiste) criarBanco(alvo, QStringLiteral("MARCA_ATUAL"));

        // The folder of the earlier version is watched too, unless the file
        // moving from it is there: opening it while it moves would leave a
        // log behind.
        const QString anterior = QDir(pasta.path()).filePath(QStringLiteral(".local/share/Tarvo/Tarvo/tarvo.db"));
        const QString erro = executarAteOSchema(pasta.path(), alvo, anterior == antigo ? QStringList() : QStringList{anterior});
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_EQ(versoes(alvo), arquivosSchema());
        if (c.alvoExiste) {
            EXPECT_TRUE(temTabela(alvo, QStringLiteral("MARCA_ATUAL")));
            EXPECT_FALSE(temTabela(alvo, QStringLiteral("MARCA_ANTIGA")));
            EXPECT_TRUE(temTabela(antigo, QStringLiteral("MARCA_ANTIGA")));   // left where it was
        } else {
            EXPECT_TRUE(temTabela(alvo, QStringLiteral("MARCA_ANTIGA")));
            EXPECT_FALSE(QFileInfo::exists(antigo));
            EXPECT_FALSE(QFileInfo::exists(antigo + QStringLiteral("-wal")));
        }
    }
}
