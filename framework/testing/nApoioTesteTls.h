#pragma once
// The TLS side of the loopback server for the tests of providers reached
// over HTTPS: the fixture's server certificate (a client certificate asked
// for and checked against the fixture CA, not required), and the program
// made to trust that CA for the test's life.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include <QSettings>
#include <QTemporaryDir>

namespace apoio_tls {

inline TnServidorTesteSoap::TnOpcoesTls OpcoesTlsTeste()
{
    TnTesteCertificados& c = TnTesteCertificados::Padrao();
    TnServidorTesteSoap::TnOpcoesTls o;
    o.Certificado = QSslCertificate(c.ServidorPadrao().CertificadoPem, QSsl::Pem);
    o.Chave = QSslKey(c.ServidorPadrao().ChavePem, QSsl::Rsa, QSsl::Pem);
    o.AutoridadesCliente = {QSslCertificate(c.AC().CertificadoPem, QSsl::Pem)};
    return o;
}

// The fixture CA written into `pasta` and trusted until DeixarDeConfiarNaAC.
inline void ConfiarNaACDeTeste(const QTemporaryDir& pasta)
{
    const QString ca = TnTesteCertificados::GravarArquivo(pasta.filePath(QStringLiteral("tls/ac.pem")),
                                                          TnTesteCertificados::Padrao().AC().CertificadoPem);
    QSettings().setValue(QStringLiteral("rede/arquivoCertificadosCA"), ca);
}

inline void DeixarDeConfiarNaAC() { QSettings().remove(QStringLiteral("rede/arquivoCertificadosCA")); }

} // namespace apoio_tls
