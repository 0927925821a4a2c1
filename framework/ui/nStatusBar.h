#pragma once
// Status bar with panels of fixed widths, placed side by side from the left,
// each showing one text.
#include "core/nGlobal.h"
#include <QStatusBar>
#include <QList>

class QLabel;

class NFW_EXPORT TnStatusBar : public QStatusBar {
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
signals:
    // The bar changed size (the form's resize handler runs on it).
    void Redimensionado();
protected:
    void resizeEvent(QResizeEvent* e) override;
private:
    void posicionar();
    struct Painel { int largura; QLabel* rotulo; };
    QList<Painel> m_paineis;
};
