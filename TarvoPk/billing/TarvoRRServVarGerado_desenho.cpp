// The check report of the billing-data fetch drawn on A4 pages.
#include "TarvoRRServVarGerado_U.h"
#include "report/nrwPaginas.h"
#include <QPagedPaintDevice>
#include <QPainter>

int TTarvoRRServVarGerado::Desenhar(QPagedPaintDevice& dispositivo) const
{
    const QStringList linhas = Linhas();
    QPainter p;
    const TnrwFontesPagina fontes = nrwIniciarPaginaA4(dispositivo, p);
    const double largura = 190, altura = 5, limite = 270;
    int paginas = 1;
    double y = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        if (y + altura > limite) {
            dispositivo.newPage();
            ++paginas;
            y = 0;
        }
        const bool titulo = i == 0;
        p.setFont(titulo ? fontes.Titulo : (linhas[i].startsWith(QStringLiteral("Total")) ? fontes.Negrito : fontes.Normal));
        const double h = titulo ? 8 : altura;
        p.drawText(QRectF(0, y, largura, h), Qt::AlignLeft | Qt::AlignVCenter, linhas[i]);
        y += h;
    }
    p.end();
    return paginas;
}

int TTarvoRRServVarGerado::GerarPdf(const QString& arquivo) const
{
    return nrwGerarPdf(arquivo, QStringLiteral("Serviços Variáveis Gerados"),
                       [this](QPagedPaintDevice& d) { return Desenhar(d); });
}
