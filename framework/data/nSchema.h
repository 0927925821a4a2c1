#pragma once
// Schema manager: each library brings its own numbered DDL files, compiled in
// as the Qt resources ":/schema/<library>/NNN_name.sql" (or kept in a folder
// of the same layout: one sub-folder per library). The libraries are taken
// in a fixed order (the number in the file "ORDEM" of each library's folder,
// written by the build; libraries without it come last, by name) and the
// files of each in file-name order, each file in one transaction. Each
// applied file is recorded in SCHEMA_VERSAO under its library and name, so
// that it is never applied twice and two libraries may use the same number.
#include "core/nGlobal.h"
#include "data/nConexao.h"
#include <QString>
#include <QStringList>

class NFW_EXPORT TnSchema {
public:
    // Applies the files under `raiz` (":/schema" or a folder) not yet
    // recorded in SCHEMA_VERSAO; returns them, as "library/file", in the
    // order applied. A failing file is rolled back and raises
    // EnDatabaseError naming the library, the file and the statement. With
    // `exigirRaiz` a missing folder raises; without it there is nothing to
    // apply. A SCHEMA_VERSAO of the single-folder layout (file names only)
    // is first brought to the per-library layout: each of its rows goes to
    // the library whose folder holds that file name now (the first in
    // library order; none: an empty library name), so nothing runs again.
    // A file whose first line is "-- in place of: NNN_name.sql" takes the
    // place of that earlier file of its library: on a database that has
    // not taken the earlier file it runs where that one would and both are
    // recorded; on one that took it, it is recorded without running.
    // With `ate`, only the files up to and including the first whose
    // "library/file" begins with it (a database left as an earlier version
    // of the program left it); a text that begins no file raises.
    static QStringList Aplicar(TnDMConexao& con, const QString& raiz, bool exigirRaiz = true,
                               const QString& ate = QString());

    // The libraries under `raiz` in the order their files are applied.
    static QStringList Bibliotecas(const QString& raiz);

    // Statements of a DDL text (TnSQLTexto::Comandos): split at a ';' that
    // ends a line outside quotes and comments, '--' comments removed, empty
    // statements dropped. For PostgreSQL the type BLOB becomes BYTEA; for
    // SQLite a registration's digits taken with regexp_replace are taken
    // with substr() (TnSQLTexto::SemRegexpDigitos).
    static QStringList Comandos(const QString& texto, TnTipoBanco tipo);
};
