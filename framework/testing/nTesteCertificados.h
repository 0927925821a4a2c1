#pragma once
// Certificates for tests, made with OpenSSL when first asked for: a
// certificate authority, server certificates it signs for the loopback
// (127.0.0.1 and localhost), client certificates in the form of an A1
// certificate, their PEM texts and their PKCS#12 files, in the current
// ciphers (AES-256, PBKDF2, MAC SHA-256) or in the older ones (3DES key,
// RC2-40 certificates, MAC SHA-1) that most exported .pfx files still use.
//
// Nothing is read from disk: every run makes its own keys. Making an RSA key
// costs some tens of milliseconds, so tests that need "a" CA, "a" server and
// "a" client share the ones of TnTesteCertificados::Padrao().
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One certificate with its key.
struct TnTesteCertificado {
    QByteArray CertificadoPem;   // "-----BEGIN CERTIFICATE-----"
    QByteArray CertificadoDer;
    QByteArray ChavePem;         // private key, unencrypted PKCS#8 PEM
    QString Titular;             // the subject's common name
    QString Emissor;             // the issuer's common name
    QByteArray NumeroSerie;      // serial number in hexadecimal
};

class TnTesteCertificados {
public:
    // A new certificate authority (self-signed, valid for ten years) named
    // `nomeAC`. Two instances have unrelated authorities: a server signed by
    // one is unknown to a client that trusts the other.
    explicit TnTesteCertificados(const QString& nomeAC = QStringLiteral("AC Teste Tarvo"));
    ~TnTesteCertificados();
    TnTesteCertificados(const TnTesteCertificados&) = delete;
    TnTesteCertificados& operator=(const TnTesteCertificados&) = delete;

    // The authority of the process, its server certificate for the loopback
    // and its client certificate, made once and shared by all tests.
    static TnTesteCertificados& Padrao();
    const TnTesteCertificado& ServidorPadrao();
    const TnTesteCertificado& ClientePadrao();

    // The authority's certificate (and key).
    const TnTesteCertificado& AC() const;

    // A server certificate signed by the authority for the given names: IP
    // addresses go into the alternative names as IP entries, the others as
    // DNS entries; the first name is also the common name.
    TnTesteCertificado Servidor(const QStringList& nomes = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    // A client certificate signed by the authority, as an A1 certificate of a
    // company (common name "NAME:CNPJ", client authentication and signing).
    // `diasValidade` negative: already expired.
    TnTesteCertificado Cliente(const QString& titular = QStringLiteral("EMPRESA TESTE LTDA:12345678000195"),
                               int diasValidade = 365);

    // The PKCS#12 of `cert` with its key and the authority as chain, protected
    // by `senha`; `cifrasAntigas`: 3DES for the key, RC2-40 for the
    // certificates and a SHA-1 MAC, as older exporting tools write.
    QByteArray Pkcs12(const TnTesteCertificado& cert, const QString& senha, bool cifrasAntigas = false) const;
    // Pkcs12() written to `pasta`/`nomeArquivo`; returns the file's path.
    QString GravarPkcs12(const TnTesteCertificado& cert, const QString& senha, const QString& pasta,
                         const QString& nomeArquivo, bool cifrasAntigas = false) const;

    // Writes `dados` to `caminho` (creating the folder); returns the path.
    static QString GravarArquivo(const QString& caminho, const QByteArray& dados);

    // The ciphers of a PKCS#12's encrypted parts as OpenSSL names them
    // ("pbeWithSHA1And3-KeyTripleDES-CBC", "pbeWithSHA1And40BitRC2-CBC",
    // "PBES2"), key bag first: what a test made, read back without the
    // password.
    static QStringList CifrasPkcs12(const QByteArray& pkcs12);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
