#pragma once
// In-memory client dataset with cached updates.
//
// Rows are read through a provider from an SQL text (CommandText with
// ':name' parameters), edited in memory (insert/edit/post/cancel/delete,
// with old and new values and a change log), and written back by
// ApplyUpdates: the provider writes the change log row by row inside one
// database transaction, raising its before/after events per row and the
// dataset's reconcile handler for a row that fails.
#include "../core/nGlobal.h"
#include "nField.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnDataSetProvider;

enum class TnDataSetState { Inactive, Browse, Edit, Insert };
enum class TnUpdateKind { Modify = 0, Insert = 1, Delete = 2 };
enum class TnUpdateStatus { Unmodified, Modified, Inserted, Deleted };
// What to do with a row that failed to apply.
enum class TnReconcileAction {
    Skip,     // leave the row in the change log and go on
    Abort,    // stop applying (the whole batch is rolled back)
    Merge,    // (treated as Skip)
    Correct,  // (treated as Skip)
    Cancel,   // undo the row's pending change in memory
    Refresh,  // (treated as Cancel)
};

// Notifications for forms and grids bound to the dataset.
enum class TnEventoDataSet { Estado, Rolagem, Campo, Dados };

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
    int idx(const QString& campo) const;
    TnClientDataSet* m_ds;
    TnUpdateKind m_kind;
    QVector<QVariant>* m_novo;
    const QVector<QVariant>* m_antigo;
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
    TnClientDataSet* DataSet() const { return m_ds; }

    // Reads the rows of the dataset's query.
    void Ler();
    // Writes one row (default write); raises on failure or when no row was
    // changed by an update/delete (changed by another user).
    void Gravar(TnDeltaRecord& delta);
    void LimparCache();
private:
    TnClientDataSet* m_ds;
    struct Cache;
    std::shared_ptr<Cache> m_cache;
};

class NFW_EXPORT TnClientDataSet {
public:
    TnClientDataSet();
    virtual ~TnClientDataSet();
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    QString Name;
    // SQL of the rows; ':name' parameters take values from Params.
    QString CommandText;
    QVariantMap Params;
    // Extra condition added to the query's WHERE (with its '?' values), used
    // by registrations to restrict what is loaded.
    QString CondicaoExtra;
    QVariantList ValoresCondicaoExtra;
    // Record the change log (false in read-only views).
    bool LogChanges = true;
    bool ReadOnly = false;

    TnDataSetProvider* Provider() { return &m_provider; }

    // ---- fields
    // Adds a field definition (before Open, or to a dataset created by hand
    // with CreateDataSet). Fields of the query not defined are added on Open.
    TnField* AddField(const QString& name, TnFieldType type, int size = 0, int precision = 0);
    TnField* FieldByName(const QString& name) const;   // raises when absent
    TnField* FindField(const QString& name) const;     // null when absent
    const std::vector<std::unique_ptr<TnField>>& Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    TnField* Field(int i) const { return m_fields[size_t(i)].get(); }
    int FieldIndex(const QString& name) const;         // -1 when absent

    // ---- open/close
    void Open();
    // An empty in-memory dataset over the defined fields (no query).
    void CreateDataSet();
    void Close();
    void Refresh(); // re-reads keeping the cursor on the same key when it can
    bool Active() const { return m_state != TnDataSetState::Inactive; }
    TnDataSetState State() const { return m_state; }

