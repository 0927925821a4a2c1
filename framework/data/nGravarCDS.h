#pragma once
// Writes the rows of an in-memory dataset to a table by their key.
#include "core/nGlobal.h"
#include <QString>

class TnClientDataSet;

// Each row of `ds` (every visible row, from the first) is written to
// `tabela` by its key `chave` (columns separated by ',' or ';'): updated when
// a row of that key exists, inserted otherwise. Only the fields that are
// columns of the table are written (calculated fields never); values are
// bound. Runs in the caller's transaction (opens none); a failing row raises
// the database error, leaving it to the caller to roll back. Returns the rows
// written.
NFW_EXPORT int GravarCDS(TnClientDataSet& ds, const QString& tabela, const QString& chave);
