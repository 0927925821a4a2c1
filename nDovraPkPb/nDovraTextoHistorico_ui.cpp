/*
 * Puts a tip and a context menu with placeholders on the line edit of a registration's field. The
 * setup runs once for a form and does nothing when the form, the control or its line edit is
 * missing. The history arrives as a function, called at setup and again at each menu request, so
 * tip and menu head follow the current record.
 */
#include "nDovraTextoHistorico.h"
#include "nDovraTextoHistorico_ui.h"
#include "registration/nFormInterface.h"
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <memory>

void ConfigurarTextoHistorico(TnFormRegistro* form, const QString& campo, std::function<QString()> historico,
                              const QStringList& marcadores)
{
    if (!form) return;
    QWidget* w = form->ControleDoCampo(campo);
    if (!w) return;
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit) edit = w->findChild<QLineEdit*>();
    if (!edit) return;
    edit->setToolTip(historico());
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<QLineEdit> alvo(edit);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [historico, marcadores, alvo](const QPoint& pos) {
        if (!alvo) return;
        // The standard menu is built anew at each request and freed on leaving, so the added
        // actions do not pile up.
        std::unique_ptr<QMenu> menu(alvo->createStandardContextMenu());
        menu->addSeparator();
        const QString texto = historico();
        alvo->setToolTip(texto);
        QAction* titulo = menu->addAction(texto.isEmpty() ? QStringLiteral("(sem histórico)") : texto);
        titulo->setEnabled(false);
        for (const QString& marcador : marcadores) {
            QAction* a = menu->addAction(marcador);
            // "Nome da Conta [NOMCON]" gives "[NOMCON]"; a marker without a bracket is inserted
            // whole, since indexOf gives -1 and mid then returns all the text.
            const QString tag = marcador.mid(marcador.indexOf(u'['));
            QObject::connect(a, &QAction::triggered, alvo, [alvo, tag] {
                if (alvo && !alvo->isReadOnly()) alvo->insert(tag);
            });
        }
        menu->exec(alvo->mapToGlobal(pos));
    });
}

namespace {

const TnRegistroGancho g_ganchoTextoHistorico(GanchoTextoHistorico, &ConfigurarTextoHistorico);

} // namespace
