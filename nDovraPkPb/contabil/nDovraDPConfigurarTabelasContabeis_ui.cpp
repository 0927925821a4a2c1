// The grid of the accounting-table configuration: Delete clears a row's
// table, Ctrl+C and Ctrl+V copy one row's table to another, changed rows in
// green and synthetic rows on grey.
#include "nDovraDPConfigurarTabelasContabeis_U.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QPointer>
#include <QShortcut>
#include <QTableView>

namespace {

// The colour and key handlers hold `dp` by reference, so the data module must outlive the grid.
void ConfigurarFormTabelasContabeis(TnDovraDPConfigurarTabelasContabeis& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    QTableView* grade = frm ? frm->Grade() : nullptr;
    if (!grade) return;
    // Background and text colour are asked for separately, so a changed synthetic row shows green
    // text on grey.
    DefinirCoresCelula(grade, [&dp](int linha, int, int papel) {
        if (papel == Qt::BackgroundRole) return dp.LinhaSintetica(linha) ? QColor(0xDA, 0xDA, 0xDA) : QColor();
        if (papel == Qt::ForegroundRole) return dp.LinhaAlterada(linha) ? QColor(0, 128, 0) : QColor();
        return QColor();
    });
    QPointer<QTableView> g(grade);
    const auto ligar = [&dp, g](const QKeySequence& tecla, void (TnDovraDPConfigurarTabelasContabeis::*acao)()) {
        // With WidgetShortcut the keys act only while the grid itself has the focus, so Ctrl+C and
        // Delete keep their usual meaning in a cell editor. The grid owns the shortcut.
        auto* atalho = new QShortcut(tecla, g, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(atalho, &QShortcut::activated, g, [&dp, g, acao] {
            if (!g) return;
            // Qt does not support exceptions that leave a slot, so failures end here in a message.
            try {
                TnClientDataSet* ds = dp.nCdsContas;
                const int linha = g->currentIndex().row();
                if (linha < 0 || linha >= ds->RecordCount()) return;
                ds->CheckBrowseMode();
                // Grid rows count from 0 and records from 1: row 4 is record 5. The actions work
                // on the current record, hence the move first.
                if (ds->RecNo() != linha + 1) ds->SetRecNo(linha + 1);
                (dp.*acao)();
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
        });
    };
    ligar(QKeySequence(Qt::Key_Delete), &TnDovraDPConfigurarTabelasContabeis::Excluir);
    ligar(QKeySequence(QStringLiteral("Ctrl+C")), &TnDovraDPConfigurarTabelasContabeis::Copiar);
    ligar(QKeySequence(QStringLiteral("Ctrl+V")), &TnDovraDPConfigurarTabelasContabeis::Colar);
}

const TnRegistroGancho g_ganchoFormTabelasContabeis(GanchoFormTabelasContabeis, &ConfigurarFormTabelasContabeis);

} // namespace
