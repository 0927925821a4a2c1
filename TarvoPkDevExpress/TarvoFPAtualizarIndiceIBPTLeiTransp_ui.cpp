// The IBPT rate import form: below the parameters, the block "Orientações"
// with a line telling where the rate files come from and a link to the
// institute's step-by-step instructions.
#include "TarvoDPAtualizarIndiceIBPTLeiTransp_U.h"
#include "ui/nFrmPowerParam.h"
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

void ConfigurarFormAtualizarIndiceIBPT(TTarvoDPAtualizarIndiceIBPTLeiTransp& dp, TnFormProcesso* form)
{
    (void)dp;
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // The parameter panel: the widget whose layout lays the parameters out.
    QWidget* w = frm->ControleDoParametro(QStringLiteral("pDiretorio"));
    QFormLayout* painel = nullptr;
    while (w && !painel) {
        painel = qobject_cast<QFormLayout*>(w->layout());
        if (!painel) w = w->parentWidget();
    }
    if (!painel) return;
    auto* grupo = new QGroupBox(QStringLiteral("Orientações"));
    grupo->setObjectName(QStringLiteral("grpOrientacoes"));
    auto* linha = new QHBoxLayout(grupo);
    linha->setContentsMargins(10, 5, 10, 5);
    linha->setSpacing(15);
    auto* rotulo = new QLabel(TTarvoDPAtualizarIndiceIBPTLeiTransp::TextoOrientacoes());
    rotulo->setObjectName(QStringLiteral("lblOrientacoes"));
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    linha->addWidget(rotulo);
    const QString site = TTarvoDPAtualizarIndiceIBPTLeiTransp::SiteOrientacoes();
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()));
    link->setObjectName(QStringLiteral("lnkOrientacoes"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    link->setOpenExternalLinks(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(link);
    linha->addStretch(1);
    painel->addRow(grupo);
}

const TnRegistroGancho g_ganchoFormAtualizarIndiceIBPT(GanchoFormAtualizarIndiceIBPT, &ConfigurarFormAtualizarIndiceIBPT);

} // namespace
