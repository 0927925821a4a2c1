// The invoice printout drawn on paper and PDF.
#include "TarvoRRImpressaoNotaFiscal_U.h"
#include "report/nrwPaginas.h"
#include "core/nTexto.h"
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Draws from top to bottom with y as the running position in millimetres. Both helpers draw at y
// and then move it down by the height used, so the order of the calls is the order on paper.
void paginaNota(QPainter& p, const TnPaginaNotaFiscal& n, const QFont& normal, const QFont& negrito)
{
    const double largura = 190;
    double y = 0;
    auto linha = [&](const QString& texto, const QFont& f, double altura = 5, Qt::Alignment al = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF(0, y, largura, altura), al | Qt::AlignVCenter, texto);
        y += altura;
    };
    // A column runs from its start to 1 mm before the next one, and the last ends 1 mm before the
    // full width. Starts 0, 110, 135 and 160 give widths of 109, 24, 24 and 29. The first column
    // is left-aligned and the others right-aligned, so amounts line up.
    auto colunas = [&](const QStringList& textos, const QList<double>& xs, const QFont& f) {
        p.setFont(f);
        // Stops at the shorter list, so a text without a column start is not drawn.
        for (int i = 0; i < textos.size() && i < xs.size(); ++i) {
            const double fim = i + 1 < xs.size() ? xs[i + 1] : largura;
            p.drawText(QRectF(xs[i], y, fim - xs[i] - 1, 5), (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                       textos[i]);
        }
        y += 5;
    };
    for (int i = 0; i < n.Escritorio.size(); ++i) linha(n.Escritorio[i], i == 0 ? negrito : normal);
    p.drawLine(QPointF(0, y + 1), QPointF(largura, y + 1));
    y += 3;
    // All three values go into one arg call, so a "%1" inside the series or number is not taken
    // for a placeholder.
    linha(QStringLiteral("Nota Fiscal de Serviço %1 nº %2 - Emissão %3").arg(n.Serie, n.Numero, n.Emissao), negrito, 7);
    if (!n.Nfse.isEmpty()) linha(QStringLiteral("NFS-e nº ") + n.Nfse, normal);
    y += 2;
    linha(QStringLiteral("Tomador"), negrito);
    for (const QString& c : n.Cliente) linha(c, normal);
    y += 3;
    const QList<double> xs{0, 110, 135, 160};
    colunas({QStringLiteral("Serviço"), QStringLiteral("Quantidade"), QStringLiteral("Unitário"), QStringLiteral("Total")}, xs,
            negrito);
    for (const auto& i : n.Itens) colunas({i.Descricao, i.Quantidade, i.Unitario, i.Total}, xs, normal);
    y += 3;
    // The two empty texts fill the middle columns and put the amount in the fourth, under the item
    // totals.
    colunas({QStringLiteral("Valor bruto"), QString(), QString(), n.ValorBruto}, xs, negrito);
    for (const auto& imp : n.Impostos) colunas({imp.first, QString(), QString(), imp.second}, xs, normal);
    colunas({QStringLiteral("Valor líquido"), QString(), QString(), n.ValorLiquido}, xs, negrito);
    if (!n.Vencimento.isEmpty()) colunas({QStringLiteral("Vencimento"), QString(), QString(), n.Vencimento}, xs, normal);
    y += 3;
    colunas({QStringLiteral("Saldo anterior"), QString(), QString(), FormatarValor(n.SaldoAnterior)}, xs, negrito);
    if (!n.ImpostosDevidos.isEmpty()) {
        y += 3;
        linha(QStringLiteral("Impostos a pagar"), negrito);
        // These starts give the period more room than the item columns would: 80 to 129 instead of
        // 110 to 134.
        const QList<double> xi{0, 80, 130, 160};
        for (const QStringList& d : n.ImpostosDevidos) colunas(d, xi, normal);
    }
}

} // namespace

int TTarvoRRImpressaoNotaFiscal::Desenhar(QPagedPaintDevice& dispositivo, const QList<TnPaginaNotaFiscal>& paginas)
{
    // Leaves before the painter is set up, so the device is not touched for an empty list.
    if (paginas.isEmpty()) return 0;
    // Units: millimetres from the top-left of the printable area.
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    const QFont& normal = fontes.Normal;
    const QFont& negrito = fontes.Negrito;
    int n = 0;
    for (const TnPaginaNotaFiscal& pagina : paginas) {
        // A new page is asked for only between invoices, as the device starts on its first. Three
        // invoices make two calls and return 3.
        if (n++ > 0) dispositivo.newPage();
        paginaNota(p, pagina, normal, negrito);
    }
    return n;
}

int TTarvoRRImpressaoNotaFiscal::GerarPdf(const QString& arquivo)
{
    // The pages are gathered before the PDF is begun, so a selection without invoices returns 0
    // and writes nothing.
    const QList<TnPaginaNotaFiscal> paginas = MontarPaginas();
    if (paginas.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, QStringLiteral("Notas Fiscais"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, paginas); });
}

bool TTarvoRRImpressaoNotaFiscal::Imprimir(QWidget* pai)
{
    const QList<TnPaginaNotaFiscal> paginas = MontarPaginas();
    // False is also the answer when there is no invoice, in which case printing is not started.
    if (paginas.isEmpty()) return false;
    return nrwImprimir(pai, [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, paginas); });
}
