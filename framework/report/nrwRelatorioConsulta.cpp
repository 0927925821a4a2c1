/*
 * Prints the rows of an open dataset as a table on A4 pages, and carries out the print command of
 * a registration. nrwImprimirRegistro either shows the report's own form or opens a consult view,
 * describes its selection in lines and gives both to a TnrwRelatorioConsulta, whose GerarPdf and
 * Imprimir both rely on Desenhar. Desenhar keeps a fixed order: it turns the rows into texts,
 * measures them, chooses orientation and font size, and only then starts the painter. The rows are
 * not read again once drawing begins.
 */
#include "report/nrwRelatorioConsulta.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "core/Decimal.h"
#include "core/nCampoEscritorio.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"
#include "registration/nImpressora.h"
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Decides alignment and wrapping alike: a numeric column is right-aligned and keeps its full
// width, while another column is left-aligned and may be held to the text limit and wrap.
bool numerico(const TnField& f)
{
    switch (f.DataType()) {
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint:
    case TnFieldType::Decimal:
    case TnFieldType::Float:
        // a value list shows captions, not numbers
        return f.Definicao.NomesValores.isEmpty();
    default:
        return false;
    }
}

// Page measures, in millimetres.
constexpr double kMargem = 10.0;
constexpr double kAlturaLinha = 4.6;
constexpr double kEspacoColuna = 2.0;

} // namespace

TnrwRelatorioConsulta::TnrwRelatorioConsulta(TnClientDataSet* ds) : m_ds(ds) {}

QList<TnField*> TnrwRelatorioConsulta::Colunas() const
{
    QList<TnField*> r;
    if (!m_ds) return r;
    for (const auto& f : m_ds->Fields())
        if (f->Visible && f->DataType() != TnFieldType::Blob) r << f.get();
    return r;
}

bool TnrwRelatorioConsulta::ColunaMonetaria(const TnField& f)
{
    if (f.DataType() != TnFieldType::Decimal || f.CasasDecimais() != 2) return false;
    QString formato = f.DisplayFormat;
    // The field's own format wins and the dictionary mask is only a fallback. A column shown as
    // "#,##0.00" is summed, while a rate shown as "##0.00" lacks the thousands group and gets no
    // total, though it too has two decimals.
    if (formato.isEmpty() && !f.Definicao.Dicionario.isEmpty())
        if (const TnEntradaDicionario* e = Dicionario(f.Definicao.Dicionario)) formato = e->Mascara;
    return formato.contains(QLatin1String(",##0.00"));
}

QString TnrwRelatorioConsulta::TituloColuna(const TnField& f)
{
    if (!f.DisplayLabel.isEmpty()) return f.DisplayLabel;
    if (!f.Definicao.Dicionario.isEmpty())
        if (const TnEntradaDicionario* e = Dicionario(f.Definicao.Dicionario); e && !e->Caption.isEmpty())
            return e->Caption;
    return f.FieldName();
}

