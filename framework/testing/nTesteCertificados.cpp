/*
 * Builds X.509 certificates and PKCS#12 files in memory with OpenSSL and hands them out as plain
 * Qt values. The constructor makes a self-signed authority whose key then signs what Servidor and
 * Cliente issue; both go through novaChave, emitir and montar. Pkcs12 works the other way, parsing
 * a finished certificate back into OpenSSL objects and bundling it with the authority as chain,
 * and CifrasPkcs12 inspects such a bundle. The authority and the two cached default certificates
 * live in Dados. Failures that are checked end in falhaOpenSsl, which throws std::runtime_error.
 */
#include "nTesteCertificados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// Reports the earliest error in OpenSSL's queue and then empties the queue, so that a later
// failure does not show a leftover from this one. With an empty queue the text after `onde` stays
// blank.
[[noreturn]] void falhaOpenSsl(const char* onde)
{
    unsigned long e = ERR_get_error();
    char buf[256] = {0};
    if (e)
        ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    throw std::runtime_error(std::string("TnTesteCertificados: ") + onde + ": " + buf);
}

// Deleter with the free function as a template argument, so the unique_ptr needs no stored
// function pointer. F must return void, which is why Bio uses BIO_free_all: BIO_free returns int
// and would not match.
template <typename T, void (*F)(T*)>
struct Liberar {
    void operator()(T* p) const { F(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Liberar<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Liberar<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Liberar<BIO, BIO_free_all>>;

// Copies the bytes out, because BIO_get_mem_data returns a pointer into the BIO's own buffer,
// which dies with the BIO.
QByteArray lerBio(BIO* b)
{
    char* p = nullptr;
    long n = BIO_get_mem_data(b, &p);
    return QByteArray(p, int(n));
}

QByteArray pemCertificado(X509* x)
{
    Bio b(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(b.get(), x))
        falhaOpenSsl("PEM do certificado");
    return lerBio(b.get());
}

QByteArray derCertificado(X509* x)
{
    // Starting from a null pointer makes i2d_X509 allocate the buffer itself; it belongs to the
    // caller and goes back through OPENSSL_free once copied.
    unsigned char* p = nullptr;
    int n = i2d_X509(x, &p);
    if (n <= 0)
        falhaOpenSsl("DER do certificado");
    QByteArray r(reinterpret_cast<const char*>(p), n);
    OPENSSL_free(p);
    return r;
}

QByteArray pemChave(EVP_PKEY* k)
{
    Bio b(BIO_new(BIO_s_mem()));
    // The null cipher leaves the key unencrypted, so chaveDoPem can read it back without a
    // password.
    if (!PEM_write_bio_PrivateKey(b.get(), k, nullptr, nullptr, 0, nullptr, nullptr))
        falhaOpenSsl("PEM da chave");
    return lerBio(b.get());
}

PKey chaveDoPem(const QByteArray& pem)
{
    // This BIO reads straight from the bytes of `pem` without copying them, so `pem` must stay
    // alive and unchanged until the key is parsed.
    Bio b(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    PKey k(PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr));
    if (!k)
        falhaOpenSsl("leitura da chave");
    return k;
}

Cert certDoDer(const QByteArray& der)
{
    // d2i_X509 moves the pointer past what it has parsed, hence a separate variable.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    Cert x(d2i_X509(nullptr, &p, long(der.size())));
    if (!x)
        falhaOpenSsl("leitura do certificado");
    return x;
}

// Takes the first common name, as the search from -1 starts at the beginning. A name without one,
// or one that cannot be converted to UTF-8, gives an empty string rather than an exception. The
// entry still belongs to `nome`; the converted text is a new buffer and is freed here.
QString nomeComum(const X509_NAME* nome)
{
    int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0)
        return {};
    ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i));
    unsigned char* utf8 = nullptr;
    int n = ASN1_STRING_to_UTF8(&utf8, s);
    if (n < 0)
        return {};
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

// `valor` uses the syntax of OpenSSL configuration files, such as "critical,CA:TRUE". The context
// names the issuer and the subject, from which values such as "hash" and "keyid:always" are worked
// out.
void adicionarExtensao(X509* x, X509* emissor, int nid, const QByteArray& valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.constData());
    if (!ext)
        falhaOpenSsl("extensão");
    // X509_add_ext stores a copy, at the end because of -1, so the extension made here is still
    // ours to free.
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `chave` signed by `emissorChave` (self-signed when
// `emissor` is null), with the extensions given as (nid, value).
Cert emitir(EVP_PKEY* chave, const QString& cn, X509* emissor, EVP_PKEY* emissorChave, int diasValidade,
            const QList<QPair<int, QByteArray>>& extensoes, const QByteArray& organizacao = {})
{
    Cert x(X509_new());
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x.get(), 2);
    unsigned char serie[16];
    RAND_bytes(serie, sizeof serie);
    // Clears the top bit so the serial fits in 16 bytes of DER: a first byte 0x9c becomes 0x1c,
    // where otherwise a zero byte would have to go before it to keep the number positive.
    serie[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serie, sizeof serie, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x.get()));
    BN_free(bn);
    // Zero or more days: valid from an hour ago, which tolerates small clock differences, until
    // that many days ahead. Negative: a 30-day period wholly in the past; -1 gives from 31 days
    // ago until yesterday.
    if (diasValidade >= 0) {
        X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x.get()), long(diasValidade) * 86400);
    } else {
        X509_gmtime_adj(X509_getm_notBefore(x.get()), long(diasValidade - 30) * 86400);
        X509_gmtime_adj(X509_getm_notAfter(x.get()), long(diasValidade) * 86400);
    }
    X509_NAME* nome = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    if (!organizacao.isEmpty())
        X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(organizacao.constData()), -1, -1, 0);
    const QByteArray cnUtf8 = cn.toUtf8();
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cnUtf8.constData()),
                               -1, -1, 0);
    // When self-signed, the issuer is the subject name just built, so this must come after all its
    // entries are added.
    X509_set_issuer_name(x.get(), emissor ? X509_get_subject_name(emissor) : nome);
    X509_set_pubkey(x.get(), chave);
    X509* emissorEfetivo = emissor ? emissor : x.get();
    // The order matters: "hash" is computed from the public key set above, and "keyid:always"
    // copies the issuer's subject key identifier. For a self-signed certificate the issuer is `x`
    // itself, so that identifier must already be there.
    adicionarExtensao(x.get(), emissorEfetivo, NID_subject_key_identifier, "hash");
    adicionarExtensao(x.get(), emissorEfetivo, NID_authority_key_identifier, "keyid:always");
    for (const auto& e : extensoes)
        adicionarExtensao(x.get(), emissorEfetivo, e.first, e.second);
    // Signing comes last because the signature covers every field and extension; a change after it
    // would invalidate the certificate.
    if (!X509_sign(x.get(), emissorChave ? emissorChave : chave, EVP_sha256()))
        falhaOpenSsl("assinatura do certificado");
    return x;
}

