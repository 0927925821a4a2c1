// The complement editor of an accounting rule: its tip and the first line of
// its context menu show the rule's history; the menu's items insert the
// macros at the cursor.
#include "nDovraDMTabelaCtbRegra_U.h"
#include "campos/TABELACTBREGRA.h"
#include "registration/nFormInterface.h"
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

// The menu's handler captures dm by reference, so the module has to outlive the edit.
void ConfigurarComplementoRegra(TnDovraDMTabelaCtbRegra& dm, TnFormRegistro* form)
{
    QWidget* w = form->ControleDoCampo(campos::TABELACTBREGRA::COMPLEMENTOHIST);
    auto* edit = qobject_cast<QLineEdit*>(w);
    // The field's control may be a composite; the line edit inside it is then used.
    if (!edit && w) edit = w->findChild<QLineEdit*>();
    if (!edit) return;
    edit->setToolTip(dm.HistoricoRegra());
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<QLineEdit> alvo(edit);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [&dm, alvo](const QPoint& pos) {
        if (!alvo) return;
        // Qt hands this menu over to the caller; the pointer frees it, with its actions, once exec
        // returns.
        std::unique_ptr<QMenu> menu(alvo->createStandardContextMenu());
        menu->addSeparator();
        // Read again at each opening, since the rule's history may have changed after the form was
        // set up.
        const QString texto = dm.HistoricoRegra();
        alvo->setToolTip(texto);
        QAction* titulo = menu->addAction(texto.isEmpty() ? QStringLiteral("(sem histórico)") : texto);
        titulo->setEnabled(false);
        for (const QString& macro : dm.MacrosHistorico()) {
            QAction* a = menu->addAction(macro);
            // Cut from the bracket on: "Número Cheque Emitido [NumCheque]" inserts "[NumCheque]",
            // brackets included.
            const QString tag = macro.mid(macro.indexOf(u'['));
            QObject::connect(a, &QAction::triggered, alvo, [alvo, tag] {
                // A read-only edit still shows the macros, but choosing one changes nothing.
                if (alvo && !alvo->isReadOnly()) alvo->insert(tag);
            });
        }
        menu->exec(alvo->mapToGlobal(pos));
    });
}

const TnRegistroGancho g_ganchoComplementoRegra(GanchoComplementoRegra, &ConfigurarComplementoRegra);

} // namespace
