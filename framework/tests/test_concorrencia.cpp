// Several desktops on one database: connections of their own, numbers taken
// under a lock inside the saving transaction, proposed numbers taken again
// when the record is saved.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nTravaExecucao.h"
#include "registration/nDMClientDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <future>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A test whose other desktops reach its database (a file on SQLite).
class Desktops : public TnTesteBanco {
protected:
    bool BancoCompartilhado() const override { return true; }
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_NUMERO"));
        nDMConexao().Executar(QStringLiteral(
            "CREATE TABLE TST_NUMERO (CODIGOESCRIT INTEGER NOT NULL, CODIGO INTEGER NOT NULL, "
            "primary key (CODIGOESCRIT, CODIGO))"));
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_NUMERO"));
    }
    // Takes the next code of the office and writes it, in the current
    // transaction of the current connection.
    static qint64 TomarCodigo(int escrit)
    {
        const qint64 n = nDMSQLDataSet()
                             .PegarProximoCodigo(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"),
                                                 TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}))
                             .toLongLong();
        nDMConexao().Executar(QStringLiteral("insert into TST_NUMERO (CODIGOESCRIT, CODIGO) values (?, ?)"), {escrit, n});
        return n;
    }
};

} // namespace

TEST(Conexoes, CadaThreadTemSuaConexaoAtualEOEscopoAtroca)
{
    TnDMConexao& principal = TnDMConexao::Instance();
    EXPECT_EQ(&nDMConexao(), &principal);
    TnDMConexao outra;
    outra.Conectar(QStringLiteral("sqlite::memory:"));
    {
        TnConexaoAtual atual(outra);
        EXPECT_EQ(&nDMConexao(), &outra);
        // A transaction stays with the connection it began on.
        TnTransacaoScope transacao;
        {
            TnConexaoAtual volta(principal);
            EXPECT_EQ(&nDMConexao(), &principal);
            EXPECT_FALSE(principal.InTransaction());
        }
        EXPECT_TRUE(outra.InTransaction());
        transacao.Commit();
        EXPECT_FALSE(outra.InTransaction());

        // Another thread starts on the main connection, whatever this one uses.
        TnDMConexao* daThread = nullptr;
        std::thread([&] { daThread = &nDMConexao(); }).join();
        EXPECT_EQ(daThread, &principal);
    }
    EXPECT_EQ(&nDMConexao(), &principal);

    // Selection and user belong to each connection.
    const int usuario = principal.CodigoUsuario();
    outra.Selecao().SetParam(QStringLiteral("pSoDaOutra"), 1);
    outra.SetUsuario(usuario + 1, QStringLiteral("OUTRO"));
    EXPECT_EQ(principal.Selecao().FindParam(QStringLiteral("pSoDaOutra")), nullptr);
    EXPECT_EQ(principal.CodigoUsuario(), usuario);
}

TEST(Conexoes, EscopoDaNumeracaoEOEscritorioDaCondicao)
{
    struct Caso { TnCondicao cond; QVariant escopo; };
    const Caso casos[] = {
        {TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {3}), 3},
        {TnCondicao(QStringLiteral("(CODIGOCLIENTE = ?) and (t_t.codigoescrit=?)"), {7, 4}), 4},
        {TnCondicao(QStringLiteral("CODIGOESCRITORIO = ? and CODIGOESCRIT = ?"), {8, 5}), 5},
        {TnCondicao(QStringLiteral("CODIGOCLIENTE = ?"), {7}), QVariant()},
        {TnCondicao(), QVariant()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TnDMSQLDataSet::EscopoNumeracao(c.cond), c.escopo) << c.cond.Sql.toStdString();
}

