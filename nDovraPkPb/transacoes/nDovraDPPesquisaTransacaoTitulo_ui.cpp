// The search form: the page "Transações" with the title grid above and the
// transaction grid below it, and the button "Selecionar" (Ctrl+Enter); a
// double click on the title grid opens the current transaction.
#include "nDovraDPPesquisaTransacaoTitulo_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "ui/nDataSetModel.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>

namespace {

void ConfigurarFormPesquisaTransacaoTitulo(TnDovraDPPesquisaTransacaoTitulo& dp, TnFormProcesso* form)
{
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Transações");
    form->CriarGrade(dp.Titulos(), dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    const auto selecionar = [&dp] {
        try {
            dp.Selecionar();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    auto* a = new QAction(QStringLiteral("Selecionar"), frm);
    a->setObjectName(QStringLiteral("btnSelecionar"));
    a->setToolTip(QStringLiteral("Selecionar"));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, frm, selecionar);
    frm->ToolBar()->addAction(a);
    QPointer<QTabWidget> paginas(frm->Paginas());
    dp.OnPaginaAtiva = [paginas](int pagina) {
        if (paginas && pagina < paginas->count()) paginas->setCurrentIndex(pagina);
    };
    frm->AoFechar([&dp] { dp.OnPaginaAtiva = nullptr; });
    QTableView* grade = frm->Grade();
    if (!grade) return;
    TnClientDataSet* titulos = dp.Titulos();
    QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [titulos, selecionar](const QModelIndex& i) {
        if (i.row() < titulos->RecordCount()) titulos->SetRecNo(i.row() + 1);
        selecionar();
    });
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [titulos](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() < titulos->RecordCount()) titulos->SetRecNo(atual.row() + 1);
    });
    // The transaction grid, below the titles.
    auto* layout = grade->parentWidget() ? qobject_cast<QBoxLayout*>(grade->parentWidget()->layout()) : nullptr;
    if (!layout) return;
    auto* det = new QTableView(grade->parentWidget());
    det->setObjectName(QStringLiteral("FDBGridDet"));
    auto* modelo = new TnDataSetModel(dp.Transacoes(), false, det);
    det->setModel(modelo);
    det->setEditTriggers(QAbstractItemView::NoEditTriggers);
    det->setSelectionBehavior(QAbstractItemView::SelectRows);
    det->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TnClientDataSet* transacoes = dp.Transacoes();
    QObject::connect(det->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [transacoes](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() < transacoes->RecordCount()) transacoes->SetRecNo(atual.row() + 1);
    });
    layout->insertWidget(layout->indexOf(grade) + 1, det, 1);
    QObject::connect(frm, &QObject::destroyed, modelo, [modelo] { modelo->Desligar(); });
}

const TnRegistroGancho g_ganchoFormPesquisaTransacaoTitulo(GanchoFormPesquisaTransacaoTitulo, &ConfigurarFormPesquisaTransacaoTitulo);

} // namespace
