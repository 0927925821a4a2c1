/*
 * Paints a frameless start-up window: a gradient, the application's display name and a list of
 * items, with a message label at the bottom. The list stays empty until Configurar is called after
 * construction, and paintEvent then draws the stored copy.
 */
#include "ui/nFrmSplashZelbor.h"
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

TnFrmSplashZelbor::TnFrmSplashZelbor(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("nFrmSplash"));
    setFixedSize(700, 467);
    auto* lay = new QVBoxLayout(this);
    lay->addStretch(1);
    m_mensagem = new QLabel(this);
    m_mensagem->setObjectName(QStringLiteral("lblMensagem"));
    m_mensagem->setStyleSheet(QStringLiteral("color: white;"));
    lay->addWidget(m_mensagem);
}

QStringList TnFrmSplashZelbor::GetListaSplashItens() { return {}; }

void TnFrmSplashZelbor::Configurar()
{
    // Asked for here rather than in the constructor, where a virtual call would not reach a
    // derived class's list.
    m_itens = GetListaSplashItens();
    update();
}

void TnFrmSplashZelbor::SetMensagem(const QString& texto)
{
    m_mensagem->setText(texto);
    // Lets the label repaint while the caller keeps the event loop busy; user input stays queued
    // until later.
    if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TnFrmSplashZelbor::Mensagem() const { return m_mensagem->text(); }

void TnFrmSplashZelbor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(20, 60, 110));
    g.setColorAt(1, QColor(10, 25, 50));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(30, 30, width() - 60, 60), Qt::AlignLeft | Qt::AlignVCenter, QApplication::applicationDisplayName());
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    int y = 120;
    for (const QString& item : m_itens) {
        p.drawText(QRect(40, y, width() - 80, 24), Qt::AlignLeft | Qt::AlignVCenter, item);
        // Item i starts at 120 + 28 * i, so the twelfth ends at 452 of the window's 467 pixels.
        y += 28;
    }
}
