#pragma once
// What registrations and processes ask of the form they are shown on. The
// Qt forms (framework/ui) implement it; headless modules have no form, and
// every call through a null form is skipped by the callers.
#include "core/nGlobal.h"
#include "data/nSQLDataSet.h"
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;
class TnClientDataSet;
class TnDMClientDataSet;
class TnDMPowerParam;
class TnDMSelecao;
class TnField;
struct TnDialogoSelecao;

// Standard buttons of a registration form (ConfigurarActionForm kinds).
// nActFConfigurar is the form's layout configuration; a form without one
// ignores it.
enum TnActionForm { nActFInserir = 0, nActFExcluir = 1, nActFGravar = 2, nActFCancelar = 3,
                    nActFConsultar = 4, nActFImprimir = 5, nActFConfigurar = 6 };

class NFW_EXPORT TnFormRegistro {
public:
    virtual ~TnFormRegistro() = default;
    virtual QString Name() const = 0;
    virtual bool Visible() const = 0;
    virtual QWidget* Widget() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Switches one of the standard buttons on or off.
    virtual void ConfigurarActionForm(TnActionForm acao, bool enabled) = 0;
    // Adds a toolbar button running `handler`.
    virtual void CriarToolButton(const QString& caption, const QString& hint, int imageIndex,
                                 const QString& shortCut, std::function<void()> handler) = 0;
    // Adds a status-bar panel of the given width; returns its index.
    virtual int AdicionarPainelStatus(int largura) = 0;
    virtual void SetTextoPainelStatus(int indice, const QString& texto) = 0;
    virtual QString TextoPainelStatus(int indice) const = 0;
    // The editor of a field (null when the form shows none).
    virtual QWidget* ControleDoCampo(const QString& campo) = 0;
    // Adds a read-only display control (computed values such as totals);
    // returns an id for SetTextoControle.
    virtual int CriarControleExibicao(const QString& caption, const QString& nome) = 0;
    virtual void SetTextoControle(const QString& nome, const QString& texto) = 0;
    virtual QString TextoControle(const QString& nome) const = 0;
    // Adds a notice across the whole width of the form, its text wrapped
    // over as many lines as it needs; SetTextoControle sets its text and an
    // empty text hides it. A form without notices shows it as a display
    // control.
    virtual int CriarAviso(const QString& nome) { return CriarControleExibicao(QString(), nome); }
    // The hint of a display control created before; a form without such a
    // control ignores it.
    virtual void SetDicaControle(const QString& nome, const QString& dica) { (void)nome; (void)dica; }
    // Embeds a detail grid of the named registration linked by `camposLink`
    // (fields of one name on both sides, or "Mestre=Detalhe" where the
    // detail names its field otherwise).
    virtual TnDMClientDataSet* CriarDetalhe(const QString& className, const QString& camposLink,
                                            const QString& sufixo) = 0;
    // Re-reads enabled/required/visible states of the fields.
    virtual void AtualizarEstadosCampos() = 0;

    // ---- field editors. The form calls the module's EntrarCampo when the
    // editor of a field receives the focus and SairCampo when the user
    // leaves it. A form without an editor for the field ignores the calls
    // below.
    // Restricts what the user can type into the editor of `campo` to the
    // characters of `aceitos`; an empty text lifts the restriction.
    virtual void LimitarCaracteres(const QString& campo, const QString& aceitos) = 0;
    // The text in the editor of `campo` as the user typed it, before it is
    // written to the field; no value when the form shows no such editor.
    virtual std::optional<QString> TextoEditor(const QString& campo) const = 0;
    // Adds `filtro` (a condition on the lookup view's columns, with its
    // values) to the lookup filter of the link editor of `campo`: joined
    // with " and " to a filter it already has. The lookup lists only the
    // rows it accepts.
    virtual void AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro) = 0;
    // The lookup filter of the link editor of `campo`: the filter its field
    // declares (LinkFiltro) and what was added; empty when none.
    virtual TnCondicao FiltroLookup(const QString& campo) const = 0;

    // ---- docked panels (form resource "Paineis"). The module changed what
    // the panel `nome` shows (TnDMClientDataSet::Painel): the form reads it
    // again. A form that docks no panels ignores it.
    virtual void AtualizarPainel(const QString& nome) { (void)nome; }
};

