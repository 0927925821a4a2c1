// The promissory notes of a receivable drawn on paper and PDF.
#include "nDovraRRBoletosReceber_U.h"
#include "report/nrwPaginas.h"
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Draws one note from the top of the current page and frames it last, when its height is known.
// Without guarantors y runs 9, 15, 17, 29, 31, 49, then 61 for the signature line and 67 after the
// name, so the frame is 69 high; two guarantors add 20.
void notaPromissoria(QPainter& p, const TnNotaPromissoriaImpressa& n, const TnrwFontesPagina& fontes)
{
    const double largura = 190;
    double y = 0;
    // Draws a text in a box of height h at y and moves y below it; the order of the calls is
    // therefore the layout from top to bottom.
    auto linha = [&](const QString& texto, const QFont& f, double h = 6, Qt::Alignment al = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF(2, y, largura - 4, h), al | Qt::AlignVCenter | Qt::TextWordWrap, texto);
        y += h;
    };
    linha(QStringLiteral("NOTA PROMISSÓRIA Nº %1").arg(n.Numero), fontes.Titulo, 9, Qt::AlignCenter);
    linha(QStringLiteral("Vencimento: %1        Valor: R$ %2").arg(n.Vencimento, n.Valor), fontes.Negrito);
    y += 2;
    // The texts go into one arg call, which replaces the markers in a single pass, so a "%1"
    // inside a name stays as it is. The height of 12 leaves room for the sentence to wrap.
    linha(QStringLiteral("No dia %1 pagarei por esta única via de NOTA PROMISSÓRIA a %2 (%3), ou à sua ordem, a quantia de "
                         "R$ %4 em moeda corrente deste país.")
              .arg(n.Vencimento, n.Beneficiario, n.InscricaoBeneficiario, n.Valor),
          fontes.Normal, 12);
    y += 2;
    linha(QStringLiteral("Emitente: %1").arg(n.Emitente), fontes.Normal);
    linha(QStringLiteral("CPF/CNPJ: %1").arg(n.InscricaoEmitente), fontes.Normal);
    linha(QStringLiteral("Data de emissão: %1").arg(n.Emissao), fontes.Normal);
    if (!n.Fiadores.isEmpty()) {
        y += 2;
        linha(QStringLiteral("Avalistas:"), fontes.Negrito);
        for (const QString& f : n.Fiadores) linha(f, fontes.Normal);
    }
    y += 12;
    p.drawLine(QPointF(100, y), QPointF(185, y));
    linha(n.Emitente, fontes.Normal, 6, Qt::AlignRight);
    p.drawRect(QRectF(0, 0, largura, y + 2));
}

} // namespace

// Prints one note a page, so the number of notes is also the number of pages returned.
int TSulmaRRNotaPromissoria::Desenhar(QPagedPaintDevice& dispositivo, const QList<TnNotaPromissoriaImpressa>& notas) const
{
    if (notas.isEmpty()) return 0;
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    for (int i = 0; i < notas.size(); ++i) {
        // The first page is already there when drawing starts, so a new one is asked for only
        // between notes.
        if (i > 0) dispositivo.newPage();
        notaPromissoria(p, notas[i], fontes);
    }
    return int(notas.size());
}

// The notes are read before any output is started, so an empty result returns 0 without calling
// nrwGerarPdf.
int TSulmaRRNotaPromissoria::GerarPdf(const QString& arquivo)
{
    const QList<TnNotaPromissoriaImpressa> notas = MontarNotas();
    if (notas.isEmpty()) return 0;
    return nrwGerarPdf(arquivo, QStringLiteral("Notas promissórias"),
                       [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, notas); });
}

// False also means that there was no note to print, in which case nrwImprimir is not called.
bool TSulmaRRNotaPromissoria::Imprimir(QWidget* pai)
{
    const QList<TnNotaPromissoriaImpressa> notas = MontarNotas();
    if (notas.isEmpty()) return false;
    return nrwImprimir(pai, [&](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo, notas); });
}
