/*
 * Runs a report's process and, when the named dataset is open and holds records, passes the
 * caller's drawing callback on to a PDF writer or to the print hook. The two DoProcesso functions
 * test for records first and then use the plain PDF and print functions. A callback can begin with
 * nrwIniciarPaginaA4 to draw in millimetres.
 */
#include "report/nrwPaginas.h"
#include "data/nClientDataSet.h"
#include "registration/nImpressora.h"
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {
bool temRegistros(TnrwReport& relatorio, const QString& nomeDataSet)
{
    // The run comes before the lookup because DataSetProcesso reads the process kept from the
    // latest run; an unknown dataset name gives null and counts as no records.
    relatorio.ExecutarProcesso();
    TnClientDataSet* ds = relatorio.DataSetProcesso(nomeDataSet);
    return ds && ds->Active() && !ds->IsEmpty();
}
} // namespace

TnrwFontesPagina nrwIniciarPaginaA4(QPagedPaintDevice& dispositivo, QPainter& p)
{
    dispositivo.setPageSize(QPageSize(QPageSize::A4));
    dispositivo.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    p.begin(&dispositivo);
    const double ppm = dispositivo.logicalDpiX() / 25.4;
    p.scale(ppm, dispositivo.logicalDpiY() / 25.4);
    p.setPen(QPen(Qt::black, 0.2));
    TnrwFontesPagina f;
    f.Normal = QFont(QStringLiteral("Helvetica"));
    // The painter's scale enlarges text too, so the size is divided by it: at 300 dpi ppm is about
    // 11.81, and 9 / 11.81 = 0.76 pt comes out as 9 pt on paper.
    f.Normal.setPointSizeF(9 / ppm);
    f.Negrito = f.Normal;
    f.Negrito.setBold(true);
    f.Titulo = f.Negrito;
    f.Titulo.setPointSizeF(13 / ppm);
    return f;
}

int nrwGerarPdf(const QString& arquivo, const QString& titulo, const TnrwDesenharPaginas& desenhar)
{
    QPdfWriter pdf(arquivo);
    pdf.setResolution(300);
    pdf.setTitle(titulo);
    return desenhar(pdf);
}

bool nrwImprimir(QWidget* pai, const TnrwDesenharPaginas& desenhar)
{
    const auto imprimir = nGancho(GanchoImprimirPaginas);
    return imprimir && imprimir(pai, QString(), desenhar);
}

int nrwGerarPdfDoProcesso(TnrwReport& relatorio, const QString& nomeDataSet, const QString& arquivo, const QString& titulo,
                          const TnrwDesenharPaginas& desenhar)
{
    if (!temRegistros(relatorio, nomeDataSet)) return 0;
    return nrwGerarPdf(arquivo, titulo, desenhar);
}

bool nrwImprimirDoProcesso(TnrwReport& relatorio, const QString& nomeDataSet, QWidget* pai, const TnrwDesenharPaginas& desenhar)
{
    if (!temRegistros(relatorio, nomeDataSet)) return false;
    return nrwImprimir(pai, desenhar);
}
