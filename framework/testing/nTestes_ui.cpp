#include "nTestes_ui.h"
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

void QuandoModal(std::function<void(QWidget*)> f)
{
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
    if (!alvo || alvo->window() != janela->window()) {
        janela->setFocus();
        alvo = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
    }
    ASSERT_FALSE(tecla.isEmpty());
    const QKeyCombination c = tecla[0];
    const int k = int(c.key());
    const Qt::KeyboardModifiers mods = c.keyboardModifiers();
    if (qt_sendShortcutOverrideEvent(alvo, 0, k, mods, QString(), false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(alvo, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(alvo, &release);
}
