#pragma once
// Showing the forms of registered classes: building the form a module asks
// for, modal and non-modal use by class name, the position over the main
// form, and the Qt implementation of the framework's dialogs.
#include "core/nGlobal.h"
#include "core/nDialogos.h"
#include "data/nSQLDataSet.h"
#include <QScrollArea>
#include <QString>
#include <functional>

class QDialog;
class QWidget;
class TnAction;
class TnDataModule;
class TnDMClientDataSet;

// Builds the form of a module: the process form for a process, the consult
// or editing grid for a registration whose TipoForm says so, otherwise the
// scroll-box registration form. The form is configured (the module's hooks
// have run) and hidden; the caller owns it. Raises for a module that has no
// form of its own.
NFW_UI_EXPORT QDialog* CriarForm(TnDataModule* dm, QWidget* parent = nullptr);
// True when the user confirmed on the form: a successful run of a process,
// a successful save of a registration, OK on a chooser.
NFW_UI_EXPORT bool FormConfirmado(QDialog* form);

// Creates a new instance of the class by name, builds its form and shows it
// modally over the main form; frees form and module afterwards, also on
// failure. True only when the user confirmed (see FormConfirmado). A class
// that is not registered gives the message "Classe 'X' não registrada" and
// false; other errors are shown and give false. `antes` runs on the module
// before its form is built (parameters of the caller).
NFW_UI_EXPORT bool ShowFormModal(TnAction* action, const QString& className,
                              const std::function<void(TnDataModule*)>& antes = {});
// Shows the form of an existing module modally (the module is kept).
NFW_UI_EXPORT bool ShowFormModalDM(TnDataModule* dm, QWidget* parent = nullptr);

// Opens the form of the named instance of the class (CriarDM), non-modal;
// brings it forward when it is already open. A module created here is freed
// when its form closes. Returns the form, or null after an error (shown).
NFW_UI_EXPORT QDialog* AbrirForm(const QString& className, TnAction* action = nullptr,
                              const std::function<void(TnDataModule*)>& depois = {});

// Opens the consult view of `className` as a chooser, listing the rows that
// meet `filtro` (all when it is empty); when the user picks a row,
// `aoEscolher` runs on the view before it is freed. True when a row was
// chosen.
NFW_UI_EXPORT bool EscolherRegistro(const QString& className,
                                 const std::function<void(TnDMClientDataSet*)>& aoEscolher,
                                 QWidget* parent = nullptr, const TnCondicao& filtro = {});

// Places a form over the main form (centred on it; on the screen when there
// is no main form).
NFW_UI_EXPORT void ConfigurarPosicaoMainForm(QWidget* form);
// Keeps a window inside the available area of its screen (the primary
// screen's when it has none yet): no larger than the area, its frame
// included, and moved into it. The frame counts at least a title bar of the
// font's height and thin borders, since a window manager tells its frame
// only once the window is shown. A window whose content needs more room
// scrolls inside (the forms' own business). Every window the program shows
// is kept so as it shows and when it grows while shown; a modal one, once
// closed, gives the keys back to the window it came up over.
NFW_UI_EXPORT void nCaberNaTela(QWidget* janela);
// The room a window's contents have on its screen: the available area less
// the window's frame (counted as above).
NFW_UI_EXPORT QSize nAreaUtilJanela(const QWidget* janela);

// A scroll area as tall as its content while the window has room for it,
// a few rows tall at least: the parameters of a process, the record above
// detail grids on a small screen.
class NFW_UI_EXPORT TnRolagemAjustada : public QScrollArea {
    Q_OBJECT
public:
    explicit TnRolagemAjustada(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Content wider than the window allows scrolls sideways too: the area
    // then asks for no more width than a few words.
    void SetRolarNaLargura(bool rolar);

private:
    bool m_rolarNaLargura = false;
};

// The size and maximised state a user left a window at, kept per user and
// window (the window's object name) in the user's configuration folder
// (formularios.ini): Guardar when the window hides, Restaurar before it shows
// (false when nothing was kept). Nothing is kept without a connection (no
// user to key it by).
NFW_UI_EXPORT void nGuardarTamanhoJanela(QWidget* janela);
NFW_UI_EXPORT bool nRestaurarTamanhoJanela(QWidget* janela);
NFW_UI_EXPORT QWidget* nMainForm();
NFW_UI_EXPORT void nSetMainForm(QWidget* form);

// The dialogs of the program: message boxes, input and list choice.
class NFW_UI_EXPORT TnDialogosQt : public TnDialogos {
public:
    int MessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes) override;
    void ShowMessage(const QString& texto) override;
    // The error icon and one "OK".
    void MostrarErro(const QString& texto) override;
    bool SolicitarDado(const QString& titulo, const QString& rotulo, QString& valor) override;
    int EscolherItem(const QString& titulo, const QStringList& itens) override;
    // Qt's file dialog, asking before an existing file is replaced.
    bool EscolherArquivoGravar(const QString& titulo, const QString& filtro, QString& arquivo) override;
};

// Qt's own texts (context menus, standard buttons, the calendar) in
// Brazilian Portuguese, from Qt's translations installed with the system;
// false when they are not found (the texts stay in English).
NFW_UI_EXPORT bool nInstalarTraducoesQt();

// False when the program runs where no window can be shown (no display and
// no platform plug-in that works without one was chosen).
NFW_UI_EXPORT bool nAmbienteGraficoDisponivel();
