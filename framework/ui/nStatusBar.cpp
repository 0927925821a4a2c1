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
    if (m_aviso && !m_aviso->isHidden()) m_aviso->raise();
}

QString TnStatusBar::Mensagem() const { return m_mensagem && !m_mensagem->isHidden() ? m_mensagem->text() : QString(); }

QLabel* TnStatusBar::PanelLabel(int i) const { return i >= 0 && i < m_paineis.size() ? m_paineis[i].rotulo : nullptr; }

void TnStatusBar::posicionar()
{
    int x = 0;
    const int h = height();
    for (const auto& p : m_paineis) {
        // A panel is as wide as its text, whole, when it says more than its
        // width holds.
        const QMargins m = p.rotulo->contentsMargins();
        const int texto = p.rotulo->text().isEmpty() ? 0
                          : p.rotulo->fontMetrics().horizontalAdvance(p.rotulo->text()) + m.left() + m.right()
                                + 2 * p.rotulo->frameWidth() + 4;
        const int w = std::max({0, p.largura, texto});
        p.rotulo->setGeometry(x, 1, w, std::max(0, h - 2));
        x += w;
    }
    if (m_mensagem) m_mensagem->setGeometry(x, 1, std::max(0, width() - x), std::max(0, h - 2));
    if (m_aviso) m_aviso->setGeometry(0, 1, width(), std::max(0, h - 2));
}

void TnStatusBar::resizeEvent(QResizeEvent* e)
{
    QStatusBar::resizeEvent(e);
    posicionar();
    emit Redimensionado();
    posicionar();
}
