/*
 * Places its labels by hand: the panels from the left, the message after them and the notice over
 * them all. Adding a panel or changing a width or text leads to posicionar, which works out the
 * rectangles and sets the minimum height of the bar. The message and notice labels are created on
 * first use, and from then on their hidden state tells whether they take part. A resize also runs
 * posicionar, before and after telling the listeners.
 */
#include "ui/nStatusBar.h"
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

TnStatusBar::TnStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setMinimumHeight(22);
}

int TnStatusBar::AddPanel(int largura)
{
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Panel%1").arg(m_paineis.size()));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setContentsMargins(3, 0, 3, 0);
    // A child added to a bar already on screen stays hidden until it is shown.
    l->show();
    m_paineis.append({largura, l});
    posicionar();
    return int(m_paineis.size()) - 1;
}

void TnStatusBar::ClearPanels()
{
    for (auto& p : m_paineis) delete p.rotulo;
    m_paineis.clear();
}

// An index out of range gives 0 here; the other panel methods ignore it or return an empty or null
// value.
int TnStatusBar::PanelWidth(int i) const { return i >= 0 && i < m_paineis.size() ? m_paineis[i].largura : 0; }

void TnStatusBar::SetPanelWidth(int i, int largura)
{
    if (i < 0 || i >= m_paineis.size()) return;
    m_paineis[i].largura = largura;
    posicionar();
}

QString TnStatusBar::PanelText(int i) const
{
    return i >= 0 && i < m_paineis.size() ? m_paineis[i].rotulo->text() : QString();
}

void TnStatusBar::SetPanelText(int i, const QString& texto)
{
    if (i < 0 || i >= m_paineis.size()) return;
    m_paineis[i].rotulo->setText(texto);
    m_paineis[i].rotulo->setToolTip(texto);
    posicionar();
}

void TnStatusBar::MostrarAviso(const QString& texto, int ms)
{
    // Label and timer are created together, so testing the label covers both.
    if (!m_aviso) {
        m_aviso = new QLabel(this);
        m_aviso->setObjectName(QStringLiteral("nAviso"));
        m_aviso->setFrameShape(QFrame::StyledPanel);
        m_aviso->setFrameShadow(QFrame::Sunken);
        m_aviso->setContentsMargins(3, 0, 3, 0);
        m_aviso->setAutoFillBackground(true);
        m_tempoAviso = new QTimer(this);
        m_tempoAviso->setSingleShot(true);
        connect(m_tempoAviso, &QTimer::timeout, this, [this] { MostrarAviso(QString()); });
    }
    // Without this, the time limit of an earlier notice could take the new one away too soon.
    m_tempoAviso->stop();
    m_aviso->setText(texto);
    m_aviso->setToolTip(texto);
    m_aviso->setVisible(!texto.isEmpty());
    posicionar();
    if (!texto.isEmpty()) {
        m_aviso->raise();
        if (ms > 0) m_tempoAviso->start(ms);
    }
}

// isHidden tells only whether the label itself was hidden, so the text is reported even while the
// window is not on screen.
QString TnStatusBar::Aviso() const { return m_aviso && !m_aviso->isHidden() ? m_aviso->text() : QString(); }

void TnStatusBar::SetMensagem(const QString& texto)
{
    if (!m_mensagem) {
        if (texto.isEmpty()) return;
        m_mensagem = new QLabel(this);
        m_mensagem->setObjectName(QStringLiteral("nMensagem"));
        m_mensagem->setContentsMargins(6, 0, 3, 0);
    }
    m_mensagem->setText(texto);
    m_mensagem->setToolTip(texto);
    m_mensagem->setVisible(!texto.isEmpty());
    posicionar();
    // A message label created after the notice would otherwise be stacked above it.
    if (m_aviso && !m_aviso->isHidden()) m_aviso->raise();
}

QString TnStatusBar::Mensagem() const { return m_mensagem && !m_mensagem->isHidden() ? m_mensagem->text() : QString(); }

QLabel* TnStatusBar::PanelLabel(int i) const { return i >= 0 && i < m_paineis.size() ? m_paineis[i].rotulo : nullptr; }