int TnrwRelatorioConsulta::Desenhar(QPagedPaintDevice& dispositivo)
{
    const QList<TnField*> colunas = Colunas();
    if (!m_ds || colunas.isEmpty()) return 0;

    // The texts first: widths are measured before the page is chosen.
    QStringList titulos;
    for (TnField* f : colunas) titulos << TituloColuna(*f);
    QList<QStringList> linhas;
    QList<Decimal> totais(colunas.size());
    bool temTotal = false;
    // A field gives the value of the current record, so texts and sums are collected together in
    // this one pass; the cursor goes back to the first row afterwards.
    for (m_ds->First(); !m_ds->Eof(); m_ds->Next()) {
        QStringList l;
        for (int c = 0; c < colunas.size(); ++c) {
            TnField* f = colunas[c];
            l << TextoExibicao(*f, f->Value());
            if (ColunaMonetaria(*f)) {
                totais[c] = totais[c] + f->AsDecimal();
                // Set only inside the row loop, so an empty dataset prints no total line even when
                // it has money columns.
                temTotal = true;
            }
        }
        linhas << l;
    }
    m_ds->First();
    QStringList linhaTotal;
    for (int c = 0; c < colunas.size(); ++c)
        linhaTotal << (ColunaMonetaria(*colunas[c]) ? TextoExibicao(*colunas[c], QVariant::fromValue(totais[c])) : QString());
    // "Total" in the first column that holds no total.
    for (int c = 0; c < linhaTotal.size(); ++c)
        if (linhaTotal[c].isEmpty()) {
            // With the columns code, name and money value, the label lands under the code and the
            // name's cell stays empty.
            linhaTotal[c] = QStringLiteral("Total");
            break;
        }

    // Everything is measured and drawn in device units with the fonts at
    // their real sizes, so a text measured to fit is the text drawn; the
    // page's measures are in millimetres (`mm` turns them into units).
    const double ppm = dispositivo.logicalDpiX() / 25.4;
    const double ppmY = dispositivo.logicalDpiY() / 25.4;
    auto fonteDe = [](double pontos, bool negrito) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        return f;
    };
    const QFont fTitulo = fonteDe(13, true);
    auto larguraMm = [&](const QFont& f, const QString& t) {
        return QFontMetricsF(f, &dispositivo).horizontalAdvance(t) / ppm;
    };
    // the widest word of a text: a text wraps at its blanks, never inside one
    auto palavraMaisLarga = [&](const QFont& f, const QString& t) {
        double w = 0;
        for (const QString& palavra : t.split(u' ', Qt::SkipEmptyParts)) w = std::max(w, larguraMm(f, palavra));
        return w;
    };

    // Natural widths at a font size: a column is as wide as its widest value
    // or total, and its title's widest word; a text column wider than
    // kLarguraTexto wraps its values (never narrower than their widest word).
    constexpr double kLarguraTexto = 70.0;
    constexpr double kFolga = 0.4; // rounding of the glyphs' positions
    double pontos = 7.5;
    QFont fTexto, fNegrito;
    QList<double> larguras;
    double total = 0;
    // Measures at the present value of pontos and refills fonts, widths and total, so it must run
    // again after each change of size. Values 95 mm wide whose widest word takes 30 mm give
    // max(min(95, 70), 30) = 70, or 72.4 mm with slack and gap; a single word of 80 mm gives 82.4
    // mm.
    auto medir = [&] {
        fTexto = fonteDe(pontos, false);
        fNegrito = fonteDe(pontos, true);
        larguras.clear();
        total = 0;
        for (int c = 0; c < colunas.size(); ++c) {
            double w = palavraMaisLarga(fNegrito, titulos[c]);
            double valores = 0, palavras = 0;
            for (const QStringList& l : linhas) {
                valores = std::max(valores, larguraMm(fTexto, l[c]));
                if (!numerico(*colunas[c])) palavras = std::max(palavras, palavraMaisLarga(fTexto, l[c]));
            }
            // Totals are drawn in bold and can be longer than any single value, so they count
            // towards the width.
            if (temTotal) valores = std::max(valores, larguraMm(fNegrito, linhaTotal[c]));
            if (!numerico(*colunas[c])) valores = std::max(std::min(valores, kLarguraTexto), palavras);
            w = std::max(w, valores) + kFolga + kEspacoColuna;
            larguras << w;
            total += w;
        }
    };
    medir();
    // Portrait leaves 210 - 20 = 190 mm and landscape 277 mm: a table of 200 mm turns the page,
    // one of 190 mm stays upright.
    const bool paisagem = total > 210.0 - 2 * kMargem;
    // Set before the painter begins, so that the first page already has this layout. The painter's
    // origin is then the corner inside the margins, which is why no coordinate below adds kMargem.
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(kMargem, kMargem, kMargem, kMargem), QPageLayout::Millimeter));
    const double largura = (paisagem ? 297.0 : 210.0) - 2 * kMargem;
    const double altura = (paisagem ? 210.0 : 297.0) - 2 * kMargem;
    // Too wide for the page: the font shrinks until every column fits whole.
    for (int i = 0; i < 40 && total > largura; ++i) {
        // The gaps between columns do not shrink with the font, so one step by the plain ratio may
        // not be enough. Each pass takes off at least 2 % and at most half: 300 mm on 277 gives
        // 7.5 * 0.923 = 6.9 pt, while 280 mm is held to 0.98 and gives 7.35 pt. The loop stops
        // after 40 passes at the latest.
        pontos *= std::max(0.5, std::min(0.98, largura / total));
        medir();
    }
    // Row height follows the font: at 6 pt the factor is 0.8 and a row takes 3.68 mm in place of
    // 4.6.
    const double escala = pontos / 7.5;
    const double alturaLinha = kAlturaLinha * escala;

    QPainter p;
    if (!p.begin(&dispositivo)) throw EnException(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    auto mm = [&](double x, double y, double w, double h) { return QRectF(x * ppm, y * ppmY, w * ppm, h * ppmY); };
    p.setPen(QPen(Qt::black, 0.2 * ppm));
    auto traco = [&](double y) { p.drawLine(QPointF(0, y * ppmY), QPointF(largura * ppm, y * ppmY)); };

    auto alinhamento = [&](int c) { return numerico(*colunas[c]) ? Qt::AlignRight : Qt::AlignLeft; };
    // The height of a line of cells: one text line, or as many as its
    // widest wrapped text takes.
    auto alturaCelulas = [&](const QStringList& textos, const QFont& f, double minima) {
        const QFontMetricsF m(f, &dispositivo);
        double h = minima;
        for (int c = 0; c < colunas.size(); ++c) {
            if (textos[c].isEmpty()) continue;
            // Width and wrapping must match those in linha; otherwise the text would break
            // differently there and could overrun the height found here. The 1e6 only keeps the
            // height from limiting the layout.
            const QRectF r = m.boundingRect(QRectF(0, 0, (larguras[c] - kEspacoColuna) * ppm, 1e6),
                                            alinhamento(c) | Qt::AlignTop | Qt::TextWordWrap, textos[c]);
            // The slack of a one-line row is kept however many lines the text takes: three lines
            // of 3 mm in a 4.6 mm row need 9 + (4.6 - 3) = 10.6 mm.
            h = std::max(h, r.height() / ppmY + (alturaLinha - m.lineSpacing() / ppmY));
        }
        return h;
    };
    auto linha = [&](double y, double h, const QStringList& textos, const QFont& f) {
        p.setFont(f);
        double x = 0;
        for (int c = 0; c < colunas.size(); ++c) {
            const double w = larguras[c];
            p.drawText(mm(x, y, w - kEspacoColuna, h), alinhamento(c) | Qt::AlignVCenter | Qt::TextWordWrap, textos[c]);
            x += w;
        }
    };
    const double alturaTitulos = alturaCelulas(titulos, fNegrito, 2 * alturaLinha);
    int pagina = 0;
    double y = 0;
    // Starts a page and leaves y at the first free position, so a caller must draw from y as it
    // stands afterwards. newPage is skipped for the first page, which p.begin has already opened.
    // With two selection lines the column titles start at 9 + 2 * 4.6 + 2 = 20.2 mm on page 1, and
    // at 9 mm on later pages.
    auto cabecalho = [&] {
        if (pagina > 0) dispositivo.newPage();
        ++pagina;
        y = 0;
        p.setFont(fTitulo);
        p.drawText(mm(0, y, largura, 8), Qt::AlignLeft | Qt::AlignVCenter, Titulo);
        // The page number and the selection keep 7.5 pt even when the table's font has shrunk,
        // hence kAlturaLinha and not alturaLinha for their lines.
        p.setFont(fonteDe(7.5, false));
        p.drawText(mm(0, y, largura, 8), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1").arg(pagina));
        y += 9;
        if (pagina == 1) {
            for (const QString& s : Selecao) {
                p.drawText(mm(0, y, largura, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter, s);
                y += kAlturaLinha;
            }
            y += 2;
        }
        // the column titles, each wrapped within its column
        p.setFont(fNegrito);
        double x = 0;
        for (int c = 0; c < colunas.size(); ++c) {
            p.drawText(mm(x, y, larguras[c] - kEspacoColuna, alturaTitulos), alinhamento(c) | Qt::AlignBottom | Qt::TextWordWrap,
                       titulos[c]);
            x += larguras[c];
        }
        y += alturaTitulos;
        traco(y);
        y += 1;
    };
    // Called before the rows, so a dataset without rows still gives one page, with the titles and
    // "0 registros".
    cabecalho();
    for (const QStringList& l : linhas) {
        const double h = alturaCelulas(l, fTexto, alturaLinha);
        // A row is not split: one that does not fit moves whole to the next page, below the
        // repeated titles.
        if (y + h > altura) cabecalho();
        linha(y, h, l, fTexto);
        y += h;
    }
    if (temTotal) {
        if (y + alturaLinha + 1 > altura) cabecalho();
        traco(y);
        y += 1;
        const double h = alturaCelulas(linhaTotal, fNegrito, alturaLinha);
        linha(y, h, linhaTotal, fNegrito);
        y += h;
    }
    p.setFont(fonteDe(7.5, false));
    p.drawText(mm(0, y + 2, largura, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
               linhas.size() == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(linhas.size()));
    p.end();
    return pagina;
}

int TnrwRelatorioConsulta::GerarPdf(const QString& arquivo)
{
    int paginas = 0;
    {
        // The inner block destroys the writer before the test below, so the file is finished by
        // the time its existence is checked.
        QPdfWriter pdf(arquivo);
        pdf.setResolution(300);
        pdf.setTitle(Titulo);
        pdf.setCreator(QStringLiteral("Tarvo"));
        paginas = Desenhar(pdf);
    }
    if (!QFile::exists(arquivo))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
    return paginas;
}

bool TnrwRelatorioConsulta::Imprimir(QWidget* pai)
{
    // With no hook installed the result is false and nothing is drawn. Otherwise the hook receives
    // the drawing as a callback and supplies the device.
    const auto imprimir = nGancho(GanchoImprimirPaginas);
    return imprimir && imprimir(pai, Titulo, [this](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo); });
}

// ------------------------------------------------------------ print handler

QStringList nrwTextoSelecao(TnDMClientDataSet* vista)
{
    QStringList r;
    if (!vista) return r;
    TnSelecao& selecao = nDMConexao().Selecao();
    // Office 12 named Centro gives "Escritório: 0012 - Centro". When the name lookup raises
    // EnException the line keeps the number alone; a null or zero office gives no line.
    if (const TnParamSelecao* e = selecao.FindParam(nCampoEscritorio); e && !e->IsNull() && e->AsInteger() != 0) {
        QString nome;
        try {
            const QVariant v = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                               TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {e->AsInteger()}));
            if (v.isValid() && !v.isNull()) nome = v.toString().trimmed();
        } catch (const EnException&) {
        }
        r << QStringLiteral("Escritório: %1%2").arg(e->AsInteger(), 4, 10, QChar(u'0'))
                 .arg(nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome);
    }
    static const QLatin1String kMaior("_MAIORIGUAL"), kMenor("_MENORIGUAL");
    QStringList feitos;
    // Both limits of a range lead to one line: for "DATA_MAIORIGUAL;DATA_MENORIGUAL" the first
    // name yields the column DATA and fetches both limits, and the second finds DATA in feitos.
    // Names with neither suffix are passed over.
    for (const QString& n : vista->PegarVerificaSelecao().split(u';', Qt::SkipEmptyParts)) {
        const QString nome = n.trimmed();
        if (!nome.endsWith(kMaior, Qt::CaseInsensitive) && !nome.endsWith(kMenor, Qt::CaseInsensitive)) continue;
        // One cut serves both cases because the two suffixes have the same length, 11 characters;
        // a suffix of another length would need its own.
        const QString coluna = nome.left(nome.size() - kMaior.size()).toUpper();
        if (feitos.contains(coluna)) continue;
        feitos << coluna;
        auto data = [&](const QLatin1String& sufixo) {
            const TnParamSelecao* p = selecao.FindParam(coluna + sufixo);
            return p && !p->IsNull() ? FormatarData(p->AsDate()) : QString();
        };
        const QString inicio = data(kMaior), fim = data(kMenor);
        if (inicio.isEmpty() && fim.isEmpty()) continue;
        TnField* f = vista->nClientDataSet ? vista->nClientDataSet->FindField(coluna) : nullptr;
        const QString titulo = f ? TnrwRelatorioConsulta::TituloColuna(*f) : coluna;
        if (!inicio.isEmpty() && !fim.isEmpty()) r << QStringLiteral("%1: de %2 a %3").arg(titulo, inicio, fim);
        else if (!inicio.isEmpty()) r << QStringLiteral("%1: a partir de %2").arg(titulo, inicio);
        else r << QStringLiteral("%1: até %2").arg(titulo, fim);
    }
    return r;
}

