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
    // The private key, unencrypted (PKCS#8). For in-memory use only: never
    // written to disk or logged. The bytes are wiped when the last copy of
    // this object goes.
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
