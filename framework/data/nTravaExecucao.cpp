#include "data/nTravaExecucao.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#ifdef Q_OS_WIN
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

struct TnTravaExecucao::TnArquivo {
    explicit TnArquivo(const QString& caminho) : Arquivo(caminho) {}
    QFile Arquivo;
    // The database file's handle the lock of its byte is held on (-1: none).
    qintptr Banco = -1;
    qint64 ByteBanco = 0;
};

namespace {

// The SQLite locks the connections of this program hold (the system's lock
// of a file does not tell one thread of the program from another), with
// their holders and their guard.
struct TnTravasDoPrograma {
    QMutex Mutex;
    QHash<QString, TnDetentorTrava> Detentores;
    // The descriptor of each database file its locks are taken on.
    QHash<QString, int> Bancos;
    // Descriptors opened at a lock file's name that may be of a file SQLite
    // has open (the database, its -wal or -shm under another name): kept
    // open for good, as closing them would give back SQLite's own locks.
    QList<int> Retidos;
};
TnTravasDoPrograma& travasDoPrograma()
{
    static TnTravasDoPrograma t;
    return t;
}

// The byte of the lock file that is locked: far past what the file holds,
// so the holder's name stays readable where the system's locks keep others
// from reading what they cover (Windows).
constexpr qint64 kByteTrava = qint64(1) << 30;

// The byte of the database file itself that is locked for a key, besides
// the lock file's: far past SQLite's own bytes and any size of a database.
// A lock file deleted, renamed or replaced while its lock is held leaves
// this one held, so a desktop that makes a new lock file at the name is
// still refused.
qint64 byteDoBanco(qint64 chave) { return (qint64(1) << 62) + (chave & ((qint64(1) << 61) - 1)); }

enum class TnResultadoTrava { Tomada, Ocupada, Falhou };

#ifdef Q_OS_WIN
HANDLE handleDe(QFile& arquivo) { return reinterpret_cast<HANDLE>(_get_osfhandle(arquivo.handle())); }
OVERLAPPED posicaoTrava()
{
    OVERLAPPED ov{};
    ov.Offset = DWORD(kByteTrava & 0xFFFFFFFF);
    ov.OffsetHigh = DWORD(kByteTrava >> 32);
    return ov;
}
#else
// The system's lock of the byte (F_WRLCK) or its release (F_UNLCK), without
// waiting; 0 when done.
int travaDoByte(QFile& arquivo, short tipo)
{
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = kByteTrava;
    f.l_len = 1;
    return ::fcntl(arquivo.handle(), F_SETLK, &f);
}
#endif

// The system's lock of the file's byte, without waiting. Falhou (with the
// system's reason in `erro`) when the system cannot lock the file at all.
TnResultadoTrava travar(QFile& arquivo, QString& erro)
{
#ifdef Q_OS_WIN
    OVERLAPPED ov = posicaoTrava();
    if (LockFileEx(handleDe(arquivo), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov))
        return TnResultadoTrava::Tomada;
    const DWORD e = GetLastError();
    if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING) return TnResultadoTrava::Ocupada;
    erro = QStringLiteral("erro %1 do sistema").arg(e);
    return TnResultadoTrava::Falhou;
#else
    if (travaDoByte(arquivo, F_WRLCK) == 0) return TnResultadoTrava::Tomada;
    const int e = errno;
    if (e == EACCES || e == EAGAIN) return TnResultadoTrava::Ocupada;
    erro = QString::fromLocal8Bit(std::strerror(e));
    return TnResultadoTrava::Falhou;
#endif
}

void destravar(QFile& arquivo)
{
#ifdef Q_OS_WIN
    OVERLAPPED ov = posicaoTrava();
    UnlockFileEx(handleDe(arquivo), 0, 1, 0, &ov);
#else
    travaDoByte(arquivo, F_UNLCK);
#endif
}

