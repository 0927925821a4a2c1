// The advance-payment form: the list's grid, picked by a double click or
// Ctrl+Enter.
#include "TarvoDPCaixaItemPgtoAntecip_U.h"
#include "core/nDialogos.h"
#include "data/nField.h"
#include <QAction>
#include <QTableView>
#include <QWidget>

namespace {

// Builds the grid, then adds the payment action if the form has a widget with a table named
// nDBGrid; otherwise the list is left without it. The handlers hold dp by reference, so it must
// outlive the grid.
void ConfigurarFormPgtoAntecip(TTarvoDPCaixaItemPgtoAntecip& dp, TnFormProcesso* form)
{
    form->CriarGrade(dp.cdsImpressao, QStringLiteral("Antecipações"), [](const TnField& f) { return f.Caption(); });
    QWidget* w = form->Widget();
    if (!w) return;
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    if (!grade) return;
    auto pagar = [&dp, grade] {
        try {
            const QModelIndex i = grade->currentIndex();
            // Grid rows count from 0 and records from 1, so row 0 selects record 1. Without a
            // valid index the dataset's current record is paid.
            if (i.isValid() && i.row() < dp.cdsImpressao->RecordCount()) dp.cdsImpressao->SetRecNo(i.row() + 1);
            dp.PagarAntecipacao();
        } catch (const std::exception& e) {
            // Errors are shown here because exceptions must not pass through Qt's event handling.
            nMostrarErro(e);
        }
    };
    auto* acao = new QAction(QStringLiteral("Pagar Antecipação"), grade);
    acao->setObjectName(QStringLiteral("actPagarAntecipacao"));
    acao->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    // Limits the shortcut to when the grid itself has the focus.
    acao->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(acao, &QAction::triggered, grade, pagar);
    grade->addAction(acao);
    QObject::connect(grade, &QTableView::doubleClicked, grade, [pagar](const QModelIndex&) { pagar(); });
}

const TnRegistroGancho g_ganchoFormPgtoAntecip(GanchoFormPgtoAntecip, &ConfigurarFormPgtoAntecip);

} // namespace
