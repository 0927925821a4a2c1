// The conference of the accounting postings drawn on A4 pages.
#include "nDovraRRConferenciaLctoContabil_U.h"
#include "report/nrwPaginas.h"
#include <QPagedPaintDevice>
#include <QPainter>

int TnDovraRRConferenciaLctoContabil::Desenhar(QPagedPaintDevice& dispositivo, const QList<QStringList>& linhas) const
{
    if (linhas.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    const double larguras[] = {45, 75, 35, 35};
    const QStringList titulos{QStringLiteral("Origem"), QStringLiteral("Documento"), QStringLiteral("Débito R$"),
                              QStringLiteral("Crédito R$")};
    const double alturaLinha = 5, fimPagina = 270;
    int paginas = 1;
    double y = 0;
    const auto cabecalho = [&] {
        p.setFont(fontes.Titulo);
        p.drawText(QRectF(0, 0, 190, 8), Qt::AlignCenter, QStringLiteral("Conferência dos Lançamentos Contábeis"));
        y = 12;
        double x = 0;
        p.setFont(fontes.Negrito);
        for (int c = 0; c < titulos.size(); ++c) {
            p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), (c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                       titulos[c]);
            x += larguras[c];
        }
        y += alturaLinha;
        p.drawLine(QPointF(0, y), QPointF(190, y));
        p.setFont(fontes.Normal);
    };
    cabecalho();
    for (const QStringList& l : linhas) {
        if (y + alturaLinha > fimPagina) {
            dispositivo.newPage();
            ++paginas;
            cabecalho();
        }
        double x = 0;
        for (int c = 0; c < l.size() && c < 4; ++c) {
            p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), (c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                       l[c]);
            x += larguras[c];
        }
        y += alturaLinha;
    }
    return paginas;
}

int TnDovraRRConferenciaLctoContabil::GerarPdf(const QString& arquivo)
{
    const QList<QStringList> linhas = MontarLinhas();
    if (linhas.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, QStringLiteral("Conferência dos Lançamentos Contábeis"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, linhas); });
}
