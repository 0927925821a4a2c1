/*
 * Turns secrets into a text form that can be stored and back, with AES-256-GCM from OpenSSL.
 * Cifrar and Decifrar both ask chave() for the key, which finds its file through ArquivoChave,
 * creates it when absent, and keeps the key in memory for later calls. The stored form carries its
 * own nonce and tag, so opening it needs only that text and the same key. Failures are raised as
 * EnException.
 */
#include "seguranca/nSegredo.h"
#include "core/nExceptions.h"
#include "net/nMascaraLog.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace nSegredo {

namespace {

const QString kPrefixo = QStringLiteral("cifra1:");
constexpr int kTamChave = 32;
constexpr int kTamNonce = 12;
constexpr int kTamTag = 16;

// Frees the context on every way out, including the throws; p may be null, so callers test it
// first.
struct TCtx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~TCtx() { EVP_CIPHER_CTX_free(p); }
};

QByteArray criarChave(const QString& caminho)
{
    QByteArray chave(kTamChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), kTamChave) != 1)
        throw EnException(FormatarTexto(SnChaveSegredosGravar, {caminho}));
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    // NewOnly makes the open fail if the file appeared since lerChave looked, so a key already in
    // use is not overwritten.
    QFile f(caminho);
    // Created readable and writable by its owner only, before the key is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EnException(FormatarTexto(SnChaveSegredosGravar, {caminho}));
    f.write(chave.toHex() + '\n');
    f.close();
    return chave;
}

QByteArray lerChave(const QString& caminho)
{
    QFile f(caminho);
    if (!f.exists()) return criarChave(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw EnException(FormatarTexto(SnChaveSegredosInvalida, {caminho}));
    const QByteArray hex = f.readAll().trimmed();
    const QByteArray chave = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so sizes alone prove little: 63 digits and
    // one 'g' still give 32 bytes. Encoding the key again and comparing catches that.
    if (hex.size() != 2 * kTamChave || chave.size() != kTamChave || chave.toHex() != hex.toLower())
        throw EnException(FormatarTexto(SnChaveSegredosInvalida, {caminho}));
    return chave;
}

// The key of the current key file, read once per path.
QByteArray chave()
{
    static QMutex mutex;
    static QString caminhoLido;
    static QByteArray lida;
    const QString caminho = ArquivoChave();
    QMutexLocker l(&mutex);
    // The path is compared on each call, so a changed variable or setting loads the other key. If
    // lerChave throws, the cached pair stays as it was.
    if (caminho != caminhoLido || lida.isEmpty()) {
        lida = lerChave(caminho);
        caminhoLido = caminho;
    }
    return lida;
}

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

} // namespace

QString ArquivoChave()
{
    const QString env = qEnvironmentVariable("TARVO_CHAVE_SEGREDOS").trimmed();
    if (!env.isEmpty()) return QDir::cleanPath(env);
    const QString cfg = QSettings().value(QStringLiteral("seguranca/arquivoChave")).toString().trimmed();
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A relative setting is taken from the data folder; an absolute one is used as it is.
    if (!cfg.isEmpty()) return QDir::cleanPath(QDir(pasta).filePath(cfg));
    return QDir::cleanPath(QDir(pasta).filePath(QStringLiteral("chave_segredos")));
}

bool Cifrado(const QString& texto) { return texto.startsWith(kPrefixo); }

QString Cifrar(const QString& claro)
{
    if (claro.isEmpty()) return QString();
    const QByteArray k = chave();
    const QByteArray dados = claro.toUtf8();
    // A new nonce for each call: GCM must not repeat one under the same key. Equal secrets
    // therefore get different stored forms.
    QByteArray nonce(kTamNonce, '\0');
    if (RAND_bytes(u(nonce), kTamNonce) != 1) throw EnException(SnSegredoIlegivel);
    QByteArray saida(dados.size() + 16, '\0');
    QByteArray tag(kTamTag, '\0');
    TCtx ctx;
    int n = 0, fim = 0;
    if (!ctx.p || EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kTamNonce, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.p, nullptr, nullptr, u(k), u(nonce)) != 1
        || EVP_EncryptUpdate(ctx.p, u(saida), &n, u(dados), int(dados.size())) != 1
        || EVP_EncryptFinal_ex(ctx.p, u(saida) + n, &fim) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kTamTag, tag.data()) != 1)
        throw EnException(SnSegredoIlegivel);
    saida.truncate(n + fim);
    // Decifrar cuts by this order. A 3-byte secret gives 12 + 3 + 16 = 31 bytes, 44 characters in
    // base 64, 51 with the prefix.
    return kPrefixo + QString::fromLatin1((nonce + saida + tag).toBase64());
}

QString Decifrar(const QString& guardado)
{
    if (guardado.isEmpty()) return QString();
    if (!Cifrado(guardado)) throw EnException(SnSegredoIlegivel);
    const QByteArray bruto = QByteArray::fromBase64(guardado.mid(kPrefixo.size()).toLatin1());
    // Below 28 bytes the nonce and the tag would overlap.
    if (bruto.size() < kTamNonce + kTamTag) throw EnException(SnSegredoIlegivel);
    const QByteArray k = chave();
    const QByteArray nonce = bruto.left(kTamNonce);
    QByteArray tag = bruto.right(kTamTag);
    const QByteArray cifra = bruto.mid(kTamNonce, bruto.size() - kTamNonce - kTamTag);
    QByteArray saida(cifra.size() + 16, '\0');
    TCtx ctx;
    int n = 0, fim = 0;
    // The tag has to be set before the final step, which checks it; until that succeeds the output
    // is unverified and must not be used.
    if (!ctx.p || EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kTamNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.p, nullptr, nullptr, u(k), u(nonce)) != 1
        || EVP_DecryptUpdate(ctx.p, u(saida), &n, u(cifra), int(cifra.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kTamTag, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.p, u(saida) + n, &fim) != 1)
        throw EnException(SnSegredoIlegivel);
    saida.truncate(n + fim);
    const QString claro = QString::fromUtf8(saida);
    // A secret in the clear never reaches an exchange log.
    RegistrarSegredoLog(claro);
    return claro;
}

} // namespace nSegredo
