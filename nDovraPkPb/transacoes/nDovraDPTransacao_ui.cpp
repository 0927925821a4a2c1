// The transaction form: its toolbar buttons (following the process's
// states), a Cancel action, the header line and the status panel.
#include "nDovraDPTransacao_U.h"
#include "core/nDialogos.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QToolBar>

void ConfigurarFormTransacao(TnDovraDPTransacao& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    QToolBar* barra = frm->ToolBar();
    auto executar = [](const std::function<void()>& f) {
        try {
            if (f) f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };

    auto* cancelar = new QAction(QStringLiteral("Cancelar"), frm);
    cancelar->setObjectName(QStringLiteral("actCancelar"));
    QObject::connect(cancelar, &QAction::triggered, frm, [&dp, executar] { executar([&dp] { dp.Cancelar(); }); });
    barra->addAction(cancelar);
    barra->addSeparator();

    auto acoes = std::make_shared<QHash<QString, QPointer<QAction>>>();
    for (const TnDovraDPTransacao::TBotao& b : dp.Botoes()) {
        auto* a = new QAction(b.Caption, frm);
        a->setObjectName(b.Nome);
        a->setShortcut(QKeySequence(b.Atalho));
        a->setShortcutContext(Qt::WindowShortcut);
        const QString nome = b.Nome;
        QObject::connect(a, &QAction::triggered, frm, [&dp, nome, executar] {
            const TnDovraDPTransacao::TBotao* x = dp.Botao(nome);
            if (x && x->Enabled) executar(x->Acao);
        });
        barra->addAction(a);
        acoes->insert(nome, a);
    }

    auto* cabecalho = new QLabel(frm);
    cabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    auto* status = new QLabel(frm);
    status->setObjectName(QStringLiteral("FStsPanel"));
    status->setMinimumWidth(380);
    if (auto* layout = qobject_cast<QBoxLayout*>(frm->layout())) {
        layout->insertWidget(1, cabecalho);
        layout->addWidget(status);
    }

    QPointer<QLabel> pc(cabecalho), ps(status);
    dp.OnBotoesAlterados = [&dp, acoes, pc, ps] {
        for (const TnDovraDPTransacao::TBotao& b : dp.Botoes()) {
            QAction* a = acoes->value(b.Nome);
            if (!a) continue;
            a->setText(b.Caption);
            a->setToolTip(b.Caption);
            a->setEnabled(b.Enabled);
            a->setVisible(b.Visible);
        }
        if (pc) pc->setText(dp.Cabecalho());
        if (ps) ps->setText(dp.TextoStatus());
    };
    dp.OnBotoesAlterados();
    QObject::connect(frm, &QObject::destroyed, [&dp] { dp.OnBotoesAlterados = nullptr; });
}
