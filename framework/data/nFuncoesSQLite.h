#pragma once
// Functions of PostgreSQL that SQLite lacks, given to each SQLite connection
// as it opens, so that one SQL text (a query, an index expression of the
// schema) runs alike on both engines.
#include <QSqlDatabase>

// regexp_replace(text, pattern, replacement[, flags]) as PostgreSQL has it
// for the patterns both engines read alike (a class such as '[^0-9]'): the
// first match replaced, every match with the flag 'g'; a null text gives
// null. Deterministic, so index expressions may use it. upper(text) and
// lower(text) change every letter, accented ones included, as PostgreSQL's
// do under a UTF-8 locale (SQLite's own change only A-Z). Raises
// EnDatabaseError when the connection's engine does not take them.
void RegistrarFuncoesSQLite(const QSqlDatabase& db);
