#pragma once
// The one reading of the database's refusals: the user's message in
// Portuguese (EnChaveDuplicada for a taken key), the database's own text and
// the statement kept apart in the exception's Detalhe.
// Statements a unit prepares and runs on the connection's database itself
// (a batch of rows) report their failures through it too.
#include "core/nGlobal.h"
#include <QString>

class QSqlError;

[[noreturn]] NFW_EXPORT void nLancarErroBanco(const QSqlError& e, const QString& sql);