    // ---- cursor over the visible rows (order, range, filter, master link)
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return m_cursor + 1; } // 1-based; 0 when empty
    void SetRecNo(int n);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }

    // ---- editing
    void Append();   // = Insert: a new row at the end of the visible rows
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit/insert
    // Current record's status in the change log.
    TnUpdateStatus UpdateStatus() const;
    int ChangeCount() const;
    bool HouveAlteracoes() const { return ChangeCount() > 0 || m_state == TnDataSetState::Edit || m_state == TnDataSetState::Insert; }
    // Reverts every pending change.
    void CancelUpdates();
    // Reverts the current record's pending change.
    void RevertRecord();
    // Accepts the change log as the new original state without writing it.
    void MergeChangeLog();

    // Writes the change log; returns the number of rows that failed. With
    // maxErrors 0 the first failure rolls the whole batch back; with -1 every
    // row is tried and the rows that succeed are kept (each row in a savepoint
    // of its own, so a failing row leaves nothing half-written). Failures go
    // to OnReconcileError (default: Skip, the error's text re-raised after
    // the batch when no handler is installed).
    int ApplyUpdates(int maxErrors = 0);

    // ---- orders, ranges, filters, locate
    // Local order: field names separated by ';' (suffix " DESC" allowed).
    void SetIndexFieldNames(const QString& campos);
    QString IndexFieldNames() const { return m_indexFields; }
    // Range over the leading index fields, both ends included.
    void SetRange(const QVariantList& inicio, const QVariantList& fim);
    void CancelRange();
    std::function<bool(const TnClientDataSet&)> Filter; // applied when Filtered
    void SetFiltered(bool f);
    bool Filtered() const { return m_filtered; }
    // Moves to the first visible row whose fields (';'-separated) equal the
    // values; case-insensitive when asked.
    bool Locate(const QString& campos, const QVariantList& valores, bool caseInsensitive = false);
    QVariant Lookup(const QString& campos, const QVariantList& valores, const QString& resultado);

    // ---- master-detail: the visible rows are those whose DetailFields equal
    // the master's MasterFields on its current row; new rows take the
    // master's values.
    void SetMasterSource(TnClientDataSet* master, const QString& masterFields, const QString& detailFields);
    TnClientDataSet* MasterSource() const { return m_master; }
    QString MasterFields() const { return m_masterFields; }
    QString DetailFields() const { return m_detailFields; }

    // ---- events
    std::function<void(TnClientDataSet&)> BeforeOpen, AfterOpen, BeforeClose,
        BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost,
        BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, AfterScroll,
        BeforeApplyUpdates, AfterApplyUpdates, OnCalcFields;
    std::function<void(TnClientDataSet&, const TnReconcileError&, TnDeltaRecord&, TnReconcileAction&)> OnReconcileError;
    // A field's value changed by SetValue.
    std::function<void(TnClientDataSet&, TnField&)> OnFieldChange;

    // Observers for forms and grids; returns an id for RemoveObserver.
    int AddObserver(std::function<void(TnEventoDataSet, TnField*)> obs);
    void RemoveObserver(int id);
    void DisableControls() { ++m_disabled; }
    void EnableControls();

    // ---- internals used by fields, provider and tests
    QVariant nValor(int fieldIndex) const;
    QVariant nValorAntigo(int fieldIndex) const;
    void nSetValor(int fieldIndex, const QVariant& v);
    // Loads rows read by the provider (values already converted).
    void nCarregar(std::vector<QVector<QVariant>>&& linhas);
    void nNotificar(TnEventoDataSet e, TnField* f = nullptr);

private:
    struct Linha {
        QVector<QVariant> atual;
        QVector<QVariant> original;   // values as read (or after the last apply)
        TnUpdateStatus status = TnUpdateStatus::Unmodified;
        qint64 ordemInsercao = 0;
    };
    void reconstruirVisao();
    void reposicionar(const Linha* alvo);
    Linha* linhaAtual() const;
    bool passaFiltros(const Linha& l) const;
    void verificarAtivo() const;
    void aplicarDefaults();
    void validarRequeridos();
    void masterMudou();
    void depoisRolar();

    std::vector<std::unique_ptr<TnField>> m_fields;
    std::vector<std::unique_ptr<Linha>> m_linhas;       // all live rows
    std::vector<std::unique_ptr<Linha>> m_excluidas;    // deleted rows kept for apply
    std::vector<Linha*> m_visao;                        // visible rows in order
    std::unique_ptr<Linha> m_novaLinha;                 // row being inserted
    QVector<QVariant> m_bufferEdicao;                   // values before Edit
    int m_cursor = -1;
    bool m_eof = true, m_bof = true;
    TnDataSetState m_state = TnDataSetState::Inactive;
    QString m_indexFields;
    QVariantList m_rangeIni, m_rangeFim;
    bool m_range = false;
    bool m_filtered = false;
    TnClientDataSet* m_master = nullptr;
    int m_masterObs = -1;
    QString m_masterFields, m_detailFields;
    qint64 m_seq = 0;
    int m_disabled = 0;
    bool m_notificacaoPendente = false;
    int m_nextObs = 1;
    QList<std::pair<int, std::function<void(TnEventoDataSet, TnField*)>>> m_obs;
    TnDataSetProvider m_provider{this};
    friend class TnDataSetProvider;
};
