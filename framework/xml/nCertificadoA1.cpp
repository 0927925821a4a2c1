/*
 * Opens PKCS#12 certificates with OpenSSL and finds them again by identifier. AbrirArquivo reads
 * the file and passes its bytes to AbrirConteudo, which checks the password and extracts
 * certificate, chain, key and descriptive fields once into a shared record that the accessors
 * read. The second half is a registry behind a mutex, holding certificates stored for the session
 * and resolver functions registered by prefix. CertificadoPorIdentificador looks among the
 * session's certificates first and then asks the resolver with the longest matching prefix.
 */
#include "xml/nCertificadoA1.h"
#include "xml/nXmlInterno.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QScopeGuard>
#include <memory>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace {

const QString SnCertificadoNaoEncontrado =
    QStringLiteral("O arquivo do certificado digital \"%1\" não foi encontrado.");
const QString SnCertificadoIlegivel =
    QStringLiteral("O arquivo do certificado digital \"%1\" não pôde ser lido.");
const QString SnCertificadoDanificado =
    QStringLiteral("O certificado digital \"%1\" não pôde ser aberto: o arquivo está danificado ou não é "
                   "um certificado A1 (PKCS#12).");
const QString SnCertificadoSenhaIncorreta =
    QStringLiteral("O certificado digital \"%1\" não pôde ser aberto: a senha do certificado está incorreta.");
const QString SnCertificadoSemChave =
    QStringLiteral("O certificado digital \"%1\" não contém a chave privada.");
const QString SnCertificadoDesconhecido =
    QStringLiteral("O certificado digital \"%1\" não é conhecido: escolha novamente o certificado.");
const QString SnProvedorLegado =
    QStringLiteral("O provedor legado do OpenSSL (cifras antigas de certificados A1) não está disponível.");

using nxml::Liberar;
using PKey = std::unique_ptr<EVP_PKEY, Liberar<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Liberar<X509, X509_free>>;
using P12 = std::unique_ptr<PKCS12, Liberar<PKCS12, PKCS12_free>>;
using Bio = std::unique_ptr<BIO, Liberar<BIO, BIO_free_all>>;

// With a null pointer given, OpenSSL allocates the output, which is copied and freed here. A
// failed encoding gives an empty array.
QByteArray derDe(X509* x)
{
    unsigned char* p = nullptr;
    const int n = i2d_X509(x, &p);
    if (n <= 0)
        return {};
    QByteArray r(reinterpret_cast<const char*>(p), n);
    OPENSSL_free(p);
    return r;
}

// Base 64 is cut at 64 characters per line: 100 characters give one line of 64 and one of 36.
QByteArray pemDe(const QByteArray& der)
{
    QByteArray r("-----BEGIN CERTIFICATE-----\n");
    const QByteArray b64 = der.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 64)
        r += b64.mid(i, 64) + '\n';
    r += "-----END CERTIFICATE-----\n";
    return r;
}

// Prefers the common name. A name without one falls back to the whole name on one line, cut to the
// 512-byte buffer; a failed conversion to UTF-8 gives an empty text.
QString nomeComum(const X509_NAME* nome)
{
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0) {
        char buf[512] = {0};
        X509_NAME_oneline(nome, buf, sizeof buf);
        return QString::fromUtf8(buf);
    }
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
    if (n < 0)
        return {};
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

// Years count from 1900 and months from 0 in struct tm, so 125 and 0 mean January 2025. An
// unreadable time gives a null QDateTime.
QDateTime dataDe(const ASN1_TIME* t)
{
    struct tm tm {};
    if (!ASN1_TIME_to_tm(t, &tm))
        return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

// Copies the bytes, since the memory still belongs to the BIO and goes with it.
QByteArray bioBytes(BIO* b)
{
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    return QByteArray(p, int(n));
}

// Overwrites before releasing: clear alone would leave the secret in freed memory, and
// OPENSSL_cleanse is not removed by the optimiser as a plain memset might be.
void limparBytes(QByteArray& b)
{
    if (!b.isEmpty())
        OPENSSL_cleanse(b.data(), size_t(b.size()));
    b.clear();
}

}  // namespace

