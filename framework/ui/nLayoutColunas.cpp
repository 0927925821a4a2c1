/*
 * Lays out label and editor pairs in as many equal columns as the width allows, filling row by row
 * and letting wide editors span several columns. One measuring pass (medir) gives the shared label
 * and column widths; dispor then walks the pairs, either placing them or only adding up the
 * height. setGeometry uses the first mode and the size queries the second, so both follow the same
 * wrapping. Each stored pair has an editor item, while its label may be null.
 */
#include "ui/nLayoutColunas.h"
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {
// Gap between two columns of pairs.
constexpr int kEntreColunas = 18;
}

TnLayoutColunas::TnLayoutColunas(QWidget* pai) : QLayout(pai)
{
    setContentsMargins(4, 4, 4, 4);
}

TnLayoutColunas::~TnLayoutColunas()
{
    // Deletes only the layout items; the widgets belong to their parent widget.
    for (const Par& p : m_pares) {
        delete p.rotulo;
        delete p.editor;
    }
}

void TnLayoutColunas::AdicionarPar(QWidget* rotulo, QWidget* editor, int largura, int altura)
{
    // Without an editor nothing is added, not even the label, because the measuring code
    // dereferences the editor item unchecked.
    if (!editor) return;
    if (rotulo) addChildWidget(rotulo);
    addChildWidget(editor);
    Par p;
    p.rotulo = rotulo ? new QWidgetItem(rotulo) : nullptr;
    p.editor = new QWidgetItem(editor);
    // Zero, or a negative value clamped to it, means that the editor's size hint decides.
    p.largura = std::max(largura, 0);
    p.altura = std::max(altura, 0);
    m_pares.append(p);
    invalidate();
}

void TnLayoutColunas::addItem(QLayoutItem* item)
{
    Par p;
    p.editor = item;
    m_pares.append(p);
    invalidate();
}

int TnLayoutColunas::count() const
{
    int n = 0;
    for (const Par& p : m_pares) n += (p.rotulo ? 1 : 0) + 1;
    return n;
}

QLayoutItem* TnLayoutColunas::itemAt(int indice) const
{
    // Indices run label first, then editor, and a pair without a label counts once. With a
    // labelled pair followed by an unlabelled one, 0 and 1 are the first pair and 2 is the second.
    // count and takeAt number the items the same way.
    if (indice < 0) return nullptr;
    for (const Par& p : m_pares) {
        if (p.rotulo) {
            if (indice == 0) return p.rotulo;
            --indice;
        }
        if (indice == 0) return p.editor;
        --indice;
    }
    return nullptr;
}

QLayoutItem* TnLayoutColunas::takeAt(int indice)
{
    if (indice < 0) return nullptr;
    for (int i = 0; i < m_pares.size(); ++i) {
        Par& p = m_pares[i];
        if (p.rotulo) {
            if (indice == 0) {
                QLayoutItem* r = p.rotulo;
                p.rotulo = nullptr;
                invalidate();
                return r;
            }
            --indice;
        }
        if (indice == 0) {
            QLayoutItem* r = p.editor;
            // The label goes back to be taken on its own.
            if (p.rotulo) {
                // Moving the label into the editor slot keeps that slot filled and lowers count by
                // exactly one. The fixed width was the editor's, so it is cleared.
                p.editor = p.rotulo;
                p.rotulo = nullptr;
                p.largura = 0;
            } else {
                m_pares.removeAt(i);
            }
            invalidate();
            return r;
        }
        --indice;
    }
    return nullptr;
}

int TnLayoutColunas::hGap() const
{
    if (QWidget* w = parentWidget()) return w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    return 6;
}

int TnLayoutColunas::vGap() const
{
    // A spacing set on the layout changes only this vertical gap; hGap does not read it.
    int s = spacing();
    if (s < 0 && parentWidget()) s = parentWidget()->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    return s < 0 ? 6 : s;
}

int TnLayoutColunas::larguraEditor(const Par& p) const
{
    const QWidget* w = p.editor->widget();
    int l = p.largura > 0 ? p.largura : p.editor->sizeHint().width();
    if (w) {
        l = std::max(l, w->minimumSizeHint().width());
        // The maximum is applied after the minimum hint, so it wins when the two conflict.
        l = std::min(l, w->maximumWidth());
    }
    return std::max(l, 1);
}

int TnLayoutColunas::alturaPar(const Par& p) const
{
    int h = p.altura > 0 ? p.altura : p.editor->sizeHint().height();
    if (p.rotulo && !p.rotulo->isEmpty()) h = std::max(h, p.rotulo->sizeHint().height());
    return h;
}

