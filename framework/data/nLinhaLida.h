#pragma once
// Writing a row as it was listed.
//
// A process that lists rows and later changes or deletes some of them (a grid
// of boletos to delete, the advances a cashier pays back, the cash accounts
// waiting for a chart account) keeps, for each listed row, what it was read
// as: a TnLinhaLida. Every write of such a row goes through it, inside the
// saving transaction: the row is locked (SELECT ... FOR UPDATE on
// PostgreSQL; SQLite's write transaction already admits one writer), read
// again and compared with what was listed; then it is written by its key and
// must be touched exactly once. A row another desktop changed, removed or
// (listed as absent) created since the listing raises EnRegistroAlterado with
// the record forms' text and the row's name, and the caller lets it roll the
// whole run back, as the provider of the record forms does for a stale
// record. A statement that should touch one row and touched none (or more)
// never passes as done.
//
// What is compared: the table's change stamp where it has one (one column,
// e.g. DATAHORAALTERACAO), otherwise the columns the listing showed and the
// write depends on. Values compare by kind, so that what the listing read
// and what is read now agree on both engines: numbers as decimals (SQLite's
// binary NUMERIC against an exact amount), dates by day, times to the
// millisecond, text exactly; null equals only null.
//
// Typical use:
//     // listing
//     m_lidas << nLerLinhaLida("CONTARECEBER", {"CODIGOESCRIT = ? and NUMERODCTOCR = ?", {e, d}},
//                              {"NOSSONUMERO", "CODIGOBARRA", "STATUSCR"}, "Documento 55");
//     // saving
//     TnTransacaoScope t;
//     for (const TnLinhaLida& l : marcadas) nAtualizarLinhaLida(l, {"NOSSONUMERO"}, {QVariant()});
//     t.Commit();
#include "core/nGlobal.h"
#include "data/nSQLDataSet.h"
#include <QString>
#include <QStringList>
#include <QVariant>

struct NFW_EXPORT TnLinhaLida {
    // The table (a plain identifier) and the condition that finds the row by
    // its key.
    QString Tabela;
    TnCondicao Chave;
    // The columns compared and their values as listed (null: listed null).
    QStringList Colunas;
    QVariantList Valores;
    // The row as the user knows it ("Conta caixa 3", "Documento 55"), named
    // by the refusal.
    QString Nome;
    // False for a row listed as absent (a grid line with no stored row yet):
    // the write expects to find none.
    bool Existia = true;
};

// Reads the row under `chave` now (null values when there is none, and
// Existia false): the listing's view of it, for a listing that does not hold
// the values itself. `colunas` are plain identifiers.
NFW_EXPORT TnLinhaLida nLerLinhaLida(const QString& tabela, const TnCondicao& chave, const QStringList& colunas,
                                     const QString& nome);

// Locks the row and compares it with what was listed; raises
// EnRegistroAlterado naming the row when it differs. For a process whose
// write goes through other code (a registration, an entity) after this check,
// in the same transaction.
NFW_EXPORT void nConferirLinhaLida(const TnLinhaLida& linha);

// Checks the row, then "update <table> set <colunas> = <valores> where
// <key>", which must touch exactly one row.
NFW_EXPORT void nAtualizarLinhaLida(const TnLinhaLida& linha, const QStringList& colunas, const QVariantList& valores);
// Checks the row, then deletes it by its key (exactly one row).
NFW_EXPORT void nExcluirLinhaLida(const TnLinhaLida& linha);
// Checks that the row listed as absent still is, then inserts `colunas` /
// `valores`; a duplicate key (another desktop inserted it meanwhile) is the
// same refusal.
NFW_EXPORT void nInserirLinhaLida(const TnLinhaLida& linha, const QStringList& colunas, const QVariantList& valores);

// Runs a statement that must touch exactly one row: none raises
// EnRegistroAlterado naming the row, more than one EnException. Rows touched.
NFW_EXPORT int nExecutarUmaLinha(const QString& sql, const QVariantList& valores, const QString& nome);

// The refusal's text: the record forms' "Registro alterado por outro
// usuário. Atualize os dados e tente novamente." with the row named.
NFW_EXPORT QString nMsgRegistroAlterado(const QString& nome);