// Filled once by AbrirConteudo and then only read. The destructor wipes both forms of the private
// key when the last holder lets go.
struct TnCertificadoA1::Dados {
    QString origem;
    QByteArray der;
    QList<QByteArray> cadeia;
    QByteArray chavePem;
    QByteArray chaveDer;
    QString algoritmo;
    QString titular;
    QString emissor;
    QString serie;
    QDateTime de;
    QDateTime ate;
    ~Dados()
    {
        limparBytes(chavePem);
        limparBytes(chaveDer);
    }
};

void CarregarProvedoresOpenSsl()
{
    // The mutex makes a second thread wait for a load in progress. The flag is set only at the
    // end, so a failed load can be tried again by a later call.
    static QMutex trava;
    static bool carregados = false;
    QMutexLocker l(&trava);
    if (carregados)
        return;
    // Loading a provider by hand stops the default one from loading on its
    // own: both are loaded, the default first, so it answers what both have.
    OSSL_PROVIDER* padrao = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER* legado = padrao ? OSSL_PROVIDER_load(nullptr, "legacy") : nullptr;
    if (!legado) {
        // Undoes the first load, so a failure does not leave one provider loaded by hand without
        // the other.
        if (padrao) OSSL_PROVIDER_unload(padrao);
        ERR_clear_error();
        throw EnException(SnProvedorLegado);
    }
    // They stay for the life of the program and are let go at its end,
    // before OpenSSL's own cleanup (registered when OpenSSL started, before
    // this object).
    struct TProvedores {
        OSSL_PROVIDER* padrao;
        OSSL_PROVIDER* legado;
        ~TProvedores()
        {
            OSSL_PROVIDER_unload(legado);
            OSSL_PROVIDER_unload(padrao);
        }
    };
    static const TProvedores provedores{padrao, legado};
    carregados = true;
}

