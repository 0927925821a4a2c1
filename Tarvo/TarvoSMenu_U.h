#pragma once
// Main menu of the financial module: the office and period status panels,
// the toolbar, and the two actions that open modally.
#include "ui/nFrmMenuZelbor.h"

class QMenu;

class TTarvoSMenu : public TnFrmMenuZelbor {
    Q_OBJECT
public:
    explicit TTarvoSMenu(QWidget* parent = nullptr);

    static constexpr int PainelEscritorio = 2;
    static constexpr int PainelPeriodo = 3;

    void actShowForm(TnAction* sender) override;
    void ConfigurarVisualMenu() override;
    void CriarBtnToolBar() override;
    void FormCreate() override;
    void nStatusBarResize() override;
    // The program's plug-in libraries, in load order.
    QStringList Pacotes() const override;

    void MostrarPeriodoMovimento(TnAction* action);
    void MostrarOpcaoSistema(TnAction* action);
    // Text of a parameter of the current selection ("Não Definido" when it
    // has no value); raises when the selection has no such parameter.
    static QString LerParamSelecao(const QString& nome);

    // Takes the office and period the user chose last (kept across
    // restarts) into the current selection; an office no longer registered
    // is left out. Run by FormCreate.
    void RestaurarSelecao();

    // What to set up first, on a database with no office yet; once there is
    // one, the cost centres still to register (below), else empty. Shown
    // once when the window first shows.
    QString PrimeirosPassos() const;
    // With an office: where to register the cost centres when an office uses
    // them and none is registered (empty otherwise).
    QString CentrosDeCustoPorCadastrar() const;

    QMenu* nPopupMenuCh = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_primeiraExibicao = true;
};
