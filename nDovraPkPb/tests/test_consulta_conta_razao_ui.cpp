// Account ledger, headless: a stand-in balance process registered under the
// name the ledger creates, the heading and previous-balance lines, the
// running balance after the nature of the account's first group, the
// entries of the period (every value bound, entries without a standard
// history too), origins left out, and the opening of a line's transaction.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteConsultaContaRazao.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QDialog>
#include <QTableView>

namespace {

TEST_F(TesteConsultaContaRazao, SoCtrlEnterOuDuploCliqueAbreATransacao)
{
    RegistrarSaldo();
    Listar({});
    TnClientDataSet* g = Razao().Grade();
    ASSERT_TRUE(g->Locate("CODIGOACERTO", {57}));
    EXPECT_FALSE(Razao().TeclaGrade(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(m_abertas.isEmpty()) << "Enter alone opens nothing";
    EXPECT_TRUE(Razao().TeclaGrade(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(m_abertas, QStringList{"1/57/1/2024-03-10"});
    for (g->First(); !g->Eof(); g->Next())
        if (g->FieldByName("CODIGOACERTO")->AsInteger() == 0) Razao().AbrirTransacaoLinha();
    EXPECT_EQ(m_abertas.size(), 1) << "lines without a transaction open nothing";

    QTemporaryDir dir;
    EXPECT_GT(Razao().GerarRelatorio(dir.filePath("razao.pdf")), 0);
}

TEST_F(TesteConsultaContaRazao, TeclasDaGradeNoFormulario)
{
    RegistrarSaldo();
    Razao();
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    Listar({});
    ASSERT_NE(f->Grade(), nullptr);
    ASSERT_TRUE(Razao().Grade()->Locate("CODIGOACERTO", {57}));
    QTest::keyClick(f->Grade(), Qt::Key_Return);
    EXPECT_TRUE(m_abertas.isEmpty()) << "Enter alone opens nothing";
    QTest::keyClick(f->Grade(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_abertas, QStringList{"1/57/1/2024-03-10"});
}

} // namespace
