#pragma once
// Common part of the registration forms generated from the field definitions
// of a registration (TnDMClientDataSet). The form is the module's
// TnFormRegistro while it lives.
#include "core/nGlobal.h"
#include "registration/nFormInterface.h"
#include "registration/nMotivoAcao.h"
#include "data/nClientDataSet.h"
#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QFormLayout;
class QLabel;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TnDMClientDataSet;
class TnStatusBar;
class TnFrmGrid;
class TnPainelDocadoForm;

// Common part of the registration forms: the standard actions, the toolbar,
// the status bar, display controls and embedded detail grids.
class NFW_UI_EXPORT TnFrmRegistroBase : public QDialog, public TnFormRegistro, public TnFormComMotivos {
    Q_OBJECT
public:
    explicit TnFrmRegistroBase(TnDMClientDataSet* dm, QWidget* parent = nullptr);
    ~TnFrmRegistroBase() override;

    TnDMClientDataSet* DM() const { return m_dm; }
    // Builds the form: binds it to the module, runs AntesConfigurar, opens
    // the dataset, builds the editors or grid, runs DepoisConfigurar and then
    // ConfigurarCampo(nullptr).
    void Configurar();
    bool Configurado() const { return m_configurado; }
    // The module is freed together with the form.
    void SetDonoDM(bool v) { m_donoDM = v; }
    bool DonoDM() const { return m_donoDM; }
    // True once a save through the form succeeded.
    bool Salvou() const { return m_salvou; }

    // Standard actions: nActFInserir, nActFExcluir, nActFGravar,
    // nActFCancelar, nActFConsultar, nActFImprimir and the navigation actions
    // nActFPrimeiro, nActFAnterior, nActFProximo, nActFUltimo (object names).
    QAction* Acao(TnActionForm acao) const;
    QAction* AcaoPorNome(const QString& nome) const;
    QToolBar* ToolBar() const { return m_toolBar; }
    TnStatusBar* StatusBar() const { return m_status; }
    // Detail modules created through CriarDetalhe, in order.
    QList<TnDMClientDataSet*> Detalhes() const;
    TnFrmGrid* GradeDetalhe(int i) const;
    // The docked panel of that name (form resource "Paineis"); null when none.
    TnPainelDocadoForm* PainelDocado(const QString& nome) const;

    // Standard operations; each returns false when it failed (the error was
    // shown to the user and, for a field error, the field focused).
    bool Inserir();
    bool Excluir();
    // A save that stored something says so in the status bar (TextoGravado)
    // until the record is changed, left or another one begun.
    bool Gravar();
    bool Cancelar();
    bool Primeiro();
    bool Anterior();
    bool Proximo();
    bool Ultimo();
    bool Consultar();
    bool Imprimir();
    // Writes into the fields what the editors hold and was not written yet;
    // raises on a value the field does not take.
    virtual void GravarEditores() {}
    // True while an editor holds text typed and not written to its field.
    virtual bool EditoresPendentes() const { return false; }
    // Before a save: raises EnField naming a field whose stored value is
    // none of its list's options (shown blank, it would be saved unseen).
    virtual void ConferirListas() {}
    // Cancelar drops what the editors hold, refused text included.
    virtual void DescartarDigitado() {}
    // Focuses the editor of a field (when the form shows one).
    virtual void FocarCampo(const QString& campo);
    // Asked before the form closes: with changes not saved, the user saves
    // them ("Sim"; a refused save keeps the form), drops them ("Não") or
    // keeps the form as it is ("Cancelar"). True when the form may close.
    bool ConfirmarFechamento();

    // ---- TnFormRegistro
    QString Name() const override;
    bool Visible() const override { return isVisible(); }
    QWidget* Widget() override { return this; }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void ConfigurarActionForm(TnActionForm acao, bool enabled) override;
    void MotivoActionForm(TnActionForm acao, const QString& motivo) override;
    // Why a standard button is off (empty while it is on, or when no reason
    // is known).
    QString MotivoDesligada(TnActionForm acao) const;
    // What a button's tip says while it is off: its reason, else what
    // switches the framework's button on (no changes to save, no consult
    // or report, a record to delete); empty while it is on.
    QString DicaDesligada(TnActionForm acao) const;
    // Shows in the status bar why the action is off; false when it is on
    // or no reason is known.
    bool MostrarMotivo(TnActionForm acao);
    void CriarToolButton(const QString& caption, const QString& hint, int imageIndex,
                         const QString& shortCut, std::function<void()> handler) override;
    int AdicionarPainelStatus(int largura) override;
    void SetTextoPainelStatus(int indice, const QString& texto) override;
    QString TextoPainelStatus(int indice) const override;
    QWidget* ControleDoCampo(const QString&) override { return nullptr; }
    int CriarControleExibicao(const QString& caption, const QString& nome) override;
    void SetTextoControle(const QString& nome, const QString& texto) override;
    QString TextoControle(const QString& nome) const override;
    int CriarAviso(const QString& nome) override;
    void SetDicaControle(const QString& nome, const QString& dica) override;
    TnDMClientDataSet* CriarDetalhe(const QString& className, const QString& camposLink,
                                    const QString& sufixo) override;
    void AtualizarEstadosCampos() override {}
    void LimitarCaracteres(const QString&, const QString&) override {}
    std::optional<QString> TextoEditor(const QString&) const override { return std::nullopt; }
    void AcrescentarFiltroLookup(const QString&, const TnCondicao&) override {}
    TnCondicao FiltroLookup(const QString&) const override { return {}; }
    void AtualizarPainel(const QString& nome) override;

