/*
 * Draws each record of the process's dataset as one A4 page of labelled boxes, closed by a
 * barcode. GerarPdf and Imprimir pass Desenhar as a callback to shared helpers, so both outputs
 * have the same layout. Desenhar itself runs no process: it needs the dataset open and filled, and
 * leaves its cursor past the last record. All coordinates are millimetres, with y growing down the
 * page row by row.
 */
#include "report/nrwBoletoGrafico.h"
#include "report/nrwPaginas.h"
#include "report/nrwCodigoBarras.h"
#include "data/nClientDataSet.h"
#include "core/nTexto.h"
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
// A column the dataset lacks gives an empty text, so the page is still drawn with that box blank.
QString texto(TnClientDataSet& ds, const char* campo)
{
    TnField* f = ds.FindField(QString::fromLatin1(campo));
    return f ? f->AsString().trimmed() : QString();
}
QString data(TnClientDataSet& ds, const char* campo)
{
    TnField* f = ds.FindField(QString::fromLatin1(campo));
    // Null is tested first so that a missing date prints blank rather than as some default date.
    return f && !f->Value().isNull() ? FormatarData(f->AsDate()) : QString();
}
}

TnrwBoletoGrafico::TnrwBoletoGrafico(const QString& processoClasse) { ProcessoClasse = processoClasse; }