// A run holding an office: another desktop taking the same office's lock is
// refused at once, another office's is taken; the lock is given back when
// the run ends or, taken inside a transaction on PostgreSQL, when that
// transaction ends.
TEST_F(Desktops, TravaDeExecucaoRecusaOutroDesktopAteOFim)
{
    const QString url = UrlBanco();
    // Whether another desktop (a thread with its own connection) takes the
    // lock of `escrit`.
    const auto outroToma = [&url](int escrit) {
        return std::async(std::launch::async, [url, escrit] {
                   TnDMConexao con;
                   ConectarOutroDesktop(con, url);
                   bool tomou = false;
                   {
                       TnConexaoAtual atual(con);
                       TnTravaExecucao t(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), escrit);
                       tomou = t.Tomada();
                   }
                   con.Desconectar();
                   return tomou;
               })
            .get();
    };
    {
        TnTravaExecucao trava(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
        ASSERT_TRUE(trava.Tomada());
        EXPECT_FALSE(outroToma(1));
        EXPECT_TRUE(outroToma(2));
    }
    EXPECT_TRUE(outroToma(1));
    if (!EhPostgres()) return; // a transaction on SQLite is its desktop's alone already
    nDMConexao().StartTransaction();
    {
        TnTravaExecucao trava(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
        ASSERT_TRUE(trava.Tomada());
    }
    EXPECT_FALSE(outroToma(1));
    nDMConexao().Commit();
    EXPECT_TRUE(outroToma(1));
}

// The lock file of a run on an SQLite database file (its own connection,
// whatever engine the tests run on): something other than a plain file of
// its own at the lock file's name (a symbolic link to a file of the user,
// a link to nothing, a folder, a fifo, another name of the user's file) is
// refused naming the lock file and what is there, and nothing is opened,
// created, written or emptied through it. A plain file left there is taken.
TEST(TravaExecucaoArquivo, SoArquivoComumDeNomeUnicoETomadoNadaSeguido)
{
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/trava_arquivo");
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString banco = pasta + QStringLiteral("/escritorio.db");
    TnDMConexao con;
    con.Conectar(QStringLiteral("sqlite:") + banco);
    con.Executar(QStringLiteral("create table T (A integer)"));
    TnConexaoAtual atual(con);
    const QString trava =
        banco + QStringLiteral(".trava-") + QString::number(quint64(nChaveBloqueio(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1)), 16);
    const QString alvo = pasta + QStringLiteral("/documento_do_usuario.txt");
    const QByteArray conteudo("saldo de março: 1.234,56\n");
    const auto conteudoDe = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não abriu>");
    };
    struct Caso {
        const char* nome;
        std::function<bool()> deixar;
        const char* motivo; // nullptr: taken
    };
    const Caso casos[] = {
        {"link simbólico para um arquivo do usuário", [&] { return QFile::link(alvo, trava); }, "é um link simbólico"},
        {"link simbólico para nada", [&] { return QFile::link(pasta + QStringLiteral("/nao_existe"), trava); },
         "é um link simbólico"},
        {"pasta", [&] { return QDir().mkdir(trava); }, "é uma pasta"},
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(trava).constData(), 0600) == 0; }, "é um fifo"},
        {"outro nome do arquivo do usuário",
         [&] { return ::link(QFile::encodeName(alvo).constData(), QFile::encodeName(trava).constData()) == 0; },
         "tem outros nomes (links)"},
        {"arquivo comum de uma trava antiga",
         [&] {
             QFile f(trava);
             return f.open(QIODevice::WriteOnly) && f.write("lixo") == 4;
         },
         nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(trava);
        QDir().rmdir(trava);
        {
            QFile f(alvo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(conteudo);
        }
        ASSERT_TRUE(c.deixar());
        const QFileInfo antes(trava);
        const QString msg = MensagemDe([] {
            TnTravaExecucao t(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
            EXPECT_TRUE(t.Tomada());
        });
        if (!c.motivo) {
            EXPECT_EQ(msg, QStringLiteral("<nada foi lançado>"));
        } else {
            EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(trava))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QString::fromUtf8(c.motivo))) << msg.toStdString();
            // What was there stays as it was.
            const QFileInfo depois(trava);
            EXPECT_EQ(depois.isSymLink(), antes.isSymLink());
            EXPECT_EQ(depois.isDir(), antes.isDir());
        }
        EXPECT_EQ(conteudoDe(alvo), conteudo);
        EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/nao_existe")));
    }
    // Refused or not, the lock of the office is left free.
    TnTravaExecucao t(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
    EXPECT_TRUE(t.Tomada());
}

