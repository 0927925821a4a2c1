#pragma once
// Visual test support: modal windows and keys, for the programs of tests
// that need widgets (tarvo_testing_ui). Declared for every test through
// nTestes.h; a non-visual test program that used them would not link.
#include <functional>
#include <memory>

class QFont;
class QKeySequence;
class QRect;
class QWidget;

// Runs `f` on the modal window once the next modal loop starts (fails the
// test when none is open).
void QuandoModal(std::function<void(QWidget*)> f);

// Presses a key on the window as a user would: its short cuts first (the
// window shown and made active, the key going to its focused widget).
void PressionarTecla(QWidget* janela, const QKeySequence& tecla);

// The frame a plain window manager draws around a window, placed where the
// window's position says: a title bar of 25 pixels and borders of 2 (the
// offscreen platform's own frame is a border of 2 pixels, with no title
// bar). A window drawn without a frame (menus, lists, tips) keeps its own;
// a maximised one is the window manager's to fit (its own geometry).
QRect QuadroComBarraDeTitulo(const QWidget* janela);

// The tests whose every window must lie whole on the screen at the usual
// font and at 1.3 times it (a desktop set to 130 %) run twice: ctest sets
// GTEST_REPEAT=2 for their programs. While it lives, this scales the
// application's font by the scale of the repetition under way (1 on the
// first, 1.3 on the second, and so on by turns), and puts the usual font
// back when it goes.
class TnFonteDaRepeticao {
public:
    TnFonteDaRepeticao();
    ~TnFonteDaRepeticao();
    TnFonteDaRepeticao(const TnFonteDaRepeticao&) = delete;
    TnFonteDaRepeticao& operator=(const TnFonteDaRepeticao&) = delete;
    static double Escala();

private:
    std::unique_ptr<QFont> m_usual;
};
