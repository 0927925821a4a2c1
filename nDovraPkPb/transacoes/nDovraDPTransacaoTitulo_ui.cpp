// The title selection form: the grid of the open titles (Enter or a double
// click marks or unmarks one; each cell coloured by its row: grey when not
// open, yellow when open with extras, green font when marked, red when the
// stored transaction held it), the detail and
// apportionment buttons, the totals under the grid, Esc closes.
#include "nDovraDPTransacaoTitulo_U.h"
#include "transacoes/ListaCds.h"
#include "core/nDialogos.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAbstractItemView>
#include <QAction>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>

namespace {

// Runs as the registered hook for the title selection and wires one form to dp. Grid events move
// the cursor of the shared title data set first and then call dp, which works on the current
// record.
void ConfigurarFormTitulos(TnDovraDPTransacaoTitulo& dp, TnFormProcesso* form)
{
    TListaCds& l = TListaCds::GetInstance();
    TnClientDataSet* cds = l.CdsTitulos;
    // Without a title data set there is nothing to show, so the form gets no grid, buttons or
    // callbacks.
    if (!cds) return;
    form->CriarGrade(cds, dp.Caption, {}, {});
    form->AdicionarAtalhoFechar(QStringLiteral("Esc"));
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // Qt does not support exceptions leaving a slot, so an error thrown by dp ends here as a
    // message.
    auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    auto* detalhe = new QAction(QStringLiteral("Detalhamento"), frm);
    detalhe->setObjectName(QStringLiteral("btnDetalhamento"));
    detalhe->setShortcut(QKeySequence(QStringLiteral("F6")));
    QObject::connect(detalhe, &QAction::triggered, frm, [&dp, executar] { executar([&dp] { dp.Detalhamento(); }); });
    auto* rateio = new QAction(QStringLiteral("Rateio Centros de Custo"), frm);
    rateio->setObjectName(QStringLiteral("btnRateioCC"));
    rateio->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    QObject::connect(rateio, &QAction::triggered, frm, [&dp, executar] { executar([&dp] { dp.RateioCentroCusto(); }); });
    frm->ToolBar()->addAction(detalhe);
    frm->ToolBar()->addAction(rateio);

    // Grid rows count from 0 and records from 1, so row 0 becomes record 1. A row of -1, when no
    // cell is current, leaves the cursor where it is.
    auto alternar = [&dp, executar, cds](int linha) {
        executar([&dp, cds, linha] {
            if (linha >= 0 && linha < cds->RecordCount()) cds->SetRecNo(linha + 1);
            dp.SelecionarTitulo();
        });
    };
    if (auto* grade = frm->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"))) {
        DefinirCoresCelula(grade, [&dp](int linha, int, int papel) {
            // This role is answered before the row colours, so a row with calculated values gets
            // blue here whatever its mark.
            if (papel == kPapelFonteCelulaAtual) return dp.ComValoresCalculados(linha) ? QColor(0, 0, 255) : QColor();
            if (papel == Qt::BackgroundRole) {
                switch (dp.CorFundo(linha)) {
                case 1: return QColor(226, 226, 226);
                case 2: return QColor(255, 244, 185);
                default: return QColor();
                }
            }
            // Any role other than the two tested above gets the font colour.
            switch (dp.CorFonte(linha)) {
            case 1: return QColor(0, 128, 0);
            case 2: return QColor(255, 0, 0);
            default: return QColor();
            }
        });
        QPointer<QAbstractItemView> g(grade);
        QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [alternar](const QModelIndex& i) { alternar(i.row()); });
        // Return and the keypad Enter are separate keys in Qt. The widget context limits both to a
        // focused grid.
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* enter = new QShortcut(QKeySequence(tecla), grade, nullptr, nullptr, Qt::WidgetShortcut);
            QObject::connect(enter, &QShortcut::activated, frm, [g, alternar] {
                if (g) alternar(g->currentIndex().row());
            });
        }
        // The record must move before AtualizarBotoes, or the buttons would be judged by the row
        // just left.
        QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm,
                         [cds, &dp](const QModelIndex& atual) {
                             if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
                             dp.AtualizarBotoes();
                         });
    }
    // The callback is stored in dp, so it holds guarded pointers that turn null if an action is
    // deleted first.
    QPointer<QAction> pd(detalhe), pr(rateio);
    dp.OnAtualizar = [&dp, form, pd, pr] {
        if (pd) pd->setEnabled(dp.DetalhamentoHabilitado());
        if (pr) pr->setEnabled(dp.RateioHabilitado());
        form->SetTextoRodapeGrade(QStringLiteral("Valor Total Títulos R$ %1    Quantidade Títulos %2")
                                      .arg(FormatarValor(dp.ValorTotalTitulos()))
                                      .arg(dp.QuantidadeTitulos()));
    };
    // The callback captures the form, so it is dropped on closing and dp cannot call into a closed
    // window.
    frm->AoFechar([&dp] { dp.OnAtualizar = nullptr; });
}

// Constructing this static object registers the hook before any form asks for it.
const TnRegistroGancho g_ganchoFormTitulos(GanchoFormTitulos, &ConfigurarFormTitulos);

} // namespace
