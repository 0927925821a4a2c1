#pragma once
// A1 certificates: a PKCS#12 file (.pfx/.p12) holding the certificate, its
// chain and the private key, opened with its password through OpenSSL and
// kept in memory for signing and for presenting to a server.
//
// Files exported by most tools still use the older PKCS#12 ciphers (3DES for
// the key, RC2-40 for the certificates); OpenSSL 3 keeps RC2 in its legacy
// provider, which CarregarProvedoresOpenSsl() loads (the signer and the sender
// call it before they open a file). A file that will not open raises
// EnCertificado with a message naming it.
#include "core/nExceptions.h"
#include "xml/nXmlSecGlobal.h"
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <functional>

// A certificate that could not be opened (missing or damaged file, wrong
// password, no private key). `Origem` names the file or the source of the
// bytes.
class NXML_EXPORT EnCertificado : public EnException {
public:
    EnCertificado(QString origem, QString mensagem)
        : EnException(std::move(mensagem)), m_origem(std::move(origem)) {}
    const QString& Origem() const { return m_origem; }
private:
    QString m_origem;
};

// Loads OpenSSL's default and legacy providers into the process's default
// library context, once; later calls do nothing. Raises EnException when the
// legacy provider is not installed.
NXML_EXPORT void CarregarProvedoresOpenSsl();

class NXML_EXPORT TnCertificadoA1 {
public:
    TnCertificadoA1() = default;

    // Opens the PKCS#12 file `arquivo` with `senha`.
    static TnCertificadoA1 AbrirArquivo(const QString& arquivo, const QString& senha);
    // Opens PKCS#12 bytes; `origem` names them in messages (a file name, "the
    // certificate of configuration 3" ...).
    static TnCertificadoA1 AbrirConteudo(const QByteArray& pkcs12, const QString& senha, const QString& origem);

    bool Vazio() const { return !d; }
    // The file or source it was opened from.
    QString Origem() const;

    // The certificate (DER, or PEM "-----BEGIN CERTIFICATE-----").
    QByteArray CertificadoDer() const;
    QByteArray CertificadoPem() const;
    // The other certificates of the file (the chain, issuer first as stored).
    QList<QByteArray> CadeiaDer() const;
    QByteArray CadeiaPem() const;
    // The private key, unencrypted: PEM in PKCS#8 ("BEGIN PRIVATE KEY"), DER
    // in the key's own form (PKCS#1 RSAPrivateKey for RSA), as
    // QSslKey(der, QSsl::Rsa, QSsl::Der) takes it. For in-memory use only:
    // never written to disk or logged. The bytes are wiped when the last copy
    // of this object goes.
    QByteArray ChavePrivadaPem() const;
    QByteArray ChavePrivadaDer() const;
    // "RSA", "EC" ...
    QString AlgoritmoChave() const;

    // The subject's and issuer's common names, the serial number in
    // hexadecimal and the validity.
    QString Titular() const;
    QString Emissor() const;
    QString NumeroSerie() const;
    QDateTime ValidoDe() const;
    QDateTime ValidoAte() const;

private:
    struct Dados;
    QSharedPointer<const Dados> d;
};

// ---- certificates named by an identifier
//
// Signer and sender receive a certificate as a text that identifies it (what
// PegarCertificado returns: never a password). Each kind of identifier has a
// resolver, registered under the identifier's prefix ("A1:ESCRIT:" for the
// office's setting, "A1:CFGNFSE:" for a configuration's file ...), that opens
// the certificate; the password stays inside the resolver.
using TnResolvedorCertificado = std::function<TnCertificadoA1(const QString& identificador)>;
NXML_EXPORT void RegistrarResolvedorCertificado(const QString& prefixo, TnResolvedorCertificado resolvedor);
NXML_EXPORT void RemoverResolvedorCertificado(const QString& prefixo);
// The certificate an identifier names, through the resolver of the longest
// prefix it starts with. Raises EnCertificado when no resolver knows it (or
// the resolver's own EnCertificado when the file will not open).
NXML_EXPORT TnCertificadoA1 CertificadoPorIdentificador(const QString& identificador);
// Keeps `certificado` for the rest of the process and returns its identifier
// ("A1:MEM:" and a number): a certificate opened by hand (tests, a file the
// user picked for this run).
NXML_EXPORT QString GuardarCertificadoNaSessao(const TnCertificadoA1& certificado);
