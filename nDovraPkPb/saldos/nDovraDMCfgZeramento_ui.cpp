// The complement editors of the zeroing configuration: a context menu whose
// first line shows the history the complement goes with and whose items
// insert the placeholders at the cursor.
#include "nDovraDMCfgZeramento_U.h"
#include "registration/nFormInterface.h"
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <memory>

void ConfigurarComplementosZeramento(TnDovraDMCfgZeramento& dm, TnFormRegistro* form)
{
    if (!form) return;
    for (const auto& [complemento, historico] : TnDovraDMCfgZeramento::Complementos()) {
        QWidget* w = form->ControleDoCampo(complemento);
        if (!w) continue;
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit) edit = w->findChild<QLineEdit*>();
        if (!edit) continue;
        edit->setToolTip(dm.HistoricoDoComplemento(complemento));
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        const QString campo = complemento;
        QPointer<QLineEdit> alvo(edit);
        QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [&dm, campo, alvo](const QPoint& pos) {
            if (!alvo) return;
            std::unique_ptr<QMenu> menu(alvo->createStandardContextMenu());
            menu->addSeparator();
            const QString texto = dm.HistoricoDoComplemento(campo);
            alvo->setToolTip(texto);
            QAction* titulo = menu->addAction(texto.isEmpty() ? QStringLiteral("(sem histórico)") : texto);
            titulo->setEnabled(false);
            for (const QString& marcador : TnDovraDMCfgZeramento::Marcadores()) {
                QAction* a = menu->addAction(marcador);
                const QString tag = marcador.mid(marcador.indexOf(u'['));
                QObject::connect(a, &QAction::triggered, alvo, [alvo, tag] {
                    if (alvo && !alvo->isReadOnly()) alvo->insert(tag);
                });
            }
            menu->exec(alvo->mapToGlobal(pos));
        });
    }
}