// How a process form's grid behaves.
struct TnOpcoesGrade {
    // The rows' editable fields can be changed in place; rows are neither
    // added nor removed.
    bool SomenteAlterar = false;
    // Rows drawn in green (the argument is the row, 0-based); none when empty.
    std::function<bool(int linha)> Destacar;
    // Pickers of some columns, by field name: the cell's editor gets a
    // search button and F4 runs it on the current row.
    QMap<QString, std::function<void()>> Pesquisas;
    // Group header rows: a non-empty text is drawn across the whole row, in
    // bold on the info background, instead of the row's cells.
    std::function<QString(int linha)> Cabecalho;
    // When set, the grid goes on a page of its own with this caption, beside
    // the page of the parameters.
    QString TituloPagina;
};

// A process form (parameter panel, message tree, progress).
class NFW_EXPORT TnFormProcesso {
public:
    virtual ~TnFormProcesso() = default;
    virtual QString Name() const = 0;
    virtual bool Visible() const = 0;
    virtual QWidget* Widget() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void AtualizarParametros() = 0;
    virtual void AtualizarMensagens() = 0;
    virtual void AtualizarProgresso() = 0;

    // Closes the form.
    virtual void Fechar() = 0;
    // Adds a secondary short cut ("Esc") to the form's close action.
    virtual void AdicionarAtalhoFechar(const QString& atalho) = 0;
    // Sets the size of the form's client area and centres it on the screen.
    virtual void DefinirTamanho(int largura, int altura) = 0;
    // Puts a grid over `ds` below the parameters, with a footer line under
    // it; `titulo` names a column (the field's caption when it is empty).
    // The grid follows the dataset's rows; it is read-only unless `opcoes`
    // says otherwise.
    virtual void CriarGrade(TnClientDataSet* ds, const QString& dica,
                            std::function<QString(const TnField&)> titulo,
                            const TnOpcoesGrade& opcoes = {}) = 0;
    // Text of the footer line of the grid (totals).
    virtual void SetTextoRodapeGrade(const QString& texto) = 0;
};

class TnDataModule;

// What non-visual code asks of the program's forms without knowing them. The
// ui layer installs the Qt implementation when it loads; headless (no ui
// layer loaded, or no QApplication) every call answers false.
class NFW_EXPORT TnServicoForms {
public:
    virtual ~TnServicoForms() = default;
    // Shows the form of an existing module modally (the module is kept);
    // true when the user confirmed.
    virtual bool MostrarModal(TnDataModule* dm) = 0;
    // Builds the form of a process, runs the process on it and shows the
    // form modally with a client area of the given size (the process is
    // kept); returns when the form closed. False, with nothing run, when no
    // form can be shown.
    virtual bool MostrarProcessoModal(TnDMPowerParam& processo, int largura, int altura) = 0;
    // The program's selection dialog over `dialogo`: returns when it closed
    // (TnDMSelecao::FecharDialogo answered true); true when confirmed.
    virtual bool ExecutarDialogoSelecao(TnDMSelecao& selecao, TnDialogoSelecao& dialogo) = 0;
    // Brings the main form's panels (office, period) up to date.
    virtual void AtualizarMenuPrincipal() = 0;
};
NFW_EXPORT void nInstalarServicoForms(TnServicoForms* servico);
// The installed service; null headless.
NFW_EXPORT TnServicoForms* nServicoForms();
// Shows the module's form modally through the installed service; false when
// there is none.
NFW_EXPORT bool nMostrarFormModal(TnDataModule* dm);
// Shows the process's form modally through the installed service (see
// TnServicoForms::MostrarProcessoModal); false, with nothing run, when there
// is none or it shows no form.
NFW_EXPORT bool nMostrarProcessoModal(TnDMPowerParam& processo, int largura, int altura);