// The database file `banco`'s handle for the lock of a byte of it. Raises
// EnException naming the file when it cannot be opened.
#ifdef Q_OS_WIN
qintptr abrirBanco(TnTravasDoPrograma&, const QString& banco)
{
    // Locks of a handle are its own: this handle is closed with its lock.
    HANDLE h = CreateFileW(QDir::toNativeSeparators(banco).toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw EnException(QStringLiteral("Não foi possível abrir o banco de dados %1 para a trava: erro %2 do sistema.")
                              .arg(QDir::toNativeSeparators(banco))
                              .arg(GetLastError()));
    return reinterpret_cast<qintptr>(h);
}
TnResultadoTrava travarBanco(qintptr h, qint64 byte, QString& erro)
{
    OVERLAPPED ov{};
    ov.Offset = DWORD(byte & 0xFFFFFFFF);
    ov.OffsetHigh = DWORD(quint64(byte) >> 32);
    if (LockFileEx(reinterpret_cast<HANDLE>(h), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov))
        return TnResultadoTrava::Tomada;
    const DWORD e = GetLastError();
    if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING) return TnResultadoTrava::Ocupada;
    erro = QStringLiteral("erro %1 do sistema").arg(e);
    return TnResultadoTrava::Falhou;
}
void destravarBanco(qintptr h, qint64 byte)
{
    OVERLAPPED ov{};
    ov.Offset = DWORD(byte & 0xFFFFFFFF);
    ov.OffsetHigh = DWORD(quint64(byte) >> 32);
    UnlockFileEx(reinterpret_cast<HANDLE>(h), 0, 1, 0, &ov);
    CloseHandle(reinterpret_cast<HANDLE>(h));
}
#elif defined(F_OFD_SETLK)
// One descriptor per database file, never closed while the program runs:
// closing any descriptor of a file gives back every lock of the process's
// kind on it, SQLite's own among them. The locks here are of the descriptor
// (F_OFD_SETLK), not of the process, so SQLite's are untouched by them. A
// database file replaced at its name gets a descriptor of its own; the
// former one stays open while its file has a name (a file deleted is no
// database anyone opens any more).
qintptr abrirBanco(TnTravasDoPrograma& programa, const QString& banco)
{
    const QByteArray caminho = QFile::encodeName(banco);
    const auto falhar = [&banco](int e) {
        throw EnException(QStringLiteral("Não foi possível abrir o banco de dados %1 para a trava: %2.")
                              .arg(QDir::toNativeSeparators(banco), QString::fromLocal8Bit(std::strerror(e))));
    };
    struct stat agora {};
    if (::stat(caminho.constData(), &agora) != 0) falhar(errno);
    if (const auto it = programa.Bancos.constFind(banco); it != programa.Bancos.constEnd()) {
        struct stat st {};
        const bool lido = ::fstat(*it, &st) == 0;
        if (lido && st.st_dev == agora.st_dev && st.st_ino == agora.st_ino) return *it;
        if (lido && st.st_nlink == 0) ::close(*it);
    }
    const int fd = ::open(caminho.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) falhar(errno);
    programa.Bancos.insert(banco, fd);
    return fd;
}
int travaDoByteBanco(qintptr fd, qint64 byte, short tipo)
{
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = byte;
    f.l_len = 1;
    return ::fcntl(int(fd), F_OFD_SETLK, &f);
}
TnResultadoTrava travarBanco(qintptr fd, qint64 byte, QString& erro)
{
    if (travaDoByteBanco(fd, byte, F_WRLCK) == 0) return TnResultadoTrava::Tomada;
    const int e = errno;
    if (e == EACCES || e == EAGAIN) return TnResultadoTrava::Ocupada;
    erro = QString::fromLocal8Bit(std::strerror(e));
    return TnResultadoTrava::Falhou;
}
void destravarBanco(qintptr fd, qint64 byte) { travaDoByteBanco(fd, byte, F_UNLCK); }
#else
// No lock of a descriptor of its own here: the lock file's alone.
qintptr abrirBanco(TnTravasDoPrograma&, const QString&) { return -1; }
TnResultadoTrava travarBanco(qintptr, qint64, QString&) { return TnResultadoTrava::Tomada; }
void destravarBanco(qintptr, qint64) {}
#endif