PKey novaChave()
{
    PKey k(EVP_RSA_gen(2048));
    if (!k)
        falhaOpenSsl("geração da chave RSA");
    return k;
}

// Turns the OpenSSL objects into values that outlive them; the caller keeps ownership of `x` and
// `k`. The serial is written without a prefix, up to 32 hexadecimal digits for the 16 bytes emitir
// draws.
TnTesteCertificado montar(X509* x, EVP_PKEY* k)
{
    TnTesteCertificado c;
    c.CertificadoPem = pemCertificado(x);
    c.CertificadoDer = derCertificado(x);
    c.ChavePem = pemChave(k);
    c.Titular = nomeComum(X509_get_subject_name(x));
    c.Emissor = nomeComum(X509_get_issuer_name(x));
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(x), nullptr);
    char* hex = BN_bn2hex(bn);
    c.NumeroSerie = QByteArray(hex);
    OPENSSL_free(hex);
    BN_free(bn);
    return c;
}

// A library context with the legacy provider, for the older PKCS#12 ciphers
// (RC2 lives only there in OpenSSL 3).
OSSL_LIB_CTX* contextoLegado()
{
    // Built on the first call and then reused; if the lambda throws, the static stays unset and
    // the next call tries again. "default" is loaded explicitly because a context with a provider
    // loaded by hand no longer gets it automatically. Keeping a separate context leaves the
    // process-wide one without the legacy algorithms.
    static OSSL_LIB_CTX* ctx = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        if (!c || !OSSL_PROVIDER_load(c, "default") || !OSSL_PROVIDER_load(c, "legacy"))
            falhaOpenSsl("provedor legado do OpenSSL");
        return c;
    }();
    return ctx;
}

}  // namespace

// Keeps the OpenSSL types out of the header. `ac` is the exported form of `certAC` and `chaveAC`,
// which stay parsed for signing and for the PKCS#12 chain. The two default certificates are null
// until first requested.
struct TnTesteCertificados::Dados {
    TnTesteCertificado ac;
    PKey chaveAC;
    Cert certAC;
    std::unique_ptr<TnTesteCertificado> servidorPadrao;
    std::unique_ptr<TnTesteCertificado> clientePadrao;
};

