#pragma once
// Runs an action each time a window is activated (brought to the front):
// forms whose grids show rows other windows may have changed read them
// again then.
#include "core/nGlobal.h"
#include <QWidget>
#include <functional>

NFW_UI_EXPORT void nAoAtivarJanela(QWidget* janela, std::function<void()> acao);
