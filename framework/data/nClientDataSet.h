#pragma once
// In-memory client dataset with cached updates.
//
// Rows are read through a provider from an SQL text (CommandText with
// ':name' parameters), edited in memory (insert/edit/post/cancel/delete,
// with old and new values and a change log), and written back by
// ApplyUpdates: the provider writes the change log row by row inside one
// database transaction, raising its before/after events per row and the
// dataset's reconcile handler for a row that fails.
#include "core/nGlobal.h"
#include "data/nField.h"
#include "data/nDataSetProvider.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QList>
#include <QHash>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class TnDataSetState { Inactive, Browse, Edit, Insert };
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
enum class TnEventoDataSet {
    Estado,        // the state changed (open, close, edit, insert, post, cancel)
    Rolagem,       // the cursor moved
    Campo,         // a field of the current record changed
    Dados,         // the visible rows changed as a whole: read them again
    // One visible row (TnClientDataSet::LinhaNotificada), told before the
    // Estado or Rolagem notification of the same operation:
    Linha,         // its values changed where it stands (post, cancel of an edit)
    LinhaInserida, // it entered the visible rows at that position (post)
    LinhaExcluida, // the row at that position left the visible rows (delete,
                   // post moving it out of the filter or to another position)
};

class NFW_EXPORT TnClientDataSet {
public:
    TnClientDataSet();
    virtual ~TnClientDataSet();
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    QString Name;
    // SQL of the rows; ':name' parameters take values from Params (names
    // matched without regard to letter case, with or without the leading
    // ':'); a parameter without a value in Params raises on Open.
    QString CommandText;
    QVariantMap Params;
    // Extra condition added to the query's WHERE (with its '?' values), used
    // by registrations to restrict what is loaded: "(where of the text) and
    // (condition)", or a WHERE of its own when the text has none, placed
    // before GROUP BY / HAVING / ORDER BY / LIMIT. The '?' placeholders of
    // the resulting text take ValoresCondicaoExtra in the order they appear.
    QString CondicaoExtra;
    QVariantList ValoresCondicaoExtra;
    // Record the change log (false in read-only views).
    bool LogChanges = true;
    bool ReadOnly = false;

    TnDataSetProvider* Provider() { return &m_provider; }

    // ---- fields
    // Adds a field definition (before Open, or to a dataset created by hand
    // with CreateDataSet). Fields of the query not defined are added on Open
    // (type from the column; not written back when the column is not one of
    // the provider's table) and stay after Close. Names are matched without
    // regard to letter case everywhere; a field keeps the spelling it was
    // defined with.
    TnField* AddField(const QString& name, TnFieldType type, int size = 0, int precision = 0);
    // Destroys a field of a closed dataset that holds no rows (a column a
    // view takes out of its query before it opens); nothing when absent.
    void RemoveField(const QString& name);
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
    // Re-reads keeping the cursor on the same key (the InKey fields) when it
    // can. A dataset without CommandText keeps its rows. Rows with pending
    // changes (edited, inserted or deleted and not yet applied) stay as they
    // are, found among the rows read by their key (the InKey fields; without
    // key fields a dataset holding changes raises: apply or cancel them
    // first). Returns false when the database changed what such a row was
    // read from (changed or removed it, or holds a row of the key inserted
    // here): its pending change is stale.
    bool Refresh();
    // Reads again, with the dataset's own query (its CommandText,
    // CondicaoExtra and Params, as it was read), just the rows whose fields
    // hold the values of one of `chaves`, and puts them in place of the rows
    // it holds under those values: a row changed takes its new values where
    // it stands (moving where the order says), a row no longer read leaves,
    // a row new to it joins; grids hear of each row (or of the whole when
    // many changed). Rows read are told from the rows held by the key
    // fields (InKey). Returns false, with nothing done, when it cannot: not
    // open or not browsing, pending changes held, no key fields, a query
    // whose rows are not the table's own (grouped, distinct, a union) or
    // whose fields do not name the table's columns; the caller then reads
    // the whole again (Refresh).
    bool RelerLinhas(const std::vector<TnChaveLinhas>& chaves);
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

    // ---- editing: a field's value can be set only in Edit or Insert
    // (otherwise EnField naming the field: "O valor de "<caption>" não foi
    // aceito: o registro não está em inclusão nem em alteração."). Post checks Required
    // fields and text sizes (EnField naming the field). Moving the cursor
    // posts a pending edit first.
    void Append();   // = Insert: a new row at the end of the visible rows
    void Insert();
    void Edit();     // on an empty dataset: Insert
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
    // A copy of the pending changes, taken before an apply that a caller's
    // transaction may still undo: RestaurarPendentes puts the rows it holds
    // back as they were (pending again) after that transaction rolled back.
    struct TnPendentes;
    std::shared_ptr<const TnPendentes> CopiarPendentes() const;
    void RestaurarPendentes(const TnPendentes& copia);

