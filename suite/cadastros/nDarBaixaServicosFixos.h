#pragma once
// Ending a client's fixed services of one office when the client is written
// off (the contract's DATABAIXACLIENTE).
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>
#include <QVariant>

// Ends, at `dataBaixa`, every fixed service (SERVICOFIXO) of `cliente` in
// `escrit` that is still running then: open-ended, or ending after that
// date. A service that starts after the write-off date cannot be ended
// there: it is left as it is and listed in the text returned, one line per
// service ("Serviço 7 - início 01/07/2024"); the text is empty when every
// service was ended. A null or invalid date ends nothing. Runs on the
// current connection, inside the caller's transaction when there is one.
NSUITE_EXPORT QString DarBaixaServicosFixos(int escrit, int cliente, const QVariant& dataBaixa);
