#pragma once
// Provider of a client dataset: reads its rows from the database and writes
// its change log back, row by row, with prepared statements kept for the
// length of one apply.
#include "core/nGlobal.h"
#include "data/nField.h"
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnDataSetProvider;

enum class TnUpdateKind { Modify = 0, Insert = 1, Delete = 2 };

// One row of the change log as the provider sees it while applying.
class NFW_EXPORT TnDeltaRecord {
public:
    TnDeltaRecord(TnClientDataSet* ds, TnUpdateKind kind, QVector<QVariant>* novo, const QVector<QVariant>* antigo);
    TnUpdateKind UpdateKind() const { return m_kind; }
    TnClientDataSet* DataSet() const { return m_ds; }
    // New value: the changed value, or the old one where unchanged (inserts:
    // the inserted value; deletes: the old value).
    QVariant Value(const QString& campo) const;
    QVariant NewValue(const QString& campo) const;
    QVariant OldValue(const QString& campo) const; // null for an insert
    // True when the column changed in this row (always for an insert).
    bool Alterado(const QString& campo) const;
    // Changes the value that will be written (before-update events).
    void SetNewValue(const QString& campo, const QVariant& valor);
    // Converters of Value().
    int AsInteger(const QString& c) const;
    QString AsString(const QString& c) const;
    Decimal AsDecimal(const QString& c) const;
private:
    friend class TnDataSetProvider;
    int idx(const QString& campo) const;
    TnClientDataSet* m_ds;
    TnUpdateKind m_kind;
    QVector<QVariant>* m_novo;
    const QVector<QVariant>* m_antigo;
};

// Rows of a dataset named by fields and the values they hold (values in the
// fields' types: see TnField::ConverterArmazenado; null: the field is null).
struct NFW_EXPORT TnChaveLinhas {
    std::vector<int> Campos; // field indexes
    QVector<QVariant> Valores;
};

// The error of a row that failed to apply.
struct NFW_EXPORT TnReconcileError {
    QString Message;
    TnUpdateKind UpdateKind;
};

class NFW_EXPORT TnDataSetProvider {
public:
    explicit TnDataSetProvider(TnClientDataSet* ds) : m_ds(ds) {}
    // Table written by ApplyUpdates; empty: taken from the CommandText's first
    // "from <table>".
    QString TableName;
    // Before a row is written: set `applied` true to skip the default write
    // (the handler wrote it itself). An exception fails the row.
    std::function<void(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind, bool& applied)> BeforeUpdateRecord;
    // After a row was written, inside the same transaction.
    std::function<void(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind)> AfterUpdateRecord;

    QString NomeTabela() const;
    // Alias the CommandText gives its first table; empty when it gives none.
    QString AliasTabela() const;
    TnClientDataSet* DataSet() const { return m_ds; }

    // Reads the rows of the dataset's query.
    void Ler();
    // The rows of the dataset's query, converted to its fields, without
    // loading them (columns without a field are left out).
    std::vector<QVector<QVariant>> LerTodas();
    // True when the dataset's query reads rows of its table one for one (no
    // grouping, DISTINCT, aggregate, union or limit; the table written is
    // the one its FROM names), so that a condition on the table's columns
    // picks rows of it: LerLinhas can read some of them.
    bool LeLinhasDaTabela() const;
    // The rows of the dataset's query (as LerTodas) meeting one of `chaves`:
    // each field of a key compared with its column of the table (qualified
    // with the query's alias of it). Raises when a field of a key is not a
    // column of the table (see LeLinhasDaTabela).
    std::vector<QVector<QVariant>> LerLinhas(const std::vector<TnChaveLinhas>& chaves);
    // Writes one row (default write); raises on failure or when no row was
    // changed by an update/delete (changed by another user).
    void Gravar(TnDeltaRecord& delta);
    // Drops the prepared statements (ApplyUpdates does it when it ends).
    void LimparCache();
    // The SELECT run by Ler: CommandText with CondicaoExtra added and every
    // parameter turned into '?', with the values in order.
    void MontarSelect(QString& sql, QVariantList& valores) const;
private:
    // MontarSelect with a further condition (its '?' values after the
    // dataset's own).
    void montarSelect(QString& sql, QVariantList& valores, const QString& condicao, const QVariantList& valoresCondicao) const;
    // Runs the SELECT and converts its rows to the fields; `criarCampos`
    // adds a field for every column without one (the first read).
    std::vector<QVector<QVariant>> lerConsulta(const QString& sql, const QVariantList& valores, bool criarCampos);
    struct Cache;
    void registrarLinha(Cache& cache, TnUpdateKind kind, const QVector<QVariant>& novo, const QVector<QVariant>& antigo);
    TnClientDataSet* m_ds;
    std::shared_ptr<Cache> m_cache;
    // What the CommandText says of its table, read once per text: every
    // save, re-read and notification of a registration asks again.
    struct Texto {
        QString comando;
        bool lido = false;
        QString tabela;         // the first "from <table>"
        QString alias;          // its alias
        int leLinhas = -1;      // LeLinhasDaTabela's words check: -1 not yet read
    };
    mutable Texto m_texto;
    const Texto& texto() const;
};
