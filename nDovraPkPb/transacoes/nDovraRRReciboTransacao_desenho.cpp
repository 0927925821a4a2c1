// The receipts of receipt and payment transactions drawn on paper and PDF.
#include "nDovraRRReciboTransacao_U.h"
#include "report/nrwPaginas.h"
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Draws one receipt from the top of the current page downwards. `y` is the running position shared
// by both lambdas below, so the order of the calls is the layout.
void reciboTransacao(QPainter& p, const TnReciboTransacao& r, bool recebimento, const TnrwFontesPagina& fontes)
{
    const double largura = 190;
    double y = 0;
    // `y` moves on by `h`, not by the height of the wrapped text, so text expected to take two
    // lines needs a larger `h`, like the 10 of the sentence below.
    auto linha = [&](const QString& texto, const QFont& f, double h = 5, Qt::Alignment al = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF(2, y, largura - 4, h), al | Qt::AlignVCenter | Qt::TextWordWrap, texto);
        y += h;
    };
    // Label and value share one row: the label takes 2 to 62 and the value 62 to 188, which leaves
    // a margin of 2 inside the frame.
    auto par = [&](const QString& rotulo, const QString& valor) {
        p.setFont(fontes.Normal);
        p.drawText(QRectF(2, y, 60, 5), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        p.drawText(QRectF(62, y, largura - 64, 5), Qt::AlignLeft | Qt::AlignVCenter, valor);
        y += 5;
    };
    const QString pessoa = r.Pessoa.isEmpty() ? QStringLiteral("-") : r.Pessoa;
    linha(r.Escritorio, fontes.Negrito);
    linha(recebimento ? QStringLiteral("RECIBO DE RECEBIMENTO") : QStringLiteral("RECIBO DE PAGAMENTO"), fontes.Titulo, 8,
          Qt::AlignCenter);
    par(QStringLiteral("Transação Nº"), r.Numero);
    par(QStringLiteral("Data"), r.Data);
    par(QStringLiteral("Valor"), QStringLiteral("R$ %1").arg(r.Valor));
    par(recebimento ? QStringLiteral("Recebido de") : QStringLiteral("Pago a"), pessoa);
    y += 3;
    // The wording follows who signs: the office states what it received from the person, while in
    // a payment the person states what was received from the office.
    linha(recebimento ? QStringLiteral("Recebemos de %1 a importância de R$ %2 referente à transação Nº %3.")
                            .arg(pessoa, r.Valor, r.Numero)
                      : QStringLiteral("Recebi(emos) de %1 a importância de R$ %2 referente à transação Nº %3.")
                            .arg(r.Escritorio, r.Valor, r.Numero),
          fontes.Normal, 10);
    if (!r.Referente.isEmpty()) {
        linha(QStringLiteral("Referente a:"), fontes.Negrito);
        for (const QString& item : r.Referente) linha(item, fontes.Normal);
    }
    // Leaves room for a signature above the line; the signer's name goes right below it.
    y += 14;
    p.drawLine(QPointF(100, y), QPointF(185, y));
    linha(recebimento ? r.Escritorio : pessoa, fontes.Normal, 5, Qt::AlignRight);
    // The frame comes last because its height is known only now. With one item under "Referente
    // a:", `y` ends at 75 and the frame is 77 high.
    p.drawRect(QRectF(0, 0, largura, y + 2));
}

} // namespace

int TnDovraRRReciboTransacao::Desenhar(QPagedPaintDevice& dispositivo, const QList<TnReciboTransacao>& recibos) const
{
    // Returns before the painter is started, so an empty list draws nothing on the device.
    if (recibos.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    for (int i = 0; i < recibos.size(); ++i) {
        // A new page is asked for only between receipts, as the device starts with its first page
        // ready; this makes the number of receipts the page count returned.
        if (i > 0) dispositivo.newPage();
        reciboTransacao(p, recibos[i], m_finalidade == 1, fontes);
    }
    return int(recibos.size());
}

int TnDovraRRReciboTransacao::GerarPdf(const QString& arquivo)
{
    const QList<TnReciboTransacao> recibos = MontarRecibos();
    // Leaves before nrwGerarPdf is called, so no file is started for an empty result.
    if (recibos.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, m_finalidade == 1 ? QStringLiteral("Recibos de recebimento") : QStringLiteral("Recibos de pagamento"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, recibos); });
}

bool TnDovraRRReciboTransacao::Imprimir(QWidget* pai)
{
    // The receipts are read before printing is started, so the user sees no print dialog when
    // there is nothing to print.
    const QList<TnReciboTransacao> recibos = MontarRecibos();
    if (recibos.isEmpty()) return false;
    return nrwImprimir(pai, [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, recibos); });
}
