#pragma once
// SQL helpers used across the system. Values always travel as bound
// parameters: a condition is SQL text with '?' placeholders plus the list of
// values for them, never values pasted into the text.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QDate>

class TnClientDataSet;

// A condition with its values: "CODIGOESCRIT = ? and SERIENS = ?" + {1, "A"}.
struct NFW_EXPORT TnCondicao {
    QString Sql;
    QVariantList Valores;
    TnCondicao() = default;
    TnCondicao(QString sql, QVariantList valores = {}) : Sql(std::move(sql)), Valores(std::move(valores)) {}
    TnCondicao(const char* sql) : Sql(QString::fromUtf8(sql)) {}
    bool IsEmpty() const { return Sql.trimmed().isEmpty(); }
    // Joins two conditions with " and " (either may be empty).
    TnCondicao E(const TnCondicao& outra) const;
};

class NFW_EXPORT TnDMSQLDataSet {
public:
    static TnDMSQLDataSet& Instance();

    // Value of `campos` (one column, or several separated by ',' or ';') of
    // the first row of `tabela` (a table or a join) under the condition; a
    // QVariantList for several columns; null QVariant when no row.
    QVariant PegarValorCampo(const QString& tabela, const QString& campos, const TnCondicao& where = {});
    bool PegarTemRegistro(const QString& tabela, const TnCondicao& where = {});
    int PegarQtdRegistro(const QString& tabela, const TnCondicao& where = {});
    // Next value of `campo` (a column name) among the rows under the
    // condition: MAX + passo (a qint64), or `inicio` when there is no row.
    // On a date column (the greatest value is a date) the result is the
    // latest date plus `passo` days (a QDate).
    // Inside a transaction the number is taken under BloquearNumeracao
    // (scope: the office the condition names, see EscopoNumeracao), so it
    // stays this taker's until the transaction ends; the caller writes it in
    // the same transaction. Outside one it is only a proposal, to be taken
    // again when the record is saved.
    QVariant PegarProximoCodigo(const QString& tabela, const QString& campo, const TnCondicao& where = {},
                                qint64 inicio = 1, qint64 passo = 1);
    // Smallest free integer code >= inicio among the rows under the
    // condition (a gap, or the one after the greatest). Locks as
    // PegarProximoCodigo.
    qint64 PegarCodigoVago(const QString& tabela, const QString& campo, const TnCondicao& where = {},
                           qint64 inicio = 1);

    // ---- several desktops on one database
    // Serialises, until the current transaction ends, every taker of the
    // numbers of `campo` in `tabela` within `escopo` (the office; null for
    // the whole table): call it before reading the greatest number. On
    // PostgreSQL a transaction-scoped advisory lock on a key derived from
    // table, column and scope (the same key in every process); on SQLite
    // nothing, as the write transaction (BEGIN IMMEDIATE) already admits one
    // writer at a time. Outside a transaction it does nothing.
    void BloquearNumeracao(const QString& tabela, const QString& campo, const QVariant& escopo = QVariant());
    // The scope of a number space under a condition: the value bound to the
    // '?' that the office column (nCampoEscritorio, qualified or not) is
    // compared with, outside string literals and comments; null when the
    // condition names no office.
    // Every taker of an office's numbers filters by the office, so all of
    // them meet on the same lock.
    static QVariant EscopoNumeracao(const TnCondicao& where);
    // Locks the rows of `tabela` under the condition until the current
    // transaction ends (SELECT ... FOR UPDATE on PostgreSQL; nothing on
    // SQLite, whose write transaction serialises the writers). Call it
    // before reading what a value computed from sums depends on (the status
    // of a receivable from its receipts), so that two savers of the same row
    // compute one after the other. `tabela` must be a plain identifier.
    void BloquearRegistro(const QString& tabela, const TnCondicao& where);
    // Sets one column under the condition; rows changed. `tabela` and
    // `campo` must be plain identifiers.
    int UpDateValorCampo(const QString& tabela, const QString& campo, const QVariant& valor,
                         const TnCondicao& where);

    // Runs a query into a client dataset owned by the caller (free with
    // DestruirSQL): read-only, or editable with its change log when
    // `editavel` (the caller marks the key fields before ApplyUpdates).
    // Values bind to '?' in order (the '?' outside quotes and comments
    // become the parameters ":p1", ":p2" ... of the dataset) or to ':name'.
    TnClientDataSet* ExecutarSQL(const QString& sql, const QVariantList& valores = {}, bool editavel = false);
    TnClientDataSet* ExecutarSQL(const QString& sql, const QVariantMap& valores, bool editavel = false);
    // Re-runs the dataset's query (same values, or new ones, in the order of
    // the query's '?', when given).
    void RefreshSQL(TnClientDataSet* ds);
    void RefreshSQL(TnClientDataSet* ds, const QVariantList& valores);
    void DestruirSQL(TnClientDataSet*& ds);
    // Executes a statement with values; rows changed.
    int ExecutarSQLDireto(const QString& sql, const QVariantList& valores = {});
    int ExecutarSQLDireto(const QString& sql, const QVariantMap& valores);
};

inline TnDMSQLDataSet& nDMSQLDataSet() { return TnDMSQLDataSet::Instance(); }

// Free-function spellings used by the business code.
NFW_EXPORT QVariant PegarValorCampo(const QString& tabela, const QString& campos, const TnCondicao& where = {});
NFW_EXPORT bool PegarTemRegistro(const QString& tabela, const TnCondicao& where = {});
NFW_EXPORT int PegarQtdRegistro(const QString& tabela, const TnCondicao& where = {});
NFW_EXPORT int ExecutarSQLDireto(const QString& sql, const QVariantList& valores = {});

// SQL literal of a value, for display and logs only (never for execution):
// text quoted with quotes doubled, dates as 'yyyy-mm-dd', null as NULL,
// numbers with '.'.
NFW_EXPORT QString ValorParaSQL(const QVariant& valor);

// Parses a list of codes and ranges ("1;3;5-9", also "1,3") into a condition
// on `coluna` with bound values: "(COL = ? or COL = ? or COL between ? and ?)".
// An empty text gives an empty condition. Anything but integers, ';' or ','
// separators and 'a-b' ranges raises EnException with a clear message, as does
// a range whose start is after its end. `conjuncao` true prefixes " and ".
// A list of more than 100 items (thousands of codes) is merged into sorted
// codes and ranges and bound as arrays (a JSON array read by json_each on
// SQLite, a bigint[] on PostgreSQL): the codes, short ranges spelt out, in
// one array; ranges wider than 1,000 codes as "between" terms, or as arrays
// when there are more than 100 of them. No "or" chain deeper than SQLite
// accepts, a few bound values however long the list.
NFW_EXPORT TnCondicao FilterInterval(const QString& coluna, const QString& lista, bool conjuncao = false);

// "`coluna` is one of `valores`" with the whole list bound as one value (a
// JSON array read by json_each on SQLite, an array on PostgreSQL): a short
// statement whatever the list's length. An empty list is refused.
NFW_EXPORT TnCondicao CondicaoEmLista(const QString& coluna, const QList<qint64>& valores);
NFW_EXPORT TnCondicao CondicaoEmLista(const QString& coluna, const QStringList& valores);
