/*
 * Turns a text of digits into a row of bar and space modules through zint, then paints them as
 * filled rectangles. Drawing encodes first, so refused text raises before the painter is touched.
 */
#include "report/nrwCodigoBarras.h"
#include "core/nExceptions.h"
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <zint.h>
#include <memory>

namespace {
// Frees the symbol on every way out, including the exceptions below.
struct LiberarSimbolo {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
}

QVector<bool> nrwModulosI25(const QString& digitos)
{
    // The count must be even because the symbology codes digits in pairs, one in the bars and one
    // in the spaces between them.
    if (digitos.isEmpty() || digitos.size() % 2 != 0 || digitos.size() > 90)
        throw EnException(QStringLiteral("Código de barras inválido: \"%1\".").arg(digitos));
    for (QChar c : digitos)
        if (c < u'0' || c > u'9')
            throw EnException(QStringLiteral("Código de barras inválido: \"%1\".").arg(digitos));
    std::unique_ptr<zint_symbol, LiberarSimbolo> s(ZBarcode_Create());
    if (!s) throw EnException(QStringLiteral("Não foi possível criar o código de barras."));
    s->symbology = BARCODE_C25INTER;
    s->option_2 = 0; // no check digit of its own
    const QByteArray dados = digitos.toLatin1();
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()));
    // Lower codes are warnings, and the symbol is still usable.
    if (rc >= ZINT_ERROR)
        throw EnException(QStringLiteral("Código de barras \"%1\" recusado: %2").arg(digitos, QString::fromLatin1(s->errtxt)));
    QVector<bool> modulos(s->width);
    // Eight modules share a byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int x = 0; x < s->width; ++x)
        modulos[x] = (s->encoded_data[0][x >> 3] >> (x & 7)) & 1;
    return modulos;
}

double nrwDesenharI25(QPainter& painter, const QPointF& origem, double modulo, double altura, const QString& digitos)
{
    const QVector<bool> m = nrwModulosI25(digitos);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    int x = 0;
    while (x < m.size()) {
        if (!m[x]) { ++x; continue; }
        // Adjacent bar modules become one rectangle, so no hairline gaps show inside a wide bar.
        int fim = x;
        while (fim < m.size() && m[fim]) ++fim;
        painter.drawRect(QRectF(origem.x() + (nrwZonaSilenciosaI25 + x) * modulo, origem.y(), (fim - x) * modulo, altura));
        x = fim;
    }
    painter.restore();
    // For 44 digits: 405 modules plus 20 quiet, at 0.254 wide, give 107.95.
    return (m.size() + 2 * nrwZonaSilenciosaI25) * modulo;
}
