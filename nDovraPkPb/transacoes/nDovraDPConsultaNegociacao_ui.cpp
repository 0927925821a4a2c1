// The negotiation query's form: the result grid, its columns as wide as
// their titles and values (a scroll bar when they pass the window's width);
// a double click opens the row's negotiation.
#include "nDovraDPConsultaNegociacao_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include <QHeaderView>
#include <QTableView>

namespace {

// The view exists once CriarGrade has run, so the header settings and connections come after it;
// without a view they are left out.
void ConfigurarFormConsultaNegociacao(TnDovraDPConsultaNegociacao& dp, TnFormProcesso* form)
{
    TnClientDataSet* cds = dp.Grade();
    form->CriarGrade(cds, dp.Caption, {});
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    QTableView* grade = frm ? frm->Grade() : nullptr;
    if (!grade) return;
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grade->horizontalHeader()->setStretchLastSection(true);
    auto ajustar = [grade] { grade->resizeColumnsToContents(); };
    // The widths are fitted again after a reset, an insertion or a layout change, because a run
    // replaces the rows long after this setup.
    QObject::connect(grade->model(), &QAbstractItemModel::modelReset, grade, ajustar);
    QObject::connect(grade->model(), &QAbstractItemModel::rowsInserted, grade, ajustar);
    QObject::connect(grade->model(), &QAbstractItemModel::layoutChanged, grade, ajustar);
    ajustar();
    QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [&dp, cds](const QModelIndex& i) {
        try {
            // Row 0 of the view is record 1. The record is set before the call because
            // AbrirNegociacao reads the current row.
            if (i.row() < cds->RecordCount()) cds->SetRecNo(i.row() + 1);
            dp.AbrirNegociacao();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    });
    // Keeps the dataset's record on the highlighted row when the selection moves by keyboard or
    // click.
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
    });
}

// Its construction at static initialization registers the hook, so DepoisConfigurar needs no
// direct call to this function.
const TnRegistroGancho g_ganchoFormConsultaNegociacao(GanchoFormConsultaNegociacao, &ConfigurarFormConsultaNegociacao);

} // namespace