namespace {
// The SQLite database file a copy of this program takes the lock of office 1
// of TST_NUMERO on (TravaExecucaoArquivo.OutroProgramaTentaATrava).
const char* const kBancoOutroPrograma = "TARVO_TRAVA_OUTRO_PROGRAMA";

// Whether another desktop (a copy of this program, a process of its own)
// takes the lock of office 1 of TST_NUMERO on the SQLite database `banco`;
// run by another user of the machine ("nobody") when `outroUsuario`.
QString outroProgramaTomaATrava(const QString& banco, bool outroUsuario = false)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBancoOutroPrograma), banco);
    if (outroUsuario) {
        for (const char* v : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(v), QStringLiteral("/tmp"));
        p.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        });
    }
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=TravaExecucaoArquivo.OutroProgramaTentaATrava")});
    if (!p.waitForFinished(60000)) p.kill();
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& l : saida.split(u'\n'))
        if (l.startsWith(QStringLiteral("RESULTADO|"))) return l.mid(10);
    return QStringLiteral("<a cópia não respondeu> ") + saida + QString::fromUtf8(p.readAllStandardError());
}
} // namespace

// A copy of this program started by the test below: takes the lock and
// says whether it got it. Passed over in an ordinary run.
TEST(TravaExecucaoArquivo, OutroProgramaTentaATrava)
{
    const QString banco = qEnvironmentVariable(kBancoOutroPrograma);
    if (banco.isEmpty()) GTEST_SKIP() << "iniciado pelo teste da troca do arquivo de trava";
    TnDMConexao con;
    con.Conectar(QStringLiteral("sqlite:") + banco);
    QString r;
    {
        TnConexaoAtual atual(con);
        const QString msg = MensagemDe([&r] {
            TnTravaExecucao t(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
            r = t.Tomada() ? QStringLiteral("tomada") : QStringLiteral("recusada");
        });
        if (r.isEmpty()) r = msg;
    }
    con.Desconectar();
    std::printf("RESULTADO|%s\n", r.toUtf8().constData());
    std::fflush(stdout);
}

// The lock file of a held run deleted, renamed or replaced by another file
// at its name (by hand, a cleaning of the folder): another desktop is still
// refused until the run ends, and the run's end leaves whatever now is at
// the name as it is. Then the lock is free again.
TEST(TravaExecucaoArquivo, ArquivoTrocadoEnquantoTomadaNaoLiberaATrava)
{
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/trava_trocada");
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString banco = pasta + QStringLiteral("/escritorio.db");
    TnDMConexao con;
    con.Conectar(QStringLiteral("sqlite:") + banco);
    con.Executar(QStringLiteral("create table T (A integer)"));
    TnConexaoAtual atual(con);
    const QString trava =
        banco + QStringLiteral(".trava-") + QString::number(quint64(nChaveBloqueio(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1)), 16);
    const QByteArray outro("arquivo posto no lugar\n");
    struct Caso {
        const char* nome;
        std::function<bool()> trocar;
    };
    const Caso casos[] = {
        {"apagado", [&] { return QFile::remove(trava); }},
        {"renomeado", [&] { return QFile::rename(trava, trava + QStringLiteral(".velho")); }},
        {"trocado por outro arquivo",
         [&] {
             QFile f(trava + QStringLiteral(".novo"));
             if (!f.open(QIODevice::WriteOnly) || f.write(outro) != outro.size()) return false;
             f.close();
             return ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(trava).constData()) == 0;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(trava + QStringLiteral(".velho"));
        ASSERT_EQ(outroProgramaTomaATrava(banco), QStringLiteral("tomada"));
        {
            TnTravaExecucao t(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
            ASSERT_TRUE(t.Tomada());
            ASSERT_TRUE(c.trocar());
            EXPECT_EQ(outroProgramaTomaATrava(banco), QStringLiteral("recusada"));
        }
        if (std::string(c.nome) == "trocado por outro arquivo") {
            QFile f(trava);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), outro);
        }
        EXPECT_EQ(outroProgramaTomaATrava(banco), QStringLiteral("tomada"));
    }
}

#ifndef Q_OS_WIN
namespace {
// The lock file of office 1 of TST_NUMERO of the database `banco`.
QString arquivoTravaTst(const QString& banco)
{
    return banco + QStringLiteral(".trava-")
        + QString::number(quint64(nChaveBloqueio(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1)), 16);
}

// Whether another process finds a lock of this process's (the kind SQLite
// takes) on bytes [inicio, inicio + tamanho) of the file `caminho`: a process
// never sees its own that way, so a child looks, with calls safe after fork.
bool processoTemTravaEm(const QString& caminho, off_t inicio, off_t tamanho)
{
    const QByteArray c = QFile::encodeName(caminho);
    const pid_t pai = ::getpid();
    const pid_t filho = ::fork();
    if (filho == 0) {
        const int fd = ::open(c.constData(), O_RDONLY);
        struct flock f {};
        f.l_type = F_WRLCK;
        f.l_whence = SEEK_SET;
        f.l_start = inicio;
        f.l_len = tamanho;
        const int r = fd >= 0 ? ::fcntl(fd, F_GETLK, &f) : -1;
        ::_exit(r == 0 && f.l_type != F_UNLCK && f.l_pid == pai ? 1 : 0);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 1;
}
} // namespace

// A desktop connected to a database file that is then renamed or deleted
// (by hand, while the program is open) takes no lock of the system where
// other desktops look for it: its run is refused naming the database,
// never let in unguarded. A desktop on the file's new name takes the lock.
TEST(TravaExecucaoArquivo, BancoForaDoCaminhoDaConexaoRecusaAExecucao)
{
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/trava_banco_movido");
    struct Caso {
        const char* nome;
        bool renomear;
    };
    for (const Caso& caso : {Caso{"renomeado", true}, Caso{"apagado", false}}) {
        SCOPED_TRACE(caso.nome);
        QDir(pasta).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString banco = pasta + QStringLiteral("/escritorio.db");
        const QString novo = pasta + QStringLiteral("/escritorio-2024.db");
        TnDMConexao con;
        con.Conectar(QStringLiteral("sqlite:") + banco);
        con.Executar(QStringLiteral("create table T (A integer)"));
        con.Executar(QStringLiteral("insert into T (A) values (1)"));
        for (const char* s : {"", "-wal", "-shm"}) {
            const QString de = banco + QLatin1String(s);
            const bool feito = caso.renomear ? QFile::rename(de, novo + QLatin1String(s)) : QFile::remove(de);
            ASSERT_TRUE(feito);
        }
        {
            TnConexaoAtual atual(con);
            bool tomada = false;
            const QString msg =
                MensagemDe([&] { tomada = TnTravaExecucao(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1).Tomada(); });
            EXPECT_FALSE(tomada);
            EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(banco))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QStringLiteral("a trava não foi tomada"))) << msg.toStdString();
        }
        if (caso.renomear) {
            EXPECT_EQ(outroProgramaTomaATrava(novo).toStdString(), "tomada");
        }
        con.Desconectar();
    }
}