// With neither issuer nor issuer key, emitir signs the certificate with its own key. CA:TRUE and
// keyCertSign are what let verifiers accept it as the signer of others.
TnTesteCertificados::TnTesteCertificados(const QString& nomeAC) : d(std::make_unique<Dados>())
{
    d->chaveAC = novaChave();
    d->certAC = emitir(d->chaveAC.get(), nomeAC, nullptr, nullptr, 3650,
                       {{NID_basic_constraints, "critical,CA:TRUE"},
                        {NID_key_usage, "critical,keyCertSign,cRLSign"}},
                       "Tarvo Testes");
    d->ac = montar(d->certAC.get(), d->chaveAC.get());
}

// Defined here because the unique_ptr needs the complete Dados to destroy it.
TnTesteCertificados::~TnTesteCertificados() = default;

TnTesteCertificados& TnTesteCertificados::Padrao()
{
    static TnTesteCertificados padrao;
    return padrao;
}

// Issued on the first call and kept, so later calls return the same certificate and key. The
// reference is valid as long as this object lives.
const TnTesteCertificado& TnTesteCertificados::ServidorPadrao()
{
    if (!d->servidorPadrao)
        d->servidorPadrao = std::make_unique<TnTesteCertificado>(Servidor());
    return *d->servidorPadrao;
}

const TnTesteCertificado& TnTesteCertificados::ClientePadrao()
{
    if (!d->clientePadrao)
        d->clientePadrao = std::make_unique<TnTesteCertificado>(Cliente());
    return *d->clientePadrao;
}

const TnTesteCertificado& TnTesteCertificados::AC() const
{
    return d->ac;
}

