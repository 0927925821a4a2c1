// The marking grids of the interest and collective-receipt forms: the popup
// button, the generation button and the keys on the grid.
#include "nTestes.h"
#include "billing/TarvoDPGerarJurosNotasAberto_U.h"
#include "billing/TarvoDPRecebimentoColet_U.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QMouseEvent>

namespace {

// Drives two billing forms through their widgets, as a user would, and reads the effect back from
// the module's data set and the database. SetUp stores two clients with one open receivable each,
// so both listings have two rows. Each test creates the module, wraps it in a form, fills the
// parameters and executes the process, and then finds the menu, actions and grid by object name.
// Before the first key, the form is shown, its last page opened and the grid focused.
class GradeMarcacaoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int c : {10, 12}) {
            InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", c}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(c)}});
            InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                         {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", c}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                          {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                          {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
            // The client code doubles as the document number, which keeps the two receivables
            // distinct. The due date of 10 January lies before the base date of the interest test
            // and inside the due-date range of the receipt test.
            InserirLinha(QStringLiteral("CONTARECEBER"),
                         {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::number(c)}, {"CODIGOCLIENTE", c},
                          {"DATAEMISSAOCR", QDate(2024, 1, 1)}, {"DATAVCTOCR", QDate(2024, 1, 10)}, {"VALORCR", "1000.00"},
                          {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))},
                          {"ORIGEMDADO", 2}});
        }
    }
    void TearDown() override
    {
        // DestruirTodosDM runs while the base fixture is still up, before its own TearDown.
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static QStringList Gerar(TnClientDataSet* ds)
    {
        QStringList l;
        // Walking the data set leaves its cursor at the end, so a test must choose the current
        // cell again before it sends a key meant for a certain row.
        for (ds->First(); !ds->Eof(); ds->Next()) l << ds->FieldByName(QStringLiteral("Gerar"))->AsString();
        return l;
    }
};

TEST_F(GradeMarcacaoTeste, JurosPopupTeclasEF4)
{
    // Declared before the form, so it is destroyed after it: the form works on the module that
    // this guard owns.
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarJurosNotasAberto")));
    auto* dp = dynamic_cast<TTarvoDPGerarJurosNotasAberto*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    // Calculation type 3 is the one that enables and requires pValorJuros, here 2.
    for (auto [n, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoServicoEscrit", "7"},
                        std::pair{"pDataGeracao", "15/02/2024"}, std::pair{"pTipoCalculo", "3"}, std::pair{"pValorJuros", "2"},
                        std::pair{"pDataBaseCalculo", "10/02/2024"}})
        dp->Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v));
    ASSERT_TRUE(dp->ExecutarProcesso());
    TnClientDataSet* ds = dp->nClientDataSet();
    EXPECT_EQ(Gerar(ds), (QStringList{"1", "1"}));

    auto* menu = form.findChild<QMenu*>(QStringLiteral("nPopupMenuAcoes"));
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    for (QAction* a : menu->actions()) itens << a->text();
    // The order matters as well as the captions, because the tests trigger these entries by their
    // index.
    EXPECT_EQ(itens, (QStringList{"Inverter Seleção", "Marcar todas para Sim", "Marcar todas para Não"}));
    auto* botao = form.findChild<QAction*>(QStringLiteral("MarcarTodas"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->shortcut(), QKeySequence(QStringLiteral("Ctrl+Ins")));
    // Starting from two unmarked rows, the S key below can be seen to change its own row and no
    // other.
    menu->actions()[2]->trigger();
    EXPECT_EQ(Gerar(ds), (QStringList{"0", "0"}));

    // S on the second row's "Gerar" cell marks it; Enter in "Juros" only moves on
    auto* grade = form.findChild<QTableView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    // The columns are found by caption, so the test does not depend on their position. A caption
    // that is not found leaves -1 and stops the test at the ASSERT below.
    int colJuros = -1, colGerar = -1;
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
        const QString t = grade->model()->headerData(c, Qt::Horizontal).toString();
        if (t == QStringLiteral("Juros")) colJuros = c;
        if (t == QStringLiteral("Gerar")) colGerar = c;
    }
    ASSERT_GE(colJuros, 0);
    ASSERT_GE(colGerar, 0);
    form.show();
    ASSERT_NE(form.Paginas(), nullptr);
    // The page is made current before the grid takes the focus, and processEvents lets the pending
    // show and focus events run before the first key is sent.
    form.Paginas()->setCurrentWidget(form.Paginas()->widget(form.Paginas()->count() - 1));
    grade->setFocus();
    QApplication::processEvents();
    grade->setCurrentIndex(grade->model()->index(1, colGerar));
    PressionarTecla(grade, QKeySequence(Qt::Key_S));
    EXPECT_EQ(Gerar(ds), (QStringList{"0", "1"}));
    // the rows to generate are drawn green
    const QColor verde(0, 128, 0);
    EXPECT_NE(grade->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), verde);
    // Column 0 is read although the mark is in "Gerar", so the colour has to cover more than the
    // marked cell.
    EXPECT_EQ(grade->model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), verde);
    grade->setCurrentIndex(grade->model()->index(0, colJuros));
    PressionarTecla(grade, QKeySequence(Qt::Key_Return));
    // Row 0 is still "0": Enter would have turned it to "1" if it toggled in this column too.
    EXPECT_EQ(Gerar(ds), (QStringList{"0", "1"}));
    EXPECT_NE(grade->currentIndex().column(), colJuros);

    // F4 writes the marked client's service
    auto* gerar = form.findChild<QAction*>(QStringLiteral("actGerar"));
    ASSERT_NE(gerar, nullptr);
    EXPECT_EQ(gerar->shortcut(), QKeySequence(Qt::Key_F4));
    // The action is triggered directly; that F4 is bound to it is checked only by the comparison
    // above.
    gerar->trigger();
    // Row 1, the marked one, belongs to client 12. Client 10 is unmarked and must get no service.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("CODIGOCLIENTE = 12")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("CODIGOCLIENTE = 10")), 0);
}

