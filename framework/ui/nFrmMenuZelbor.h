#pragma once
// Main-menu base of the program.
#include "core/nGlobal.h"
#include "registration/nAction.h"
#include "ui/nRegistroForms.h"
// The splash base and the project runner, for the callers that reach the
// program's start-up here.
#include "ui/nFrmSplashZelbor.h"
#include "ui/nExecutarProjeto.h"
#include <QHash>
#include <QPair>
#include <QSet>
#include <QMainWindow>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QToolBar;
class QToolButton;
class QMenu;
class TnStatusBar;

// The main menu of the program: menu tree of the registered classes'
// actions, toolbar, status bar with panels, and the package loader.
class NFW_UI_EXPORT TnFrmMenuZelbor : public QMainWindow {
    Q_OBJECT
public:
    // `className`: the form's class name; its form resource
    // ("<name less T>_U.json") sets the caption, the status panels
    // and the inherited selection button and action, when it exists.
    explicit TnFrmMenuZelbor(const QString& className = QStringLiteral("TnFrmMenuZelbor"), QWidget* parent = nullptr);
    ~TnFrmMenuZelbor() override;

    const QString& ClassName() const { return m_className; }
    TnStatusBar* nStatusBar = nullptr;
    QToolBar* nToolBar = nullptr;
    // The inherited action and button of the office selection.
    TnAction* actTnDMSelecao = nullptr;
    QToolButton* ToolBtnnDMSelecao = nullptr;

    // ---- package loader
    // The plug-in libraries of the program, in load order (the program's
    // main form names them; none in the base).
    virtual QStringList Pacotes() const { return {}; }
    // Loads the plug-in libraries from the program's folder; returns the
    // ones that could not be loaded, each with its reason.
    virtual QStringList AbrirPacotes(const QStringList& nomes);
    // Message naming the libraries that failed to load (empty when none).
    QString MensagemPacotes() const { return m_mensagemPacotes; }

    // ---- creation of the form (run once by the project runner)
    virtual void FormCreate();
    // The handler of every menu action: opens the class named by the action.
    virtual void actShowForm(TnAction* sender);
    // Brings the status panels and states of the menu up to date.
    virtual void ConfigurarVisualMenu();
    // Builds the toolbar (the base adds the selection button).
    virtual void CriarBtnToolBar();
    // Resize handler of the status bar.
    virtual void nStatusBarResize();

    // Adds a toolbar button that opens `className`. `flag` starts a new
    // group of buttons (a separator before it). Empty caption or hint take
    // the class's menu action's.
    QToolButton* CriarToolButtonMain(const QString& className, const QString& hint, bool flag,
                                     const QString& caption, int imageIndex);
    // Classes of the buttons added by CriarToolButtonMain, in order.
    QStringList ClassesToolBar() const { return m_classesToolBar; }

    // Enables or disables the action of a class and its menu item. The
    // reason (`motivo`) of a disabled one is shown in the status bar when the
    // user points at its menu item or presses its key, and in its tooltip.
    bool EdEnabledAction(const QString& className, bool enabled, const QString& motivo = QString());
    // Enables or disables the menu item `caption` found under the top menu
    // `topMenu` (captions without their ordering numbers), with the reason
    // of a disabled one as above.
    bool EdEnabledMenu(const QString& caption, const QString& topMenu, bool enabled, const QString& motivo = QString());
    // Why a menu item is off (empty when it is on or no reason was given).
    static QString MotivoDesligado(const QAction* item);

    TnActionList& ActionList() { return m_acoes; }
    TnAction* ActionDaClasse(const QString& className) const;
    // The path of the menu item that opens a class, as the user reads it:
    // the menus from the bar down, then the item ("Cadastros", "Bancos",
    // "Contas Bancárias"); empty when no item of this menu opens it.
    QStringList CaminhoMenu(const QString& className) const;
    // Where the records a class lists are registered: the path of the item
    // that opens the class, else of an item that opens a registration of the
    // same table (a consult view's records are registered on a form of their
    // own); empty when none.
    QStringList CaminhoMenuDoCadastro(const QString& className) const;
    QAction* QActionDe(const TnAction* a) const { return m_qacoes.value(a, nullptr); }
    // Adds a secondary shortcut to an action (kept once).
    void AdicionarAtalhoSecundario(TnAction* a, const QString& atalho);
    // Runs an action as the menu does.
    void ExecutarAction(TnAction* a);
    // Errors met while asking the registered classes for their actions.
    QStringList ErrosClasses() const { return m_errosClasses; }

    // Opens the office selection of the program's module.
    virtual void ShowSelecao();
    // The "Sair" item of the first menu (closes the main window).
    QAction* AcaoSair() const { return m_sair; }
    // Asks each open registration form with changes not saved what to do
    // with them (see TnFrmRegistroBase::ConfirmarFechamento), once per form,
    // then closes the process windows as their title bar does (each asks for
    // its pending work); false when one of them stays open. The forms that
    // may close are closed.
    bool FecharFormularios();

protected:
    // Creates in the current selection the parameters declared by the
    // selection classes of the program's modules.
    void DeclararParametrosSelecao();
    void CriarActions();
    void CriarMenuPrincipal();
    // Closing the main window closes the open forms first (FecharFormularios).
    void closeEvent(QCloseEvent* e) override;
    // A disabled menu item pointed at, its letter typed in its menu or its
    // key pressed shows its reason.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Runs `f`, showing its error; true when it ran to the end.
    bool executarSeguro(const std::function<void()>& f);

private:
    void carregarRecurso();
    QAction* criarQAction(TnAction* a);
    void sincronizarQAction(const TnAction* a);
    QString m_className;
    TnActionList m_acoes;
    TnActionList m_acoesBotoes;
    QHash<const TnAction*, QAction*> m_qacoes;
    // Reasons of the actions disabled by EdEnabledAction.
    QHash<const TnAction*, QString> m_motivos;
    static void aplicarMotivo(QAction* item, const QString& dica, const QString& motivo);
    bool m_motivoMostrado = false;
    // Menu items' texts with their Alt+letter, by action: the caption they
    // were made from and the marked text.
    QHash<const TnAction*, QPair<QString, QString>> m_textosMenu;
    QStringList m_classesToolBar;
    QStringList m_errosClasses;
    // Processes with no work (TemPassos false), by form key.
    QSet<QString> m_semPassos;
    QString m_mensagemPacotes;
    QString m_captionBtnSelecao;
    bool m_criado = false;
    // The table each class's form resource reads (empty: none) and whether
    // it is a consult view, by class.
    mutable QHash<QString, QPair<QString, bool>> m_tabelas;
    QPair<QString, bool> tabelaDaClasse(const QString& className) const;
    QAction* m_sair = nullptr;
};

// Refreshes the main menu's status (the office and period panels) when the
// program has a main menu.
NFW_UI_EXPORT void nAtualizarVisualMenuPrincipal();
