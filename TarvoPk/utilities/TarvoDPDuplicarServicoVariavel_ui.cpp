// The duplication form: the page "Serviços Duplicados" with the editable grid
// (marked rows green, copies of copies grey; a double click toggles the
// mark), and the buttons "Marcar", "Marcar Todos" and "Cancelar"; "Gravar"
// is offered while rows are marked.
#include "TarvoDPDuplicarServicoVariavel_U.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAbstractItemView>
#include <QAction>
#include <QColor>
#include <QPointer>
#include <QTableView>
#include <QToolBar>

namespace {

// Run by DepoisConfigurar. The grid page is created for whichever form comes; toolbar, colours and
// mouse handling need a TnFrmPowerParam and are left out for another kind.
void ConfigurarFormDuplicarServicoVariavel(TTarvoDPDuplicarServicoVariavel& dp, TnFormProcesso* form)
{
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    opcoes.TituloPagina = QStringLiteral("Serviços Duplicados");
    form->CriarGrade(dp.nClientDataSet(), dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // Exceptions are shown here because Qt does not support them leaving a slot.
    auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    QPointer<QAction> cancelar;
    // Builds a toolbar button owned by the form, with its action wrapped in executar. An empty
    // atalho sets no shortcut, as for "Cancelar".
    const auto acao = [frm, executar](const char* nome, const QString& caption, const QString& dica, const char* atalho,
                                      std::function<void()> f) {
        auto* a = new QAction(caption, frm);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        if (*atalho) a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, frm, [executar, f] { executar(f); });
        frm->ToolBar()->addAction(a);
        return a;
    };
    cancelar = acao("actCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), "", [&dp] { dp.actCancelarExecute(); });
    acao("btnMarcar", QStringLiteral("Marcar"), QStringLiteral("Marcar"), "Ctrl+Return", [&dp] { dp.Marcar(); });
    acao("btnMarcarTodos", QStringLiteral("Marcar Todos"), QStringLiteral("Marcar Todos"), "Ctrl+Ins", [&dp] { dp.MarcarTodos(); });
    TnClientDataSet* cds = dp.nClientDataSet();
    if (QTableView* grade = frm->Grade()) {
        // A double click marks; typing edits the cell.
        grade->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                               | QAbstractItemView::SelectedClicked);
        DefinirCoresCelula(grade, [&dp](int linha, int, int papel) {
            // An invalid colour leaves the cell as it is, so only the text is coloured.
            if (papel != Qt::ForegroundRole) return QColor();
            switch (dp.CorLinha(linha)) {
            case 1: return QColor(0, 128, 0);
            case 2: return QColor(128, 128, 128);
            default: return QColor();
            }
        });
        QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [&dp, cds, executar](const QModelIndex& i) {
            executar([&dp, cds, i] {
                // View rows count from 0 and RecNo from 1: a click on row 4 goes to record 5. The
                // record is set first because Marcar toggles the current one.
                if (i.row() < cds->RecordCount()) cds->SetRecNo(i.row() + 1);
                dp.Marcar();
            });
        });
        QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
            // The data set's cursor follows the grid's only while browsing, so a record being
            // edited is not left from here.
            if (atual.isValid() && atual.row() < cds->RecordCount() && cds->State() == TnDataSetState::Browse)
                cds->SetRecNo(atual.row() + 1);
        });
    }
    QPointer<QAction> gravar(frm->AcaoGravar());
    // The buttons are held by QPointer, so one already destroyed is skipped. The repaint is needed
    // because row colours depend on the marks.
    dp.OnEstadoAlterado = [&dp, gravar, cancelar, frm] {
        if (gravar) gravar->setEnabled(dp.TemAlteracao());
        if (cancelar) cancelar->setEnabled(dp.TemAlteracao());
        if (QTableView* g = frm->Grade()) g->viewport()->update();
    };
    // Sets the buttons' first state; nothing is marked yet, so both start disabled.
    dp.OnEstadoAlterado();
    // The callback holds the form's pointer, so it must not remain after the form closes; avisar
    // accepts an empty one.
    frm->AoFechar([&dp] { dp.OnEstadoAlterado = nullptr; });
}

const TnRegistroGancho g_ganchoFormDuplicarServicoVariavel(GanchoFormDuplicarServicoVariavel,
                                                           &ConfigurarFormDuplicarServicoVariavel);

} // namespace
