#pragma once
// The office selection data module: the selection dialog of the program
// works with it. It holds a module's selection parameters (nSelecao), opens
// the dialog (ShowSelecionar), checks it when it closes (FormCloseQuery)
// and, when it is confirmed, takes its values (Atualizar publishes them to
// the connection's current selection) and runs DepoisConfirmacao. The
// dialog itself is the program's (the form service's selection dialog);
// headless, Confirmar and Cancelar answer it with the same steps.
//
// A class laid over the program's selection (nSobreporSelecao) runs over an
// instance of the class beneath it: the framework slots of this base then
// hand the call to that instance, which works on the layer's parameter list
// for the time of the call and, from the dialog, calls the slots of the
// topmost layer. A layer's override that calls the base slot thus calls the
// class beneath, as if it derived from it.
#include "core/nGlobal.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>

// Modal results of the selection dialog.
enum TnModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The selection dialog as the selection module sees it: one control per
// parameter shown, in order, holding the value the user typed.
struct NFW_EXPORT TnDialogoSelecao {
    QList<TnParamSelecao> Controles;
    // Parameters the caller asked to verify (shown for the user to fill).
    QStringList NomesVerificar;
    int ModalResult = mrNone;
    // Control that holds the focus (-1: none set by the module).
    int ControleFocado = -1;
    bool PodeFocar(int i) const { return i >= 0 && i < Controles.size(); }
};

// The office and period a user chose last, kept in the program's settings
// per user (the connection's user code) across restarts.
struct NFW_EXPORT TnSelecaoLembrada {
    int CodigoEscrit = 0;      // 0: none
    QDate Inicio, Fim;         // invalid: that end open
    bool Vazia() const { return CodigoEscrit <= 0 && !Inicio.isValid() && !Fim.isValid(); }
};

class NFW_EXPORT TnDMSelecao : public TnDataModule {
public:
    // ---- the user's last choice (see TnSelecaoLembrada)
    static void LembrarEscritorio(int codigoEscrit);
    static void LembrarPeriodo(const QDate& inicio, const QDate& fim);
    static TnSelecaoLembrada SelecaoLembrada();
    // Forgets the user's choice (tests start without one).
    static void EsquecerSelecao();

    // The module's selection parameters, in order.
    TnSelecao nSelecao;

    // Replaces the program's dialog (tools and tests): shows `dialogo` and
    // returns when it closed (FecharDialogo answered true); answers whether
    // it was confirmed. Empty: the form service's selection dialog.
    static std::function<bool(TnDMSelecao&, TnDialogoSelecao&)> OnExecutarDialogo;
    // Replaces the refresh of the main form's office and period panels
    // (tests). Empty: the form service refreshes the main form.
    static std::function<void()> OnConfigurarVisualMenu;

    // Creates the parameters declared by the unit's form resource ("Params")
    // and takes their values from the current selection.
    void DataModuleCreate() override;
    void DataModuleDestroy() override;

    // ---- framework slots
    // Takes the values of the named parameters (';'-separated) into the
    // connection's current selection; false when no name is given.
    virtual bool Atualizar(TnDialogoSelecao& dialogo, const QString& nomes);
    // Close check of the dialog; an exception keeps it open.
    virtual void FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar);
    // Opens the dialog over the parameters; true when it was confirmed.
    virtual bool ShowSelecionar(const QStringList& nomesVerificar);
    virtual void DepoisConfirmacao(TnDialogoSelecao& dialogo);
    // Loads the report's external variables from the dialog's values, when
    // it is confirmed (after Atualizar, before DepoisConfirmacao).
    virtual void CarregarExternalVal(TnDialogoSelecao& dialogo);
    // How many parameters the dialog shows (all by default).
    virtual int QuantidadeDeParametrosMostrar();

    // ---- the dialog's close: runs FormCloseQuery and, on OK, takes the
    // controls' values into nSelecao, Atualizar with the names shown and
    // DepoisConfirmacao. False while the dialog stays open.
    bool FecharDialogo(TnDialogoSelecao& dialogo, bool confirmar);

    // ---- headless dialog: the office and the period typed and confirmed
    // (an invalid date is an empty control), or the dialog cancelled.
    bool Confirmar(const QVariant& codigoEscrit, const QDate& inicio, const QDate& fim,
                   const QStringList& nomesVerificar = {});
    bool Cancelar(const QStringList& nomesVerificar = {});
    // The dialog of the last ShowSelecionar, as it closed (or failed).
    const TnDialogoSelecao& UltimoDialogo() const { return m_ultimoDialogo; }

    // The active period's start, read from a report variable.
    void CarregarDataPeridoAtivo(const QString& variavel);
    QDate DataPeriodoAtivo() const { return m_dataPeriodoAtivo; }

    // The instance of the class beneath this layer (null: not a layer, or
    // nothing beneath).
    TnDMSelecao* Base() const { return m_base; }

protected:
    // Brings the main form's office and period panels up to date.
    void ConfigurarVisualMenu();
    // The parameter list the slots work on: nSelecao, or while a call runs
    // in the class beneath, the list it holds for this layer.
    TnSelecao& Parametros();
    // Publishes the named parameters of the list to the connection's
    // current selection.
    void PublicarSelecao(const QStringList& nomes);

private:
    class TEmprestimo;
    TnDMSelecao& Topo();
    TnDMSelecao* m_base = nullptr;
    TnDMSelecao* m_acima = nullptr;
    bool m_emprestada = false;
    std::function<bool(TnDialogoSelecao&)> m_resposta;
    TnDialogoSelecao m_ultimoDialogo;
    QDate m_dataPeriodoAtivo;
};
