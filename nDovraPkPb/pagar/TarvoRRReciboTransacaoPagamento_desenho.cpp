// The receipts of payments of payables drawn on paper and PDF.
#include "TarvoRRReciboTransacaoPagamento_U.h"
#include "report/nrwPaginas.h"
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Draws one receipt from the top of the page downwards. The helpers linha and par share y and move
// it past what they draw, so the order of the calls is the layout. With a history the last line
// ends at 82 and the frame is 84 high; without one, 79.
void reciboPagamento(QPainter& p, const TnReciboPagamento& r, const QFont& normal, const QFont& negrito, const QFont& titulo)
{
    const double largura = 190;
    double y = 0;
    auto linha = [&](const QString& texto, const QFont& f, double h = 5, Qt::Alignment al = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF(2, y, largura - 4, h), al | Qt::AlignVCenter, texto);
        y += h;
    };
    // The label starts at 2 and the value ends at 188 (120 + 190 - 122), the same right edge linha
    // uses.
    auto par = [&](const QString& rotulo, const QString& valor) {
        p.setFont(normal);
        p.drawText(QRectF(2, y, 120, 5), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        p.drawText(QRectF(120, y, largura - 122, 5), Qt::AlignRight | Qt::AlignVCenter, valor);
        y += 5;
    };
    linha(r.Escritorio, negrito);
    linha(QStringLiteral("RECIBO DE PAGAMENTO"), titulo, 8, Qt::AlignCenter);
    // The three texts go in one arg call, which replaces them in a single pass: a "%2" inside the
    // office's name stays as it is.
    linha(QStringLiteral("Recebi(emos) de %1 a importância de R$ %2 referente ao documento %3.")
              .arg(r.Escritorio, r.Total, r.Documento),
          normal, 10);
    par(QStringLiteral("Favorecido"), r.Favorecido);
    par(QStringLiteral("Valor"), r.Valor);
    par(QStringLiteral("Multa"), r.Multa);
    par(QStringLiteral("Juros"), r.Juro);
    par(QStringLiteral("Desconto"), r.Desconto);
    par(QStringLiteral("Total pago"), r.Total);
    if (!r.Historico.isEmpty()) linha(r.Historico, normal);
    y += 6;
    linha(QStringLiteral("Data: %1").arg(r.Data), normal);
    y += 8;
    p.drawLine(QPointF(100, y), QPointF(185, y));
    linha(r.Favorecido, normal, 5, Qt::AlignRight);
    // The frame comes last because its height depends on the final y, which varies with the
    // optional history.
    p.drawRect(QRectF(0, 0, largura, y + 2));
}

} // namespace

// Returns the number of receipts, which is also the number of pages, as each takes one. An empty
// list returns before the painter and the page are set up.
int TTarvoRRReciboTransacaoPagamento::Desenhar(QPagedPaintDevice& dispositivo, const QList<TnReciboPagamento>& recibos) const
{
    if (recibos.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    const QFont& normal = fontes.Normal;
    const QFont& negrito = fontes.Negrito;
    const QFont& titulo = fontes.Titulo;
    for (int i = 0; i < recibos.size(); ++i) {
        // The painter already stands on the first page, so a new one is asked for only from the
        // second receipt on; otherwise the document would open with a blank page.
        if (i > 0) dispositivo.newPage();
        reciboPagamento(p, recibos[i], normal, negrito, titulo);
    }
    return int(recibos.size());
}

int TTarvoRRReciboTransacaoPagamento::GerarPdf(const QString& arquivo)
{
    // The receipts are read before the output is started, so that an empty selection ends here
    // with 0.
    const QList<TnReciboPagamento> recibos = MontarRecibos();
    if (recibos.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, QStringLiteral("Recibos de pagamento"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, recibos); });
}

bool TTarvoRRReciboTransacaoPagamento::Imprimir(QWidget* pai)
{
    const QList<TnReciboPagamento> recibos = MontarRecibos();
    // False here means that no payment was selected; printing is then not started.
    if (recibos.isEmpty()) return false;
    return nrwImprimir(pai, [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, recibos); });
}
