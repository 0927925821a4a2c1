#pragma once
// The one reading of the database's refusals: the user's message in
// Portuguese (EnChaveDuplicada for a taken key), the database's own text and
// the statement kept apart in the exception's Detalhe.
#include <QString>

class QSqlError;

[[noreturn]] void nLancarErroBanco(const QSqlError& e, const QString& sql);
