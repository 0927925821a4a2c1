#pragma once
// Table model over a client dataset for the consult and editing grids: one
// column per visible field, one row per visible record, kept in step with
// the dataset through its observers.
#include "core/nGlobal.h"
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class TnClientDataSet;
class TnField;

class NFW_EXPORT TnDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TnDataSetModel(TnClientDataSet* ds, bool editavel, QObject* parent = nullptr);
    ~TnDataSetModel() override;

    TnClientDataSet* DataSet() const { return m_ds; }
    // Stops observing the dataset (before the dataset is freed).
    void Desligar();
    TnField* CampoDaColuna(int coluna) const;
    int ColunaDoCampo(const QString& campo) const;
    // Re-reads every row (the dataset's cursor is restored).
    void Recarregar();
    // Text shown in a cell.
    QString Texto(int linha, int coluna) const;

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

private:
    void aoNotificar(int evento, TnField* campo);
    void lerColunas();
    void lerLinhaAtual();
    QVector<QVariant> valoresAtuais() const;
    QStringList textosAtuais() const;

    TnClientDataSet* m_ds;
    bool m_editavel;
    int m_obs = -1;
    bool m_lendo = false;
    QList<TnField*> m_colunas;
    QVector<QVector<QVariant>> m_valores;
    QVector<QStringList> m_textos;
};
