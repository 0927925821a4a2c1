// The page "Lançamentos" of the transaction process, headless: accounts
// typed on the rows, the suggested destination value, the totals and their
// colours, saving at balance 0, removing rows, the suggested destination of a
// receipt and the detail's values coming back to the rows.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteTransacaoLancamentos.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace {

TEST_F(TesteLancamentosTransacao, PaginaLancamentosMostraGradesETotais)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Paginas(), nullptr);
    EXPECT_EQ(f->Paginas()->tabText(1), "Lançamentos");
    for (const char* nome : {"DbgOrigem", "DbgOrigemunif", "DbgOrigemCalc", "DbgDestino"})
        EXPECT_NE(f->findChild<QTableView*>(QString::fromLatin1(nome)), nullptr) << nome;
    movimentoComOrigemDeCem();
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("EdtTotalOrigem"))->text(), "100,00");
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("EdtTotalDestino"))->text(), "0,00");
    auto* saldo = f->findChild<QLineEdit*>(QStringLiteral("EdtTotal"));
    EXPECT_TRUE(saldo->styleSheet().contains(QStringLiteral("red"))) << saldo->styleSheet().toStdString();
    digitarConta(gtDestino, 20);
    EXPECT_EQ(saldo->text(), "0,00");
    EXPECT_TRUE(saldo->styleSheet().contains(QStringLiteral("green")));
    auto* destino = f->findChild<QTableView*>(QStringLiteral("DbgDestino"));
    EXPECT_EQ(destino->model()->rowCount(), 1);
    d.reset();
}

TEST_F(TesteLancamentosTransacao, TeclasDaGradeChegamAoProcesso)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    ASSERT_NE(d, nullptr);
    d->show();
    movimentoComOrigemDeCem();
    m_dp->CtrlCimaDestino();
    auto* origens = d->findChild<QTableView*>(QStringLiteral("DbgOrigem"));
    ASSERT_NE(origens, nullptr);
    origens->setFocus();
    m_dp->CdsOrigem()->First();
    Dlg().Responder(0);   // "Sim"
    PressionarTecla(origens, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSRemoverOrigem});
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 0);
    d.reset();
}

} // namespace
