#pragma once
// Layout of the generated registration forms: pairs of label and editor
// placed side by side in as many columns as the width allows, row by row in
// the order they were added. Each editor keeps the width of its field; one
// wider than a column takes as many columns as it needs. A pair whose editor
// is hidden takes no place.
#include "core/nGlobal.h"
#include <QLayout>
#include <QList>

class NFW_UI_EXPORT TnLayoutColunas : public QLayout {
    Q_OBJECT
public:
    explicit TnLayoutColunas(QWidget* pai = nullptr);
    ~TnLayoutColunas() override;

    // Adds a pair. `rotulo` may be null. `largura` is the editor's width in
    // pixels (its field's), `altura` its height (0: the editor's own).
    void AdicionarPar(QWidget* rotulo, QWidget* editor, int largura, int altura = 0);
    // Columns used for `largura` pixels of width (at least one).
    int ColunasPara(int largura) const;
    // Columns of the current geometry.
    int Colunas() const { return m_colunas; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int indice) const override;
    QLayoutItem* takeAt(int indice) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct Par {
        QLayoutItem* rotulo = nullptr;
        QLayoutItem* editor = nullptr;
        int largura = 0;
        int altura = 0;
    };
    struct Medidas {
        int rotulo = 0;   // width of the labels' column
        int editor = 0;   // width of an editor's place in one column
        int coluna = 0;   // label, gap and editor
    };
    Medidas medir() const;
    int larguraEditor(const Par& p) const;
    int alturaPar(const Par& p) const;
    // Places the pairs in `r` (only measures when `aplicar` is false);
    // returns the height taken.
    int dispor(const QRect& r, bool aplicar) const;
    int hGap() const;
    int vGap() const;
    QList<Par> m_pares;
    mutable int m_colunas = 1;
};
