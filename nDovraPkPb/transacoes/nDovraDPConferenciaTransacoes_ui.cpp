// The conference form: the grid of the blocks (header lines across the row
// in bold), a double click or Ctrl+Enter on a header line
// opens its transaction, and "RelatorioLctoCtb" (F6) writes the report.
#include "nDovraDPConferenciaTransacoes_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAction>
#include <QFileDialog>
#include <QTableView>
#include <QToolBar>

namespace {

// The grid is created first because the signals at the end need its view; a form that is not a
// TnFrmPowerParam gets the grid and nothing more. The lambdas hold references to dp and a pointer
// to its dataset, so dp must outlive the form's connections.
void ConfigurarFormConferenciaTransacoes(TnDovraDPConferenciaTransacoes& dp, TnFormProcesso* form)
{
    TnClientDataSet* cds = dp.Grade();
    TnOpcoesGrade opcoes;
    const int iHist = cds->FieldIndex(QStringLiteral("HISTORICO"));
    const int iTrans = cds->FieldIndex(QStringLiteral("TRANSACAO"));
    // A text returned here makes the row a header line; an empty one leaves it ordinary. With
    // TRANSACAO 3 the row shows its HISTORICO, with 0 or null it does not. The row is tested
    // against RecordCount before a value is read.
    opcoes.Cabecalho = [cds, iHist, iTrans](int linha) {
        if (linha >= cds->RecordCount() || cds->ValorNaLinha(linha, iTrans).toInt() <= 0) return QString();
        return cds->ValorNaLinha(linha, iHist).toString();
    };
    form->CriarGrade(cds, dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // Exceptions must not leave a Qt slot, so the actions and the double click run through here:
    // EAbort ends quietly, other standard exceptions are shown.
    const auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EAbort&) {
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
    acao("RelatorioLctoCtb", QStringLiteral("RelatorioLctoCtb"), QStringLiteral("Imprimir Dados da Consulta"), "F6", [&dp, frm] {
        if (dp.Grade()->IsEmpty()) return;
        const QString arquivo = QFileDialog::getSaveFileName(frm, QStringLiteral("Imprimir Dados da Consulta"),
                                                             QStringLiteral("ConferenciaTransacoes.pdf"),
                                                             QStringLiteral("PDF (*.pdf)"));
        // A cancelled dialog returns an empty name, and nothing is written.
        if (!arquivo.isEmpty()) dp.GerarRelatorio(arquivo);
    });
    acao("actAbrirTransacao", QStringLiteral("Abrir Transação"), QStringLiteral("Abrir Transação"), "Ctrl+Return",
         [&dp] { dp.AbrirTransacaoLinha(); });
    QTableView* grade = frm->Grade();
    if (!grade) return;
    DefinirNegritoLinha(grade, [&dp](int linha) { return dp.LinhaEmNegrito(linha); });
    QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [&dp, cds, executar](const QModelIndex& i) {
        executar([&dp, cds, i] {
            // View rows count from 0 and records from 1, so row 4 is record 5. The cursor moves
            // first because the opening works on the current record.
            if (i.row() < cds->RecordCount()) cds->SetRecNo(i.row() + 1);
            dp.AbrirTransacaoLinha();
        });
    });
    // Arrow keys and single clicks move the record too, so Ctrl+Return acts on the highlighted
    // row.
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
    });
}

const TnRegistroGancho g_ganchoFormConferenciaTransacoes(GanchoFormConferenciaTransacoes, &ConfigurarFormConferenciaTransacoes);

} // namespace
