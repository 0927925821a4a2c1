#pragma once
// The client certificate the sender presents: the certificate text the
// callers pass (PegarCertificado's identifier) is opened by the opener set
// here, which holds the private key only for the exchange.
#include "net/nNetGlobal.h"
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <functional>

class QSslConfiguration;

struct TnCertificadoCliente {
    QSslCertificate Certificado;
    QSslKey Chave;
    QList<QSslCertificate> Cadeia;  // intermediate authorities, sent after the certificate
};

// Opens the certificate named by an identifier; raises EnException naming it
// when it cannot.
using TnAbridorCertificadoCliente = std::function<TnCertificadoCliente(const QString& certificado)>;

// Sets the opener (the NFS-e layer sets it when it loads); returns the one it
// replaces.
NNET_EXPORT TnAbridorCertificadoCliente DefinirAbridorCertificadoCliente(TnAbridorCertificadoCliente abridor);
// Puts the certificate named by `certificado` into `conf`.
NNET_EXPORT void AplicarCertificadoCliente(QSslConfiguration& conf, const QString& certificado);

inline const QString SnCertificadoClienteSemAbridor =
    QStringLiteral("Não há como abrir o certificado digital \"%s\" para apresentá-lo ao servidor.");
