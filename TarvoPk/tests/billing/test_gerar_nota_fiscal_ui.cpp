// The invoice run's form: the button of the cash remark, the exit rules run
// as the focus leaves a parameter, and the bar of the current step.
#include "nTestes.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nRegistro.h"
#include "ui/nEditores.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <utility>
#include <vector>
#include "core/nExceptions.h"

namespace {

class TelaGerarNotaTeste : public TnTesteBanco {};

TEST_F(TelaGerarNotaTeste, BotaoDaObservacaoCaixaESaidaDosParametros)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
    auto* dp = dynamic_cast<TTarvoDPGerarNotaFiscal*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    // The cash remark has its button from the set-up on; other texts have none.
    QAction* botao = form.BotaoDoParametro(QStringLiteral("pObservacaoCaixa"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isVisible());
    ASSERT_NE(form.BotaoDoParametro(QStringLiteral("pObservacao")), nullptr);
    EXPECT_FALSE(form.BotaoDoParametro(QStringLiteral("pObservacao"))->isVisible());
    auto* obs = qobject_cast<QLineEdit*>(form.ControleDoParametro(QStringLiteral("pObservacaoCaixa")));
    ASSERT_NE(obs, nullptr);
    obs->setText(QStringLiteral("Pago "));
    obs->setModified(true);
    Dlg().Responder(4);   // "Série Nota Fiscal [SERIENS]", the last in order
    botao->trigger();
    EXPECT_EQ(dp->Param(QStringLiteral("pObservacaoCaixa")).GetAsString(), QStringLiteral("Pago [SERIENS]"));
    EXPECT_EQ(obs->text(), QStringLiteral("Pago [SERIENS]"));
    // The invoice remark takes 300 characters. A series typed with a digit
    // keeps it (never cut to its letters) and the run refuses it naming the
    // series.
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.ControleDoParametro(QStringLiteral("pObservacao")))->maxLength(), 300);
    auto* serie = qobject_cast<QLineEdit*>(form.ControleDoParametro(QStringLiteral("pSerie")));
    ASSERT_NE(serie, nullptr);
    QTest::keyClicks(serie, QStringLiteral("1A"));
    EXPECT_EQ(serie->text(), QStringLiteral("1A"));
    form.GravarEditores();
    EXPECT_EQ(dp->Param(QStringLiteral("pSerie")).GetAsString(), QStringLiteral("1A"));
    {
        // the other parameters' own checks aside
        std::vector<std::pair<TnParamItem*, bool>> exigidos;
        for (const auto& p : dp->npqPowerParam.Params()) exigidos.emplace_back(p.get(), std::exchange(p->Required, false));
        try {
            dp->ValidarDado();
            ADD_FAILURE() << "series 1A taken";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), QStringLiteral("pSerie"));
            EXPECT_EQ(e.Message(), QStringLiteral("A série aceita somente letras de A a Z."));
        }
        for (auto& [p, r] : exigidos) p->Required = r;
    }

    // Leaving the base date for another editor fills the period and the issue date.
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    auto* base = qobject_cast<TnDateEdit*>(form.ControleDoParametro(QStringLiteral("pDataBase")));
    ASSERT_NE(base, nullptr);
    base->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), base);
    base->SetValor(QDate(2024, 3, 15));
    form.ControleDoParametro(QStringLiteral("pSerie"))->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dp->Param(QStringLiteral("pPeriodoBase")).GetAsString(), QStringLiteral("Março/2024"));
    EXPECT_EQ(dp->Param(QStringLiteral("pDataEmissao")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.ControleDoParametro(QStringLiteral("pPeriodoBase")))->text(), QStringLiteral("Março/2024"));

    // The bar of the current step shows its caption while the run is shown.
    dp->SetProgressoVisivel(true);
    dp->ConfigurarProgressoParcial(4, QStringLiteral("Calculando base dos impostos"));
    dp->IncProgressoParcial();
    ASSERT_NE(form.ProgressoParcial(), nullptr);
    EXPECT_TRUE(form.ProgressoParcial()->isVisible());
    EXPECT_EQ(form.ProgressoParcial()->value(), 1);
    EXPECT_EQ(form.ProgressoParcial()->maximum(), 4);
    EXPECT_TRUE(form.ProgressoParcial()->text().startsWith(QStringLiteral("Calculando base dos impostos"))) << form.ProgressoParcial()->text().toStdString();
    dp->SetProgressoVisivel(false);
    EXPECT_FALSE(form.ProgressoParcial()->isVisible());
    form.close();
}

} // namespace
