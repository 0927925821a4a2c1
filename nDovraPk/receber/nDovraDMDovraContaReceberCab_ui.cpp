// The receivable header's form: its detail grids read again whenever the
// window is activated.
#include "nDovraDMDovraContaReceberCab_U.h"
#include "registration/nFormInterface.h"
#include <QEvent>
#include <QWidget>

namespace {
// Runs the stored action each time its parent window is activated. The window owns the filter, so
// the filter is destroyed with it.
class TnFiltroAtivacaoReceber : public QObject {
public:
    TnFiltroAtivacaoReceber(QObject* pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == parent() && evento->type() == QEvent::WindowActivate && m_acao) m_acao();
        // Passing the event on leaves the window's own handling of the activation intact.
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> m_acao;
};
} // namespace

void AoAtivarFormReceber(TnFormRegistro* form, std::function<void()> atualizar)
{
    QWidget* janela = form ? form->Widget() : nullptr;
    if (!janela) return;
    // Every call installs a further filter, so call this once per form.
    janela->installEventFilter(new TnFiltroAtivacaoReceber(janela, std::move(atualizar)));
}