// Another name of the database file or of its -shm left at the lock file's
// name, or a database reached by a symbolic link to the lock file's name,
// is refused naming what it is, and the refusal costs the program neither
// the database's rows nor SQLite's own locks (closing any descriptor of a
// file gives back every lock the process holds on it).
TEST(TravaExecucaoArquivo, ArquivoDoBancoNoLugarDaTravaRecusadoSemTirarAsTravasDoSQLite)
{
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/trava_nome_do_banco");
    struct Caso {
        const char* nome;
        const char* sufixo;    // of the file of SQLite's at the lock file's name
        bool porLink;          // the database reached by a symbolic link to it
        off_t inicio, tamanho; // where SQLite keeps a lock while connected
        const char* motivo;
    };
    // The database's shared locks; the -shm file's locks of its readers.
    const Caso casos[] = {
        {"another name of the database", "", false, 0x40000002, 510, "tem outros nomes (links)"},
        {"another name of its -shm", "-shm", false, 120, 9, "tem outros nomes (links)"},
        {"the database itself, by a symbolic link", "", true, 0x40000002, 510, "é o próprio banco de dados"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QDir(pasta).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString banco = pasta + QStringLiteral("/escritorio.db");
        const QString trava = arquivoTravaTst(banco);
        if (caso.porLink) {
            ASSERT_TRUE(QFile::link(trava, banco));
        }
        const QString real = caso.porLink ? trava : banco;
        TnDMConexao con;
        con.Conectar(QStringLiteral("sqlite:") + banco);
        con.Executar(QStringLiteral("create table T (A integer)"));
        con.Executar(QStringLiteral("insert into T (A) values (1)"));
        const QString arquivoDoSQLite = real + QLatin1String(caso.sufixo);
        ASSERT_TRUE(processoTemTravaEm(arquivoDoSQLite, caso.inicio, caso.tamanho));
        if (!caso.porLink) {
            ASSERT_EQ(::link(QFile::encodeName(arquivoDoSQLite).constData(), QFile::encodeName(trava).constData()), 0);
        }
        const qint64 tamanhoAntes = QFileInfo(real).size();
        {
            TnConexaoAtual atual(con);
            bool tomada = false;
            const QString msg =
                MensagemDe([&] { tomada = TnTravaExecucao(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1).Tomada(); });
            EXPECT_FALSE(tomada);
            EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(trava))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QString::fromUtf8(caso.motivo))) << msg.toStdString();
        }
        EXPECT_TRUE(processoTemTravaEm(arquivoDoSQLite, caso.inicio, caso.tamanho)) << "SQLite's lock was given back";
        EXPECT_EQ(QFileInfo(real).size(), tamanhoAntes);
        QSqlQuery q = con.Executar(QStringLiteral("select count(*) from T"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        q.finish();
        con.Desconectar();
    }
}

