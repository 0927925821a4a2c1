#pragma once
// Secrets kept out of exchange logs. The code that deciphers a secret
// (a web-service password, a certificate password, a token) registers the
// clear value here; every log the network layer writes passes through
// MascararSegredosLog, which puts the mask in place of each registered value.
// The messages sent are never changed.
#include "net/nNetGlobal.h"
#include <QString>

inline const QString SnMascaraLog = QStringLiteral("########");

// Registers `segredo` (ignored when empty or blank) for the rest of the run.
NNET_EXPORT void RegistrarSegredoLog(const QString& segredo);
// `texto` with every registered secret masked: as it stands and as XML text
// (escaped). A secret shorter than four characters is masked only where it is
// the whole text of an element or the whole value of an attribute, so that
// a short value does not blot out the rest of the log.
NNET_EXPORT QString MascararSegredosLog(const QString& texto);