// Opens the lock file `nome` of the database file `banco` for reading and
// writing, creating it when missing, into `arquivo`, and only as a plain
// file of its own: a symbolic link (or another kind of link) at that name is
// never followed, and a directory, a fifo, a device, a file with another
// name besides or the database's own file (or its -wal or -shm) is refused
// with what it is; nothing is written to it before these checks. A lock file
// made here may be opened by whoever may write the database. A plain file
// there that this user may not open (another user's, made with other
// permissions) sets `semPermissao` when given, `arquivo` left closed.
// Raises EnException naming the file.
void abrirArquivoTrava(TnTravasDoPrograma& programa, QFile& arquivo, const QString& nome, const QString& banco,
                       bool* semPermissao = nullptr)
{
    const auto recusar = [&nome](const QString& motivo) {
        throw EnException(QStringLiteral("O arquivo de trava %1 não é um arquivo comum (%2): a trava não foi tomada por ele. "
                                         "Remova-o da pasta do banco de dados.")
                              .arg(QDir::toNativeSeparators(nome), motivo));
    };
    const auto falhar = [&nome](const QString& erro) {
        throw EnException(QStringLiteral("Não foi possível abrir o arquivo de trava %1: %2.").arg(QDir::toNativeSeparators(nome), erro));
    };
#ifdef Q_OS_WIN
    // A handle's locks are its own: closing one never gives back SQLite's.
    Q_UNUSED(programa);
    Q_UNUSED(banco);
    Q_UNUSED(semPermissao);
    // The name itself, never what a reparse point (a symbolic link, a
    // junction) at it leads to; a directory opens only with backup
    // semantics, so it fails here and is told apart below.
    const std::wstring caminho = QDir::toNativeSeparators(nome).toStdWString();
    const DWORD atributos = GetFileAttributesW(caminho.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES) {
        if (atributos & FILE_ATTRIBUTE_REPARSE_POINT) recusar(QStringLiteral("é um link simbólico"));
        if (atributos & FILE_ATTRIBUTE_DIRECTORY) recusar(QStringLiteral("é uma pasta"));
    }
    HANDLE h = CreateFileW(caminho.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) falhar(QStringLiteral("erro %1 do sistema").arg(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    QString motivo;
    if (GetFileType(h) != FILE_TYPE_DISK) motivo = QStringLiteral("não é um arquivo em disco");
    else if (!GetFileInformationByHandle(h, &info)) motivo = QStringLiteral("erro %1 do sistema").arg(GetLastError());
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) motivo = QStringLiteral("é um link simbólico");
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) motivo = QStringLiteral("é uma pasta");
    else if (info.nNumberOfLinks > 1) motivo = QStringLiteral("tem outros nomes (links)");
    if (!motivo.isEmpty()) {
        CloseHandle(h);
        recusar(motivo);
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        falhar(QStringLiteral("descritor não criado"));
    }
    if (!arquivo.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        falhar(arquivo.errorString());
    }
#else
    // Closing any descriptor of a file gives back every lock this process
    // holds on it, SQLite's own on the database and its -shm among them: a
    // descriptor that may be of one of SQLite's files is never closed. What
    // is at the name is looked at before opening it, so a name of one of
    // them left there is refused without being opened.
    const QByteArray caminho = QFile::encodeName(nome);
    struct stat doBanco[3] {};
    bool existe[3] = {};
    const char* const sufixos[3] = {"", "-wal", "-shm"};
    for (int i = 0; i < 3; ++i)
        existe[i] = ::stat(QFile::encodeName(banco + QLatin1String(sufixos[i])).constData(), &doBanco[i]) == 0;
    const auto ehDoBanco = [&](const struct stat& st) {
        for (int i = 0; i < 3; ++i)
            if (existe[i] && st.st_dev == doBanco[i].st_dev && st.st_ino == doBanco[i].st_ino) return true;
        return false;
    };
    const QString motivoBanco = QStringLiteral("é o próprio banco de dados ou um arquivo dele");
    const QString motivoLinks = QStringLiteral("tem outros nomes (links)");
    {
        struct stat st {};
        if (::lstat(caminho.constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) recusar(QStringLiteral("é um link simbólico"));
            if (S_ISDIR(st.st_mode)) recusar(QStringLiteral("é uma pasta"));
            if (S_ISREG(st.st_mode) && st.st_nlink > 1) recusar(motivoLinks);
            if (ehDoBanco(st)) recusar(motivoBanco);
        }
    }
    // O_NOFOLLOW: a symbolic link at the name fails (ELOOP) instead of being
    // followed; O_NONBLOCK: a fifo opens at once, to be refused below. Made
    // here (O_EXCL) or found there: only a file made here is given the
    // database's permissions.
    int fd = -1;
    bool criado = false;
    for (int vez = 0; vez < 3; ++vez) {
        fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd >= 0) {
            criado = true;
            break;
        }
        if (errno != EEXIST) break;
        fd = ::open(caminho.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        // Gone between the two: made again.
        if (fd >= 0 || errno != ENOENT) break;
    }
    if (fd < 0) {
        const int e = errno;
        struct stat st {};
        if (::lstat(caminho.constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) recusar(QStringLiteral("é um link simbólico"));
            if (S_ISDIR(st.st_mode)) recusar(QStringLiteral("é uma pasta"));
        }
        if (e == ELOOP) recusar(QStringLiteral("é um link simbólico"));
        if (semPermissao && (e == EACCES || e == EPERM) && S_ISREG(st.st_mode)) {
            *semPermissao = true;
            return;
        }
        falhar(QString::fromLocal8Bit(std::strerror(e)));
    }
    struct stat st {};
    QString motivo;
    const bool lido = ::fstat(fd, &st) == 0;
    if (!lido) motivo = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISDIR(st.st_mode)) motivo = QStringLiteral("é uma pasta");
    else if (S_ISFIFO(st.st_mode)) motivo = QStringLiteral("é um fifo");
    else if (S_ISSOCK(st.st_mode)) motivo = QStringLiteral("é um socket");
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) motivo = QStringLiteral("é um dispositivo");
    else if (!S_ISREG(st.st_mode)) motivo = QStringLiteral("não é um arquivo comum");
    else if (st.st_nlink > 1) motivo = motivoLinks;
    else if (ehDoBanco(st)) motivo = motivoBanco;
    if (!motivo.isEmpty()) {
        // Put at the name since it was looked at: one of SQLite's files is
        // kept open rather than closed.
        if (!lido || (S_ISREG(st.st_mode) && (st.st_nlink > 1 || ehDoBanco(st)))) programa.Retidos.append(fd);
        else ::close(fd);
        recusar(motivo);
    }
    // Whoever may write the database may open the lock file too, whatever
    // the mask of the user that made it (another user's desktop is refused
    // a file it may not write, for good); its group, where this user may
    // give it.
    if (criado && existe[0]) {
        if (st.st_gid != doBanco[0].st_gid && ::fchown(fd, uid_t(-1), doBanco[0].st_gid) != 0) {
            // not a group of this user: the folder's stays
        }
        ::fchmod(fd, doBanco[0].st_mode & 0666);
    }
    // A plain file: its reads and writes wait as any file's.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!arquivo.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        const QString erro = arquivo.errorString();
        ::close(fd);
        falhar(erro);
    }
