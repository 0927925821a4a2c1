#pragma once
// Interleaved 2 of 5 barcodes of boletos, encoded by zint: no check digit
// added, wide bars and spaces three narrow modules wide.
#include "report/nrwGlobal.h"
#include <QString>
#include <QVector>

class QPainter;
class QPointF;

// The module row zint encodes for `digitos` (true: bar), start and stop
// patterns included, quiet zones excluded. Raises EnException for a text
// that is not an even count of digits or that zint refuses.
NRW_EXPORT QVector<bool> nrwModulosI25(const QString& digitos);

// Quiet zone each side of a boleto barcode, in narrow modules.
constexpr int nrwZonaSilenciosaI25 = 10;

// Draws the barcode of `digitos` with its top-left corner (the start of the
// left quiet zone) at `origem`: modules `modulo` wide, bars `altura` high, in
// the painter's units. Returns the width drawn, quiet zones included.
NRW_EXPORT double nrwDesenharI25(QPainter& painter, const QPointF& origem, double modulo, double altura,
                                 const QString& digitos);
