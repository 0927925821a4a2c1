#pragma once
// Registration forms generated from the field definitions of a registration
// (TnDMClientDataSet): the scroll-box form with one editor per field, the
// consult grid (ntfConGrid) and the editing grid (ntfCadGrid). Each form is
// the module's TnFormRegistro while it lives.
#include "core/nGlobal.h"
#include "registration/nFormInterface.h"
#include "data/nClientDataSet.h"
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QRegularExpressionValidator;
class QTableView;
class QTabWidget;
class QToolBar;
class QValidator;
class QVBoxLayout;
class TnDMClientDataSet;
class TnDataSetModel;
class TnEditorCampo;
class TnStatusBar;
class TnFrmGrid;

// Common part of the registration forms: the standard actions, the toolbar,
// the status bar, display controls and embedded detail grids.
class NFW_EXPORT TnFrmRegistroBase : public QDialog, public TnFormRegistro {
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

    // Standard operations; each returns false when it failed (the error was
    // shown to the user and, for a field error, the field focused).
    bool Inserir();
    bool Excluir();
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
    // Focuses the editor of a field (when the form shows one).
    virtual void FocarCampo(const QString& campo);

    // ---- TnFormRegistro
    QString Name() const override;
    bool Visible() const override { return isVisible(); }
    QWidget* Widget() override { return this; }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void ConfigurarActionForm(TnActionForm acao, bool enabled) override;
    void CriarToolButton(const QString& caption, const QString& hint, int imageIndex,
                         const QString& shortCut, std::function<void()> handler) override;
    int AdicionarPainelStatus(int largura) override;
    void SetTextoPainelStatus(int indice, const QString& texto) override;
    QString TextoPainelStatus(int indice) const override;
    QWidget* ControleDoCampo(const QString&) override { return nullptr; }
    int CriarControleExibicao(const QString& caption, const QString& nome) override;
    void SetTextoControle(const QString& nome, const QString& texto) override;
    QString TextoControle(const QString& nome) const override;
    TnDMClientDataSet* CriarDetalhe(const QString& className, const QString& camposLink,
                                    const QString& sufixo) override;
    void AtualizarEstadosCampos() override {}
    void LimitarCaracteres(const QString&, const QString&) override {}
    std::optional<QString> TextoEditor(const QString&) const override { return std::nullopt; }
    void AcrescentarFiltroLookup(const QString&, const TnCondicao&) override {}
    TnCondicao FiltroLookup(const QString&) const override { return {}; }

    // Print handler of the forms (the report layer installs one); by default
    // a message says the report is not available.
    using TnImpressao = std::function<void(const QString& relatorio, TnDMClientDataSet* dm)>;
    static void SetImpressao(TnImpressao f);

protected:
    // Fills the body of the form.
    virtual void Construir(QWidget* corpo, QVBoxLayout* layout) = 0;
    // Shows the current record (after scrolls and data changes).
    virtual void LerRegistro() {}
    // Adds a display control to the body; default: under the body.
    virtual void AdicionarControleExibicao(QLabel* rotulo, QWidget* controle);
    virtual void AoNotificar(TnEventoDataSet e, TnField* campo);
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
    // Puts the dataset in edit mode (appending to an empty dataset).
    void GarantirEdicao();
    bool m_lendo = false;

private:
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
    QList<QAction*> m_navegacao;
    struct Detalhe { TnDMClientDataSet* dm; TnFrmGrid* grade; int obs; };
    QList<Detalhe> m_listaDetalhes;
    int m_obs = -1;
    int m_qtdExibicao = 0;
    bool m_donoDM = false;
    bool m_salvou = false;
    bool m_configurado = false;
    bool m_desligado = false;
};

// The scroll-box registration form: one editor per field, with its label,
// group headings and required marks.
class NFW_EXPORT TnFrmCadastro : public TnFrmRegistroBase {
    Q_OBJECT
public:
    explicit TnFrmCadastro(TnDMClientDataSet* dm, QWidget* parent = nullptr);
    ~TnFrmCadastro() override;

    TnEditorCampo* Editor(const QString& campo) const;
    QLabel* Rotulo(const QString& campo) const;
    QWidget* ControleDoCampo(const QString& campo) override;
    void AtualizarEstadosCampos() override;
    void GravarEditores() override;
    void FocarCampo(const QString& campo) override;
    void LimitarCaracteres(const QString& campo, const QString& aceitos) override;
    std::optional<QString> TextoEditor(const QString& campo) const override;
    void AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro) override;
    TnCondicao FiltroLookup(const QString& campo) const override;

protected:
    void Construir(QWidget* corpo, QVBoxLayout* layout) override;
    void LerRegistro() override;
    void AdicionarControleExibicao(QLabel* rotulo, QWidget* controle) override;
    void AoNotificar(TnEventoDataSet e, TnField* campo) override;
    // Entering and leaving an editor reach the module (EntrarCampo,
    // SairCampo); a change of window or a popup does not count.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Writes the editor's value to its field; false when the field refused it.
    bool aoAlterar(TnEditorCampo* editor);
    void entrarEditor(TnEditorCampo* editor);
    void sairEditor(TnEditorCampo* editor);
    QHash<QObject*, TnEditorCampo*> m_porFoco;
    // Validators of LimitarCaracteres and the editors' own, by field.
    QHash<QString, QRegularExpressionValidator*> m_limites;
    QHash<QString, const QValidator*> m_validadoresProprios;
    QGridLayout* m_grade = nullptr;
    QWidget* m_painel = nullptr;
    QList<TnEditorCampo*> m_editores;
    QHash<QString, TnEditorCampo*> m_porNome;
    int m_linha = 0;
};

// Consult grid (read-only) or editing grid over the registration's dataset,
// with the named orders of its resource in a combo box.
class NFW_EXPORT TnFrmGrid : public TnFrmRegistroBase {
    Q_OBJECT
public:
    enum Modo { Consulta, Edicao };
    TnFrmGrid(TnDMClientDataSet* dm, Modo modo, QWidget* parent = nullptr);
    ~TnFrmGrid() override;

    Modo ModoGrade() const { return m_modo; }
    // Chooser mode: a double click or Enter closes the form with OK (the
    // dataset's cursor on the chosen row) instead of opening the paired class.
    void SetModoEscolha(bool v);
    bool ModoEscolha() const { return m_escolha; }
    // Embedded in another form (detail grid): no window of its own.
    void SetEmbutido(bool v);

    QTableView* Grade() const { return m_grade; }
    TnDataSetModel* Modelo() const { return m_modelo; }
    QComboBox* ComboOrdem() const { return m_ordem; }
    // Applies the order of the combo box's item `i`.
    bool SelecionarOrdem(int i);
    // What a double click on the current row does.
    void AtivarLinha();
    QWidget* ControleDoCampo(const QString& campo) override;

protected:
    void Construir(QWidget* corpo, QVBoxLayout* layout) override;
    void AoNotificar(TnEventoDataSet e, TnField* campo) override;

private:
    void abrirPar();
    Modo m_modo;
    bool m_escolha = false;
    QTableView* m_grade = nullptr;
    TnDataSetModel* m_modelo = nullptr;
    QComboBox* m_ordem = nullptr;
    QWidget* m_botoesEscolha = nullptr;
    bool m_sincronizando = false;
};
