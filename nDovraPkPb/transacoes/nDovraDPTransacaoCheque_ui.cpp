// The cheque dialog's form: the grid of the line's cheques (selected rows in
// green; Enter or a double click selects or releases one), the buttons
// "Excluir", "Editar" and "Cancelar" outside picking, the totals and the
// status indicator under the grid.
#include "nDovraDPTransacaoCheque_U.h"
#include "core/nDialogos.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include <QAbstractItemView>
#include <QAction>
#include <QPointer>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>

namespace {

// Called through the hook registered at the end of the file. The handlers built here keep dp by
// reference and cds by pointer, so both must stay alive for as long as the form can fire them.
void ConfigurarFormTransacaoCheque(TnDovraDPTransacaoCheque& dp, TnFormProcesso* form)
{
    TnClientDataSet* cds = dp.CdsCheque();
    TnOpcoesGrade opcoes;
    // A missing SELECIONAR gives index -1 and no highlight; the row check covers a repaint that
    // asks for a row the dataset no longer has.
    opcoes.Destacar = [cds](int linha) {
        const int i = cds->FieldIndex(QStringLiteral("SELECIONAR"));
        return i >= 0 && linha < cds->RecordCount() && cds->ValorNaLinha(linha, i).toInt() == 1;
    };
    form->CriarGrade(cds, dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // A cheque typed on the panel is registered by the run: closing the
    // window with one typed and not registered asks.
    frm->SetExecutarGravaParametros(dp.TipoProcesso() != poSelecionarCheque);
    // Qt does not support exceptions leaving a slot, so each action runs through this wrapper,
    // which turns a refusal into a message.
    auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    if (dp.TipoProcesso() != poSelecionarCheque) {
        const auto acao = [frm, executar](const char* nome, const QString& caption, const char* atalho, std::function<void()> f) {
            auto* a = new QAction(caption, frm);
            a->setObjectName(QString::fromLatin1(nome));
            a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
            a->setShortcutContext(Qt::WindowShortcut);
            QObject::connect(a, &QAction::triggered, frm, [executar, f] { executar(f); });
            frm->ToolBar()->addAction(a);
        };
        acao("btnExcluir", QStringLiteral("Excluir"), "Ctrl+Del", [&dp] { dp.ExcluirCheque(); });
        acao("btnEditar", QStringLiteral("Editar"), "F2", [&dp] { dp.EditarCheque(); });
        acao("btnCancelar", QStringLiteral("Cancelar"), "Shift+Esc", [&dp] { dp.CancelarEdicao(); });
    }
    if (QTableView* grade = frm->Grade()) {
        // Grid rows count from 0 and records from 1: row 0 moves to record 1. With no current row
        // (-1) the dataset stays where it is.
        auto selecionar = [&dp, executar, cds](int linha) {
            executar([&dp, cds, linha] {
                if (linha >= 0 && linha < cds->RecordCount()) cds->SetRecNo(linha + 1);
                dp.SelecionarCheque();
            });
        };
        QPointer<QTableView> g(grade);
        QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [selecionar](const QModelIndex& i) { selecionar(i.row()); });
        // Return and the keypad's Enter are different keys in Qt. The widget context limits both
        // to the grid, so Enter in the panel's fields keeps its own use.
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* enter = new QShortcut(QKeySequence(tecla), grade, nullptr, nullptr, Qt::WidgetShortcut);
            QObject::connect(enter, &QShortcut::activated, frm, [g, selecionar] {
                if (g) selecionar(g->currentIndex().row());
            });
        }
        // Keeps the dataset's current record on the highlighted row, since the buttons receive no
        // row of their own.
        QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
            if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
        });
    }
    dp.OnAtualizar = [&dp, form] {
        form->SetTextoRodapeGrade(QStringLiteral("%1   Valor Total Cheques R$ %2    Quantidade Cheques %3")
                                      .arg(dp.TextoStatus(), FormatarValor(dp.TotalCheque()))
                                      .arg(dp.CountCheque()));
    };
    // Fills the footer once at opening; later calls come from dp.
    dp.OnAtualizar();
    // The callback holds the form's pointer, so it must be dropped before dp can call it on a
    // closed form.
    frm->AoFechar([&dp] { dp.OnAtualizar = nullptr; });
}

const TnRegistroGancho g_ganchoFormTransacaoCheque(GanchoFormTransacaoCheque, &ConfigurarFormTransacaoCheque);

} // namespace