TEST_F(GradeMarcacaoTeste, RecebimentoColetivoTeclasEDuploClique)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPRecebimentoColet")));
    auto* dp = dynamic_cast<TTarvoDPRecebimentoColet*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    for (auto [n, v] : {std::pair{"pDataInicialVcto", "01/01/2024"}, std::pair{"pDataFinalVcto", "31/01/2024"},
                        std::pair{"pCodigoContaCaixa", "3"}, std::pair{"pCodigoCaixaPlano", "30"}, std::pair{"pOrdenar", "3"}})
        dp->Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v));
    ASSERT_TRUE(dp->ExecutarProcesso());
    TnClientDataSet* ds = dp->nClientDataSet();
    // Reads the marks as the texts "Sim" and "Não", unlike the interest grid with its "1" and "0".
    // It also leaves the cursor at the end.
    auto baixar = [ds] {
        QStringList l;
        for (ds->First(); !ds->Eof(); ds->Next()) l << ds->FieldByName(QStringLiteral("BaixarTxt"))->AsString();
        return l;
    };
    EXPECT_EQ(baixar(), (QStringList{"Sim", "Sim"}));
    auto* botao = form.findChild<QAction*>(QStringLiteral("MarcarTodas"));
    ASSERT_NE(botao, nullptr);
    // The object name is the same as in the interest form, but the caption differs here.
    EXPECT_EQ(botao->text(), QStringLiteral("Alterar baixa"));
    auto* grade = form.findChild<QTableView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    form.show();
    ASSERT_NE(form.Paginas(), nullptr);
    form.Paginas()->setCurrentWidget(form.Paginas()->widget(form.Paginas()->count() - 1));
    grade->setFocus();
    QApplication::processEvents();
    grade->setCurrentIndex(grade->model()->index(0, 1));
    PressionarTecla(grade, QKeySequence(Qt::Key_N));
    EXPECT_EQ(baixar(), (QStringList{"Não", "Sim"}));
    grade->setCurrentIndex(grade->model()->index(1, 1));
    // In this grid Enter toggles the row from a column where the interest grid's "Juros" would
    // only move on: "Sim" becomes "Não".
    PressionarTecla(grade, QKeySequence(Qt::Key_Return));
    EXPECT_EQ(baixar(), (QStringList{"Não", "Não"}));
    // visualRect gives viewport coordinates, and a scroll area receives its mouse events through
    // the viewport, so the event is built for the viewport and sent there. The position is only
    // meaningful once the form has been shown and laid out.
    const QPointF ponto = grade->visualRect(grade->model()->index(1, 1)).center();
    QMouseEvent duplo(QEvent::MouseButtonDblClick, ponto, grade->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grade->viewport(), &duplo);
    EXPECT_EQ(baixar(), (QStringList{"Não", "Sim"}));
    // the row the user changed is drawn green
    const QColor verde(0, 128, 0);
    EXPECT_EQ(grade->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), verde);
    // Row 1 was changed twice and is back at "Sim", so it is not green: the colour depends on the
    // difference from the loaded mark, not on having been touched.
    EXPECT_NE(grade->model()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), verde);
    // "Cancelar" drops the user's marks
    auto* cancelar = form.findChild<QAction*>(QStringLiteral("actCancelar"));
    ASSERT_NE(cancelar, nullptr);
    EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
    cancelar->trigger();
    EXPECT_EQ(baixar(), (QStringList{"Sim", "Sim"}));
    grade->setCurrentIndex(grade->model()->index(0, 1));
    PressionarTecla(grade, QKeySequence(Qt::Key_N));
    // From "Não" and "Sim" the first menu entry must leave both rows at "Sim". A row-by-row
    // inversion would give "Sim" and "Não" instead.
    form.findChild<QMenu*>(QStringLiteral("nPopupMenuAcoes"))->actions()[0]->trigger();
    EXPECT_EQ(baixar(), (QStringList{"Sim", "Sim"}));
}

} // namespace
