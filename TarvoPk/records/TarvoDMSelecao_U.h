#pragma once
// The office selection of the financial module: the dialog shows the office
// and one period, and that period applies to every date range of the
// module's selection.
//
// TnDMSelecao is the selection data module the framework's selection dialog
// works with: it holds the module's selection parameters (nSelecao), opens
// the dialog (ShowSelecionar), checks it when it closes (FormCloseQuery) and,
// when it is confirmed, takes its values (Atualizar publishes them to the
// connection's current selection) and runs DepoisConfirmacao. The dialog
// itself is the program's (OnExecutarDialogo); headless, Confirmar and
// Cancelar answer it with the same steps.
#include "data/nConexao.h"
#include "core/nRegistro.h"
#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// Framework message of a period whose start is after its end.
inline const QString SorviSPeriodoSelecaoInvalido =
    QStringLiteral("Período inválido: a data inicial é posterior à data final.");

// Modal results of the selection dialog.
enum TnModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The selection dialog as the selection module sees it: one control per
// parameter shown, in order, holding the value the user typed.
struct TnDialogoSelecao {
    QList<TnParamSelecao> Controles;
    // Parameters the caller asked to verify (shown for the user to fill).
    QStringList NomesVerificar;
    int ModalResult = mrNone;
    // Control that holds the focus (-1: none set by the module).
    int ControleFocado = -1;
    bool PodeFocar(int i) const { return i >= 0 && i < Controles.size(); }
};

class TnDMSelecao : public TnDataModule {
public:
    // The module's selection parameters, in order.
    TnSelecao nSelecao;

    // Runs the program's dialog: shows `dialogo` and returns when it closed
    // (FecharDialogo answered true); answers whether it was confirmed.
    static std::function<bool(TnDMSelecao&, TnDialogoSelecao&)> OnExecutarDialogo;
    // Refreshes the main form's office and period panels (installed by the
    // program's main form).
    static std::function<void()> OnConfigurarVisualMenu;

    // Creates the parameters declared by the unit's form resource ("Params")
    // and takes their values from the current selection.
    void DataModuleCreate() override;

    // ---- framework slots
    // Takes the values of the named parameters (';'-separated) into the
    // connection's current selection; false when no name is given.
    virtual bool Atualizar(TnDialogoSelecao& dialogo, const QString& nomes);
    // Close check of the dialog; an exception keeps it open.
    virtual void FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar);
    // Opens the dialog over the parameters; true when it was confirmed.
    virtual bool ShowSelecionar(const QStringList& nomesVerificar);
    virtual void DepoisConfirmacao(TnDialogoSelecao& dialogo);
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

private:
    std::function<bool(TnDialogoSelecao&)> m_resposta;
    TnDialogoSelecao m_ultimoDialogo;
    QDate m_dataPeriodoAtivo;
};

class TTarvoDMSelecao : public TnDMSelecao {
public:
    bool Atualizar(TnDialogoSelecao& dialogo, const QString& nomes) override;
    void FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar) override;
    bool ShowSelecionar(const QStringList& nomesVerificar) override;
    void DepoisConfirmacao(TnDialogoSelecao& dialogo) override;
    int QuantidadeDeParametrosMostrar() override { return 3; }

private:
    // Full parameter list kept while the dialog is open.
    std::unique_ptr<TnSelecao> m_copia;
};