TnTesteCertificado TnTesteCertificados::Servidor(const QStringList& nomes)
{
    // The first name becomes the common name, so an empty list is refused before a key is
    // generated.
    if (nomes.isEmpty())
        throw std::invalid_argument("TnTesteCertificados::Servidor: no name");
    QStringList alt;
    for (const QString& n : nomes) {
        QHostAddress ip;
        alt << (ip.setAddress(n) ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + n;
    }
    PKey k = novaChave();
    Cert x = emitir(k.get(), nomes.first(), d->certAC.get(), d->chaveAC.get(), 365,
                    {{NID_basic_constraints, "critical,CA:FALSE"},
                     {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                     {NID_ext_key_usage, "serverAuth"},
                     {NID_subject_alt_name, alt.join(QLatin1Char(',')).toUtf8()}});
    return montar(x.get(), k.get());
}

TnTesteCertificado TnTesteCertificados::Cliente(const QString& titular, int diasValidade)
{
    PKey k = novaChave();
    Cert x = emitir(k.get(), titular, d->certAC.get(), d->chaveAC.get(), diasValidade,
                    {{NID_basic_constraints, "critical,CA:FALSE"},
                     {NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment"},
                     {NID_ext_key_usage, "clientAuth,emailProtection"}},
                    "ICP-Brasil");
    return montar(x.get(), k.get());
}

QByteArray TnTesteCertificados::Pkcs12(const TnTesteCertificado& cert, const QString& senha, bool cifrasAntigas) const
{
    PKey k = chaveDoPem(cert.ChavePem);
    Cert x = certDoDer(cert.CertificadoDer);
    STACK_OF(X509)* cadeia = sk_X509_new_null();
    // The stack takes over one reference per certificate, and sk_X509_pop_free below releases it.
    // Without this extra one, the authority's certificate would be freed while `certAC` still
    // points to it.
    X509_up_ref(d->certAC.get());
    sk_X509_push(cadeia, d->certAC.get());
    const QByteArray senhaUtf8 = senha.toUtf8();
    const QByteArray nome = cert.Titular.toUtf8();
    PKCS12* p12 = nullptr;
    if (cifrasAntigas) {
        // The -1 after the iteration count tells OpenSSL to write no MAC; PKCS12_set_mac then adds
        // one with the digest chosen here. The legacy context supplies RC2.
        p12 = PKCS12_create_ex(senhaUtf8.constData(), nome.constData(), k.get(), x.get(), cadeia,
                               NID_pbe_WithSHA1And3_Key_TripleDES_CBC, NID_pbe_WithSHA1And40BitRC2_CBC,
                               2000, -1, 0, contextoLegado(), nullptr);
        if (p12 && !PKCS12_set_mac(p12, senhaUtf8.constData(), -1, nullptr, 0, 2000, EVP_sha1())) {
            PKCS12_free(p12);
            p12 = nullptr;
        }
    } else {
        // Giving a plain cipher instead of a PBE algorithm selects PBES2 with a PBKDF2-derived
        // key, which CifrasPkcs12 shows as "PBES2".
        p12 = PKCS12_create_ex(senhaUtf8.constData(), nome.constData(), k.get(), x.get(), cadeia,
                               NID_aes_256_cbc, NID_aes_256_cbc, 2048, -1, 0, nullptr, nullptr);
        if (p12 && !PKCS12_set_mac(p12, senhaUtf8.constData(), -1, nullptr, 0, 2048, EVP_sha256())) {
            PKCS12_free(p12);
            p12 = nullptr;
        }
    }
    // Released before the check, so the failure path frees the chain too.
    sk_X509_pop_free(cadeia, X509_free);
    if (!p12)
        falhaOpenSsl("PKCS#12");
    unsigned char* p = nullptr;
    int n = i2d_PKCS12(p12, &p);
    PKCS12_free(p12);
    if (n <= 0)
        falhaOpenSsl("DER do PKCS#12");
    QByteArray r(reinterpret_cast<const char*>(p), n);
    OPENSSL_free(p);
    return r;
}

// The bundle is complete before GravarArquivo opens anything, so a failure in Pkcs12 leaves an
// existing file untouched.
QString TnTesteCertificados::GravarPkcs12(const TnTesteCertificado& cert, const QString& senha, const QString& pasta,
                                          const QString& nomeArquivo, bool cifrasAntigas) const
{
    return GravarArquivo(QDir(pasta).filePath(nomeArquivo), Pkcs12(cert, senha, cifrasAntigas));
}

QString TnTesteCertificados::GravarArquivo(const QString& caminho, const QByteArray& dados)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // Replaces existing content; a short write counts as a failure, just like a file that cannot
    // be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw std::runtime_error("TnTesteCertificados: cannot write " + caminho.toStdString());
    return caminho;
}

// Needs no password because the algorithm identifiers sit outside the encrypted bytes. Keys and
// other parts are collected separately, so the key's cipher comes first whatever the order in the
// file.
QStringList TnTesteCertificados::CifrasPkcs12(const QByteArray& pkcs12)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pkcs12.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(pkcs12.size()));
    if (!p12)
        falhaOpenSsl("leitura do PKCS#12");
    auto nomeAlg = [](const X509_ALGOR* alg) {
        const ASN1_OBJECT* obj = nullptr;
        X509_ALGOR_get0(&obj, nullptr, nullptr, alg);
        char buf[128] = {0};
        OBJ_obj2txt(buf, sizeof buf, obj, 0);
        return QString::fromLatin1(buf);
    };
    QStringList chaves, outros;
    STACK_OF(PKCS7)* partes = PKCS12_unpack_authsafes(p12);
    for (int i = 0; partes && i < sk_PKCS7_num(partes); ++i) {
        PKCS7* p7 = sk_PKCS7_value(partes, i);
        const int tipo = OBJ_obj2nid(p7->type);
        // An unencrypted part can be opened bag by bag, and a shrouded key bag inside it carries
        // its own algorithm. An encrypted part cannot be opened here, so the cipher of the whole
        // part is recorded instead.
        if (tipo == NID_pkcs7_data) {
            STACK_OF(PKCS12_SAFEBAG)* sacos = PKCS12_unpack_p7data(p7);
            for (int j = 0; sacos && j < sk_PKCS12_SAFEBAG_num(sacos); ++j) {
                const PKCS12_SAFEBAG* s = sk_PKCS12_SAFEBAG_value(sacos, j);
                if (PKCS12_SAFEBAG_get_nid(s) == NID_pkcs8ShroudedKeyBag) {
                    const X509_ALGOR* alg = nullptr;
                    X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(s), &alg, nullptr);
                    chaves << nomeAlg(alg);
                }
            }
            sk_PKCS12_SAFEBAG_pop_free(sacos, PKCS12_SAFEBAG_free);
        } else if (tipo == NID_pkcs7_encrypted) {
            outros << nomeAlg(p7->d.encrypted->enc_data->algorithm);
        }
    }
    sk_PKCS7_pop_free(partes, PKCS7_free);
    PKCS12_free(p12);
    return chaves + outros;
}
