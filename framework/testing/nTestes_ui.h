#pragma once
// Visual test support: modal windows and keys, for the programs of tests
// that need widgets (tarvo_testing_ui). Declared for every test through
// nTestes.h; a non-visual test program that used them would not link.
#include <functional>

class QKeySequence;
class QWidget;

// Runs `f` on the modal window once the next modal loop starts (fails the
// test when none is open).
void QuandoModal(std::function<void(QWidget*)> f);

// Presses a key on the window as a user would: its short cuts first (the
// window shown and made active, the key going to its focused widget).
void PressionarTecla(QWidget* janela, const QKeySequence& tecla);
