#pragma once
// Functions given to each SQLite connection as it opens, where the program
// reaches the engine under Qt's driver (TARVO_LEITURA_NATIVA_SQLITE). The
// schema and the program's SQL call none of them: a database is read and
// repaired by any tool of SQLite, and a build that cannot register them
// opens it all the same (they are then not given).
#include <QSqlDatabase>

// upper(text) and lower(text) change every letter, accented ones included,
// as PostgreSQL's do under a UTF-8 locale (SQLite's own change only A-Z).
// regexp_replace(text, pattern, replacement[, flags]) as PostgreSQL has it
// (the first match replaced, every match with the flag 'g'; null for a null
// text): only so that a database whose indexes an earlier version built on
// it is read until the schema step that replaces them has run. Raises
// EnDatabaseError when the connection's engine does not take them.
void RegistrarFuncoesSQLite(const QSqlDatabase& db);
