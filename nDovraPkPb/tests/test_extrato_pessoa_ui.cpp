// Client and supplier statements: the items of the statement entities
// (opening balance per person, movements in date order, natures by side),
// the grid rows with their amount texts and running balances, the period
// check, Ctrl+Enter opening the transaction or the title's header, the form's
// header rows and the printed statement.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteExtratoPessoa.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QBrush>
#include <QDialog>
#include <QFont>
#include <QTabWidget>
#include <QTableView>

namespace extrato_pessoa_teste {

TEST_F(TesteExtratoPessoa, FormularioDestacaCabecalhosEAbreComCtrlEnter)
{
    Movimentos("REC");
    TnDovraDPConsultaExtrato* dp = Processo(true);
    std::unique_ptr<QDialog> d(CriarForm(dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    Rodar(*dp);
    dp->OnMostrarModulo = nullptr;
    QTableView* g = f->Grade();
    ASSERT_NE(g, nullptr);
    QAbstractItemModel* m = g->model();
    ASSERT_EQ(m->rowCount(), 6);
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!g->isColumnHidden(c)) titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Data", "Histórico", "Documento", "Débito", "Crédito", "Saldo"}));
    ASSERT_NE(f->findChild<QAction*>("RelatorioExtratoCliente"), nullptr);
    EXPECT_EQ(f->findChild<QAction*>("RelatorioExtratoCliente")->shortcut(), QKeySequence("F6"));

    const QColor verdeDinheiro(0xC0, 0xDC, 0xC0);
    for (const auto& [linha, cabecalho] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}, std::pair{5, false}}) {
        SCOPED_TRACE(linha);
        const QVariant fundo = m->index(linha, 1).data(Qt::BackgroundRole);
        EXPECT_EQ(fundo.isValid() ? fundo.value<QBrush>().color() : QColor(), cabecalho ? verdeDinheiro : QColor());
        EXPECT_EQ(m->index(linha, 5).data(Qt::FontRole).value<QFont>().bold(), cabecalho);
        EXPECT_EQ(g->columnSpan(linha, 0), cabecalho ? 4 : 1);
    }

    // The grid's page "Extrato" in front, the grid with the focus.
    f->show();
    for (QTabWidget* abas : f->findChildren<QTabWidget*>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i)->isAncestorOf(g)) abas->setCurrentIndex(i);
    g->setFocus();
    g->setCurrentIndex(m->index(0, 1));
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_TRUE(g_eventos.isEmpty());
    g->setCurrentIndex(m->index(1, 1));
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(g_eventos, QStringList({"area", "transacao nDovraDPTransacaoDPAreaTrabalho 34|1|01/02/2024|2"}));
}

TEST_F(TesteExtratoPessoa, RelatorioRecebeOsParametrosEImprimeOExtrato)
{
    Movimentos("PAG");
    TnDovraDPConsultaExtrato* dp = Processo(false);
    Rodar(*dp, "3-5");
    const QList<std::pair<QString, QString>> esperado{{"ReportFor", "1"},          {"pDataInicial", "01/02/2024"},
                                                     {"pDataFinal", "29/02/2024"}, {"pCODIGOESCRIT", "1"},
                                                     {"pCodigoFornecedor", "3-5"}};
    EXPECT_EQ(dp->ParametrosRelatorio(), esperado);
    EXPECT_EQ(dp->PegarRelatorios(), QStringList{"nDovraRRExtratoFornecedor"});
    std::unique_ptr<TnDovraRRExtrato> relatorio = TnDovraRRExtrato::Criar("nDovraRRExtratoFornecedor");
    ASSERT_NE(relatorio, nullptr);
    for (const auto& [nome, valor] : esperado) relatorio->SetParam(nome, valor);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("extrato.pdf");
    EXPECT_EQ(relatorio->GerarPdf(pdf), 1);
    const QString texto = TextoPdf(pdf);
    for (const char* esperadoNoPdf : {"Extrato Fornecedor", "Escritório Um - 11.222.333/0001-81", "Período: 01/02/2024 a 29/02/2024",
                                      "Fornecedor: 3 - Bruno", "Fornecedor: 5 - Ana", "10/02/2024 Pagamento da parcela 1 DOC100 80,00 190,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperadoNoPdf))) << esperadoNoPdf << "\n" << texto.toStdString();
}

} // namespace extrato_pessoa_teste