    // Writes the change log; returns the number of rows that failed. With
    // maxErrors 0 the first failure rolls the whole batch back; with -1 every
    // row is tried and the rows that succeed are kept (each row in a savepoint
    // of its own, so a failing row leaves nothing half-written); with n > 0
    // the batch is rolled back once more than n rows failed. Rows are written
    // in the order their changes were made. Each failure goes to
    // OnReconcileError as it happens (for maxErrors 0 after the rollback);
    // the default action is Skip, and without a handler the first error's
    // text is raised after the batch. Abort rolls the batch back and stops.
    // Rows written keep the values written (including SetNewValue of the
    // before-update event) as their new original values and leave the change
    // log; failed rows stay in it. BeforeApplyUpdates and AfterApplyUpdates
    // run on every call.
    int ApplyUpdates(int maxErrors = 0);

    // ---- orders, ranges, filters, locate
    // Local order: field names separated by ';' or ',' (suffix " DESC"
    // allowed); empty: the order rows were read or appended. Cancels a range.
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
    // While controls are disabled notifications are held back and one Dados
    // notification is sent when they are enabled again.
    int AddObserver(std::function<void(TnEventoDataSet, TnField*)> obs);
    void RemoveObserver(int id);
    void DisableControls() { ++m_disabled; }
    void EnableControls();
    // The visible row (0-based) a Linha, LinhaInserida or LinhaExcluida
    // notification is about, while it is delivered; -1 otherwise.
    int LinhaNotificada() const { return m_linhaNotificada; }

    // Value of a field on the visible row `linha` (0-based, in the order of
    // the cursor) without moving the cursor; null outside the rows. The row
    // being edited gives its new values; the row being inserted is not among
    // the visible rows until it is posted.
    QVariant ValorNaLinha(int linha, int fieldIndex) const;

    // ---- objects kept with the dataset by key (the field mappers of
    // nFieldMapper.h, one per mapper class): created by their users on first
    // use, freed with the dataset; a field removed drops them all (they may
    // refer to it).
    std::shared_ptr<void> Anexo(const QString& chave) const { return m_anexos.value(chave); }
    void SetAnexo(const QString& chave, std::shared_ptr<void> objeto) { m_anexos.insert(chave, std::move(objeto)); }

    // ---- internals used by fields, provider and tests
    QVariant nValor(int fieldIndex) const;
    // The same value where the row keeps it (a null one outside the rows):
    // read before the dataset changes.
    const QVariant& nValorGuardado(int fieldIndex) const;
    QVariant nValorAntigo(int fieldIndex) const;
    void nSetValor(int fieldIndex, const QVariant& v);
    // The same with a value the dataset may take over (kept without a copy
    // when the field keeps it as it comes).
    void nSetValor(int fieldIndex, QVariant&& v);
    // Loads rows read by the provider (values already converted).
    void nCarregar(std::vector<QVector<QVariant>>&& linhas);
    void nNotificar(TnEventoDataSet e, TnField* f = nullptr);
    void nNotificarLinha(TnEventoDataSet e, int linha);

private:
    struct Linha {
        QVector<QVariant> atual;
        QVector<QVariant> original;   // values as read (or after the last apply); empty for an insert
        TnUpdateStatus status = TnUpdateStatus::Unmodified;
        qint64 seqAlteracao = 0;      // order of the row's first pending change
        qint64 posNatural = 0;        // order in which the row was read or appended
    };
    struct CampoIndice { QString nome; int campo = -1; bool desc = false; };