// A lock file this program makes may be opened by whoever may write the
// database, whatever the mask of the user who made it: it takes the
// database file's permissions.
TEST(TravaExecucaoArquivo, ArquivoDeTravaFeitoAquiTemAsPermissoesDoBanco)
{
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/trava_permissoes");
    const mode_t mascara = ::umask(022);
    for (const mode_t modo : {mode_t(0666), mode_t(0660), mode_t(0600)}) {
        SCOPED_TRACE(QString::number(modo, 8).toStdString());
        QDir(pasta).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString banco = pasta + QStringLiteral("/escritorio.db");
        TnDMConexao con;
        con.Conectar(QStringLiteral("sqlite:") + banco);
        ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), modo), 0);
        {
            TnConexaoAtual atual(con);
            EXPECT_TRUE(TnTravaExecucao(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1).Tomada());
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(arquivoTravaTst(banco)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, modo);
        con.Desconectar();
    }
    ::umask(mascara);
}

// A lock file left by a desktop of another user of the machine refuses no
// one: on a database every user may write (in a folder everyone reaches),
// a desktop of "nobody" takes the lock after one of this user made the
// file.
TEST(TravaExecucaoArquivo, ArquivoDeTravaDeOutroUsuarioNaoORecusa)
{
    if (::getuid() != 0) GTEST_SKIP() << "runs the other desktop as another user: only as root";
    // that user must reach this program: every folder above it open to all
    for (QString d = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(); !d.isEmpty() && d != QStringLiteral("/");
         d = QFileInfo(d).absolutePath()) {
        struct stat st {};
        if (::stat(QFile::encodeName(d).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            GTEST_SKIP() << "o programa de teste está numa pasta fechada a outros usuários: " << d.toStdString();
    }
    QTemporaryDir publica(QStringLiteral("/tmp/tarvo-trava-XXXXXX"));
    ASSERT_TRUE(publica.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(publica.path()).constData(), 0777), 0);
    const QString banco = publica.filePath(QStringLiteral("escritorio.db"));
    const mode_t mascara = ::umask(022);
    {
        TnDMConexao con;
        con.Conectar(QStringLiteral("sqlite:") + banco);
        con.Executar(QStringLiteral("create table T (A integer)"));
        ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), 0666), 0);
        {
            TnConexaoAtual atual(con);
            EXPECT_TRUE(TnTravaExecucao(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1).Tomada());
        }
        con.Desconectar();
    }
    ::umask(mascara);
    ASSERT_TRUE(QFileInfo::exists(arquivoTravaTst(banco)));
    EXPECT_EQ(outroProgramaTomaATrava(banco, true).toStdString(), "tomada");
}

