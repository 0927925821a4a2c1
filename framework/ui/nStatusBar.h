#pragma once
// Status bar with panels of fixed widths, placed side by side from the left,
// each showing one text.
#include "core/nGlobal.h"
#include <QStatusBar>
#include <QList>

class QLabel;
class QTimer;

class NFW_UI_EXPORT TnStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TnStatusBar(QWidget* parent = nullptr);
    int PanelCount() const { return int(m_paineis.size()); }
    // Adds a panel; returns its index.
    int AddPanel(int largura);
    void ClearPanels();
    int PanelWidth(int i) const;
    void SetPanelWidth(int i, int largura);
    QString PanelText(int i) const;
    void SetPanelText(int i, const QString& texto);
    QLabel* PanelLabel(int i) const;
    // A notice shown across the whole bar, over the panels (why an action
    // is off, say); an empty text takes it away. With `ms` above 0 it goes
    // by itself after that time.
    void MostrarAviso(const QString& texto, int ms = 0);
    QString Aviso() const;
    // What the last action on the window did ("Registro gravado ..."),
    // shown after the panels in the rest of the bar until it is replaced or
    // taken away (an empty text).
    void SetMensagem(const QString& texto);
    QString Mensagem() const;
signals:
    // The bar changed size (the form's resize handler runs on it).
    void Redimensionado();
protected:
    void resizeEvent(QResizeEvent* e) override;
private:
    void posicionar();
    struct Painel { int largura; QLabel* rotulo; };
    QList<Painel> m_paineis;
    QLabel* m_aviso = nullptr;
    QLabel* m_mensagem = nullptr;
    QTimer* m_tempoAviso = nullptr;
};
