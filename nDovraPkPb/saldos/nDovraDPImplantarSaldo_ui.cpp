// The opening-balance grid's form part: synthetic rows on grey, the keys of
// the grid ("." removes a balance; D, R and Backspace set the nature).
#include "nDovraDPImplantarSaldo_U.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QTableView>

namespace {

void ConfigurarFormImplantarSaldo(TnDovraDPImplantarSaldo& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    QTableView* grade = frm ? frm->Grade() : nullptr;
    if (!grade) return;
    DefinirCoresCelula(grade, [&dp](int linha, int, int papel) {
        return papel == Qt::BackgroundRole && dp.LinhaSintetica(linha) ? QColor(218, 218, 218) : QColor();
    });
    DefinirTeclaGrade(grade, [&dp](QChar tecla, int linha, const QString& campo) {
        TnClientDataSet* ds = dp.nCdsConta;
        if (linha < 0 || linha >= ds->RecordCount()) return false;
        ds->CheckBrowseMode();
        if (ds->RecNo() != linha + 1) ds->SetRecNo(linha + 1);
        return dp.nDBGridKeyPress(tecla, campo);
    });
}

const TnRegistroGancho g_ganchoFormImplantarSaldo(GanchoFormImplantarSaldo, &ConfigurarFormImplantarSaldo);

} // namespace