namespace {
// Width a label needs to show its text on one line.
int larguraDoTexto(const QLabel* l)
{
    // No width for an empty text, so the panel keeps the one it was given. Otherwise a text of 80
    // pixels with margins of 3 and a frame of 1 needs 80 + 6 + 2 + 4 = 92.
    if (l->text().isEmpty()) return 0;
    const QMargins m = l->contentsMargins();
    return l->fontMetrics().horizontalAdvance(l->text()) + m.left() + m.right() + 2 * l->frameWidth() + 4;
}
// Height a label needs to show its text whole, wrapped in `largura`.
int alturaDoTexto(const QLabel* l, int largura, int minima)
{
    if (l->text().isEmpty() || largura <= 0) return minima;
    return std::max(minima, l->heightForWidth(largura));
}
} // namespace

void TnStatusBar::posicionar()
{
    // Side by side from the left, a panel as wide as its text when it says
    // more than its width holds; what passes the bar's width goes on to a
    // line below, wrapped, so that every text shows whole, never cut or
    // scrolled. The bar grows to hold its lines.
    const int largura = std::max(1, width());
    const int linha = std::max(20, fontMetrics().height() + 4);
    int x = 0, topo = 1, alturaLinha = linha;
    // Collected first and applied later, because the height of a line is known only after its last
    // label.
    QList<std::pair<QLabel*, QRect>> lugares;
    const auto colocar = [&](QLabel* l, int natural) {
        int w = std::min(natural, largura);
        // In a bar of 300, panels of 200 and 150 do not fit together, so the second starts a new
        // line. Testing x keeps a label as wide as the bar from leaving an empty line above it.
        if (x > 0 && x + w > largura) {
            topo += alturaLinha;
            x = 0;
            alturaLinha = linha;
        }
        const int h = alturaDoTexto(l, w, linha);
        alturaLinha = std::max(alturaLinha, h);
        lugares.append({l, QRect(x, topo, w, h)});
        x += w;
    };
    for (const auto& p : m_paineis) {
        p.rotulo->setWordWrap(true);
        colocar(p.rotulo, std::max({0, p.largura, larguraDoTexto(p.rotulo)}));
    }
    if (m_mensagem && !m_mensagem->isHidden()) {
        m_mensagem->setWordWrap(true);
        // The rest of the line; a line of its own when the rest is narrow.
        const int natural = larguraDoTexto(m_mensagem);
        // In a bar of 300 with 220 taken, the 80 left are under a third, so a message needing 120
        // gets its own line. With 150 taken it stays and wraps if it has to.
        if (x > 0 && natural > largura - x && largura - x < largura / 3) colocar(m_mensagem, largura);
        else {
            const int w = std::max(0, largura - x);
            const int h = alturaDoTexto(m_mensagem, w, linha);
            alturaLinha = std::max(alturaLinha, h);
            lugares.append({m_mensagem, QRect(x, topo, w, h)});
        }
    }
    // Each label of a line as tall as the line.
    for (auto& [l, r] : lugares) {
        // Labels with the same top form a line. QRect::bottom() is the last row inside the
        // rectangle, hence the +1 here and the -1 when setting it.
        int fimDaLinha = r.top();
        for (const auto& [o, q] : lugares)
            if (q.top() == r.top()) fimDaLinha = std::max(fimDaLinha, q.bottom() + 1);
        r.setBottom(fimDaLinha - 1);
        l->setGeometry(r);
    }
    // One pixel is kept above and one below the lines: a single line of 20 gives 1 + 20 + 1 = 22.
    int total = topo + alturaLinha + 1;
    if (m_aviso && !m_aviso->isHidden()) {
        m_aviso->setWordWrap(true);
        // Covers all the lines, and makes the bar taller when its own wrapped text needs more.
        const int h = std::max(total - 2, alturaDoTexto(m_aviso, largura, linha));
        m_aviso->setGeometry(0, 1, largura, h);
        total = std::max(total, h + 2);
    }
    total = std::max(total, 22);
    // Changing the minimum can resize the bar and bring control back here; setting it only when it
    // differs lets that settle.
    if (minimumHeight() != total) setMinimumHeight(total);
}

void TnStatusBar::resizeEvent(QResizeEvent* e)
{
    QStatusBar::resizeEvent(e);
    posicionar();
    // The listeners see labels already in place; the second call takes in what they changed, such
    // as a label reached through PanelLabel.
    emit Redimensionado();
    posicionar();
}
