/*
 * Renders a list of DARF documents as an A4 PDF, one page per document. GerarPdfDarf sets up the
 * writer and painter, and Pagina lays out each form from the entries of Caixas(), handing every
 * captioned box to Caixa. The boxes are placed in millimetres and scaled by Mm, so the writer's
 * resolution and kEscala have to agree.
 */
#include "TarvoDocumentoDarf.h"
#include "core/nExceptions.h"
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Page coordinates in tenths of a millimetre.
constexpr int kEscala = 10;
QRectF Mm(double x, double y, double l, double a) { return QRectF(x * kEscala, y * kEscala, l * kEscala, a * kEscala); }

// Starts from the painter's current font, so the family set by Pagina is kept while size and
// weight change. The value area starts 4 mm below the top and ends 1 mm above the bottom: in an 11
// mm box it has 6 mm, clear of the caption. The painter is left with the bold 10 pt font.
void Caixa(QPainter& p, const QRectF& r, const QString& titulo, const QString& valor, bool direita)
{
    p.drawRect(r);
    QFont f = p.font();
    f.setPointSizeF(6);
    f.setBold(false);
    p.setFont(f);
    p.drawText(r.adjusted(1.5 * kEscala, 1 * kEscala, -1.5 * kEscala, 0), Qt::AlignLeft | Qt::AlignTop, titulo);
    f.setPointSizeF(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r.adjusted(2 * kEscala, 4 * kEscala, -2 * kEscala, -1 * kEscala),
               (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap, valor);
}

void Pagina(QPainter& p, const TnDocumentoDarf& d)
{
    // Index 0 is read unconditionally, so the list needs at least the entry of box 01.
    const auto caixas = d.Caixas();
    // The columns take 105 + 85 = 190 mm from x = 10, which leaves 10 mm free on each side of the
    // 210 mm page.
    const double x0 = 10, y0 = 15, esq = 105, dir = 85, alt = 11;
    // Left column: title, box 01, observation.
    p.drawRect(Mm(x0, y0, esq, alt * 3));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(Mm(x0 + 2, y0 + 1, esq - 4, alt * 3 - 2), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("MINISTÉRIO DA FAZENDA\nSECRETARIA DA RECEITA FEDERAL DO BRASIL\n"
                              "Documento de Arrecadação de Receitas Federais\nDARF"));
    Caixa(p, Mm(x0, y0 + alt * 3, esq, alt * 2), caixas[0].first, caixas[0].second, false);
    // The left column takes 3 + 2 + 5 = 10 rows, the same 110 mm as the right one, so both end at
    // y = 125 mm.
    Caixa(p, Mm(x0, y0 + alt * 5, esq, alt * 5), QStringLiteral("OBSERVAÇÕES"),
          d.Observacao + QStringLiteral("\nDocumento sem código de barras."), false);
    // Right column: boxes 02 to 10.
    for (int i = 1; i < caixas.size(); ++i)
        Caixa(p, Mm(x0 + esq, y0 + alt * (i - 1), dir, alt), caixas[i].first, caixas[i].second, i >= 6);
    Caixa(p, Mm(x0 + esq, y0 + alt * 9, dir, alt), QStringLiteral("11 AUTENTICAÇÃO BANCÁRIA"), QString(), false);
}

} // namespace

void GerarPdfDarf(const QList<TnDocumentoDarf>& documentos, const QString& arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setTitle(QStringLiteral("DARF"));
    pdf.setCreator(QStringLiteral("Tarvo"));
    // With zero margins the coordinates count from the corner of the sheet itself.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    // 254 dots per inch / 25.4 mm = 10 units per millimetre, the value of kEscala; change both
    // together.
    pdf.setResolution(254); // one unit = 0.1 mm
    QPainter p;
    if (!p.begin(&pdf))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo));
    for (int i = 0; i < documentos.size(); ++i) {
        // The writer already starts on a first page, so a new one is asked for only from the
        // second document on.
        if (i > 0) pdf.newPage();
        Pagina(p, documentos[i]);
    }
    // Finishes the document before its file is looked for below.
    p.end();
    if (!QFile::exists(arquivo))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo));
}
