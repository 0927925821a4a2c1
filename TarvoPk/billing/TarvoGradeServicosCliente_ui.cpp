// The hidden zeroing entry of the client service grids (Ctrl+Del).
#include "TarvoGradeServicosCliente_U.h"
#include "registration/nFormInterface.h"
#include "core/nDialogos.h"
#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

namespace {

// Leaves without adding anything when the form has no widget or no grid named nDBGrid. The action
// is a child of the grid, so it is destroyed with it.
void ConfigurarAtalhoZerar(TnFormProcesso* form, const QString& caption, std::function<void()> zerar)
{
    QWidget* w = form ? form->Widget() : nullptr;
    if (!w) return;
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    if (!grade) return;
    auto* acao = new QAction(caption, grade);
    acao->setObjectName(QStringLiteral("miExcluirSerDif"));
    acao->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    // Limits Ctrl+Del to focus inside the grid or its children, so the keys keep their usual
    // meaning in the form's other fields.
    acao->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(acao, &QAction::triggered, grade, [grade, zerar] {
        // Caught here because Qt does not support exceptions leaving a slot; the repaint below
        // also runs after an error.
        try {
            zerar();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        grade->viewport()->update();
    });
    grade->addAction(acao);
}

const TnRegistroGancho g_ganchoAtalhoZerar(GanchoAtalhoZerar, &ConfigurarAtalhoZerar);

void ConfigurarBotaoCancelar(TnFormProcesso* form, std::function<void()> cancelar)
{
    QWidget* w = form ? form->Widget() : nullptr;
    if (!w) return;
    // A missing grid does not stop the button here; the null pointer just skips the repaint.
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    auto* acao = new QAction(QStringLiteral("Cancelar"), w);
    acao->setObjectName(QStringLiteral("actCancelar"));
    QObject::connect(acao, &QAction::triggered, w, [grade, cancelar] {
        try {
            cancelar();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        if (grade) grade->viewport()->update();
    });
    // Without a toolbar the action is attached to the widget itself.
    if (auto* barra = w->findChild<QToolBar*>()) barra->addAction(acao);
    else w->addAction(acao);
}

const TnRegistroGancho g_ganchoBotaoCancelar(GanchoBotaoCancelar, &ConfigurarBotaoCancelar);

} // namespace
