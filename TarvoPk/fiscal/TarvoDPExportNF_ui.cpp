// The invoice export form: the destination's password is masked as typed;
// "Cancelar" asks a running export to stop (heard between tables).
#include "TarvoDPExportNF_U.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QLineEdit>
#include <QToolBar>

namespace {

void ConfigurarFormExportNF(TTarvoDPExportNF& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    auto* cancelar = new QAction(QStringLiteral("Cancelar"), frm);
    cancelar->setObjectName(QStringLiteral("actCancelarExportacao"));
    cancelar->setToolTip(QStringLiteral("Interrompe a exportação; nada é gravado no banco destino"));
    QObject::connect(cancelar, &QAction::triggered, frm, [&dp] { dp.Abortar(); });
    frm->ToolBar()->addAction(cancelar);
    QWidget* w = frm->ControleDoParametro(QStringLiteral("pSenha"));
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit && w) edit = w->findChild<QLineEdit*>();
    if (edit) edit->setEchoMode(QLineEdit::Password);
}

const TnRegistroGancho g_ganchoFormExportNF(GanchoFormExportNF, &ConfigurarFormExportNF);

} // namespace
