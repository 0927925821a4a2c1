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
    for (m_ds->First(); !m_ds->Eof(); m_ds->Next()) {
        QStringList l;
        for (int c = 0; c < colunas.size(); ++c) {
            TnField* f = colunas[c];
            l << TextoExibicao(*f, f->Value());
            if (ColunaMonetaria(*f)) {
                totais[c] = totais[c] + f->AsDecimal();
                temTotal = true;
            }
        }
        linhas << l;
    }
    m_ds->First();
    QStringList linhaTotal;
    for (int c = 0; c < colunas.size(); ++c)
        linhaTotal << (ColunaMonetaria(*colunas[c]) ? TextoExibicao(*colunas[c], QVariant::fromValue(totais[c])) : QString());

    QFont fonteTitulo(QStringLiteral("DejaVu Sans"));
    fonteTitulo.setPointSizeF(13);
    fonteTitulo.setBold(true);
    QFont fonteTexto(QStringLiteral("DejaVu Sans"));
    fonteTexto.setPointSizeF(7.5);
    QFont fonteNegrito = fonteTexto;
    fonteNegrito.setBold(true);

    // Natural widths in millimetres, measured on the device.
    const double ppm = dispositivo.logicalDpiX() / 25.4;
    auto larguraMm = [&](const QFont& f, const QString& t) {
        return QFontMetricsF(f, &dispositivo).horizontalAdvance(t) / ppm;
    };
    QList<double> larguras;
    double total = 0;
    for (int c = 0; c < colunas.size(); ++c) {
        // a title wraps at its blanks: its longest word sets its least width
        double w = 0;
        for (const QString& palavra : titulos[c].split(u' ', Qt::SkipEmptyParts))
            w = std::max(w, larguraMm(fonteNegrito, palavra));
        for (const QStringList& l : linhas) w = std::max(w, larguraMm(fonteTexto, l[c]));
        if (temTotal) w = std::max(w, larguraMm(fonteNegrito, linhaTotal[c]));
        w = std::min(w, 70.0) + kEspacoColuna;
        larguras << w;
        total += w;
    }
    const bool paisagem = total > 210.0 - 2 * kMargem;
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(kMargem, kMargem, kMargem, kMargem), QPageLayout::Millimeter));
    const double largura = (paisagem ? 297.0 : 210.0) - 2 * kMargem;
    const double altura = (paisagem ? 210.0 : 297.0) - 2 * kMargem;
    if (total > largura)
        for (double& w : larguras) w *= largura / total;

    QPainter p;
    if (!p.begin(&dispositivo)) throw EnException(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    // Millimetres from the top-left of the printable area; the painter's
    // scale applies to fonts too, so their sizes are divided by it.
    p.scale(ppm, dispositivo.logicalDpiY() / 25.4);
    auto fonte = [&](QFont f) { f.setPointSizeF(f.pointSizeF() / ppm); return f; };
    const QFont fTitulo = fonte(fonteTitulo), fTexto = fonte(fonteTexto), fNegrito = fonte(fonteNegrito);
    p.setPen(QPen(Qt::black, 0.2));

    // `medida` is the font at its real size (widths measured in millimetres),
    // `f` the one drawn under the painter's scale.
    auto linha = [&](double y, const QStringList& textos, const QFont& f, const QFont& medida) {
        p.setFont(f);
        const QFontMetricsF m(medida, &dispositivo);
        double x = 0;
        for (int c = 0; c < colunas.size(); ++c) {
            const double w = larguras[c];
            const QRectF r(x, y, w - kEspacoColuna, kAlturaLinha);
            const QString t = m.elidedText(textos[c], Qt::ElideRight, r.width() * ppm);
            p.drawText(r, (numerico(*colunas[c]) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, t);
            x += w;
        }
    };
    int pagina = 0;
    double y = 0;
    auto cabecalho = [&] {
        if (pagina > 0) dispositivo.newPage();
        ++pagina;
        y = 0;
        p.setFont(fTitulo);
        p.drawText(QRectF(0, y, largura, 8), Qt::AlignLeft | Qt::AlignVCenter, Titulo);
        p.setFont(fTexto);
        p.drawText(QRectF(0, y, largura, 8), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1").arg(pagina));
        y += 9;
        if (pagina == 1) {
            for (const QString& s : Selecao) {
                p.drawText(QRectF(0, y, largura, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter, s);
                y += kAlturaLinha;
            }
            y += 2;
        }
        // the column titles, each wrapped within its column (two lines)
        p.setFont(fNegrito);
        double x = 0;
        for (int c = 0; c < colunas.size(); ++c) {
            p.drawText(QRectF(x, y, larguras[c] - kEspacoColuna, 2 * kAlturaLinha),
                       (numerico(*colunas[c]) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom | Qt::TextWordWrap,
                       titulos[c]);
            x += larguras[c];
        }
        y += 2 * kAlturaLinha;
        p.drawLine(QPointF(0, y), QPointF(largura, y));
        y += 1;
    };
    cabecalho();
    for (const QStringList& l : linhas) {
        if (y + kAlturaLinha > altura) cabecalho();
        linha(y, l, fTexto, fonteTexto);
        y += kAlturaLinha;
    }
    if (temTotal) {
        if (y + kAlturaLinha + 1 > altura) cabecalho();
        p.drawLine(QPointF(0, y), QPointF(largura, y));
        y += 1;
        QStringList t = linhaTotal;
        // "Total" in the first column that holds no total.
        for (int c = 0; c < t.size(); ++c)
            if (t[c].isEmpty()) {
                t[c] = QStringLiteral("Total");
                break;
            }
        linha(y, t, fNegrito, fonteNegrito);
        y += kAlturaLinha;
    }
    p.setFont(fTexto);
    p.drawText(QRectF(0, y + 2, largura, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
               linhas.size() == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(linhas.size()));
    p.end();
    return pagina;
}

int TnrwRelatorioConsulta::GerarPdf(const QString& arquivo)
{
    int paginas = 0;
    {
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
    const auto imprimir = nGancho(GanchoImprimirPaginas);
    return imprimir && imprimir(pai, Titulo, [this](QPagedPaintDevice& dispositivo) { return Desenhar(dispositivo); });
}

// ------------------------------------------------------------ print handler

QStringList nrwTextoSelecao(TnDMClientDataSet* vista)
{
    QStringList r;
    if (!vista) return r;
    TnSelecao& selecao = nDMConexao().Selecao();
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
    for (const QString& n : vista->PegarVerificaSelecao().split(u';', Qt::SkipEmptyParts)) {
        const QString nome = n.trimmed();
        if (!nome.endsWith(kMaior, Qt::CaseInsensitive) && !nome.endsWith(kMenor, Qt::CaseInsensitive)) continue;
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
    if (!grade && !recurso.CadCons.isEmpty() && nClasseRegistrada(recurso.CadCons)) classe = recurso.CadCons;
    TnDMGuard guarda(CriarDMNovo(classe));
    auto* vista = dynamic_cast<TnDMClientDataSet*>(guarda.get());
    if (!vista) throw EnException(QStringLiteral("O relatório \"%1\" não está disponível.").arg(titulo));
    vista->Abrir();
    TnrwRelatorioConsulta rel(vista->nClientDataSet);
    rel.Titulo = titulo;
    rel.Selecao = nrwTextoSelecao(vista);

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
        nShowMessage(QStringLiteral("Relatório gravado em %1.").arg(QDir::toNativeSeparators(arquivo)));
    } else if (destino == 1) {
        rel.Imprimir(nullptr);
    }
}
