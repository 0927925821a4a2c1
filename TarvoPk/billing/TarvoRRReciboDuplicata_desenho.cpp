// The receipts of received duplicates drawn on paper and PDF.
#include "TarvoRRReciboDuplicata_U.h"
#include "report/nrwPaginas.h"
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// One receipt from the top `y0` (millimetres), `altura` high.
void recibo(QPainter& p, const TnReciboDuplicata& r, TTarvoRRReciboDuplicata::TnLeiaute leiaute, double y0, double altura,
            const QFont& normal, const QFont& negrito, const QFont& titulo)
{
    const double largura = 190;
    double y = y0;
    auto linha = [&](const QString& texto, const QFont& f, double h = 5, Qt::Alignment al = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF(2, y, largura - 4, h), al | Qt::AlignVCenter, texto);
        y += h;
    };
    auto par = [&](const QString& rotulo, const QString& valor) {
        p.setFont(normal);
        p.drawText(QRectF(2, y, 120, 5), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        p.drawText(QRectF(120, y, largura - 122, 5), Qt::AlignRight | Qt::AlignVCenter, valor);
        y += 5;
    };
    if (leiaute == TTarvoRRReciboDuplicata::Logotipo) {
        // The office's heading as a block of its own.
        p.fillRect(QRectF(0, y, largura, 14), QColor(230, 230, 230));
        linha(r.Escritorio, titulo, 14, Qt::AlignCenter);
        y += 2;
    } else {
        linha(r.Escritorio, negrito);
    }
    if (leiaute == TTarvoRRReciboDuplicata::Grafico) p.drawRect(QRectF(0, y0, largura, altura));
    linha(QStringLiteral("RECIBO"), titulo, 8, Qt::AlignCenter);
    linha(QStringLiteral("Recebemos de %1 a importância de R$ %2 referente ao documento %3.")
              .arg(r.Cliente, r.Total, r.Documento),
          normal, 10);
    par(QStringLiteral("Valor do documento"), r.ValorDocumento);
    par(QStringLiteral("Valor recebido"), r.ValorRecebido);
    par(QStringLiteral("Multa"), r.Multa);
    par(QStringLiteral("Juros"), r.Juro);
    par(QStringLiteral("Desconto"), r.Desconto);
    par(QStringLiteral("Tarifa"), r.Tarifa);
    if (!r.Observacao.isEmpty()) linha(r.Observacao, normal);
    y += 6;
    linha(QStringLiteral("Data: %1").arg(r.Data), normal);
    y += 8;
    p.drawLine(QPointF(100, y), QPointF(185, y));
    linha(r.Escritorio, normal, 5, Qt::AlignRight);
    if (leiaute == TTarvoRRReciboDuplicata::Continuo) {
        // The perforation between receipts of the continuous form.
        QPen tracejado(Qt::black, 0.2, Qt::DashLine);
        const QPen antes = p.pen();
        p.setPen(tracejado);
        p.drawLine(QPointF(0, y0 + altura), QPointF(largura, y0 + altura));
        p.setPen(antes);
    }
}

} // namespace

int TTarvoRRReciboDuplicata::Desenhar(QPagedPaintDevice& dispositivo, const QList<TnReciboDuplicata>& recibos) const
{
    if (recibos.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    const QFont& normal = fontes.Normal;
    const QFont& negrito = fontes.Negrito;
    const QFont& titulo = fontes.Titulo;
    const int porPagina = RecibosPorPagina();
    const double altura = porPagina == 1 ? 120 : 92;
    int paginas = 0;
    for (int i = 0; i < recibos.size(); ++i) {
        const int naPagina = i % porPagina;
        if (naPagina == 0) {
            if (paginas > 0) dispositivo.newPage();
            ++paginas;
        }
        recibo(p, recibos[i], Leiaute(), naPagina * altura, altura - 4, normal, negrito, titulo);
    }
    return paginas;
}

int TTarvoRRReciboDuplicata::GerarPdf(const QString& arquivo)
{
    const QList<TnReciboDuplicata> recibos = MontarRecibos();
    if (recibos.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, QStringLiteral("Recibos"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, recibos); });
}

bool TTarvoRRReciboDuplicata::Imprimir(QWidget* pai)
{
    const QList<TnReciboDuplicata> recibos = MontarRecibos();
    if (recibos.isEmpty()) return false;
    return nrwImprimir(pai, [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, recibos); });
}
