// The history adjustment's form: the list with several rows selectable and
// the three buttons (adjust all, adjust the selected, drop the selected).
#include "nDovraDPAjustarHistoricos_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <QToolBar>

namespace {

// Runs through the hook when the process is configured with a form. A form that is not a
// TnFrmPowerParam gets the grid but no buttons.
void ConfigurarFormAjustarHistoricos(TnDovraDPAjustarHistoricos& dp, TnFormProcesso* form)
{
    form->CriarGrade(dp.Grade(), dp.Caption, {});
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    QTableView* grade = frm->Grade();
    if (grade) {
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // Grid rows count from 0 and data set rows from 1, so grid row 0 becomes 1. Sorting puts them
    // in list order, whatever order they were selected in.
    const auto selecionadas = [grade] {
        QList<int> r;
        if (!grade || !grade->selectionModel()) return r;
        for (const QModelIndex& i : grade->selectionModel()->selectedRows()) r << i.row() + 1;
        std::sort(r.begin(), r.end());
        return r;
    };
    const auto acao = [frm](const QString& texto, const char* atalho, std::function<void()> f) {
        auto* a = new QAction(texto, frm);
        a->setToolTip(texto);
        a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
        a->setShortcutContext(Qt::WindowShortcut);
        // Using frm as context ends the connection with the form. EAbort is silent, other errors
        // are shown, and the messages are refreshed in either case.
        QObject::connect(a, &QAction::triggered, frm, [f, frm] {
            try {
                f();
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
            frm->AtualizarMensagens();
        });
        frm->ToolBar()->addAction(a);
    };
    acao(QStringLiteral("Ajustar todas as transações da lista"), "Ctrl+Alt+I", [&dp] { dp.AjustarTodas(); });
    // The row numbers are taken before the adjustment; the selection is cleared after it because
    // adjusted rows have left the list.
    acao(QStringLiteral("Ajustar somente transações selecionadas"), "Ctrl+Alt+E", [&dp, selecionadas, grade] {
        dp.AjustarSelecionadas(selecionadas());
        if (grade) grade->clearSelection();
    });
    acao(QStringLiteral("Descartar Transações"), "Ctrl+Del", [&dp, selecionadas] { dp.Descartar(selecionadas()); });
}

// Its construction at program start attaches the function to the hook; no direct call exists.
const TnRegistroGancho g_ganchoFormAjustarHistoricos(GanchoFormAjustarHistoricos, &ConfigurarFormAjustarHistoricos);

} // namespace