int TnrwBoletoGrafico::Desenhar(QPagedPaintDevice& dispositivo)
{
    TnClientDataSet* ds = DataSetProcesso(NomeDataSet());
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    // Size and margins are set before the painter opens, so that the first page already has them.
    // A4 is 210 mm wide, and two margins of 10 leave the 190 used below.
    dispositivo.setPageSize(QPageSize(QPageSize::A4));
    dispositivo.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter p(&dispositivo);
    // Units: millimetres from the top-left of the printable area.
    const double ppm = dispositivo.logicalDpiX() / 25.4;
    // At 254 dpi this is 10 device units per millimetre; each axis uses its own resolution.
    p.scale(ppm, dispositivo.logicalDpiY() / 25.4);
    const double largura = 190;
    QFont rotulo(QStringLiteral("Helvetica"));
    rotulo.setPointSizeF(6);
    QFont valor(QStringLiteral("Helvetica"));
    valor.setPointSizeF(9);
    QFont linha(QStringLiteral("Helvetica"));
    linha.setPointSizeF(11);
    linha.setBold(true);
    // The painter's scale applies to fonts too: sizes are divided by it.
    auto fonte = [&](QFont f) { f.setPointSizeF(f.pointSizeF() / ppm); return f; };
    // At 254 dpi a 9 pt font is set as 0.9 pt, and the painter's scale of 10 brings it back to 9.
    const QFont fRotulo = fonte(rotulo), fValor = fonte(valor), fLinha = fonte(linha);
    p.setPen(QPen(Qt::black, 0.2));
    // Every box is 9 mm high: the label takes 0.5 to 3.5 mm and the value 3.5 to 8.5. Rows advance
    // by the same 9 mm, so neighbouring rows share a border line; change both together.
    auto caixa = [&](double x, double y, double w, const QString& r, const QString& v) {
        p.drawRect(QRectF(x, y, w, 9));
        p.setFont(fRotulo);
        p.drawText(QRectF(x + 1, y + 0.5, w - 2, 3), Qt::AlignLeft | Qt::AlignTop, r);
        p.setFont(fValor);
        p.drawText(QRectF(x + 1, y + 3.5, w - 2, 5), Qt::AlignLeft | Qt::AlignVCenter, v);
    };
    int paginas = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // The device starts on its first page, so a break is needed only between records; an
        // earlier one would leave a blank sheet.
        if (paginas > 0) dispositivo.newPage();
        ++paginas;
        double y = 0;
        p.setFont(fLinha);
        p.drawText(QRectF(0, y, largura, 8), Qt::AlignRight | Qt::AlignVCenter, texto(*ds, "LinhaDigitavel"));
        y += 10;
        caixa(0, y, 140, QStringLiteral("Local de pagamento"), QStringLiteral("Pagável em qualquer banco até o vencimento"));
        caixa(140, y, 50, QStringLiteral("Vencimento"), data(*ds, "DataVencimento"));
        y += 9;
        const QString enderEscrit = texto(*ds, "EnderEscritorio");
        caixa(0, y, 140, QStringLiteral("Beneficiário"),
              texto(*ds, "NomeEscritorio") + QStringLiteral(" - ") + texto(*ds, "InscrFederalCedente"));
        caixa(140, y, 50, QStringLiteral("Carteira"), texto(*ds, "Carteira"));
        y += 9;
        caixa(0, y, 190, QStringLiteral("Endereço do beneficiário"), enderEscrit);
        y += 9;
        // The widths of a row must add up to 190 to keep the right edge straight: 35 + 45 + 35 +
        // 25 + 50.
        caixa(0, y, 35, QStringLiteral("Data do documento"), data(*ds, "DataDocumento"));
        caixa(35, y, 45, QStringLiteral("Número do documento"), texto(*ds, "NumeroDcto"));
        caixa(80, y, 35, QStringLiteral("Nota fiscal"), texto(*ds, "SerieNS") + QStringLiteral(" ") + texto(*ds, "NumeroNS"));
        caixa(115, y, 25, QStringLiteral("NFS-e"), texto(*ds, "NfseNumero"));
        caixa(140, y, 50, QStringLiteral("Nosso número"), texto(*ds, "NossoNumero"));
        y += 9;
        // Read as a field, not through texto, because FormatarValor needs the decimal value.
        TnField* fv = ds->FindField(QStringLiteral("ValorDocumento"));
        caixa(0, y, 80, QStringLiteral("Código de cobrança"), texto(*ds, "DigitaoCobranca") + QStringLiteral(" ") + texto(*ds, "ConvenioBescTRX"));
        caixa(80, y, 60, QStringLiteral("Cliente"), texto(*ds, "CodigoClienteTxt"));
        caixa(140, y, 50, QStringLiteral("Valor do documento"), fv ? FormatarValor(fv->AsDecimal()) : QString());
        y += 9;
        QStringList ender{texto(*ds, "LogradSacado"), texto(*ds, "EnderSacado"), texto(*ds, "NumEnderSacado"),
                          texto(*ds, "ComplEnderSacado")};
        // Dropping empty parts keeps double spaces out of the joined line: "Rua", "A", "10" and ""
        // give "Rua A 10".
        ender.removeAll(QString());
        const QString cidade = texto(*ds, "BairroEnderSacado") + QStringLiteral(" - ") + texto(*ds, "CepEnderSacado") +
                               QStringLiteral(" - ") + texto(*ds, "MunicSacado") + QStringLiteral("/") + texto(*ds, "EstadoSacado");
        // The 18 mm hold the label and three lines of 4.5 mm, the last ending at 12.5 + 4.5 = 17.
        p.drawRect(QRectF(0, y, 190, 18));
        p.setFont(fRotulo);
        p.drawText(QRectF(1, y + 0.5, 188, 3), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Pagador"));
        p.setFont(fValor);
        p.drawText(QRectF(1, y + 3.5, 188, 4.5), Qt::AlignLeft | Qt::AlignVCenter,
                   texto(*ds, "Sacado") + QStringLiteral(" - ") + texto(*ds, "InscrFederalSacado"));
        p.drawText(QRectF(1, y + 8, 188, 4.5), Qt::AlignLeft | Qt::AlignVCenter, ender.join(QLatin1Char(' ')));
        p.drawText(QRectF(1, y + 12.5, 188, 4.5), Qt::AlignLeft | Qt::AlignVCenter, cidade);
        y += 22;
        const QString barras = texto(*ds, "CodigoBarra");
        // Any length but 44 leaves the barcode out while the page still counts; 44 characters that
        // are not all digits raise EnException. With y at 77 here, the bars end 90 mm down the
        // printable area.
        if (barras.size() == 44) nrwDesenharI25(p, QPointF(0, y), 0.254, 13.0, barras);
    }
    return paginas;
}

int TnrwBoletoGrafico::GerarPdf(const QString& arquivo)
{
    return nrwGerarPdfDoProcesso(*this, NomeDataSet(), arquivo, QStringLiteral("Boletos"),
                                 [this](QPagedPaintDevice& d) { return Desenhar(d); });
}

bool TnrwBoletoGrafico::Imprimir(QWidget* pai)
{
    return nrwImprimirDoProcesso(*this, NomeDataSet(), pai, [this](QPagedPaintDevice& d) { return Desenhar(d); });
}