TnCertificadoA1 TnCertificadoA1::AbrirArquivo(const QString& arquivo, const QString& senha)
{
    // The absolute path becomes the certificate's origin and is the name shown in the errors.
    const QString nome = QFileInfo(arquivo).absoluteFilePath();
    QFile f(arquivo);
    if (!f.exists())
        throw EnCertificado(nome, SnCertificadoNaoEncontrado.arg(nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EnCertificado(nome, SnCertificadoIlegivel.arg(nome));
    return AbrirConteudo(f.readAll(), senha, nome);
}

TnCertificadoA1 TnCertificadoA1::AbrirConteudo(const QByteArray& pkcs12, const QString& senha, const QString& origem)
{
    // Has to come before the file is decoded and decrypted, as older A1 files use ciphers found
    // only in the legacy provider.
    CarregarProvedoresOpenSsl();
    ERR_clear_error();
    // d2i_PKCS12 advances the pointer it is given, so it gets a separate one. Empty content is not
    // decoded and is reported as damaged.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pkcs12.constData());
    P12 p12(pkcs12.isEmpty() ? nullptr : d2i_PKCS12(nullptr, &p, long(pkcs12.size())));
    if (!p12) {
        ERR_clear_error();
        throw EnCertificado(origem, SnCertificadoDanificado.arg(origem));
    }
    QByteArray senhaUtf8 = senha.toUtf8();
    const char* pass = senhaUtf8.constData();
    // Checking the MAC first tells a wrong password from a damaged file. Both steps must use the
    // same form of the password, so a file that accepted "no password" is parsed with a null
    // pointer too.
    if (PKCS12_mac_present(p12.get())) {
        // An empty password may have been written as none at all.
        if (PKCS12_verify_mac(p12.get(), pass, int(senhaUtf8.size()))) {
            // the password given
        } else if (senhaUtf8.isEmpty() && PKCS12_verify_mac(p12.get(), nullptr, 0)) {
            pass = nullptr;
        } else {
            limparBytes(senhaUtf8);
            ERR_clear_error();
            throw EnCertificado(origem, SnCertificadoSenhaIncorreta.arg(origem));
        }
    }
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const int ok = PKCS12_parse(p12.get(), pass, &chave, &cert, &ca);
    limparBytes(senhaUtf8);
    // Ownership is taken before the result is tested, so the throws below release whatever the
    // parse produced.
    PKey chaveP(chave);
    Cert certP(cert);
    auto liberarCa = qScopeGuard([&] { sk_X509_pop_free(ca, X509_free); });
    if (!ok) {
        ERR_clear_error();
        // With a MAC the password was already proved right, so a failure here means damage;
        // without one, the password is the likelier cause.
        throw EnCertificado(origem, PKCS12_mac_present(p12.get()) ? SnCertificadoDanificado.arg(origem)
                                                                  : SnCertificadoSenhaIncorreta.arg(origem));
    }
    // The parse can succeed on a file that lacks the certificate or the key, so each is checked by
    // itself.
    if (!certP)
        throw EnCertificado(origem, SnCertificadoDanificado.arg(origem));
    if (!chaveP)
        throw EnCertificado(origem, SnCertificadoSemChave.arg(origem));

    auto d = QSharedPointer<Dados>::create();
    d->origem = origem;
    d->der = derDe(certP.get());
    // The stack is null when the file brings no further certificates, and the chain then stays
    // empty.
    for (int i = 0; ca && i < sk_X509_num(ca); ++i)
        d->cadeia << derDe(sk_X509_value(ca, i));
    {
        Bio b(BIO_new(BIO_s_mem()));
        // No cipher is passed, so the PEM holds the key unencrypted; that is why the BIO's own
        // copy is wiped below once it has been copied.
        if (!PEM_write_bio_PrivateKey(b.get(), chaveP.get(), nullptr, nullptr, 0, nullptr, nullptr))
            throw EnCertificado(origem, SnCertificadoDanificado.arg(origem));
        d->chavePem = bioBytes(b.get());
        d->chavePem.detach();
        char* mem = nullptr;
        const long n = BIO_get_mem_data(b.get(), &mem);
        OPENSSL_cleanse(mem, size_t(n));
    }
    {
        unsigned char* k = nullptr;
        const int n = i2d_PrivateKey(chaveP.get(), &k);
        // A failed encoding leaves the DER form empty and is not an error here. OPENSSL_clear_free
        // wipes the temporary copy as it frees it.
        if (n > 0) {
            d->chaveDer = QByteArray(reinterpret_cast<const char*>(k), n);
            OPENSSL_clear_free(k, size_t(n));
        }
    }
    d->algoritmo = QString::fromLatin1(EVP_PKEY_get0_type_name(chaveP.get()));
    d->titular = nomeComum(X509_get_subject_name(certP.get()));
    d->emissor = nomeComum(X509_get_issuer_name(certP.get()));
    // Kept as hexadecimal text, since serial numbers can be longer than any native integer: 255
    // becomes "FF".
    if (BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certP.get()), nullptr)) {
        char* hex = BN_bn2hex(bn);
        d->serie = QString::fromLatin1(hex);
        OPENSSL_free(hex);
        BN_free(bn);
    }
    d->de = dataDe(X509_get0_notBefore(certP.get()));
    d->ate = dataDe(X509_get0_notAfter(certP.get()));
    ERR_clear_error();

    TnCertificadoA1 r;
    r.d = d;
    return r;
}

// An object that no opening function filled has no record, so this accessor and the ones after it
// return empty values instead of failing.
QString TnCertificadoA1::Origem() const { return d ? d->origem : QString(); }
QByteArray TnCertificadoA1::CertificadoDer() const { return d ? d->der : QByteArray(); }
QByteArray TnCertificadoA1::CertificadoPem() const { return d ? pemDe(d->der) : QByteArray(); }
QList<QByteArray> TnCertificadoA1::CadeiaDer() const { return d ? d->cadeia : QList<QByteArray>(); }

