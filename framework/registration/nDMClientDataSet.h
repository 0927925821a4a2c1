#pragma once
// The registration base: a data module over one client dataset whose SQL,
// fields, orders and menu entries come from its form resource. Works without
// any form (imports, processes, tests); a form attaches through
// TnFormRegistro.
#include "core/nGlobal.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nSQLDataSet.h"
#include "data/nConexao.h"
#include "registration/nAction.h"
#include "registration/nFormResource.h"
#include "registration/nFormInterface.h"
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <memory>
#include <vector>
#include <optional>

class NFW_EXPORT TnDMClientDataSet : public TnDataModule {
public:
    TnDMClientDataSet();
    ~TnDMClientDataSet() override;

    TnClientDataSet* nClientDataSet = nullptr;
    // The connection this registration was made on (the current one then).
    TnDMConexao* Conexao() const { return m_conexao; }
    TnDataSetProvider* nDataSetProvider = nullptr;
    const TnFormResource& Recurso() const { return m_recurso; }
    // Lifts (or restores) the form resource's PodeAlterarChave for a moment
    // (a process that renames a record's key through the registration).
    void SetPodeAlterarChave(bool v) { m_recurso.PodeAlterarChave = v; }

    // ---- hooks, in the framework's slot order
    // Reads the rows again under the current selection; rows with pending
    // edits stay as they are (TnClientDataSet::Refresh), and the
    // registration is stale (Desatualizado) when one of them was changed by
    // another save meanwhile.
    void Refresh() override;
    // Creates the class's main-menu actions (default: one per "Menus" entry of
    // the form resource whose host modules meet `modulos`; views get no menu
    // item).
    virtual void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos);
    // The form resource states the three answers below; a class overrides
    // one only where it computes the answer at run time.
    // Selection-range parameters of the class, ';'-separated
    // (DefAdic.VerificaSelecao).
    virtual QString PegarVerificaSelecao();
    // 1 registration (DM), 2 view (DC): 2 when nClientDataSet.TipoForm is
    // "ntfConGrid".
    virtual int PegarTipoObjeto();
    virtual void AntesConfigurar(TnFormRegistro* form);
    virtual void DepoisConfigurar(TnFormRegistro* form);
    // Brings field states up to date: for the whole form (sender null) and
    // again for one field after it changed.
    virtual void ConfigurarCampo(TnField* sender);
    // Automatic values of the record about to be saved: stamps
    // CODIGOUSUARIO/DATAHORALCTO and ORIGEMDADO where the table has them.
    virtual void ConfigurarAutoValor(TnField* sender);
    // Key columns, ';'-separated: nClientDataSet.ChavePrimaria, else the
    // fields of DefAdic.Ordem.
    virtual QString ChavePrimaria();
    // Validation of the record about to be saved (raise EnField).
    virtual void ValidarDado();
    // The user entered the editor of a field on the form.
    virtual void EntrarCampo(TnField& campo);
    // The user left the editor of a field on the form, the value typed
    // already written to the field; an error it raises is shown and the
    // focus goes back to the editor. Headless callers (imports, tests) call
    // it the same way after they set the field.
    virtual void SairCampo(TnField& campo);

    // ---- handlers bound to the dataset and provider
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    virtual void nClientDataSetBeforeOpen(TnClientDataSet& ds);
    virtual void nClientDataSetAfterOpen(TnClientDataSet& ds);
    virtual void nClientDataSetBeforeInsert(TnClientDataSet& ds);
    virtual void nClientDataSetAfterInsert(TnClientDataSet& ds);
    virtual void nClientDataSetBeforeEdit(TnClientDataSet& ds);
    virtual void nClientDataSetBeforePost(TnClientDataSet& ds);
    virtual void nClientDataSetAfterPost(TnClientDataSet& ds);
    virtual void nClientDataSetBeforeDelete(TnClientDataSet& ds);
    virtual void nClientDataSetAfterDelete(TnClientDataSet& ds);
    virtual void nClientDataSetAfterScroll(TnClientDataSet& ds);
    virtual void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds);
    virtual void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds);
    virtual void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field);
    virtual void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                    TnUpdateKind kind, bool& applied);
    virtual void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                   TnUpdateKind kind);

    // ---- services
    // The condition the current selection gives the rows this registration
    // loads: for each parameter of PegarVerificaSelecao named after a column
    // of the table with the ending "_MAIORIGUAL" or "_MENORIGUAL" and holding
    // a value, "COLUMN >= ?" or "COLUMN <= ?"; and "CODIGOESCRIT = ?" when
    // the selection holds an office and the table has that column. A value
    // the connection's selection lacks is the report data model's "g" + name
    // (the office and period the program's selection published), so a
    // registration opened by code loads the current office's rows too. Columns
    // are qualified with the query's alias of the table. Empty when the class
    // names no selection parameter, and for a detail (its rows follow its
    // master). Open and Refresh add it to the dataset's own CondicaoExtra.
    TnCondicao CondicaoSelecao();
    void Abrir();                // opens the dataset (no-op when open)
    void Fechar();
    // Saves the registration and its details (UnidadeGravacao) as one unit
    // of work: posts their pending edits, then applies every change log in
    // one transaction. When any row fails nothing is written and every
    // dataset keeps its pending changes; the first error is raised (EAbort
    // when a reconcile handler took it). Refused, with nothing posted, while
    // one of them is stale (Desatualizado) with pending edits. A row that
    // another save changed or removed since it was read refuses the save
    // (EnRegistroAlterado, as does a stale registration with pending edits)
    // and leaves the registrations holding edits stale: Cancelar then reads
    // the data as they are stored now.
    void Gravar();
    // The registrations Gravar saves: this one, then every registration
    // whose dataset has one of theirs as master (CriarDetalhe, or a link
    // made by hand), in the order they were created; Gravar takes the open
    // ones.
    QList<TnDMClientDataSet*> UnidadeGravacao() const;
    // Cancels the pending changes; a stale registration then re-reads its data.
    void Cancelar();
    void Excluir();              // deletes the current record and saves (Gravar)
    bool HouveAlteracoes() const { return nClientDataSet->HouveAlteracoes(); }

    // ---- committed changes of other saves
    // The tables whose committed changes concern the registration (upper
    // case); default: the table its provider writes.
    virtual QSet<QString> TabelasObservadas();
    // Told after the outermost commit that wrote `tabelas` (every open
    // registration is): when one of its tables changed, re-reads its rows
    // with its own query, condition and parameters, keeping the cursor on its
    // key. Where the writes to its own table named their rows (see
    // TnLinhaEscrita), it reads just those again (TnClientDataSet::
    // RelerLinhas): a save costs the rows it wrote, not the rows shown. The
    // whole is read again (once) where a write could not name its rows,
    // for another table it observes, or when so many rows were written that
    // reading the whole costs less. Nothing is re-read of what its own
    // dataset wrote (it holds it); and never over pending edits: it is
    // marked stale instead, and keeps them.
    virtual void TabelasAlteradas(const TnTabelasAlteradas& tabelas);
    // True while the registration holds pending edits made on data that a
    // committed save changed since it was read (or a re-read failed).
    bool Desatualizado() const { return m_desatualizado; }

    TnField* Campo(const QString& nome) const { return nClientDataSet->FieldByName(nome); }
    void EdEnabledField(const QString& campo, bool enabled);
    void EdRequiredField(const QString& campo, bool required);
    void EdVisibleField(const QString& campo, bool visible);
    // Runs ConfigurarCampo for one field.
    void ChecarConfigurarCampo(const QString& campo);

    // Import mode (records written by programs): skips the checks and
    // defaults the registration marks, stamps ORIGEMDADO 3.
    void SetImportacao(bool v) { m_importacao = v; }
    bool GetImportacao() const { return m_importacao; }
    // CRM integration mode: ORIGEMDADO 6.
    void SetModoCRM(bool v) { m_crm = v; }
    bool GetModoCRM() const { return m_crm; }
    // ORIGEMDADO of a record saved now: 3 import, 6 CRM, 2 a user's change.
    int OrigemDado() const { return m_importacao ? 3 : (m_crm ? 6 : 2); }
    void SetPodeConfigurarVisual(bool v) { m_podeConfigurarVisual = v; }
    bool PodeConfigurarVisual() const { return m_podeConfigurarVisual; }
    void SetIgnorarLookup(bool v) { m_ignorarLookup = v; }
    bool IgnorarLookup() const { return m_ignorarLookup; }
    // Condition the rows must meet when the module is opened as the lookup
    // of a link editor: added to the query's condition each time the
    // dataset opens (a dataset already open is read again).
    void SetFiltroLookup(const TnCondicao& filtro);
    const TnCondicao& FiltroLookup() const { return m_filtroLookup; }

    // ---- numbers proposed on screen (several desktops on one database)
    // A number shown on a new record (max + 1 read outside any transaction)
    // may be taken by another desktop before this one saves. The base
    // proposes the auto-increment key fields itself and, inside the saving
    // transaction (before each inserted row is written), takes the lock of
    // their number space and checks them again: a proposed number found
    // taken is replaced by the next free one, and the user is told once the
    // save has ended. A unit that proposes numbers of its own marks them with
    // MarcarNumeroProposto and checks them in its before-update handler
    // (BloquearNumeracao, then AvisarNumeroSubstituido when it replaces one).
    void MarcarNumeroProposto(const QString& campo, const QVariant& valor);
    // True when `valor` is a number proposed for `campo` and not yet saved.
    bool NumeroProposto(const QString& campo, const QVariant& valor) const;
    // Keeps the note shown after the save: `proposto` of `campo` was taken
    // meanwhile and the record was saved with `gravado`.
    void AvisarNumeroSubstituido(const QString& campo, const QVariant& proposto, const QVariant& gravado);

    // ---- panels docked into the form (form resource "Paineis")
    // The declared panel of that name (letter case ignored); raises
    // EnException when the resource declares none.
    TnPainelDocado& Painel(const QString& nome);
    const std::vector<std::unique_ptr<TnPainelDocado>>& Paineis() const { return m_paineis; }
    // Tells the form (when there is one) that the panel's state changed.
    void AtualizarPainel(const QString& nome);

    // The form this module is shown on (null when headless).
    TnFormRegistro* Form() const { return m_form; }
    void nSetForm(TnFormRegistro* f) { m_form = f; }
    // True while the module's form is inserting a record.
    bool GetFormInsercao() const;
    // "Gravado por <user> em dd/MM/yyyy hh:mm:ss" from the stamp fields.
    QString FormatarNomeDataCadastro(const QString& campoUsuario, const QString& campoDataHora) const;

