#pragma once
// Schema manager: applies the numbered DDL files (":/schema/NNN_name.sql",
// compiled in as Qt resources, or the *.sql files of a folder) in file-name
// order, each file in one transaction, and records each applied file in the
// table SCHEMA_VERSAO (created when absent) so that it is never applied twice.
#include "core/nGlobal.h"
#include "data/nConexao.h"
#include <QString>
#include <QStringList>

class NFW_EXPORT TnSchema {
public:
    // Applies the files of `pasta` not yet recorded in SCHEMA_VERSAO; returns
    // the names of the files applied now. A failing file is rolled back and
    // raises EnDatabaseError naming the file and the statement. With
    // `exigirPasta` a missing folder raises; without it there is nothing to do.
    static QStringList Aplicar(TnDMConexao& con, const QString& pasta, bool exigirPasta = true);

    // Statements of a DDL text (TnSQLTexto::Comandos): split at a ';' that
    // ends a line outside quotes and comments, '--' comments removed, empty
    // statements dropped. For PostgreSQL the type BLOB becomes BYTEA.
    static QStringList Comandos(const QString& texto, TnTipoBanco tipo);
};
