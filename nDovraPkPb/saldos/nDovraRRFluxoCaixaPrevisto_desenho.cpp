// The forecast cash flow drawn on A4 pages.
#include "nDovraRRFluxoCaixaPrevisto_U.h"
#include "report/nrwPaginas.h"
#include <QPagedPaintDevice>
#include <QPainter>

// Draws the rows as a table on A4 pages and writes it out as a PDF. GerarPdf makes the rows and
// passes Desenhar as the callback that paints them; Desenhar moves y down row by row, repeats the
// heading on each new page and returns the number of pages. Without rows it returns 0 before a
// painter is opened.
int TnDovraRRFluxoCaixaPrevisto::Desenhar(QPagedPaintDevice& dispositivo, const QList<QStringList>& linhas) const
{
    if (linhas.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    // The widths add up to 64 + 6 x 21 = 190, the width of the heading and of its rule.
    const double larguras[] = {64, 21, 21, 21, 21, 21, 21};
    const QStringList titulos{QStringLiteral("Descrição / Vencimento"), QStringLiteral("Receber R$"),
                              QStringLiteral("Recebido R$"),             QStringLiteral("Pagar R$"),
                              QStringLiteral("Pago R$"),                 QStringLiteral("Saldo s/ Limite R$"),
                              QStringLiteral("Saldo c/ Limite R$")};
    const double alturaLinha = 5, fimPagina = 270;
    int paginas = 1;
    double y = 0;
    // Leaves y at 16 + 5 = 21, where the first row goes.
    const auto cabecalho = [&] {
        p.setFont(fontes.Titulo);
        p.drawText(QRectF(0, 0, 190, 8), Qt::AlignCenter, QStringLiteral("Fluxo de Caixa Previsto"));
        p.setFont(fontes.Normal);
        p.drawText(QRectF(0, 8, 190, 5), Qt::AlignCenter, m_periodo);
        y = 16;
        double x = 0;
        p.setFont(fontes.Negrito);
        for (int c = 0; c < titulos.size(); ++c) {
            p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                       titulos[c]);
            x += larguras[c];
        }
        y += alturaLinha;
        p.drawLine(QPointF(0, y), QPointF(190, y));
    };
    cabecalho();
    for (const QStringList& l : linhas) {
        // Rows start at 21 and take 5 each, so the 49th ends at 266 and fits; the 50th would end
        // at 271 and opens a new page.
        if (y + alturaLinha > fimPagina) {
            dispositivo.newPage();
            ++paginas;
            cabecalho();
        }
        double x = 0;
        // Account and previous-balance rows in bold, as on the screen.
        p.setFont(l.value(0).contains(QLatin1Char('/')) && l.value(0).size() == 10 ? fontes.Normal : fontes.Negrito);
        // The limit of 7 keeps a longer row from reading past larguras.
        for (int c = 0; c < l.size() && c < 7; ++c) {
            p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                       l[c]);
            x += larguras[c];
        }
        y += alturaLinha;
    }
    return paginas;
}

int TnDovraRRFluxoCaixaPrevisto::GerarPdf(const QString& arquivo)
{
    // Has to come first, since it also sets the m_periodo that the heading prints.
    const QList<QStringList> linhas = MontarLinhas();
    if (linhas.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, QStringLiteral("Fluxo de Caixa Previsto"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, linhas); });
}
