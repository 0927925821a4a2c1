/*
 * Drives widgets from tests: it queues a callback for the next modal window, sends a key through
 * Qt's short cut check and then to the focused widget, works out the outer rectangle of a window
 * with a minimum frame, and scales the application font. The font scale is shared state: a gtest
 * listener sets it as an iteration starts, and TnFonteDaRepeticao reads it when constructed.
 */
#include "nTestes_ui.h"
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <QMargins>
#include <QRect>
#include <QWindow>
#include <gtest/gtest.h>

void QuandoModal(std::function<void(QWidget*)> f)
{
    // The zero timer fires from an event loop, so this has to be called before the call that opens
    // and blocks in the modal window.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr) << "nenhuma janela modal aberta";
        f(w);
    });
}

// Qt's own entry for a key that may be a short cut (what its test library
// calls before delivering a key press).
Q_DECL_IMPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                const QString& text, bool autorep, ushort count);

void PressionarTecla(QWidget* janela, const QKeySequence& tecla)
{
    ASSERT_NE(janela, nullptr);
    if (!janela->isVisible()) janela->show();
    QApplication::setActiveWindow(janela->window());
    janela->window()->activateWindow();
    QWidget* alvo = QApplication::focusWidget();
    // With no focus, or focus in another window, the key would go astray; the window itself is the
    // last resort, so alvo is not null below.
    if (!alvo || alvo->window() != janela->window()) {
        janela->setFocus();
        alvo = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
    }
    ASSERT_FALSE(tecla.isEmpty());
    // Just the first combination of a sequence is sent.
    const QKeyCombination c = tecla[0];
    const int k = int(c.key());
    const Qt::KeyboardModifiers mods = c.keyboardModifiers();
    // True means a short cut took the key, so no press or release may follow.
    if (qt_sendShortcutOverrideEvent(alvo, 0, k, mods, QString(), false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(alvo, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(alvo, &release);
}

QRect QuadroComBarraDeTitulo(const QWidget* janela)
{
    if (janela->isMaximized() || janela->isFullScreen()) return janela->geometry();
    QMargins m = janela->windowHandle() ? janela->windowHandle()->frameMargins() : QMargins();
    const Qt::WindowType tipo = janela->windowType();
    // A 400 x 300 window with margins of 2 on each side gives 404 x 327: the top margin is raised
    // to 25, the others stay.
    if (tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::SplashScreen
        && !janela->windowFlags().testFlag(Qt::FramelessWindowHint))
        m = QMargins(std::max(m.left(), 2), std::max(m.top(), 25), std::max(m.right(), 2), std::max(m.bottom(), 2));
    return QRect(janela->frameGeometry().topLeft(),
                 QSize(janela->width() + m.left() + m.right(), janela->height() + m.top() + m.bottom()));
}

namespace {
double g_escalaFonte = 1.0;
class TnEscalaFontePorRepeticao : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest&, int repeticao) override
    {
        // Iterations count from 0, so 0 gives 1.0, 1 gives 1.3 and 2 gives 1.0 again.
        g_escalaFonte = repeticao % 2 == 0 ? 1.0 : 1.3;
    }
};
} // namespace

double TnFonteDaRepeticao::Escala()
{
    // The static runs once, so one listener is added, which gtest then owns. Added during an
    // iteration, it has missed that start, and the initial 1.0 stands.
    static const bool registrada = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TnEscalaFontePorRepeticao);
        return true;
    }();
    (void)registrada;
    return g_escalaFonte;
}

TnFonteDaRepeticao::TnFonteDaRepeticao() : m_usual(std::make_unique<QFont>(QApplication::font()))
{
    const double escala = Escala();
    if (escala == 1.0) return;
    QFont fonte = *m_usual;
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (fonte.pointSizeF() > 0) fonte.setPointSizeF(fonte.pointSizeF() * escala);
    else fonte.setPixelSize(qRound(fonte.pixelSize() * escala));
    QApplication::setFont(fonte);
}

TnFonteDaRepeticao::~TnFonteDaRepeticao() { QApplication::setFont(*m_usual); }
