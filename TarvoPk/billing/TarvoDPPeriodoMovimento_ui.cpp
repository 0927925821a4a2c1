// Visual part of the unit: what needs the form's widgets.
#include "TarvoDPPeriodoMovimento_U.h"
#include "ui/nFormularios.h"
#include <QAction>
#include <QWidget>
#include <QGuiApplication>
#include <QScreen>

void TTarvoDPPeriodoMovimento::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form || !form->Widget()) return;
    QWidget* w = form->Widget();
    // Esc closes the dialog through its close action.
    if (auto* fechar = w->findChild<QAction*>(QStringLiteral("actFechar"))) {
        QList<QKeySequence> atalhos = fechar->shortcuts();
        // setShortcuts replaces the whole list, so Escape is added to the existing keys, and only
        // once.
        if (!atalhos.contains(QKeySequence(Qt::Key_Escape))) atalhos << QKeySequence(Qt::Key_Escape);
        fechar->setShortcuts(atalhos);
    }
    w->resize(400, 150);
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        // Measured after the resize and with the window frame included, because move() places the
        // frame's corner; the available area leaves out task bars.
        QRect r = w->frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        w->move(r.topLeft());
    }
}

void TTarvoDPPeriodoMovimento::fecharForm()
{
    // Nothing happens when the process runs without a form or its widget is absent.
    if (Form() && Form()->Widget()) Form()->Widget()->close();
}