protected:
    // Resource path; default from the class name.
    virtual QString CaminhoRecurso() const;
    // Changes the query before the dataset opens (extra conditions).
    virtual void PrepararSQL() {}
    // Called after the dataset and fields exist and handlers are bound.
    virtual void Configurar() {}

private:
    void ligarEventos();
    void aplicarCondicaoSelecao();
    bool colunaDaTabela(const QString& tabela, const QString& coluna);
    // Re-reads the dataset (no pending edits) and clears the stale mark.
    void releer();
    // Gravar without its epilogue: the registrations it saved.
    QList<TnDMClientDataSet*> gravar();
    // Re-reads just the rows the writes name; false when it cannot (then
    // the whole is read).
    bool relerLinhas(const QList<TnLinhaEscrita>& linhas);
    void proporAutoIncremento(bool aoGravar);
    void conferirAutoIncremento(TnDeltaRecord& delta);
    void mostrarAvisosNumeracao();
    TnFormResource m_recurso;
    std::vector<std::unique_ptr<TnPainelDocado>> m_paineis;
    std::unique_ptr<TnClientDataSet> m_ds;
    TnFormRegistro* m_form = nullptr;
    bool m_importacao = false;
    bool m_crm = false;
    bool m_podeConfigurarVisual = true;
    bool m_ignorarLookup = false;
    TnCondicao m_filtroLookup;
    // The dataset's own condition while the lookup filter is added to it.
    std::optional<TnCondicao> m_condicaoSemFiltro;
    // The dataset's own extra condition, and what it became with the
    // selection's added (told apart on the next open or refresh).
    QString m_condicaoPropria, m_condicaoComSelecao;
    QVariantList m_valoresProprios, m_valoresComSelecao;
    bool m_selecaoAplicada = false;
    // Upper-cased columns of the table the selection is checked against.
    QString m_tabelaColunas;
    QSet<QString> m_colunas;
    bool m_desatualizado = false;
    TnDMConexao* m_conexao = &nDMConexao();    // the connection current when it was made
    QHash<QString, QStringList> m_propostos;   // field (upper case) -> numbers proposed, as text
    QStringList m_avisosNumeracao;             // notes of the save under way
};

// Note given when a number proposed on screen was taken by another record
// before the save: number proposed, field label, number saved.
inline const QString SnNumeroSubstituido = QStringLiteral(
    "O número %1 de \"%2\" foi usado em outro registro antes da gravação. O registro foi gravado com o número %3.");

// Name of the logged-in user for display.
NFW_EXPORT QString NomeUsuario(int codigo);
// Returns true when the dataset of the module has the field.
inline bool TemCampo(const TnDMClientDataSet* dm, const QString& nome)
{
    return dm && dm->nClientDataSet && dm->nClientDataSet->FindField(nome);
}
