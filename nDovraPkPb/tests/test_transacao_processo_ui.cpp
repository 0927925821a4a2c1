// The transaction posting process, headless: its parameters, the list of
// titles a caller hands over, the checks before a run, and save, cancel and
// delete through the entity layer.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteTransacaoProcesso.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QLabel>

namespace {

TEST_F(TesteTransacaoProcesso, FormComBotoesCabecalhoEStatus)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->AcaoGravar(), nullptr);
    auto* excluir = f->findChild<QAction*>(QStringLiteral("btnExcluirTransacao"));
    ASSERT_NE(excluir, nullptr);
    EXPECT_EQ(excluir->text(), "Excluir Transação");
    EXPECT_EQ(excluir->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    EXPECT_FALSE(excluir->isEnabled());
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 2, QDate(2024, 3, 10), 0, QString()));
    EXPECT_EQ(f->findChild<QAction*>(QStringLiteral("btnTitulos"))->text(), "Contas a Pagar");
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("btnImprimirRecibo"))->isVisible());
    auto* cabecalho = f->findChild<QLabel*>(QStringLiteral("lblCabecalho"));
    ASSERT_NE(cabecalho, nullptr);
    EXPECT_EQ(cabecalho->text(), "Escritório: 1 | Operação: Pagamento | Data: 10/03/2024 | Origem Dado: Digitado");
    d.reset();
}

} // namespace
