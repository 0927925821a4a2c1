// The invoice export form: the destination's password is masked as typed.
#include "TarvoDPExportNF_U.h"
#include "ui/nFrmPowerParam.h"
#include <QLineEdit>

namespace {

void ConfigurarFormExportNF(TTarvoDPExportNF& dp, TnFormProcesso* form)
{
    (void)dp;
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    QWidget* w = frm->ControleDoParametro(QStringLiteral("pSenha"));
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit && w) edit = w->findChild<QLineEdit*>();
    if (edit) edit->setEchoMode(QLineEdit::Password);
}

const TnRegistroGancho g_ganchoFormExportNF(GanchoFormExportNF, &ConfigurarFormExportNF);

} // namespace
