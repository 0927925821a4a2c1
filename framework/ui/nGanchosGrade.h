#pragma once
// Hooks of a process form's grid (TnFrmPowerParam::CriarGrade) that a
// module's form part installs after the grid exists.
#include "core/nGlobal.h"
#include <QColor>
#include <functional>

class QAbstractItemView;

// Colours of one cell: `papel` is Qt::BackgroundRole or Qt::ForegroundRole;
// an invalid colour keeps the grid's own. Returns false when `grade` is no
// process grid.
using TnCorCelula = std::function<QColor(int linha, int coluna, int papel)>;
// The hook is also asked with this role for the font of the current cell
// while the grid has the focus; an invalid colour keeps the highlight
// colours.
inline constexpr int kPapelFonteCelulaAtual = Qt::UserRole + 0x4701;
NFW_EXPORT bool DefinirCoresCelula(QAbstractItemView* grade, TnCorCelula cor);

// Enter or Tab (no Shift, Ctrl or Alt) on the grid's last column runs
// `avancar` instead of moving the cursor; an open cell editor is committed
// first. Returns false when `grade` is no process grid.
NFW_EXPORT bool DefinirAvancoUltimaColuna(QAbstractItemView* grade, std::function<void()> avancar);
