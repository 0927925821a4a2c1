#pragma once
// The widgets of a panel docked into a registration form (see
// registration/nPainelDocado.h): built from the panel's declaration, filled
// from the registration's state each time it says the panel changed.
#include "core/nGlobal.h"
#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QToolBar;
class TnDataSetModel;
class TnDMClientDataSet;
class TnPainelDocado;

class NFW_UI_EXPORT TnPainelDocadoForm : public QWidget {
    Q_OBJECT
public:
    // `form` receives the panel's actions (their short cuts work anywhere on
    // it while the panel is shown).
    TnPainelDocadoForm(TnDMClientDataSet* dm, TnPainelDocado& painel, QWidget* form);
    ~TnPainelDocadoForm() override;

    const QString& Nome() const { return m_nome; }
    // Shows what the registration's state holds now.
    void Ler();
    // Lets go of the datasets (before they or the module are freed).
    void Desligar();
    QTableView* Grade(const QString& item) const;
    QListWidget* Lista(const QString& item) const;
    QAction* Acao(const QString& nome) const;

private:
    struct GradeItem {
        QTableView* view = nullptr;
        TnDataSetModel* modelo = nullptr;
        QList<QAction*> acoes;
    };
    void executar(const std::function<void()>& f);
    TnDMClientDataSet* m_dm;
    QString m_nome;
    bool m_desligado = false;
    bool m_lendo = false;
    bool m_lidoNaMarcacao = false;
    QLabel* m_cabecalho = nullptr;
    QToolBar* m_barra = nullptr;
    QHash<QString, GradeItem> m_grades;
    QHash<QString, QListWidget*> m_listas;
    QHash<QString, QLineEdit*> m_totais;
    QHash<QString, QLabel*> m_textos;
    QHash<QString, QWidget*> m_linhasItem;   // the widget holding each item
    QHash<QString, QAction*> m_acoes;
};

// Docks the panels the module's resource declares into a registration form:
// `corpo` (the record) sits in `raiz`; panels "Direita" go beside it and
// "Inferior" below, in splitters. Returns the panels built.
NFW_UI_EXPORT QList<TnPainelDocadoForm*> nDocarPaineis(TnDMClientDataSet* dm, QWidget* form, QBoxLayout* raiz,
                                                    QWidget* corpo);
