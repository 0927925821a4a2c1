#pragma once
// Printing pages: the program asks the user for a printer (Qt's print
// dialog) and draws the pages on it. The ui layer registers the hook when it
// loads; headless there is none and nothing is printed.
#include "core/nGanchos.h"
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

// Draws the pages on the device; returns how many it drew.
using TnDesenharPaginas = std::function<int(QPagedPaintDevice&)>;
// Asks for a printer over `pai` (the job named `documento`, when not empty)
// and draws the pages on it; false when cancelled or none drawn.
inline const TnGancho<bool(QWidget* pai, const QString& documento, const TnDesenharPaginas& desenhar)>
    GanchoImprimirPaginas{"TnImpressora", "Imprimir"};