#endif
}

#ifndef Q_OS_WIN
// A lock file this user may not open (left by a desktop of another user, or
// by an earlier version, with permissions of its own): whether a process
// holds the lock of its byte, read through a descriptor for reading where
// this user may read it (the holder's name then in `detentor`). A file
// that cannot be read at all is not held as far as this desktop can tell.
bool arquivoSemPermissaoTravado(const QString& nome, const QString& banco, TnDetentorTrava& detentor)
{
    const int fd = ::open(QFile::encodeName(nome).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {}, doBanco {};
    // never a descriptor of a file SQLite has open: it is not closed then
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1
        || (::stat(QFile::encodeName(banco).constData(), &doBanco) == 0 && st.st_dev == doBanco.st_dev
            && st.st_ino == doBanco.st_ino)) {
        ::close(fd);
        return false;
    }
    struct flock f {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = kByteTrava;
    f.l_len = 1;
    const bool travado = ::fcntl(fd, F_GETLK, &f) == 0 && f.l_type != F_UNLCK;
    if (travado) {
        QFile leitura;
        if (leitura.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            detentor = TnDetentorTrava::DoArquivo(leitura.read(4096));
    }
    ::close(fd);
    return travado;
}

// Puts at the name `nome` a new empty lock file with the database file's
// permissions and group (the group where this user may give it), in one
// step: a file made beside it and renamed over it. Raises EnException
// naming the file.
void substituirArquivoTrava(const QString& nome, const QString& banco)
{
    const auto falhar = [&nome](int e) {
        throw EnException(QStringLiteral("Não foi possível substituir o arquivo de trava %1, que este usuário não pode abrir: "
                                         "%2. Remova-o da pasta do banco de dados.")
                              .arg(QDir::toNativeSeparators(nome), QString::fromLocal8Bit(std::strerror(e))));
    };
    struct stat doBanco {};
    if (::stat(QFile::encodeName(banco).constData(), &doBanco) != 0) falhar(errno);
    const QByteArray novo = QFile::encodeName(nome + QStringLiteral(".novo-%1").arg(qint64(::getpid())));
    ::unlink(novo.constData());
    const int fd = ::open(novo.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) falhar(errno);
    if (::fchown(fd, uid_t(-1), doBanco.st_gid) != 0) {
        // not a group of this user: the folder's stays
    }
    ::fchmod(fd, doBanco.st_mode & 0666);
    ::close(fd);
    if (::rename(novo.constData(), QFile::encodeName(nome).constData()) != 0) {
        const int e = errno;
        ::unlink(novo.constData());
        falhar(e);
    }
}
#endif

// A lock held by another is tried again for a moment while its holder
// cannot be told: one that has only just taken it may not have written its
// name yet, and one that gives it back meanwhile leaves it free.
constexpr int kTentativas = 6;
constexpr int kIntervaloTentativasMs = 50;

const QString kTextoSemDetentor = QStringLiteral("desktop não identificado");

} // namespace

// ---------------------------------------------------------------- holder

QString TnDetentorTrava::Texto() const
{
    if (!Conhecido()) return kTextoSemDetentor;
    QString t = Desktop;
    if (!Usuario.isEmpty()) t += QStringLiteral(", usuário ") + Usuario;
    if (Desde.isValid()) t += QStringLiteral(", desde ") + Desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return t;
}

QByteArray TnDetentorTrava::ParaArquivo() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("desktop"), Desktop},
                                     {QStringLiteral("usuario"), Usuario},
                                     {QStringLiteral("desde"), Desde.toString(Qt::ISODate)}})
        .toJson(QJsonDocument::Compact);
}

