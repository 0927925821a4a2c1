// The compensation form: the page "Cheques" with the cheque grid (marked
// rows in green; Enter or a double click marks or unmarks) and the history of
// the current cheque below it, and the buttons "Selecionar todos.",
// "Detalhamento" and "Cancelar".
#include "nDovraDPCompensacaoCheque_U.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nDataSetModel.h"
#include "ui/nFrmPowerParam.h"
#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

// Both datasets of dp must already exist here, and dp has to outlive the form, since the lambdas
// below hold it by reference. Connections take the form as context, so they end when it is
// destroyed.
void ConfigurarFormCompensacaoCheque(TnDovraDPCompensacaoCheque& dp, TnFormProcesso* form)
{
    TnClientDataSet* cds = dp.CdsCheque();
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Cheques");
    // A row counts as marked once its STATUSTROCA is not null. The value is read by row number,
    // not through the current record, and a row at or past RecordCount is simply not highlighted.
    opcoes.Destacar = [cds](int linha) {
        const int i = cds->FieldIndex(QStringLiteral("STATUSTROCA"));
        return i >= 0 && linha < cds->RecordCount() && !cds->ValorNaLinha(linha, i).isNull();
    };
    form->CriarGrade(cds, dp.Caption, {}, opcoes);
    // The grid is made for whatever form came in, but the toolbar, history and state callback need
    // a TnFrmPowerParam, so another kind of form stops here.
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // Wraps the calls made from Qt slots: an exception must not escape into the event loop, so it
    // is shown to the user here.
    auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    const auto acao = [frm, executar](const char* nome, const QString& caption, const char* atalho, std::function<void()> f) {
        auto* a = new QAction(caption, frm);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, frm, [executar, f] { executar(f); });
        frm->ToolBar()->addAction(a);
        return QPointer<QAction>(a);
    };
    acao("actCancelar", QStringLiteral("Cancelar"), "", [&dp] { dp.Cancelar(); });
    QPointer<QAction> todos = acao("btnSelecionarTodos", QStringLiteral("Selecionar todos."), "Ctrl+Ins", [&dp] { dp.SelecionarTodos(); });
    QPointer<QAction> detalhe = acao("btnDetalhamento", QStringLiteral("Detalhamento"), "F6", [&dp] { dp.Detalhamento(); });

    // The history of the current cheque, under the grid.
    if (QTableView* grade = frm->Grade()) {
        if (auto* layout = grade->parentWidget() ? qobject_cast<QBoxLayout*>(grade->parentWidget()->layout()) : nullptr) {
            auto* grupo = new QGroupBox(QStringLiteral("Detalhe"), grade->parentWidget());
            auto* v = new QVBoxLayout(grupo);
            auto* historico = new QTableView(grupo);
            historico->setObjectName(QStringLiteral("nDBGridDetalhe"));
            historico->setModel(new TnDataSetModel(dp.CdsDetalhe(), false, historico));
            historico->setSelectionBehavior(QAbstractItemView::SelectRows);
            nAjustarColunasAoConteudo(historico);
            v->addWidget(historico);
            layout->addWidget(grupo);
        }
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        // View rows count from 0 and records from 1, so row 4 becomes record 5 before marking.
        // Passing true makes a refused row raise, and executar shows the reason.
        auto marcar = [&dp, executar, cds](int linha) {
            executar([&dp, cds, linha] {
                if (linha >= 0 && linha < cds->RecordCount()) cds->SetRecNo(linha + 1);
                dp.MarcarCheque(true);
            });
        };
        QPointer<QTableView> g(grade);
        QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [marcar](const QModelIndex& i) { marcar(i.row()); });
        // Qt treats the main Return key and the keypad Enter as different keys. WidgetShortcut
        // limits both to the moment the grid itself has focus.
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* enter = new QShortcut(QKeySequence(tecla), grade, nullptr, nullptr, Qt::WidgetShortcut);
            QObject::connect(enter, &QShortcut::activated, frm, [g, marcar] {
                if (g) marcar(g->currentIndex().row());
            });
        }
        // Keeps the dataset on the row the user moves to, since the history and "Detalhamento"
        // follow the current cheque, not the view's selection.
        QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
            if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
        });
    }
    if (QTabWidget* paginas = frm->Paginas())
        QObject::connect(paginas, &QTabWidget::currentChanged, frm, [&dp](int i) {
            if (i == 0) dp.PaginaParametros();
        });
    QPointer<QAction> gravar(frm->AcaoGravar());
    // The actions are held by QPointer, so one that is absent or already destroyed is skipped. The
    // viewport is repainted because a mark changes the row's highlight without changing the view.
    dp.OnEstadoAlterado = [&dp, todos, detalhe, gravar, frm] {
        if (todos) todos->setEnabled(dp.BotoesHabilitados());
        if (detalhe) detalhe->setEnabled(dp.BotoesHabilitados());
        if (gravar) gravar->setEnabled(dp.TemAlteracao());
        if (QTableView* g = frm->Grade()) g->viewport()->update();
    };
    // Sets the initial button states, before any search has reported a change.
    dp.OnEstadoAlterado();
    // The callback holds a plain pointer to the form, so it is dropped on closing; a later state
    // change in dp would otherwise reach a dead window.
    frm->AoFechar([&dp] { dp.OnEstadoAlterado = nullptr; });
}

const TnRegistroGancho g_ganchoFormCompensacaoCheque(GanchoFormCompensacaoCheque, &ConfigurarFormCompensacaoCheque);

} // namespace
