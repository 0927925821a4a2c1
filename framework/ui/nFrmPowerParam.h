#pragma once
#include <functional>
#include <vector>
// Process form: the parameter panel built from the process's parameters,
// the message tree, a progress bar, and the run and close actions.
#include "core/nGlobal.h"
#include "registration/nFormInterface.h"
#include <QDialog>
#include <QList>

class QAction;
class QFormLayout;
class QLabel;
class QProgressBar;
class QScrollArea;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class QVBoxLayout;
class TnDMPowerParam;
class TnParamItem;

class NFW_UI_EXPORT TnFrmPowerParam : public QDialog, public TnFormProcesso {
    Q_OBJECT
public:
    explicit TnFrmPowerParam(TnDMPowerParam* dm, QWidget* parent = nullptr);
    ~TnFrmPowerParam() override;

    TnDMPowerParam* DM() const { return m_dm; }
    // Binds the form to the process, runs AntesConfigurar, builds the
    // parameter panel and runs DepoisConfigurar.
    void Configurar();
    void SetDonoDM(bool v) { m_donoDM = v; }
    // Runs `f` when the form goes, after its widgets and before a module it
    // owns is freed: where a form's part unties itself from the module (the
    // form's destroyed signal comes too late for that, the module already
    // freed).
    void AoFechar(std::function<void()> f) { m_aoFechar.push_back(std::move(f)); }
    // Runs the process with the values of the panel. Errors are shown (a
    // parameter error focuses its editor) and go to the message tree.
    bool Executar();
    // True once a run succeeded.
    bool Sucesso() const { return m_sucesso; }

    QAction* AcaoExecutar() const { return m_executar; }
    QAction* AcaoFechar() const { return m_fechar; }
    // "Gravar", shown when the process asks for it (null otherwise).
    QAction* AcaoGravar() const { return m_gravar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QTreeWidget* ArvoreMensagens() const { return m_arvore; }
    QProgressBar* Progresso() const { return m_progresso; }
    // The editor of a parameter (null when none).
    QWidget* ControleDoParametro(const QString& nome) const;
    QLabel* RotuloDoParametro(const QString& nome) const;
    // Writes into the parameters what the editors hold.
    void GravarEditores();

    // ---- TnFormProcesso
    QString Name() const override { return objectName(); }
    bool Visible() const override { return isVisible(); }
    QWidget* Widget() override { return this; }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void AtualizarParametros() override;
    void AtualizarMensagens() override;
    void AtualizarProgresso() override;
    void Fechar() override { close(); }
    void AdicionarAtalhoFechar(const QString& atalho) override;
    void DefinirTamanho(int largura, int altura) override;
    void CriarGrade(TnClientDataSet* ds, const QString& dica,
                    std::function<QString(const TnField&)> titulo, const TnOpcoesGrade& opcoes = {}) override;
    void SetTextoRodapeGrade(const QString& texto) override;
    // The grid added by CriarGrade and its footer (null before).
    QTableView* Grade() const { return m_grade; }
    QLabel* RodapeGrade() const { return m_rodape; }
    // The pages of parameters and grid when the grid asked for a page (null
    // otherwise).
    QTabWidget* Paginas() const { return m_paginas; }
    // True for a process whose run stores what its panel holds (a record
    // typed in it), set by its form's part: parameters typed and not run
    // yet are pending work, and closing the form asks whether to save them.
    void SetExecutarGravaParametros(bool v) { m_executarGrava = v; }
    bool ExecutarGravaParametros() const { return m_executarGrava; }
    // The bar of the current step, its caption in the bar's text.
    QProgressBar* ProgressoParcial() const { return m_progressoParcial; }
    // The button of a parameter's text editor (null when the editor has
    // none): shown while the parameter has a handler (TnParamItem::OnBotao).
    QAction* BotaoDoParametro(const QString& nome) const;

protected:
    // Asks the process whether it may close; a refusal shows its message and
    // keeps the form open.
    void closeEvent(QCloseEvent* evento) override;
    // Esc and the window's close go through closeEvent, so the process is
    // asked; Esc on parameters the user filled first asks whether to
    // discard them.
    void reject() override;
    // The window opens inside the screen's available area; its size and
    // maximised state are kept per user and window.
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;

private:
    struct EditorParam;
    void construirPainel();
    void aoAlterar(EditorParam* e);
    // Before a run: a list's value must be one of its options, and a
    // required list without options says why (EnParam naming it).
    void conferirListas();
    // The editor's text was refused: it stays, selected, with the focus.
    void recusar(EditorParam* e);
    void encerrarEdicaoGrade();
    // Every way of closing the form (its title bar, "Fechar", Esc, a tab's
    // button, the main window closing) comes here through closeEvent: the
    // process forms inside this one (a work area's tabs) and then this one
    // are asked, each for its pending work. False keeps the form open.
    bool confirmarFechamento();
    EditorParam* editor(const QString& nome) const;
    TnDMPowerParam* m_dm;
    QToolBar* m_toolBar;
    QAction* m_executar;
    QAction* m_fechar;
    QAction* m_gravar = nullptr;
    QWidget* m_painel;
    QVBoxLayout* m_corpo;
    QFormLayout* m_form;
    QTableView* m_grade = nullptr;
    QLabel* m_rodape = nullptr;
    QTabWidget* m_paginas = nullptr;
    QTreeWidget* m_arvore;
    QProgressBar* m_progresso;
    QList<EditorParam*> m_editores;
    bool m_donoDM = false;
    std::vector<std::function<void()>> m_aoFechar;
    bool m_sucesso = false;
    bool m_lendo = false;
    bool m_desligado = false;
    bool m_fechando = false;
    QProgressBar* m_progressoParcial = nullptr;
    EditorParam* m_editorAtual = nullptr;
    QScrollArea* m_rolagem = nullptr;
    // The editor whose typed text was last refused and that text: the panel
    // keeps it (never shows the value back over it) and leaving it again at
    // once asks no more (`pendente`).
    struct Recusa {
        EditorParam* editor = nullptr;
        QString texto;
        bool pendente = false;
    };
    Recusa m_recusa;
    // The user changed a parameter since the form opened or last ran.
    bool m_preenchido = false;
    bool m_executarGrava = false;
    bool m_tamanhoDefinido = false;
};