TnLayoutColunas::Medidas TnLayoutColunas::medir() const
{
    Medidas m;
    QList<int> larguras;
    for (const Par& p : m_pares) {
        if (p.editor->isEmpty()) continue;
        if (p.rotulo && !p.rotulo->isEmpty()) m.rotulo = std::max(m.rotulo, p.rotulo->sizeHint().width());
        larguras << larguraEditor(p);
    }
    // A column is as wide as the editors of most fields; wider ones take
    // more columns.
    const QWidget* pai = parentWidget();
    const int base = pai ? pai->fontMetrics().averageCharWidth() : 7;
    const int maximo = base * 34 + 16;
    // Caps what one wide editor can add to every column. With a character width of 7 the cap is
    // 254, so editors of 100 and 600 give a 254 wide editor part.
    for (int l : larguras) m.editor = std::max(m.editor, std::min(l, maximo));
    m.editor = std::max(m.editor, base * 12);
    m.coluna = m.rotulo + hGap() + m.editor;
    return m;
}

int TnLayoutColunas::ColunasPara(int largura) const
{
    const Medidas m = medir();
    const QMargins mg = contentsMargins();
    const int util = largura - mg.left() - mg.right();
    // n columns need n widths but only n - 1 gaps, hence the gap added to the usable width. With
    // columns of 300, 618 gives 636 / 318 = 2, while 617 gives 1.
    return std::max(1, (util + kEntreColunas) / (m.coluna + kEntreColunas));
}

int TnLayoutColunas::dispor(const QRect& r, bool aplicar) const
{
    const Medidas m = medir();
    const QMargins mg = contentsMargins();
    const QRect area = r.marginsRemoved(mg);
    const int colunas = std::max(1, (area.width() + kEntreColunas) / (m.coluna + kEntreColunas));
    if (aplicar) m_colunas = colunas;
    const int passo = m.coluna + kEntreColunas;
    int coluna = 0;
    int y = area.top();
    int alturaLinha = 0;
    bool algum = false;
    for (const Par& p : m_pares) {
        if (p.editor->isEmpty()) {
            if (aplicar && p.rotulo) p.rotulo->setGeometry(QRect());
            continue;
        }
        const int largura = larguraEditor(p);
        // Columns this editor needs beside its label.
        int ocupa = 1;
        while (ocupa < colunas && m.rotulo + hGap() + largura > m.coluna + (ocupa - 1) * passo) ++ocupa;
        if (coluna > 0 && coluna + ocupa > colunas) {
            y += alturaLinha + vGap();
            alturaLinha = 0;
            coluna = 0;
        }
        const int h = alturaPar(p);
        if (aplicar) {
            const int x = area.left() + coluna * passo;
            // An editor spanning the full row may also use the remainder right of the last column.
            // QRect::right() is the last pixel inside, hence the + 1.
            const int espaco = ocupa == colunas ? area.right() + 1 - x : m.coluna + (ocupa - 1) * passo;
            const int larguraFinal = std::max(1, std::min(largura, espaco - m.rotulo - hGap()));
            if (p.rotulo) {
                const int hr = p.rotulo->sizeHint().height();
                // Centres the label on the editor's hinted height when the pair is taller, which
                // keeps it near the top. For a height of 100, a hint of 24 and a label of 16, it
                // moves down 4.
                p.rotulo->setGeometry(QRect(x, y + std::max(0, std::min(h, p.editor->sizeHint().height()) - hr) / 2,
                                            m.rotulo, hr));
            }
            p.editor->setGeometry(QRect(x + m.rotulo + hGap(), y, larguraFinal, h));
        }
        alturaLinha = std::max(alturaLinha, h);
        coluna += ocupa;
        algum = true;
        if (coluna >= colunas) {
            y += alturaLinha + vGap();
            alturaLinha = 0;
            coluna = 0;
        }
    }
    // An unfinished last row still has to add its height; a full one has already added a gap that
    // nothing follows. With no visible pair only the margins remain.
    if (coluna > 0) y += alturaLinha;
    else if (algum) y -= vGap();
    return y - area.top() + mg.top() + mg.bottom();
}

void TnLayoutColunas::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    dispor(r, true);
}

int TnLayoutColunas::heightForWidth(int largura) const { return dispor(QRect(0, 0, largura, 0), false); }

QSize TnLayoutColunas::minimumSize() const
{
    const Medidas m = medir();
    const QMargins mg = contentsMargins();
    int largura = 0;
    for (const Par& p : m_pares)
        if (!p.editor->isEmpty() && p.editor->widget())
            largura = std::max(largura, p.editor->widget()->minimumSizeHint().width());
    // Room for one label and the largest minimum editor hint, with at least 40 for the editor.
    const int w = m.rotulo + hGap() + std::max(largura, 40) + mg.left() + mg.right();
    return QSize(w, heightForWidth(w));
}

QSize TnLayoutColunas::sizeHint() const
{
    // Two columns where there are fields enough for them.
    const Medidas m = medir();
    const QMargins mg = contentsMargins();
    int visiveis = 0;
    for (const Par& p : m_pares) visiveis += p.editor->isEmpty() ? 0 : 1;
    // With columns of 340 and margins of 4, three visible pairs suggest a width of 348 and four
    // suggest 706.
    const int colunas = visiveis > 3 ? 2 : 1;
    const int w = colunas * m.coluna + (colunas - 1) * kEntreColunas + mg.left() + mg.right();
    return QSize(w, heightForWidth(w));
}
