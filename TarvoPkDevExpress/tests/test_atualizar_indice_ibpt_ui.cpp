// The IBPT rate import form: the orientation block below the parameters.
#include "nTestes.h"
#include "TarvoDPAtualizarIndiceIBPTLeiTransp_U.h"
#include "ui/nFrmPowerParam.h"
#include <QGroupBox>
#include <QLabel>

namespace {

// Needs nothing beyond the database fixture; the class gives these tests a suite name of their
// own.
class AtualizarIndiceIBPTFormTeste : public TnTesteBanco {};

// Finds the block and its labels by object name, so renaming one of them breaks the test even when
// the form looks the same.
TEST_F(AtualizarIndiceIBPTFormTeste, BlocoOrientacoesComLink)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPAtualizarIndiceIBPTLeiTransp")));
    auto* dp = dynamic_cast<TTarvoDPAtualizarIndiceIBPTLeiTransp*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    // Declared after the guard, so the form is destroyed before the module it points to.
    TnFrmPowerParam form(dp);
    form.Configurar();
    auto* grupo = form.findChild<QGroupBox*>(QStringLiteral("grpOrientacoes"));
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), QStringLiteral("Orientações"));
    auto* rotulo = grupo->findChild<QLabel*>(QStringLiteral("lblOrientacoes"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(),
              QStringLiteral("Não Possui os arquivos? Clique no link ao lado e siga as intruções, é prático, é rápido!"));
    EXPECT_TRUE(rotulo->font().bold());
    auto* link = grupo->findChild<QLabel*>(QStringLiteral("lnkOrientacoes"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(QStringLiteral("href=\"https://www.ibpt.org.br/Site/PassoPasso\"")));
    // The label opens the address itself, without a slot in the form, and stays out of the tab
    // order.
    EXPECT_TRUE(link->openExternalLinks());
    EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
    // the block sits on the parameter panel, with the path editors
    QWidget* editor = form.ControleDoParametro(QStringLiteral("pDiretorio"));
    // Being inside the editor's parent proves the block shares the panel.
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->parentWidget()->isAncestorOf(grupo));
}

} // namespace
