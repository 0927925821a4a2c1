#pragma once
// The client certificate the sender presents: the certificate text the
// callers pass (PegarCertificado's identifier) is opened through the
// resolvers of xml/nCertificadoA1.h; the private key lives only in the
// exchange's TLS configuration.
#include "net/nNetGlobal.h"
#include <QString>

class QSslConfiguration;

// Puts the certificate named by `certificado`, its chain and its key into
// `conf`. Raises EnCertificado (naming it) when it cannot be opened.
NNET_EXPORT void AplicarCertificadoCliente(QSslConfiguration& conf, const QString& certificado);

inline const QString SnCertificadoClienteInvalido =
    QStringLiteral("O certificado digital \"%s\" não pôde ser apresentado ao servidor.");
