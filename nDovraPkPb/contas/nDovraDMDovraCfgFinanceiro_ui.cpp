// The complement editors of the financial configuration: a context menu
// whose first line shows the bound history and whose items insert the tags
// at the cursor.
#include "nDovraDMDovraCfgFinanceiro_U.h"
#include "registration/nFormInterface.h"
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

// The control of a field may be the line edit itself or a container holding one; complements with
// neither on this form are skipped.
void ConfigurarControlesHistorico(TnDovraDMDovraCfgFinanceiro& dm, TnFormRegistro* form)
{
    if (!form) return;
    for (const TnControleHistorico& c : dm.ControlesHistorico()) {
        QWidget* w = form->ControleDoCampo(c.CampoComplemento);
        if (!w) continue;
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit) edit = w->findChild<QLineEdit*>();
        if (!edit) continue;
        if (!c.Historio.isEmpty()) edit->setToolTip(c.Historio);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        const QString campo = c.CampoComplemento;
        const QStringList tags = c.Tags;
        QPointer<QLineEdit> alvo(edit);
        // The lambda keeps dm by reference, so the data module must outlive the edit. Field name
        // and tags are copied because the list they come from is rebuilt on each configuration.
        QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [&dm, campo, tags, alvo](const QPoint& pos) {
            if (!alvo) return;
            std::unique_ptr<QMenu> menu(alvo->createStandardContextMenu());
            menu->addSeparator();
            // Read on each opening, so the title and the hint follow the history code now in the
            // record.
            const QString historico = dm.HistoricoDoControle(campo);
            alvo->setToolTip(historico);
            QAction* titulo = menu->addAction(historico.isEmpty() ? QStringLiteral("(sem histórico)") : historico);
            titulo->setEnabled(false);
            for (const QString& tag : tags) {
                QAction* a = menu->addAction(tag);
                QObject::connect(a, &QAction::triggered, alvo, [alvo, tag] {
                    // Inserts only the bracketed part; a read-only edit is left unchanged.
                    if (alvo && !alvo->isReadOnly()) alvo->insert(TnDovraDMDovraCfgFinanceiro::TextoTag(tag));
                });
            }
            menu->exec(alvo->mapToGlobal(pos));
        });
    }
}

// Building this object at program start ties the function to the hook that DepoisConfigurar runs.
const TnRegistroGancho g_ganchoControlesHistorico(GanchoControlesHistorico, &ConfigurarControlesHistorico);

} // namespace
