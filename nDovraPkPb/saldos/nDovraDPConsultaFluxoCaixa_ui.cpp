// The cash-flow query's form: the master grid on its own page, the row
// detail panel under it, account and previous-balance rows in bold on money
// green with their description across the value columns, and the report
// button.
#include "nDovraDPConsultaFluxoCaixa_U.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAction>
#include <QPointer>
#include <QTableView>
#include <QToolBar>

namespace {

void ConfigurarFormFluxoCaixa(TnDovraDPConsultaFluxoCaixa& dp, TnFormProcesso* form)
{
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Fluxo");
    form->CriarGrade(dp.FClientDataSet, dp.Caption, {}, opcoes);
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    auto* relatorio = new QAction(QStringLiteral("Imprimir Dados da Consulta"), frm);
    relatorio->setObjectName(QStringLiteral("RelatorioFluxoCaixa"));
    relatorio->setShortcut(QKeySequence(QStringLiteral("F6")));
    QObject::connect(relatorio, &QAction::triggered, frm, [&dp] {
        try {
            dp.actExibirRelatorioFluxoCaixa();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    });
    frm->ToolBar()->addAction(relatorio);

    QTableView* grade = frm->Grade();
    if (!grade) return;
    const auto destacada = [&dp](int linha) {
        const int tipo = dp.TipoLinha(linha);
        return tipo == tlfContaCorrente || tipo == tlfSaldoAnterior;
    };
    DefinirCoresCelula(grade, [destacada](int linha, int, int papel) {
        return papel == Qt::BackgroundRole && destacada(linha) ? QColor(192, 220, 192) : QColor();
    });
    DefinirNegritoLinha(grade, destacada);
    // The description of those rows runs from the first column over the four
    // value columns; the two balances stay visible beside it.
    QPointer<QTableView> g(grade);
    const auto ajustar = [g, destacada] {
        if (!g || !g->model()) return;
        g->clearSpans();
        const int colunas = g->model()->columnCount();
        if (colunas < 8) return;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (destacada(r)) g->setSpan(r, 0, 1, colunas - 2);
    };
    QAbstractItemModel* modelo = grade->model();
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, grade, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, grade, ajustar);
    ajustar();
    DefinirPainelDetalhe(grade, dp.FClientDataSetDet, [&dp](int linha) {
        if (linha < dp.FClientDataSet->RecordCount()) dp.FClientDataSet->SetRecNo(linha + 1);
        return QStringList{QStringLiteral("Descricao")} + dp.nDBGridEhRowDetailPanelShow();
    });
}

const TnRegistroGancho g_ganchoFormFluxoCaixa(GanchoFormFluxoCaixa, &ConfigurarFormFluxoCaixa);

} // namespace