TnDetentorTrava TnDetentorTrava::DoArquivo(const QByteArray& conteudo)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(conteudo, &erro);
    TnDetentorTrava d;
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return d;
    const QJsonObject o = doc.object();
    // A text of the file is shown to the user: one line, of a sane length.
    const auto texto = [&o](const char* nome) {
        return o.value(QLatin1String(nome)).toString().simplified().left(100);
    };
    d.Desktop = texto("desktop");
    d.Usuario = texto("usuario");
    d.Desde = QDateTime::fromString(texto("desde"), Qt::ISODate);
    return d;
}

TnDetentorTrava TnDetentorTrava::Este(const TnDMConexao& conexao)
{
    TnDetentorTrava d;
    d.Desktop = QSysInfo::machineHostName().simplified().left(100);
    if (d.Desktop.isEmpty()) d.Desktop = QStringLiteral("localhost");
    d.Usuario = conexao.NomeUsuario().simplified().left(100);
    if (d.Usuario.isEmpty())
        d.Usuario = qEnvironmentVariable(qEnvironmentVariableIsSet("USERNAME") ? "USERNAME" : "USER").simplified().left(100);
    const QDateTime agora = QDateTime::currentDateTime();
    d.Desde = agora.addMSecs(-agora.time().msec());
    return d;
}

// ---------------------------------------------------------------- lock

TnTravaExecucao::TnTravaExecucao(const QString& tabela, const QString& campo, const QVariant& escopo)
    : m_conexao(&nDMConexao()), m_abertura(m_conexao->Abertura()), m_chave(nChaveBloqueio(tabela, campo, escopo))
{
    const bool transacao = m_conexao->InTransaction();
    if (m_conexao->TipoBanco() == TnTipoBanco::PostgreSQL) {
        tomarPostgres(transacao);
        return;
    }
    if (transacao) {
        m_tomada = true;
        return;
    }
    tomarArquivo(m_conexao->Database().databaseName() + QStringLiteral(".trava-") + QString::number(quint64(m_chave), 16));
}

