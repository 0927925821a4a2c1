#pragma once
// Output of a report whose process gives one page per record: the process is
// run, and when its dataset holds records they are drawn (one call of
// `desenhar`, which returns the pages it drew) to a PDF file or to the
// printer the user chooses (the ui layer's print dialog, GanchoImprimirPaginas;
// headless nothing is printed). A process that gives no record draws nothing.
#include "report/nrwReport.h"
#include <QFont>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

// The fonts of a page drawn in millimetres: Helvetica 9 pt, its bold, and
// 13 pt bold for titles, sized for the painter's scale.
struct TnrwFontesPagina {
    QFont Normal, Negrito, Titulo;
};
// Sets A4 with 10 mm margins on `dispositivo`, begins `p` on it scaled to
// millimetres from the top-left of the printable area, with a 0.2 mm black
// pen, and gives the page's fonts.
NRW_EXPORT TnrwFontesPagina nrwIniciarPaginaA4(QPagedPaintDevice& dispositivo, QPainter& p);

using TnrwDesenharPaginas = std::function<int(QPagedPaintDevice&)>;

// Pages drawn by `desenhar` into a new PDF file `arquivo` (300 dpi, titled).
NRW_EXPORT int nrwGerarPdf(const QString& arquivo, const QString& titulo, const TnrwDesenharPaginas& desenhar);
// Pages drawn on the printer the user chooses; false when cancelled, none
// drawn or headless.
NRW_EXPORT bool nrwImprimir(QWidget* pai, const TnrwDesenharPaginas& desenhar);

// Pages written to `arquivo` (0: no record, no file).
NRW_EXPORT int nrwGerarPdfDoProcesso(TnrwReport& relatorio, const QString& nomeDataSet, const QString& arquivo,
                                     const QString& titulo, const TnrwDesenharPaginas& desenhar);
// False when there was no record, the dialog was cancelled or no page drawn.
NRW_EXPORT bool nrwImprimirDoProcesso(TnrwReport& relatorio, const QString& nomeDataSet, QWidget* pai,
                                      const TnrwDesenharPaginas& desenhar);
