// The client and supplier statements drawn on A4 pages.
#include "nDovraRRExtrato.h"
#include "report/nrwPaginas.h"
#include <QPagedPaintDevice>
#include <QPainter>

// Draws the rows from top to bottom, starting a page and repeating the heading when the next row
// would not fit, and returns the pages used. Office and period come from the last MontarLinhas.
int TnDovraRRExtrato::Desenhar(QPagedPaintDevice& dispositivo, const QList<TLinha>& linhas) const
{
    if (linhas.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    // The widths add up to 190, the width of the heading and of the rule below it; a change to one
    // column must be made up in another.
    const double larguras[] = {20, 68, 28, 24, 26, 24};
    const QStringList titulos{QStringLiteral("Data"),   QStringLiteral("Histórico"), QStringLiteral("Documento"),
                              QStringLiteral("Débito"), QStringLiteral("Crédito"),   QStringLiteral("Saldo")};
    // Rows start at 25, below the heading, and must end by 270, so a page holds 49 of them and a
    // fiftieth opens page two.
    const double alturaLinha = 5, fimPagina = 270;
    // The columns from 3 on are the amounts (debit, credit, balance) and align right.
    const auto alinhamento = [](int c) { return (c >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter; };
    int paginas = 1;
    double y = 0;
    // Also resets y to the first row's position, so it must run after each new page and before its
    // rows.
    const auto cabecalho = [&] {
        p.setFont(fontes.Titulo);
        p.drawText(QRectF(0, 0, 190, 8), Qt::AlignCenter, m_titulo);
        p.setFont(fontes.Normal);
        p.drawText(QRectF(0, 8, 190, 5), Qt::AlignCenter, m_empresa);
        p.drawText(QRectF(0, 13, 190, 5), Qt::AlignCenter, m_periodo);
        y = 20;
        double x = 0;
        p.setFont(fontes.Negrito);
        for (int c = 0; c < titulos.size(); ++c) {
            p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), alinhamento(c), titulos[c]);
            x += larguras[c];
        }
        y += alturaLinha;
        p.drawLine(QPointF(0, y), QPointF(190, y));
    };
    cabecalho();
    for (const TLinha& l : linhas) {
        if (y + alturaLinha > fimPagina) {
            dispositivo.newPage();
            ++paginas;
            cabecalho();
        }
        double x = 0;
        if (l.Cabecalho) {
            // The person across date, history, document and debit; the
            // opening-balance label and the balance beside it.
            p.setFont(fontes.Negrito);
            // 20 + 68 + 28 + 24 = 140, which leaves 50 for the credit and balance columns drawn
            // beside it.
            const double largura = larguras[0] + larguras[1] + larguras[2] + larguras[3];
            p.drawText(QRectF(1, y, largura - 2, alturaLinha), Qt::AlignLeft | Qt::AlignVCenter, l.Colunas.value(1));
            x = largura;
            for (int c = 4; c < 6; ++c) {
                p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), alinhamento(c), l.Colunas.value(c));
                x += larguras[c];
            }
        } else {
            p.setFont(fontes.Normal);
            for (int c = 0; c < 6; ++c) {
                p.drawText(QRectF(x + 1, y, larguras[c] - 2, alturaLinha), alinhamento(c), l.Colunas.value(c));
                x += larguras[c];
            }
        }
        y += alturaLinha;
    }
    return paginas;
}

// The rows are made first because that call also sets the office and period that Desenhar prints.
int TnDovraRRExtrato::GerarPdf(const QString& arquivo)
{
    const QList<TLinha> linhas = MontarLinhas();
    if (linhas.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, m_titulo, [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, linhas); });
}