    void reconstruirVisao();
    void resolverIndice();
    void resolverMaster();
    void reposicionar(const Linha* alvo, int cursorPadrao);
    Linha* linhaAtual() const;
    // The row in edition; refused when the dataset is closed or not editing.
    // The row in edition, or an error when there is none: the new row of an
    // insert (what values are set on most) found without a call.
    Linha& linhaEmEdicao()
    {
        return m_state == TnDataSetState::Insert && m_novaLinha ? *m_novaLinha : linhaEmEdicaoGeral();
    }
    Linha& linhaEmEdicaoGeral();
    bool passaFiltros(const Linha& l) const;
    bool passaMaster(const Linha& l) const;
    bool passaRange(const Linha& l) const;
    int compararIndice(const Linha& a, const Linha& b) const;
    int posicaoOrdenada(const Linha& l) const;
    bool emOrdemNaVisao(int pos) const;
    void inserirNaVisao(Linha* l);
    void verificarAtivo() const;
    void verificarEditavel() const;
    void verificarVazio() const;
    void aplicarDefaults(Linha& l);
    void aplicarMaster(Linha& l);
    void validarRequeridos();
    void calcular(Linha& l);
    void masterMudou(bool forcar);
    void notificarDetalhes(bool forcar);
    void depoisRolar();
    void marcarAlterada(Linha& l);
    void desmarcarAlterada(Linha& l);
    void restaurarExcluida(std::unique_ptr<Linha> l);
    void reverterLinha(Linha* l);
    std::unique_ptr<Linha> tirarLinha(std::vector<std::unique_ptr<Linha>>& v, Linha* l);
    // The key fields (InKey), in field order.
    std::vector<int> camposChave() const;
    // Hash of a row's key values (hashChave), and the live rows by it; built
    // when first needed, dropped by every change of the rows (mudouLinhas).
    size_t hashChave(const QVector<QVariant>& valores, const std::vector<int>& chave) const;
    bool mesmaChave(const QVector<QVariant>& a, const QVector<QVariant>& b, const std::vector<int>& chave) const;
    Linha* linhaDaChave(const QVector<QVariant>& valores, const std::vector<int>& chave);
    void mudouLinhas() { m_indiceChave.clear(); m_indiceValido = false; }
    // Puts the rows read in place of the rows held, keeping those with
    // pending changes (see Refresh); false when one of those is stale.
    bool mesclarPendentes(std::vector<QVector<QVariant>>&& lidas, const std::vector<int>& chave);
    void limparDados();
    QVector<QVariant> valoresMaster() const;
    int indiceCampo(const QString& nome) const;
    int procurar(const QString& campos, const QVariantList& valores, bool caseInsensitive) const;

    std::vector<std::unique_ptr<TnField>> m_fields;
    QHash<QString, int> m_nomes;                        // field name as written and upper-cased -> index
    std::vector<std::unique_ptr<Linha>> m_linhas;       // all live rows, in natural order
    std::vector<std::unique_ptr<Linha>> m_excluidas;    // deleted rows kept for apply
    std::vector<Linha*> m_visao;                        // visible rows in order
    std::unique_ptr<Linha> m_novaLinha;                 // row being inserted
    QVector<QVariant> m_bufferEdicao;                   // values before Edit
    int m_cursor = -1;
    bool m_eof = true, m_bof = true;
    TnDataSetState m_state = TnDataSetState::Inactive;
    QString m_indexFields;
    std::vector<CampoIndice> m_indice;
    QVariantList m_rangeIni, m_rangeFim;
    bool m_range = false;
    bool m_filtered = false;
    TnClientDataSet* m_master = nullptr;
    QString m_masterFields, m_detailFields;
    std::vector<int> m_camposMaster, m_camposDetalhe;   // resolved link fields
    QVector<QVariant> m_valoresMaster;                  // master values the visible rows follow
    std::vector<TnClientDataSet*> m_detalhes;           // datasets whose master is this one
    qint64 m_seq = 0;
    qint64 m_seqNatural = 0;
    int m_alterados = 0;                                // rows with a pending change (live and deleted)
    const Linha* m_linhaAvaliada = nullptr;             // row read by Filter / OnCalcFields
    Linha* m_linhaCalculo = nullptr;                    // row whose calculated fields OnCalcFields sets
    int m_disabled = 0;
    int m_linhaNotificada = -1;
    bool m_notificacaoPendente = false;
    int m_nextObs = 1;
    QList<std::pair<int, std::function<void(TnEventoDataSet, TnField*)>>> m_obs;
    std::shared_ptr<int> m_vivo = std::make_shared<int>(0);  // lets a pending undo know the dataset is gone
    // The copies the pending undos hold (CopiarPendentes): freed when the
    // dataset goes, even while the transaction that may undo is still open.
    struct TnCopiaDesfazer;
    std::vector<std::weak_ptr<TnCopiaDesfazer>> m_copiasDesfazer;
    QHash<QString, std::shared_ptr<void>> m_anexos;     // see Anexo
    QMultiHash<size_t, Linha*> m_indiceChave;           // live rows by hashChave (see linhaDaChave)
    std::vector<int> m_camposIndiceChave;               // the key fields it was built with
    bool m_indiceValido = false;
    TnDataSetProvider m_provider{this};
    friend class TnDataSetProvider;
};
