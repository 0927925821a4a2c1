#pragma once
// xmlsec1 and OpenSSL set up once for the process (the legacy provider
// loaded, one-line output, errors kept for messages instead of stderr).
// Anything else in the process that calls xmlsec (a verifier) calls this
// first instead of initialising the library itself.
#include "xml/nXmlSecGlobal.h"

namespace nAssinador {
NXML_EXPORT void IniciarXmlSec();
} // namespace nAssinador
