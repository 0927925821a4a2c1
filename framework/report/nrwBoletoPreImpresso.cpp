/*
 * Prints only the field texts of each record, without boxes or labels, at places held in Posicoes.
 * The constructor fills that map with defaults and lays the program's settings over them; callers
 * may change it before printing. For each record Desenhar moves the dataset's cursor and
 * ItensDoRegistro reads the record under it, so both must use the same dataset.
 */
#include "report/nrwBoletoPreImpresso.h"
#include "report/nrwPaginas.h"
#include "data/nClientDataSet.h"
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSettings>

namespace {
const QString kGrupo = QStringLiteral("BoletoPreImpresso");

QString textoCampo(TnClientDataSet& ds, const QString& campo)
{
    TnField* f = ds.FindField(campo);
    // DisplayText gives the text as the field formats it for display. Missing and null fields both
    // come back empty, which ItensDoRegistro drops.
    return f && !f->IsNull() ? f->DisplayText().trimmed() : QString();
}
} // namespace

TnrwBoletoPreImpresso::TnrwBoletoPreImpresso(const QString& processoClasse) : Posicoes(PosicoesPadrao())
{
    ProcessoClasse = processoClasse;
    // A default QSettings takes its location from the application's organisation and name, so
    // these must be set before a report is created.
    QSettings config;
    LerPosicoes(config);
}

QMap<QString, QPointF> TnrwBoletoPreImpresso::PosicoesPadrao()
{
    // A common layout of the banks' forms (A4, the receipt on top).
    return {{QStringLiteral("DataVencimento"), {150, 20}},  {QStringLiteral("DataDocumento"), {10, 42}},
            {QStringLiteral("NumeroDcto"), {45, 42}},       {QStringLiteral("SerieNS"), {90, 42}},
            {QStringLiteral("NumeroNS"), {105, 42}},        {QStringLiteral("ValorDocumento"), {150, 50}},
            {QStringLiteral("Sacado"), {10, 90}},           {QStringLiteral("InscrFederalSacado"), {120, 90}},
            {QStringLiteral("LogradSacado"), {10, 95}},     {QStringLiteral("EnderSacado"), {22, 95}},
            {QStringLiteral("NumEnderSacado"), {100, 95}},  {QStringLiteral("ComplEnderSacado"), {115, 95}},
            {QStringLiteral("BairroEnderSacado"), {10, 100}}, {QStringLiteral("CepEnderSacado"), {70, 100}},
            {QStringLiteral("NomeMunicSacado"), {95, 100}}, {QStringLiteral("EstadoSacado"), {165, 100}}};
}

// Changes only the fields that have a key in the group and never clears the map first, so calling
// it again adds to the current places.
void TnrwBoletoPreImpresso::LerPosicoes(QSettings& config)
{
    config.beginGroup(kGrupo);
    for (const QString& campo : config.childKeys()) {
        const QString valor = config.value(campo).toString().trimmed();
        // An empty value is a deliberate "do not print", unlike a malformed one, which leaves the
        // earlier place as it was.
        if (valor.isEmpty()) {
            Posicoes.remove(campo);
            continue;
        }
        const QStringList xy = valor.split(u';');
        bool okX = false, okY = false;
        const double x = xy.value(0).trimmed().toDouble(&okX), y = xy.value(1).trimmed().toDouble(&okY);
        if (xy.size() == 2 && okX && okY) Posicoes.insert(campo, QPointF(x, y));
    }
    // The settings object belongs to the caller, so its group prefix must be restored.
    config.endGroup();
}

void TnrwBoletoPreImpresso::GravarPosicoes(QSettings& config) const
{
    config.beginGroup(kGrupo);
    // Numbers are written with a decimal point in any locale, which is the form LerPosicoes reads.
    for (auto it = Posicoes.cbegin(); it != Posicoes.cend(); ++it)
        config.setValue(it.key(), QStringLiteral("%1;%2").arg(it.value().x()).arg(it.value().y()));
    config.endGroup();
}

QList<TnrwBoletoPreImpresso::TnItem> TnrwBoletoPreImpresso::ItensDoRegistro() const
{
    QList<TnItem> itens;
    TnClientDataSet* ds = DataSetProcesso(NomeDataSet());
    if (!ds || !ds->Active() || ds->IsEmpty()) return itens;
    // The map is sorted by key, so the items come in order of field name, not of place on the
    // page.
    for (auto it = Posicoes.cbegin(); it != Posicoes.cend(); ++it) {
        const QString t = textoCampo(*ds, it.key());
        if (!t.isEmpty()) itens.append({it.key(), it.value(), t});
    }
    return itens;
}

int TnrwBoletoPreImpresso::Desenhar(QPagedPaintDevice& dispositivo)
{
    TnClientDataSet* ds = DataSetProcesso(NomeDataSet());
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    dispositivo.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the origin is the corner of the sheet, from which the places are measured;
    // any margin would shift every text off its box.
    dispositivo.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p(&dispositivo);
    // Units: millimetres from the top-left corner of the sheet.
    const double ppm = dispositivo.logicalDpiX() / 25.4;
    p.scale(ppm, dispositivo.logicalDpiY() / 25.4);
    QFont fonte(QStringLiteral("Helvetica"));
    // Divided by the scale, which would otherwise enlarge the font as well.
    fonte.setPointSizeF(9 / ppm);
    p.setFont(fonte);
    int paginas = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        if (paginas > 0) dispositivo.newPage();
        // Counted per record, so a record with no text to print still takes its own sheet.
        ++paginas;
        for (const TnItem& i : ItensDoRegistro())
            p.drawText(QRectF(i.Posicao.x(), i.Posicao.y(), 200, 5), Qt::AlignLeft | Qt::AlignTop, i.Texto);
    }
    return paginas;
}

int TnrwBoletoPreImpresso::GerarPdf(const QString& arquivo)
{
    return nrwGerarPdfDoProcesso(*this, NomeDataSet(), arquivo, QStringLiteral("Boletos"),
                                 [this](QPagedPaintDevice& d) { return Desenhar(d); });
}

bool TnrwBoletoPreImpresso::Imprimir(QWidget* pai)
{
    return nrwImprimirDoProcesso(*this, NomeDataSet(), pai, [this](QPagedPaintDevice& d) { return Desenhar(d); });
}