void TnTravaExecucao::tomarPostgres(bool transacao)
{
    const quint64 chave = quint64(m_chave);
    const QVariantList valores{m_chave, qint64(chave >> 32), qint64(chave & 0xFFFFFFFFu)};
    for (int vez = 1;; ++vez) {
        {
            QSqlQuery q = m_conexao->Executar(transacao ? QStringLiteral("select pg_try_advisory_xact_lock(?)")
                                                        : QStringLiteral("select pg_try_advisory_lock(?)"),
                                              {m_chave});
            m_tomada = q.next() && q.value(0).toBool();
        }
        if (m_tomada) break;
        // The holder's name, if the session the server holds the lock for
        // wrote it (a row of a session gone is not read).
        try {
            QSqlQuery q = m_conexao->Executar(
                QStringLiteral("select DESKTOP, NOMEUSUARIO, DESDE from TRAVAEXECUCAO where CHAVE = ? and PROCESSO in "
                               "(select L.pid from pg_locks L where L.locktype = 'advisory' and L.granted and L.database = "
                               "(select oid from pg_database where datname = current_database()) and "
                               "L.classid::bigint = ? and L.objid::bigint = ? and L.objsubid = 1)"),
                valores);
            if (q.next()) {
                m_detentor.Desktop = q.value(0).toString();
                m_detentor.Usuario = q.value(1).toString();
                m_detentor.Desde = q.value(2).toDateTime();
            }
        } catch (const EnDatabaseError&) {
        }
        if (m_detentor.Conhecido() || vez == kTentativas) return;
        QThread::msleep(kIntervaloTentativasMs);
    }
    m_sessao = !transacao;
    if (!m_sessao) return;
    // The holder's name, for whoever is refused meanwhile: written on its
    // own, outside the program's writes (the lock holds without it).
    const TnDetentorTrava este = TnDetentorTrava::Este(*m_conexao);
    QSqlQuery w(m_conexao->Database());
    if (w.prepare(QStringLiteral(
            "insert into TRAVAEXECUCAO (CHAVE, PROCESSO, DESKTOP, NOMEUSUARIO, DESDE) values (?, pg_backend_pid(), ?, ?, ?) "
            "on conflict (CHAVE) do update set PROCESSO = excluded.PROCESSO, DESKTOP = excluded.DESKTOP, "
            "NOMEUSUARIO = excluded.NOMEUSUARIO, DESDE = excluded.DESDE"))) {
        w.addBindValue(m_chave);
        w.addBindValue(este.Desktop);
        w.addBindValue(este.Usuario);
        w.addBindValue(este.Desde);
        w.exec();
    }
}