QByteArray TnCertificadoA1::CadeiaPem() const
{
    // PEM blocks one after another in the order of the chain, without the certificate itself,
    // which CertificadoPem gives.
    QByteArray r;
    if (d)
        for (const QByteArray& c : d->cadeia)
            r += pemDe(c);
    return r;
}

QByteArray TnCertificadoA1::ChavePrivadaPem() const { return d ? d->chavePem : QByteArray(); }
QByteArray TnCertificadoA1::ChavePrivadaDer() const { return d ? d->chaveDer : QByteArray(); }
QString TnCertificadoA1::AlgoritmoChave() const { return d ? d->algoritmo : QString(); }
QString TnCertificadoA1::Titular() const { return d ? d->titular : QString(); }
QString TnCertificadoA1::Emissor() const { return d ? d->emissor : QString(); }
QString TnCertificadoA1::NumeroSerie() const { return d ? d->serie : QString(); }
QDateTime TnCertificadoA1::ValidoDe() const { return d ? d->de : QDateTime(); }
QDateTime TnCertificadoA1::ValidoAte() const { return d ? d->ate : QDateTime(); }

// ------------------------------------------------------------------ identifiers

namespace {

struct TnResolvedores {
    QMutex trava;
    // Resolvers by identifier prefix; more than one prefix may match the same identifier.
    QMap<QString, TnResolvedorCertificado> porPrefixo;
    QMap<QString, TnCertificadoA1> sessao;
    // Number of the next session identifier; it only grows, so an identifier is not handed out
    // twice.
    int proximo = 1;
};

TnResolvedores& resolvedores()
{
    static TnResolvedores r;
    return r;
}

const QString PrefixoSessao = QStringLiteral("A1:MEM:");

}  // namespace

// A prefix already registered gets the new resolver in place of the old one.
void RegistrarResolvedorCertificado(const QString& prefixo, TnResolvedorCertificado resolvedor)
{
    TnResolvedores& r = resolvedores();
    QMutexLocker l(&r.trava);
    r.porPrefixo.insert(prefixo, std::move(resolvedor));
}

// Removing a prefix that is not registered does nothing. A lookup that has already copied the
// resolver still finishes with it.
void RemoverResolvedorCertificado(const QString& prefixo)
{
    TnResolvedores& r = resolvedores();
    QMutexLocker l(&r.trava);
    r.porPrefixo.remove(prefixo);
}

TnCertificadoA1 CertificadoPorIdentificador(const QString& identificador)
{
    TnResolvedores& r = resolvedores();
    TnResolvedorCertificado escolhido;
    {
        QMutexLocker l(&r.trava);
        // Session identifiers must match in full and win over any prefix, so a resolver for a
        // prefix of "A1:MEM:" does not intercept them.
        const auto s = r.sessao.constFind(identificador);
        if (s != r.sessao.constEnd())
            return s.value();
        // The longest prefix wins: with "A1:" and "A1:DB:" registered, "A1:DB:7" matches sizes 3
        // and 6 and goes to the second. Starting at -1 lets an empty prefix, of size 0, serve as
        // the catch-all.
        qsizetype maior = -1;
        for (auto it = r.porPrefixo.constBegin(); it != r.porPrefixo.constEnd(); ++it)
            if (identificador.startsWith(it.key()) && it.key().size() > maior) {
                maior = it.key().size();
                escolhido = it.value();
            }
    }
    if (!escolhido)
        throw EnCertificado(identificador, SnCertificadoDesconhecido.arg(identificador));
    // Called on a copy after the lock is released, so a resolver may itself register, store or
    // look up certificates without blocking on this mutex. What it throws reaches the caller.
    return escolhido(identificador);
}

// Each call makes a new identifier, even for a certificate already stored: the first is
// "A1:MEM:1", the next "A1:MEM:2".
QString GuardarCertificadoNaSessao(const TnCertificadoA1& certificado)
{
    TnResolvedores& r = resolvedores();
    QMutexLocker l(&r.trava);
    const QString id = PrefixoSessao + QString::number(r.proximo++);
    r.sessao.insert(id, certificado);
    return id;
}