// A lock file left with 0644 by another user (an earlier version made it so)
// cannot be opened by a desktop of another user of the database's group:
// that desktop replaces it, while the database's own lock of the key guards
// the run, by one with the database's permissions and group, and runs. A
// process that holds the lock of such a file still refuses it, and the file
// stays.
TEST(TravaExecucaoArquivo, ArquivoDeTravaQueODesktopNaoAbreESubstituido)
{
    if (::getuid() != 0) GTEST_SKIP() << "runs the other desktop as another user: only as root";
    for (QString d = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(); !d.isEmpty() && d != QStringLiteral("/");
         d = QFileInfo(d).absolutePath()) {
        struct stat st {};
        if (::stat(QFile::encodeName(d).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            GTEST_SKIP() << "o programa de teste está numa pasta fechada a outros usuários: " << d.toStdString();
    }
    QTemporaryDir publica(QStringLiteral("/tmp/tarvo-trava-XXXXXX"));
    ASSERT_TRUE(publica.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(publica.path()).constData(), 0777), 0);
    const QString banco = publica.filePath(QStringLiteral("escritorio.db"));
    {
        TnDMConexao con;
        con.Conectar(QStringLiteral("sqlite:") + banco);
        con.Executar(QStringLiteral("create table T (A integer)"));
        con.Desconectar();
    }
    // the database: this user's, writable by the group of the other desktop's user
    const QByteArray caminhoBanco = QFile::encodeName(banco);
    ASSERT_EQ(::chown(caminhoBanco.constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(caminhoBanco.constData(), 0660), 0);
    const QString trava = arquivoTravaTst(banco);
    const QByteArray caminhoTrava = QFile::encodeName(trava);
    const auto deixarArquivo0644 = [&] {
        QFile::remove(trava);
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"desktop\":\"estacao-antiga\",\"usuario\":\"root\",\"desde\":\"2024-03-06T14:32:05\"}");
        f.close();
        ASSERT_EQ(::chmod(caminhoTrava.constData(), 0644), 0);
    };

    // held by a process through the old file (an earlier version's desktop):
    // refused, naming it, and the file left as it is
    deixarArquivo0644();
    {
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = qint64(1) << 30;
        fl.l_len = 1;
        ASSERT_EQ(::fcntl(f.handle(), F_SETLK, &fl), 0);
        const QString r = outroProgramaTomaATrava(banco, true);
        EXPECT_EQ(r.toStdString(), "recusada");
        struct stat st {};
        ASSERT_EQ(::stat(caminhoTrava.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
    }

    // not held: replaced, and the other desktop runs
    deixarArquivo0644();
    EXPECT_EQ(outroProgramaTomaATrava(banco, true).toStdString(), "tomada");
    struct stat st {};
    ASSERT_EQ(::stat(caminhoTrava.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0660));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(QDir(publica.path()).entryList({QStringLiteral("*.novo-*")}, QDir::Files | QDir::Hidden), QStringList());
    // and this user takes it after it, through the new file
    {
        TnDMConexao con;
        con.Conectar(QStringLiteral("sqlite:") + banco);
        {
            TnConexaoAtual atual(con);
            EXPECT_TRUE(TnTravaExecucao(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1).Tomada());
        }
        con.Desconectar();
    }
}
#endif

// On PostgreSQL the session that holds a run's lock gives up a desktop
// that stops acknowledging what the server sends it after a minute (the
// keepalive probes cover only a silent connection), so the server ends the
// session and frees the lock within two minutes whatever the desktop died
// doing.
TEST_F(Desktops, SessaoQueTemATravaDesisteDoDesktopQueNaoRespondeEmUmMinuto)
{
    if (!EhPostgres()) GTEST_SKIP() << "só no PostgreSQL";
    TnTravaExecucao trava(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGO"), 1);
    ASSERT_TRUE(trava.Tomada());
    ASSERT_EQ(Valor(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and granted and pid = pg_backend_pid()"))
                  .toInt(),
              1);
    // In milliseconds; the probes' idle time in seconds.
    EXPECT_EQ(Valor(QStringLiteral("show tcp_user_timeout")).toString(), QStringLiteral("60000"));
    EXPECT_EQ(Valor(QStringLiteral("show tcp_keepalives_idle")).toString(), QStringLiteral("60"));
}

// A second desktop taking a code of the same office while the first one's
// transaction holds its code waits for it, and then takes the next one.
TEST_F(Desktops, CodigoTomadoNaTransacaoEsperaOOutroDesktop)
{
    const QString url = UrlBanco();
    auto& a = nDMConexao();
    a.StartTransaction();
    EXPECT_EQ(TomarCodigo(1), 1);

    std::atomic<bool> outroEscritorioPronto{false};
    auto b = std::async(std::launch::async, [url, &outroEscritorioPronto] {
        TnDMConexao con;
        ConectarOutroDesktop(con, url);
        TnConexaoAtual atual(con);
        qint64 n = 0;
        if (con.TipoBanco() == TnTipoBanco::PostgreSQL) {
            // Another office's numbers are not held by the first desktop.
            TnTransacaoScope t;
            TomarCodigo(2);
            t.Commit();
            outroEscritorioPronto = true;
        }
        TnTransacaoScope t;
        n = TomarCodigo(1);
        t.Commit();
        con.Desconectar();
        return n;
    });
    if (a.TipoBanco() == TnTipoBanco::PostgreSQL) {
        for (int i = 0; i < 200 && !outroEscritorioPronto; ++i) std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(outroEscritorioPronto);
    }
    // Time for the other desktop to reach the code of office 1.
    EXPECT_EQ(b.wait_for(400ms), std::future_status::timeout);
    a.Commit();
    EXPECT_EQ(b.get(), 2);
    EXPECT_EQ(Contar(QStringLiteral("TST_NUMERO"), QStringLiteral("CODIGOESCRIT = 1")), 2);
}

namespace {

// The registration of TESTEDOC (its auto-increment NUMERODOC follows the
// office) opened by two desktops.
class DesktopsCadastro : public Desktops {
protected:
    void SetUp() override
    {
        Desktops::SetUp();
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TESTEDOC"));
        nDMConexao().Executar(QStringLiteral(
            "create table TESTEDOC (CODIGOESCRIT SMALLINT NOT NULL, NUMERODOC INTEGER NOT NULL, "
            "DESCRDOC VARCHAR(40), VALORDOC NUMERIC(18,2) NOT NULL, SITDOC SMALLINT, CODIGOUSUARIO SMALLINT, "
            "DATAHORALCTO TIMESTAMP, ORIGEMDADO SMALLINT, primary key (CODIGOESCRIT, NUMERODOC))"));
        m_b.Conectar(UrlBanco());
    }
    void TearDown() override
    {
        m_guardas.clear();
        m_b.Desconectar();
        Desktops::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table if exists TESTEDOC"));
    }
    TnDMClientDataSet* Abrir(TnDMConexao& con)
    {
        TnConexaoAtual atual(con);
        auto* dm = CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TTesteDMCadastro"));
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        dm->Abrir();
        return dm;
    }
    // A new document typed and posted (its number proposed), not yet saved.
    static void Digitar(TnDMClientDataSet* dm, int escrit, const char* descr)
    {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(escrit);
        dm->Campo(QStringLiteral("DESCRDOC"))->SetAsString(QString::fromLatin1(descr));
        dm->Campo(QStringLiteral("VALORDOC"))->SetAsDecimal(Decimal(1));
        dm->nClientDataSet->Post();
    }
    static void Gravar(TnDMConexao& con, TnDMClientDataSet* dm)
    {
        TnConexaoAtual atual(con);
        dm->Gravar();
    }
    static int Numero(TnDMClientDataSet* dm) { return dm->Campo(QStringLiteral("NUMERODOC"))->AsInteger(); }
    static QString Aviso(int proposto, int gravado)
    {
        return QStringLiteral("O número %1 de \"Número\" foi usado em outro registro antes da gravação. "
                              "O registro foi gravado com o número %2.").arg(proposto).arg(gravado);
    }

    TnDMConexao m_b;
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

TEST_F(DesktopsCadastro, NumeroPropostoTomadoPorOutroDesktopETrocadoNaGravacao)
{
    auto& a = nDMConexao();
    TnDMClientDataSet* dmA = Abrir(a);
    TnDMClientDataSet* dmB = Abrir(m_b);
    Digitar(dmA, 1, "a");
    {
        TnConexaoAtual atual(m_b);
        Digitar(dmB, 1, "b");
    }
    // Both desktops were shown the same number.
    ASSERT_EQ(Numero(dmA), 1);
    ASSERT_EQ(Numero(dmB), 1);

    Gravar(a, dmA);
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
    Gravar(m_b, dmB);
    EXPECT_EQ(Numero(dmB), 2);
    EXPECT_EQ(Dlg().Mensagens, QStringList{Aviso(1, 2)});
    EXPECT_EQ(Valor(QStringLiteral("select DESCRDOC from TESTEDOC where CODIGOESCRIT = 1 and NUMERODOC = 1")).toString(),
              QStringLiteral("A"));
    EXPECT_EQ(Valor(QStringLiteral("select DESCRDOC from TESTEDOC where CODIGOESCRIT = 1 and NUMERODOC = 2")).toString(),
              QStringLiteral("B"));

    // Two new records of one desktop, both shown the next number, save as two.
    Dlg().Mensagens.clear();
    Digitar(dmA, 1, "c");
    Digitar(dmA, 1, "d");
    Gravar(a, dmA);
    EXPECT_EQ(Contar(QStringLiteral("TESTEDOC"), QStringLiteral("CODIGOESCRIT = 1")), 4);
    EXPECT_EQ(Dlg().Mensagens, QStringList{Aviso(3, 4)});

    // A number the user typed is never changed: a taken one fails the save.
    Dlg().Mensagens.clear();
    dmB->nClientDataSet->Append();
    dmB->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    dmB->Campo(QStringLiteral("NUMERODOC"))->SetValue(3);
    dmB->Campo(QStringLiteral("VALORDOC"))->SetAsDecimal(Decimal(1));
    EXPECT_THROW(Gravar(m_b, dmB), EnException);
    EXPECT_EQ(Numero(dmB), 3);
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("TESTEDOC"), QStringLiteral("CODIGOESCRIT = 1")), 4);
}
