// The DARF issue form: the list's grid on the form, the marking actions and
// the PDF action.
#include "TarvoDPEmitirDarfCodigoBarras_U.h"
#include "core/nDialogos.h"
#include "data/nField.h"
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

// Builds the form's controls in dependency order: the grid first, then the actions bound to it,
// then the toolbar that shares the marking menu. The actions keep a reference to dp and the PDF
// action also keeps the form pointer, so both must stay alive as long as the actions can fire.
void ConfigurarFormEmitirDarf(TTarvoDPEmitirDarfCodigoBarras& dp, TnFormProcesso* form)
{
    form->CriarGrade(dp.nClientDataSet, QStringLiteral("Seleção"), [](const TnField& f) { return f.Caption(); });
    QWidget* w = form->Widget();
    if (!w) return;
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    // Creates an action owned by the form's widget and active while the focus is in that widget or
    // its children. Exceptions are caught inside the slot because they must not escape into Qt's
    // event loop.
    auto acao = [w](const QString& nome, const QString& caption, const QString& atalho, std::function<void()> f) {
        auto* a = new QAction(caption, w);
        a->setObjectName(nome);
        if (!atalho.isEmpty()) a->setShortcut(QKeySequence(atalho));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QAction::triggered, w, [f] {
            try {
                f();
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
        });
        w->addAction(a);
        return a;
    };
    auto* menu = new QMenu(w);
    menu->setObjectName(QStringLiteral("nPopupMenuMarcar"));
    // Space toggles the row in the grid only (the parameter editors keep it).
    QAction* selecionado = acao(QStringLiteral("miMarcarSelecionado"), QStringLiteral("Marcar Selecionado"),
                                QStringLiteral("Space"), [&dp] { dp.MarcarSelecionado(); });
    // The helper has just added the action to the whole form, where Space would also fire from the
    // parameter editors. It is therefore taken off the form and bound to the grid's own focus.
    w->removeAction(selecionado);
    if (grade) {
        selecionado->setShortcutContext(Qt::WidgetShortcut);
        grade->addAction(selecionado);
        // Double-clicking goes through the same action, so it gets the same error handling as the
        // shortcut.
        QObject::connect(grade, &QTableView::doubleClicked, selecionado, &QAction::trigger);
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this point in viewport coordinates, so the viewport, not the grid,
        // maps it to the screen.
        QObject::connect(grade, &QWidget::customContextMenuRequested, menu,
                         [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
    }
    menu->addAction(selecionado);
    menu->addAction(acao(QStringLiteral("miMarcarTodos"), QStringLiteral("Marcar Todos os Lançamentos"),
                         QStringLiteral("Ctrl+Shift+T"), [&dp] { dp.MarcarTodos(); }));
    menu->addAction(acao(QStringLiteral("miLimparSelecao"), QStringLiteral("Limpar Seleção"),
                         QStringLiteral("Ctrl+Shift+L"), [&dp] { dp.LimparSelecao(); }));
    menu->addAction(acao(QStringLiteral("InverterSeleo1"), QStringLiteral("Inverter Seleção"),
                         QStringLiteral("Ctrl+Shift+I"), [&dp] { dp.InverterSelecao(); }));
    QAction* pdf = acao(QStringLiteral("actGerarPdf"), QStringLiteral("Gerar arquivos em PDF"), QStringLiteral("Ctrl+I"),
                        [&dp, form] {
                            QString arquivo = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                                  .filePath(QStringLiteral("DARF.pdf"));
                            // The Documents path is only a suggestion that the user may change;
                            // cancelling leaves before anything is generated.
                            if (!SolicitarDado(QStringLiteral("Gerar arquivos em PDF"), QStringLiteral("Arquivo"), arquivo))
                                return;
                            dp.GerarArquivoPdf(arquivo);
                            // Reached only when the PDF call returns normally; an exception goes
                            // to the helper's handler and skips this refresh.
                            form->AtualizarMensagens();
                        });
    pdf->setToolTip(QStringLiteral("Gerar arquivos em PDF"));

    auto* barra = new QToolBar(w);
    barra->setObjectName(QStringLiteral("tbDarf"));
    auto* marcar = new QToolButton(barra);
    marcar->setText(QStringLiteral("Marcar"));
    marcar->setToolTip(QStringLiteral("Selecionar"));
    marcar->setMenu(menu);
    // The button has no action of its own, so a click opens the menu at once.
    marcar->setPopupMode(QToolButton::InstantPopup);
    barra->addWidget(marcar);
    barra->addAction(pdf);
    // Index 0 puts the toolbar above what the layout already holds.
    if (auto* l = qobject_cast<QBoxLayout*>(w->layout())) l->insertWidget(0, barra);
}