void TnTravaExecucao::tomarArquivo(const QString& nome)
{
    TnTravasDoPrograma& programa = travasDoPrograma();
    const QString banco = m_conexao->Database().databaseName();
    const bool emArquivo = !banco.isEmpty() && banco != QLatin1String(":memory:");
    // A database file no longer at its name (renamed, moved or deleted since
    // the connection): no lock of the system can be taken on it where
    // another desktop looks for it, so no run is let in.
    if (emArquivo && !QFileInfo(banco).isFile())
        throw EnException(QStringLiteral("O banco de dados %1 não está mais nesse caminho (foi renomeado, movido ou apagado "
                                         "depois da conexão): a trava não foi tomada. Conecte-se de novo ao banco de dados.")
                              .arg(QDir::toNativeSeparators(banco)));
    for (int vez = 1;; ++vez) {
        {
            // The file is opened, locked, read and closed under the guard,
            // and only while no connection of this program holds its lock:
            // the system's lock is the program's, and closing any handle of
            // the file would give back a lock of another thread.
            QMutexLocker trava(&programa.Mutex);
            if (const auto it = programa.Detentores.constFind(nome); it != programa.Detentores.constEnd()) {
                m_detentor = *it;
                return;
            }
            const TnDetentorTrava este = TnDetentorTrava::Este(*m_conexao);
            if (emArquivo) {
                auto arquivo = std::make_unique<TnArquivo>(nome);
                QFile& f = arquivo->Arquivo;
                bool semPermissao = false;
                abrirArquivoTrava(programa, f, nome, banco, &semPermissao);
                QString erro;
                TnResultadoTrava r = TnResultadoTrava::Tomada;
#ifndef Q_OS_WIN
                if (semPermissao) {
                    // A file this user may not open: replaced, unless a
                    // process holds its lock, while the database's own
                    // lock of the key keeps every desktop of this version
                    // out; then opened and locked as any.
                    if (arquivoSemPermissaoTravado(nome, banco, m_detentor)) {
                        r = TnResultadoTrava::Ocupada;
                    } else {
                        arquivo->Banco = abrirBanco(programa, banco);
                        arquivo->ByteBanco = byteDoBanco(m_chave);
                        if (arquivo->Banco == -1)
                            throw EnException(QStringLiteral("Não foi possível abrir o arquivo de trava %1: %2.")
                                                  .arg(QDir::toNativeSeparators(nome), QString::fromLocal8Bit(std::strerror(EACCES))));
                        r = travarBanco(arquivo->Banco, arquivo->ByteBanco, erro);
                        if (r == TnResultadoTrava::Falhou)
                            throw EnException(QStringLiteral("O sistema não travou o banco de dados %1: %2.")
                                                  .arg(QDir::toNativeSeparators(banco), erro));
                        if (r == TnResultadoTrava::Tomada) {
                            try {
                                substituirArquivoTrava(nome, banco);
                                abrirArquivoTrava(programa, f, nome, banco);
                            } catch (...) {
                                destravarBanco(arquivo->Banco, arquivo->ByteBanco);
                                throw;
                            }
                        }
                        if (r != TnResultadoTrava::Tomada) arquivo->Banco = -1;
                    }
                }
#endif
                if (f.isOpen()) r = travar(f, erro);
                if (r == TnResultadoTrava::Falhou) {
                    if (arquivo->Banco != -1) destravarBanco(arquivo->Banco, arquivo->ByteBanco);
                    throw EnException(QStringLiteral("O sistema não travou o arquivo de trava %1: %2.")
                                          .arg(QDir::toNativeSeparators(nome), erro));
                }
                if (r == TnResultadoTrava::Tomada) {
                    // The database's byte of the key too: held by another
                    // whose lock file is no longer at the name.
                    try {
                        arquivo->Banco = abrirBanco(programa, banco);
                    } catch (...) {
                        destravar(f);
                        throw;
                    }
                    arquivo->ByteBanco = byteDoBanco(m_chave);
                    r = travarBanco(arquivo->Banco, arquivo->ByteBanco, erro);
                    if (r != TnResultadoTrava::Tomada) {
                        destravar(f);
#ifdef Q_OS_WIN
                        CloseHandle(reinterpret_cast<HANDLE>(arquivo->Banco));
#endif
                        arquivo->Banco = -1;
                    }
                    if (r == TnResultadoTrava::Falhou)
                        throw EnException(QStringLiteral("O sistema não travou o banco de dados %1: %2.")
                                              .arg(QDir::toNativeSeparators(banco), erro));
                }
                if (r == TnResultadoTrava::Ocupada) {
                    if (arquivo->Banco != -1) destravarBanco(arquivo->Banco, arquivo->ByteBanco);
                    if (f.isOpen()) m_detentor = TnDetentorTrava::DoArquivo(f.read(4096));
                } else {
                    // Whatever the file held (a holder gone, a write cut
                    // short) gives way to this holder's name.
                    f.resize(0);
                    f.seek(0);
                    f.write(este.ParaArquivo());
                    f.flush();
                    m_arquivo = std::move(arquivo);
                }
            }
            if (!emArquivo || m_arquivo) {
                programa.Detentores.insert(nome, este);
                m_nome = nome;
                m_tomada = true;
                return;
            }
        }
        if (m_detentor.Conhecido() || vez == kTentativas) return;
        QThread::msleep(kIntervaloTentativasMs);
    }
}

TnTravaExecucao::~TnTravaExecucao()
{
    if (m_sessao) {
        // Closed since (or opened again): the server gave the lock back.
        if (m_conexao->Abertura() != m_abertura || !m_conexao->Conectado()) return;
        try {
            QSqlQuery q = m_conexao->Executar(QStringLiteral("select pg_advisory_unlock(?)"), {m_chave});
        } catch (...) {
        }
        return;
    }
    if (m_nome.isEmpty()) return;
    TnTravasDoPrograma& programa = travasDoPrograma();
    QMutexLocker trava(&programa.Mutex);
    if (m_arquivo) {
        QFile& f = m_arquivo->Arquivo;
        // Free: the file names no one. Only this lock's own file, through
        // its handle, whatever is at the name now.
        f.resize(0);
        if (m_arquivo->Banco != -1) destravarBanco(m_arquivo->Banco, m_arquivo->ByteBanco);
        destravar(f);
        f.close();
    }
    programa.Detentores.remove(m_nome);
}
