#pragma once
// What registrations and processes ask of the form they are shown on. The
// Qt forms (framework/ui) implement it; headless modules have no form, and
// every call through a null form is skipped by the callers.
#include "core/nGlobal.h"
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TnDMClientDataSet;

// Standard buttons of a registration form (ConfigurarActionForm kinds).
enum TnActionForm { nActFInserir = 0, nActFExcluir = 1, nActFGravar = 2, nActFCancelar = 3,
                    nActFConsultar = 4, nActFImprimir = 5 };

class NFW_EXPORT TnFormRegistro {
public:
    virtual ~TnFormRegistro() = default;
    virtual QString Name() const = 0;
    virtual bool Visible() const = 0;
    virtual QWidget* Widget() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Switches one of the standard buttons on or off.
    virtual void ConfigurarActionForm(TnActionForm acao, bool enabled) = 0;
    // Adds a toolbar button running `handler`.
    virtual void CriarToolButton(const QString& caption, const QString& hint, int imageIndex,
                                 const QString& shortCut, std::function<void()> handler) = 0;
    // Adds a status-bar panel of the given width; returns its index.
    virtual int AdicionarPainelStatus(int largura) = 0;
    virtual void SetTextoPainelStatus(int indice, const QString& texto) = 0;
    virtual QString TextoPainelStatus(int indice) const = 0;
    // The editor of a field (null when the form shows none).
    virtual QWidget* ControleDoCampo(const QString& campo) = 0;
    // Adds a read-only display control (computed values such as totals);
    // returns an id for SetTextoControle.
    virtual int CriarControleExibicao(const QString& caption, const QString& nome) = 0;
    virtual void SetTextoControle(const QString& nome, const QString& texto) = 0;
    virtual QString TextoControle(const QString& nome) const = 0;
    // Embeds a detail grid of the named registration linked by `camposLink`.
    virtual TnDMClientDataSet* CriarDetalhe(const QString& className, const QString& camposLink,
                                            const QString& sufixo) = 0;
    // Re-reads enabled/required/visible states of the fields.
    virtual void AtualizarEstadosCampos() = 0;
};

// A process form (parameter panel, message tree, progress).
class NFW_EXPORT TnFormProcesso {
public:
    virtual ~TnFormProcesso() = default;
    virtual QString Name() const = 0;
    virtual bool Visible() const = 0;
    virtual QWidget* Widget() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void AtualizarParametros() = 0;
    virtual void AtualizarMensagens() = 0;
    virtual void AtualizarProgresso() = 0;
};

class TnDataModule;

// What non-visual code asks of the program's forms without knowing them. The
// ui layer installs the Qt implementation when it loads; headless (no ui
// layer loaded, or no QApplication) every call answers false.
class NFW_EXPORT TnServicoForms {
public:
    virtual ~TnServicoForms() = default;
    // Shows the form of an existing module modally (the module is kept);
    // true when the user confirmed.
    virtual bool MostrarModal(TnDataModule* dm) = 0;
};
NFW_EXPORT void nInstalarServicoForms(TnServicoForms* servico);
// Shows the module's form modally through the installed service; false when
// there is none.
NFW_EXPORT bool nMostrarFormModal(TnDataModule* dm);
