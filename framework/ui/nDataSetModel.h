#pragma once
// Table model over a client dataset for the consult and editing grids: one
// column per visible field, one row per visible record, and while a record is
// being inserted one more row at the end for it. Cells are read from the
// dataset and formatted when the view asks for them; the dataset's
// notifications become the model's row signals (one changed row, a row
// inserted or removed, a reset when the rows change as a whole).
#include "core/nGlobal.h"
#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QStringList>
#include <QVector>

class TnClientDataSet;
class TnField;

// Sizes a grid's columns to what they show, their captions included (never
// cut to a few letters): each column as wide as its header and the cells in
// view, within a bound for long texts, again whenever the rows are read
// anew; the last column takes the room left, and a grid whose columns do not
// fit scrolls sideways.
NFW_UI_EXPORT void nAjustarColunasAoConteudo(QTableView* grade);

class NFW_UI_EXPORT TnDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TnDataSetModel(TnClientDataSet* ds, bool editavel, QObject* parent = nullptr);
    ~TnDataSetModel() override;

    TnClientDataSet* DataSet() const { return m_ds; }
    // Stops observing the dataset (before the dataset is freed).
    void Desligar();
    TnField* CampoDaColuna(int coluna) const;
    int ColunaDoCampo(const QString& campo) const;
    // Reads the columns and the row count again (a model reset).
    void Recarregar();
    // Text shown in a cell.
    QString Texto(int linha, int coluna) const;
    // While a row's change is announced (dataChanged over the whole row): the
    // columns whose cells it may have changed, or null when it may have
    // changed any of them.
    const QList<int>* ColunasAnunciadas() const { return m_anunciadas; }
    // The row of the record being inserted (-1 while none is).
    int LinhaInserida() const { return m_inserindo ? m_linhas : -1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The dataset's cursor moved to `linha` (0-based; -1 when empty).
    void LinhaAtualMudou(int linha);
    // Editing a cell failed (message already shown).
    void ErroEdicao(const QString& campo, const QString& mensagem);
    // The row of a record being inserted came up (after the rows inserted).
    void InsercaoMostrada();

private:
    void aoNotificar(int evento, TnField* campo);
    void lerColunas();
    // Shows or hides the row of the record being inserted.
    void acompanharInsercao();
    // Row of the dataset's cursor in the model (-1 when none).
    int linhaAtual() const;
    // Announces row `linha` whole; `colunas`, when given, are the only
    // cells that may show something new.
    void linhaMudou(int linha, const QList<int>* colunas = nullptr);
    void aoCampo(TnField* campo);
    void aoLinha(int linha);
    QVariant valor(int linha, const TnField* f) const;

    TnClientDataSet* m_ds;
    bool m_editavel;
    int m_obs = -1;
    QList<TnField*> m_colunas;
    bool m_ativo = false;
    int m_linhas = 0;                 // visible records shown
    bool m_inserindo = false;         // the row after them is the record being inserted
    QList<int> m_derivadas;           // columns whose text is worked out (calculated, own text handler)
    const QList<int>* m_anunciadas = nullptr;
    // The edit seen from its start: its row (-1 when none) and the columns
    // whose fields it set.
    int m_linhaDaEdicao = -1;
    QList<int> m_colunasDaEdicao;
};

// The cell editors of the grids over a dataset (the model's own indexes, or
// those of a proxy that keeps its columns): the options of a column with a
// value list in a drop-down list, the date editors for dates (when asked),
// the default line editor otherwise. A text the model refuses (its message
// said why) opens the cell again holding that text, selected, so that what
// the user types next replaces it.
class NFW_UI_EXPORT TnDelegadoCampos : public QStyledItemDelegate {
    Q_OBJECT
public:
    TnDelegadoCampos(TnDataSetModel* modelo, bool editoresDeData, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& indice) const override;

protected:
    TnDataSetModel* Modelo() const { return m_modelo; }

private:
    TnDataSetModel* m_modelo;
    bool m_datas;
    // The cell whose text was refused and that text, until the cell opens
    // again.
    mutable QPersistentModelIndex m_celulaRecusada;
    mutable QString m_textoRecusado;
};

// The table view of the grids over a dataset. A change the model announces
// for cells of one row repaints that row only: the stock view repaints its
// whole viewport for any change of more than one cell, and the model
// announces every edit as a change of its whole row. Over a TnDataSetModel
// (not a subclass that shows more than the fields' texts) only the cells the
// model names as changed are repainted. Editors open in those cells take
// the new values as before. Edited in place, its new rows take the keys
// (nAcompanharLinhaInserida).
class NFW_UI_EXPORT TnGradeDataSet : public QTableView {
public:
    using QTableView::QTableView;
    void setModel(QAbstractItemModel* modelo) override;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override;
};

// The cell Tab (forward) or Shift+Tab reaches from `de` in a grid that is
// edited in place: the next cell, row after row, that takes typing; a shown
// column the user cannot type into (a description filled in from a code) is
// passed over, so that what is typed next reaches an editor. Invalid when no
// such cell follows.
NFW_UI_EXPORT QModelIndex nCelulaEditavelSeguinte(const QTableView* grade, const QModelIndex& de, bool adiante);

// The keys follow a new row in a grid edited in place: once the event that
// added the row of a record being inserted is handled (an "Inserir", a key,
// a button of the module's), while that record is still being inserted, the
// grid's current cell goes to the row (its first cell that takes typing,
// unless the cursor is on the row already) and the grid takes the focus (in
// its window: when a window opened meanwhile closes, the keys come back to
// the row). The grid's model is a TnDataSetModel, or a proxy over one.
NFW_UI_EXPORT void nAcompanharLinhaInserida(QAbstractItemView* grade);
// Puts the keys on the row being inserted now (as above); false when the
// grid shows none or takes no typing.
NFW_UI_EXPORT bool nFocarLinhaInserida(QAbstractItemView* grade);
