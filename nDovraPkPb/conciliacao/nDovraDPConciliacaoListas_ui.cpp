// The forms of the statement-description fetch and of the earlier cash
// entries: their toolbar buttons and the grid's Enter and double-click, which
// toggle the current row.
#include "nDovraDPBuscarDadosCadastraisExtrato_U.h"
#include "nDovraDPConciliarLctoCtbAnterior_U.h"
#include "core/nDialogos.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QToolBar>

namespace {

// Runs one callback on Enter or a double-click in a grid. The event is consumed even when the
// callback throws, after the error has been shown.
class TAlternarLinha : public QObject {
public:
    TAlternarLinha(std::function<void()> alternar, QObject* pai) : QObject(pai), m_alternar(std::move(alternar)) {}
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        bool alternar = ev->type() == QEvent::MouseButtonDblClick;
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            alternar = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier);
        }
        if (!alternar) return QObject::eventFilter(obj, ev);
        try {
            m_alternar();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        return true;
    }

private:
    std::function<void()> m_alternar;
};

// Adds a toolbar button with its shortcut. The function in depois stands outside the try block, so
// the button states are refreshed after a failed action too; an empty one is skipped.
QAction* botao(TnFrmPowerParam* frm, const QString& texto, const char* atalho, std::function<void()> acao,
               std::function<void()> depois)
{
    auto* a = new QAction(texto, frm);
    a->setToolTip(texto);
    a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, frm, [acao, depois] {
        try {
            acao();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        if (depois) depois();
    });
    frm->ToolBar()->addAction(a);
    return a;
}

// Installs one filter on the grid for the keys and one on its viewport for the mouse, each owned
// by the object it watches. A form without a grid is left as it is.
void alternarNaGrade(TnFrmPowerParam* frm, std::function<void()> alternar)
{
    if (QTableView* g = frm->Grade()) {
        g->installEventFilter(new TAlternarLinha(alternar, g));
        g->viewport()->installEventFilter(new TAlternarLinha(alternar, g->viewport()));
    }
}

void ConfigurarFormBuscarDescricoes(TnDovraDPBuscarDadosCadastraisExtrato& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // The holder is made before the Salvar action exists, because both buttons need the refresh
    // function and that function needs Salvar. Until the action is stored the pointer is null and
    // the refresh does nothing.
    auto salvar = std::make_shared<QPointer<QAction>>();
    const auto estado = [&dp, salvar] {
        if (*salvar) (*salvar)->setEnabled(dp.BtnSalvarHabilitado());
    };
    botao(frm, QStringLiteral("Inverter Seleção"), "F6", [&dp] { dp.InverterSelecao(); }, estado);
    *salvar = botao(frm, QStringLiteral("Salvar"), "F4", [&dp] { dp.Salvar(); }, estado);
    (*salvar)->setEnabled(false);
    alternarNaGrade(frm, [&dp, estado] {
        dp.Alternar();
        estado();
    });
    // The process can call the same refresh on its own changes, until the form closes and the
    // callback is cleared.
    dp.OnAtualizarTela = estado;
    frm->AoFechar([&dp] { dp.OnAtualizarTela = nullptr; });
}

const TnRegistroGancho g_ganchoFormBuscarDescricoes(GanchoFormBuscarDescricoes, &ConfigurarFormBuscarDescricoes);

void ConfigurarFormLctoAnterior(TnDovraDPConciliarLctoCtbAnterior& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // The row filter lets Ctrl+Enter through, so this shortcut and the plain Enter of the grid
    // never toggle a row twice for one key press.
    botao(frm, QStringLiteral("Selecionar"), "Ctrl+Return", [&dp] { dp.Alternar(); }, {});
    botao(frm, QStringLiteral("Selecionar Todos"), "Ctrl+Ins", [&dp] { dp.SelecionarTodos(); }, {});
    alternarNaGrade(frm, [&dp] { dp.Alternar(); });
}

const TnRegistroGancho g_ganchoFormLctoAnterior(GanchoFormLctoAnterior, &ConfigurarFormLctoAnterior);

} // namespace
