#pragma once
// Grid forms of a registration: the consult grid (ntfConGrid) and the
// editing grid (ntfCadGrid).
#include "core/nGlobal.h"
#include "ui/nFrmRegistroBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class TnDataSetModel;

// Consult grid (read-only) or editing grid over the registration's dataset,
// with the named orders of its resource in a combo box.
class NFW_UI_EXPORT TnFrmGrid : public TnFrmRegistroBase {
    Q_OBJECT
public:
    enum Modo { Consulta, Edicao };
    TnFrmGrid(TnDMClientDataSet* dm, Modo modo, QWidget* parent = nullptr);
    ~TnFrmGrid() override;

    Modo ModoGrade() const { return m_modo; }
    // Chooser mode: a double click or Enter closes the form with OK (the
    // dataset's cursor on the chosen row) instead of opening the paired class.
    void SetModoEscolha(bool v);
    bool ModoEscolha() const { return m_escolha; }
    // Embedded in another form (detail grid): no window of its own.
    void SetEmbutido(bool v);

    QTableView* Grade() const { return m_grade; }
    TnDataSetModel* Modelo() const { return m_modelo; }
    QComboBox* ComboOrdem() const { return m_ordem; }
    // Applies the order of the combo box's item `i`.
    bool SelecionarOrdem(int i);
    // What a double click on the current row does.
    void AtivarLinha();
    // Chooser mode's search: goes to the first row whose text columns hold
    // `texto` (letter case ignored); false when none does.
    bool Pesquisar(const QString& texto);
    QLineEdit* CaixaPesquisa() const { return m_pesquisa; }
    // Chooser mode with no row to choose: what the list holds and where
    // those records are registered (the menu path of the registration), shown
    // above the grid; empty while there are rows.
    QString AvisoListaVazia() const;
    // The notice's text for a list captioned `lista`, restricted by the
    // field that opened it (`filtrada`), whose records are registered at the
    // menu path `caminho` (empty: none known).
    static QString TextoListaVazia(const QString& lista, bool filtrada, const QString& caminho);
    QWidget* ControleDoCampo(const QString& campo) override;

protected:
    void Construir(QWidget* corpo, QVBoxLayout* layout) override;
    void AoNotificar(TnEventoDataSet e, TnField* campo) override;
    // An editing grid saves all its rows at once.
    QString TextoGravado() const override;
    // Chooser mode: Enter in the grid chooses its row; Down in the search
    // box moves on to the grid.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abrirPar();
    void atualizarAvisoVazia();
    Modo m_modo;
    bool m_escolha = false;
    QTableView* m_grade = nullptr;
    TnDataSetModel* m_modelo = nullptr;
    QComboBox* m_ordem = nullptr;
    QWidget* m_botoesEscolha = nullptr;
    QWidget* m_linhaPesquisa = nullptr;
    QLineEdit* m_pesquisa = nullptr;
    QLabel* m_avisoVazia = nullptr;
    bool m_sincronizando = false;
    // The last search typed found a row.
    bool m_achado = false;
};
