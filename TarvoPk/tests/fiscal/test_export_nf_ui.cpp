// The invoice export form.
#include "nTestes.h"
#include "fiscal/TarvoDPExportNF_U.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QLineEdit>

namespace {

// Builds the parameter form over an export module and checks two links between them: the password
// field hides its text, and the cancel action sets the module's abort request. No export is run.
class ExportNFFormTeste : public TnTesteBanco {};

TEST_F(ExportNFFormTeste, SenhaMascarada)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPExportNF")));
    auto* dp = dynamic_cast<TTarvoDPExportNF*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    QWidget* w = form.ControleDoParametro(QStringLiteral("pSenha"));
    auto* edit = qobject_cast<QLineEdit*>(w);
    // The control may be the line edit itself or a widget that contains one, so the search goes on
    // among its children.
    if (!edit && w) edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    QWidget* u = form.ControleDoParametro(QStringLiteral("pUsuario"));
    auto* usuario = qobject_cast<QLineEdit*>(u);
    if (!usuario && u) usuario = u->findChild<QLineEdit*>();
    ASSERT_NE(usuario, nullptr);
    // The user name stays readable, which shows that masking is set for one parameter and not for
    // the whole form.
    EXPECT_EQ(usuario->echoMode(), QLineEdit::Normal);
}

TEST_F(ExportNFFormTeste, CancelarPedeParadaDaCopia)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPExportNF")));
    auto* dp = dynamic_cast<TTarvoDPExportNF*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    auto* cancelar = form.findChild<QAction*>(QStringLiteral("actCancelarExportacao"));
    ASSERT_NE(cancelar, nullptr);
    // Checked before the trigger, so that the request seen afterwards can only come from the
    // action.
    EXPECT_FALSE(dp->AbortoPedido());
    cancelar->trigger();
    EXPECT_TRUE(dp->AbortoPedido());
}

} // namespace
