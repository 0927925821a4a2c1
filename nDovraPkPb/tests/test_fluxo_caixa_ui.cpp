// Forecast cash flow: current accounts with their limits, the balance
// before the period, the day rows with their running balances, the detail
// of a row by its kind and key, and the period check.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteFluxoCaixa.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QBrush>
#include <QFont>
#include <QTableView>

namespace {

// The brush of a cell's role as a colour; invalid when the grid keeps its own.
QColor CorCelulaFluxo(const QModelIndex& i, int papel)
{
    const QVariant v = i.data(papel);
    if (!v.isValid() || v.value<QBrush>().style() == Qt::NoBrush) return QColor();
    return v.value<QBrush>().color();
}

// The fields a grid shows, by their captions.
QStringList ColunasVisiveisFluxo(const QTableView& g)
{
    QStringList r;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        if (!g.isColumnHidden(c)) r << g.model()->headerData(c, Qt::Horizontal).toString();
    return r;
}

TEST_F(TesteFluxoCaixa, RelatorioRecebeOsParametrosDaConsultaEGeraPdf)
{
    Rodar(QDate(2024, 3, 1), QDate(2024, 3, 31), "0;2;9");
    const QList<std::pair<QString, QString>> esperado{{"ReportFor", "1"},          {"pDataInicial", "01/03/2024"},
                                                     {"pDataFinal", "31/03/2024"}, {"pCODIGOESCRIT", "1"},
                                                     {"pOrigemLctoCaixaCh", "0;2;9"}, {"pCodigodaConta", ""}};
    EXPECT_EQ(m_dp->ParametrosRelatorio(), esperado);
    TnDovraRRFluxoCaixaPrevisto relatorio;
    for (const auto& [nome, valor] : m_dp->ParametrosRelatorio()) relatorio.SetParam(nome, valor);
    const QList<QStringList> linhas = relatorio.MontarLinhas();
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[2], (QStringList{"Saldo Anterior", "0,00", "0,00", "0,00", "0,00", "-200,00", "1.300,00"}));
    EXPECT_EQ(linhas[4], (QStringList{"10/03/2024", "0,00", "0,00", "250,00", "0,00", "100,00", "1.600,00"}));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("fluxo.pdf");
    EXPECT_EQ(relatorio.GerarPdf(pdf), 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(TesteFluxoCaixa, FormularioDestacaContasDetalhaALinhaEImprime)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    Rodar(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QTableView* g = f->Grade();
    ASSERT_NE(g, nullptr);
    QAbstractItemModel* m = g->model();
    ASSERT_EQ(m->rowCount(), 6);
    ASSERT_EQ(m->columnCount(), 8);

    // Account and previous-balance rows: bold on money green, the description
    // spread over the four value columns, the balances beside it.
    const QColor verdeDinheiro(192, 220, 192);
    const struct { int linha; bool destacada; } casos[] = {{0, true}, {1, true}, {2, true}, {3, false}, {5, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        for (int coluna = 0; coluna < 8; ++coluna) {
            EXPECT_EQ(CorCelulaFluxo(m->index(c.linha, coluna), Qt::BackgroundRole), c.destacada ? verdeDinheiro : QColor());
            EXPECT_EQ(m->index(c.linha, coluna).data(Qt::FontRole).value<QFont>().bold(), c.destacada);
        }
        EXPECT_EQ(g->columnSpan(c.linha, 0), c.destacada ? 6 : 1);
    }
    EXPECT_EQ(m->index(2, 0).data().toString(), "Saldo Anterior");
    EXPECT_EQ(m->index(2, 7).data().toString(), "1.300,00");

    // The detail panel follows the current row by its kind.
    auto* det = f->findChild<QTableView*>(QStringLiteral("nDBGridEhDet"));
    ASSERT_NE(det, nullptr);
    const struct { int linha; QStringList colunas; int itens; } detalhes[] = {
        {3, {"Descrição", "Valor Receber R$", "Valor Recebido R$", "Valor Pagar R$", "Valor Pago R$"}, 2},
        {0, {"Descrição", "Limite R$"}, 1},
        {2, {"Descrição", "Saldo Sem Limite R$", "Saldo Com Limite R$"}, 1},
        {4, {"Descrição", "Valor Receber R$", "Valor Recebido R$", "Valor Pagar R$", "Valor Pago R$"}, 1},
    };
    for (const auto& c : detalhes) {
        SCOPED_TRACE(c.linha);
        g->setCurrentIndex(m->index(c.linha, 1));
        EXPECT_EQ(ColunasVisiveisFluxo(*det), c.colunas);
        EXPECT_EQ(det->model()->rowCount(), c.itens);
    }
    g->setCurrentIndex(m->index(3, 1));
    EXPECT_EQ(det->model()->index(1, 1).data().toString(), "Recebido: Banco");

    // F6 writes the report of the query's values to the file picked.
    auto* botao = f->findChild<QAction*>(QStringLiteral("RelatorioFluxoCaixa"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), "Imprimir Dados da Consulta");
    EXPECT_EQ(botao->shortcut(), QKeySequence(Qt::Key_F6));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("consulta.pdf");
    {
        TnDialogosScriptScope dlg;
        dlg->ResponderTexto(pdf);
        botao->trigger();
        EXPECT_EQ(dlg->Erros, QStringList());
    }
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(5).startsWith("%PDF"));
    d.reset();
}

} // namespace
