#pragma once
// Hooks of a process form's grid (TnFrmPowerParam::CriarGrade) that a
// module's form part installs after the grid exists.
#include "core/nGlobal.h"
#include <QColor>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class TnClientDataSet;

// Colours of one cell: `papel` is Qt::BackgroundRole or Qt::ForegroundRole;
// an invalid colour keeps the grid's own. Returns false when `grade` is no
// process grid.
using TnCorCelula = std::function<QColor(int linha, int coluna, int papel)>;
// The hook is also asked with this role for the font of the current cell
// while the grid has the focus; an invalid colour keeps the highlight
// colours.
inline constexpr int kPapelFonteCelulaAtual = Qt::UserRole + 0x4701;
NFW_UI_EXPORT bool DefinirCoresCelula(QAbstractItemView* grade, TnCorCelula cor);

// Enter or Tab (no Shift, Ctrl or Alt) on the grid's last column runs
// `avancar` instead of moving the cursor; an open cell editor is committed
// first. Returns false when `grade` is no process grid.
NFW_UI_EXPORT bool DefinirAvancoUltimaColuna(QAbstractItemView* grade, std::function<void()> avancar);

// A key typed on the grid while no cell editor is open: `tecla` is the
// character typed (Backspace as u'\b'), `linha` the current row and `campo`
// the field of the current column. Returns true when it handled the key (the
// grid then neither moves nor opens an editor). Returns false when `grade`
// is no process grid.
using TnTeclaGrade = std::function<bool(QChar tecla, int linha, const QString& campo)>;
NFW_UI_EXPORT bool DefinirTeclaGrade(QAbstractItemView* grade, TnTeclaGrade tecla);

// Rows whose cells are drawn in bold. Returns false when `grade` is no
// process grid.
NFW_UI_EXPORT bool DefinirNegritoLinha(QAbstractItemView* grade, std::function<bool(int linha)> negrito);

// A row detail panel: a read-only grid over `detalhe` (object name
// "nDBGridEhDet") placed under the process grid. Whenever the current row
// changes or the rows are reloaded, `abrir(linha)` prepares `detalhe` for
// that row (filters it) and returns the fields the panel shows; its other
// columns are hidden. Returns the panel's grid, null when `grade` is no
// process grid.
NFW_UI_EXPORT QAbstractItemView* DefinirPainelDetalhe(QAbstractItemView* grade, TnClientDataSet* detalhe,
                                                  std::function<QStringList(int linha)> abrir);