    // Print handler of the forms (the report layer installs one); by default
    // a message says the report is not available.
    using TnImpressao = std::function<void(const QString& relatorio, TnDMClientDataSet* dm)>;
    static void SetImpressao(TnImpressao f);
    // The handler of one report name (a report library installs its own);
    // it takes precedence over the general one. An empty handler removes it.
    static void RegistrarImpressao(const QString& relatorio, TnImpressao f);
    static bool TemImpressao(const QString& relatorio);

protected:
    // Fills the body of the form.
    virtual void Construir(QWidget* corpo, QVBoxLayout* layout) = 0;
    // Shows the current record (after scrolls and data changes).
    virtual void LerRegistro() {}
    // Adds a display control to the body; default: under the body.
    virtual void AdicionarControleExibicao(QLabel* rotulo, QWidget* controle);
    virtual void AoNotificar(TnEventoDataSet e, TnField* campo);
    // What a save says it stored: the record by its key ("Registro gravado:
    // Conta 12."), or only that it was saved when it has no key.
    virtual QString TextoGravado() const;
    // A notification about one row of the grid (the form is told of the
    // operation by the Estado or Rolagem notification that follows).
    static bool EventoDeLinha(TnEventoDataSet e)
    {
        return e == TnEventoDataSet::Linha || e == TnEventoDataSet::LinhaInserida || e == TnEventoDataSet::LinhaExcluida;
    }
    // Runs `f`, showing its error; true when it ran to the end.
    bool executar(const std::function<void()>& f);
    void AtualizarAcoes();
    void AtualizarPainelCadastro();
    bool HouveAlteracoesTodas() const;
    // Frees what refers to the module (body, details), then the module when
    // owned. Called by the destructors; runs once.
    void Desligar();
    bool Desligado() const { return m_desligado; }
    void reject() override;
    // With detail grids, the record keeps its height and the grids take the
    // rest of the window.
    virtual void AcomodarDetalhes();
    // Before the window opens, the room its contents have on the screen: a
    // form whose content needs more makes it scroll inside.
    virtual void AcomodarNaTela(const QSize& maximo) { (void)maximo; }
    // The form opens inside the screen's available area; the size and
    // maximised state the user left it at are kept per user and form.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // A key of a standard button that is off says why in the status bar.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Puts the dataset in edit mode (appending to an empty dataset).
    void GarantirEdicao();
    // Key fields of the module that the dataset has, in order.
    static QStringList CamposChave(TnDMClientDataSet* dm);
    // A list of field names separated by ',' or ';' as "A;B;C".
    static QString NormalizarCampos(QString campos);
    bool m_lendo = false;

private:
    void aplicarTamanho();
    // A save or deletion refused because another save changed the record:
    // the status bar says so and the user may bring in the record as it is
    // stored now (the changes made here are dropped).
    void registroAlterado(const QString& mensagem);
    QVariantList chaveAtual() const;
    bool mover(const std::function<void(TnClientDataSet*)>& passo);
    QAction* criarAcao(const QString& nome, const QString& texto, const QString& atalho,
                       const std::function<bool()>& f);
    TnDMClientDataSet* m_dm;
    QToolBar* m_toolBar = nullptr;
    TnStatusBar* m_status = nullptr;
    QWidget* m_corpo = nullptr;
    QVBoxLayout* m_layoutCorpo = nullptr;
    QWidget* m_exibicao = nullptr;
    QFormLayout* m_layoutExibicao = nullptr;
    QTabWidget* m_detalhes = nullptr;
    QHash<int, QAction*> m_acoes;
    QHash<int, bool> m_permitido;
    QHash<int, QString> m_motivos;
    QList<QAction*> m_navegacao;
    struct Detalhe { TnDMClientDataSet* dm; TnFrmGrid* grade; int obs; };
    QList<Detalhe> m_listaDetalhes;
    QList<TnPainelDocadoForm*> m_paineis;
    int m_obs = -1;
    int m_qtdExibicao = 0;
    bool m_donoDM = false;
    bool m_salvou = false;
    bool m_configurado = false;
    bool m_desligado = false;
    // The module writes the "Gravado por" stamp in a panel of its own.
    bool m_carimboDoModulo = false;
    // What the status bar says of the last save refused because another
    // save changed the record, and the key of that record (the notice goes
    // when the record is saved, dropped or left).
    QString m_avisoGravacao;
    QVariantList m_chaveAviso;
};
