// The ledger form: heading lines across the row, "Imprimir Dados da
// Consulta" (F6) writing the report, and Ctrl+Enter or a double click
// opening the line's transaction.
#include "nDovraDPConsultaConta_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>

namespace {

class TnFiltroTeclaRazao : public QObject {
public:
    TnFiltroTeclaRazao(TnDovraDPConsultaConta& dp, QObject* pai) : QObject(pai), m_dp(dp) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            try {
                if (m_dp.TeclaGrade(k->key(), k->modifiers())) return true;
            } catch (const EAbort&) {
                return true;
            } catch (const std::exception& ex) {
                nMostrarErro(ex);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    TnDovraDPConsultaConta& m_dp;
};

void ConfigurarFormConsultaConta(TnDovraDPConsultaConta& dp, TnFormProcesso* form)
{
    TnClientDataSet* cds = dp.Grade();
    const int iConta = cds->FieldIndex(QStringLiteral("CONTA"));
    const int iHist = cds->FieldIndex(QStringLiteral("HISTORICO"));
    TnOpcoesGrade opcoes;
    opcoes.Cabecalho = [cds, iConta, iHist](int linha) {
        if (linha >= cds->RecordCount() || !cds->ValorNaLinha(linha, iConta).isNull()) return QString();
        return cds->ValorNaLinha(linha, iHist).toString();
    };
    form->CriarGrade(cds, dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    auto* a = new QAction(QStringLiteral("Imprimir Dados da Consulta"), frm);
    a->setObjectName(QStringLiteral("RelatorioLctoCtb"));
    a->setToolTip(QStringLiteral("Imprimir Dados da Consulta"));
    a->setShortcut(QKeySequence(Qt::Key_F6));
    QObject::connect(a, &QAction::triggered, frm, [&dp, frm] {
        if (dp.Grade()->IsEmpty()) return;
        const QString arquivo = QFileDialog::getSaveFileName(frm, QStringLiteral("Imprimir Dados da Consulta"),
                                                             QStringLiteral("RazaoContas.pdf"), QStringLiteral("PDF (*.pdf)"));
        try {
            if (!arquivo.isEmpty()) dp.GerarRelatorio(arquivo);
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    });
    frm->ToolBar()->addAction(a);
    QTableView* grade = frm->Grade();
    if (!grade) return;
    grade->installEventFilter(new TnFiltroTeclaRazao(dp, grade));
    DefinirNegritoLinha(grade, [&dp](int linha) { return dp.LinhaEmNegrito(linha); });
    QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [&dp, cds](const QModelIndex& i) {
        try {
            if (i.row() < cds->RecordCount()) cds->SetRecNo(i.row() + 1);
            dp.AbrirTransacaoLinha();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    });
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
    });
}

const TnRegistroGancho g_ganchoFormConsultaConta(GanchoFormConsultaConta, &ConfigurarFormConsultaConta);

} // namespace
