/*
 * Runs an action whenever a window is activated, through an event filter that the window owns as
 * its child; the event still goes on to the window, and a null window gets no filter.
 */
#include "nAtivacaoJanela.h"
#include <QEvent>

namespace {
class TnFiltroAtivacaoJanela : public QObject {
public:
    TnFiltroAtivacaoJanela(QObject* pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == parent() && evento->type() == QEvent::WindowActivate && m_acao) m_acao();
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> m_acao;
};
} // namespace

void nAoAtivarJanela(QWidget* janela, std::function<void()> acao)
{
    if (janela) janela->installEventFilter(new TnFiltroAtivacaoJanela(janela, std::move(acao)));
}
