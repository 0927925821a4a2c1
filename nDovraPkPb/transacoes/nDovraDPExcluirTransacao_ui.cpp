// The deletion form: the page "Transações (&2)" with the grid (marked rows
// green, integration rows grey; a double click toggles), and the buttons
// "Selecionar", "Selecionar Todos" and "Cancelar".
#include "nDovraDPExcluirTransacao_U.h"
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

// A form that is not a TnFrmPowerParam keeps just the grid page: the actions, colours and state
// callback below need its toolbar and view.
void ConfigurarFormExcluirTransacao(TnDovraDPExcluirTransacao& dp, TnFormProcesso* form)
{
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Transações (&2)");
    form->CriarGrade(dp.Grade(), dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // Actions and double clicks run inside Qt slots, and Qt does not support exceptions passing
    // through signal delivery, so errors are shown here instead.
    auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    const auto acao = [frm, executar](const char* nome, const QString& caption, const QString& dica, const char* atalho,
                                      std::function<void()> f) {
        auto* a = new QAction(caption, frm);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, frm, [executar, f] { executar(f); });
        frm->ToolBar()->addAction(a);
    };
    acao("actCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), "", [&dp] { dp.Cancelar(); });
    acao("btnSelecionar", QStringLiteral("Selecionar"), QStringLiteral("Selecionar transação para exclusão"), "Ctrl+Return",
         [&dp] { dp.Selecionar(); });
    acao("btnSelecionarTodos", QStringLiteral("Selecionar Todos"), QStringLiteral("Selecionar todas as transação para exclusão"),
         "Ctrl+Ins", [&dp] { dp.SelecionarTodos(); });
    TnClientDataSet* cds = dp.Grade();
    if (QTableView* grade = frm->Grade()) {
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        DefinirCoresCelula(grade, [&dp](int linha, int, int papel) {
            // An invalid QColor leaves the cell with its default colour, so the background and the
            // unmarked rows stay as the view draws them.
            if (papel != Qt::ForegroundRole) return QColor();
            switch (dp.CorLinha(linha)) {
            case 1: return QColor(0, 128, 0);
            case 2: return QColor(128, 128, 128);
            default: return QColor();
            }
        });
        QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [&dp, cds, executar](const QModelIndex& i) {
            executar([&dp, cds, i] {
                // View rows count from 0 and records from 1: a double click on row 0 moves to
                // record 1 before Selecionar toggles the current record.
                if (i.row() < cds->RecordCount()) cds->SetRecNo(i.row() + 1);
                dp.Selecionar();
            });
        });
        // Moving through the grid moves the data set too, so that Selecionar, which takes no row,
        // acts on the highlighted one.
        QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
            if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
        });
    }
    QPointer<QAction> gravar(frm->AcaoGravar());
    // Runs whenever the marks change; the repaint is needed because row colours come from
    // CorLinha, not from the cells' own data.
    dp.OnEstadoAlterado = [&dp, gravar, frm] {
        if (gravar) gravar->setEnabled(dp.TemAlteracao());
        if (QTableView* g = frm->Grade()) g->viewport()->update();
    };
    // Called once by hand so that the save button starts in the state of TemAlteracao.
    dp.OnEstadoAlterado();
    // The callback holds a plain pointer to the form, so it must be dropped on closing in case the
    // module lives longer.
    frm->AoFechar([&dp] { dp.OnEstadoAlterado = nullptr; });
}

const TnRegistroGancho g_ganchoFormExcluirTransacao(GanchoFormExcluirTransacao, &ConfigurarFormExcluirTransacao);

} // namespace