void nrwImprimirRegistro(const QString& relatorio, TnDMClientDataSet* dm)
{
    if (!dm) return;
    const TnFormResource& recurso = dm->Recurso();
    // A name that is not among the registration's reports leaves -1, and the title falls back to
    // the registration's caption.
    int i = -1;
    for (int r = 0; r < recurso.Relatorios.size(); ++r)
        if (recurso.Relatorios[r].compare(relatorio, Qt::CaseInsensitive) == 0) i = r;
    const QString titulo = i >= 0 ? recurso.CaptionRelatorio(i) : recurso.Caption;

    // A report with a layout of its own.
    if (nClasseRegistrada(relatorio)) {
        TnDMGuard guarda(CriarDMNovo(relatorio));
        if (TnServicoForms* forms = nServicoForms()) forms->MostrarModal(guarda.get());
        return;
    }

    // The consult view, opened anew with the current selection.
    QString classe = dm->ClassName();
    const bool grade = recurso.TipoForm.compare(QLatin1String("ntfConGrid"), Qt::CaseInsensitive) == 0
                    || recurso.TipoForm.compare(QLatin1String("ntfCadGrid"), Qt::CaseInsensitive) == 0;
    // A grid form prints itself. Another form prints its CadCons view when that class is
    // registered, and failing that its own class is created anew.
    if (!grade && !recurso.CadCons.isEmpty() && nClasseRegistrada(recurso.CadCons)) classe = recurso.CadCons;
    TnDMGuard guarda(CriarDMNovo(classe));
    auto* vista = dynamic_cast<TnDMClientDataSet*>(guarda.get());
    if (!vista) throw EnException(QStringLiteral("O relatório \"%1\" não está disponível.").arg(titulo));
    // The view must be open before its rows are printed, and it must outlive rel, which keeps only
    // a pointer to its dataset.
    vista->Abrir();
    TnrwRelatorioConsulta rel(vista->nClientDataSet);
    rel.Titulo = titulo;
    rel.Selecao = nrwTextoSelecao(vista);

    // The answer is the position in this list, so the order of the items must match the tests
    // below; any answer but 0 or 1 ends with nothing printed.
    const int destino = EscolherItem(QStringLiteral("Imprimir em"), {QStringLiteral("Arquivo PDF"), QStringLiteral("Impressora")});
    if (destino == 0) {
        QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (pasta.isEmpty()) pasta = QDir::homePath();
        QString arquivo = QDir(pasta).filePath(titulo + QStringLiteral(".pdf"));
        if (!EscolherArquivoGravar(QStringLiteral("Gravar relatório em PDF"), QStringLiteral("PDF (*.pdf)"), arquivo)) return;
        arquivo = arquivo.trimmed();
        if (arquivo.isEmpty()) return;
        if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
        rel.GerarPdf(arquivo);
        // Reached only when GerarPdf has not raised.
        nShowMessage(QStringLiteral("Relatório gravado em %1.").arg(QDir::toNativeSeparators(arquivo)));
    } else if (destino == 1) {
        rel.Imprimir(nullptr);
    }
}
