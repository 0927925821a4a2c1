#pragma once
// Program-wide pieces of the framework that the program and the libraries
// share: the after-conversion hook, the active initial date, the program's
// folder, and the refresh of the modules that depend on the selection.
#include "core/nGlobal.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class TnDataModule;

// Event with a sender (the object that raised it).
using TnNotifyEvent = std::function<void(TnDataModule* sender)>;

// Hook run after the conversion of registrations; the program installs its
// own at start. Empty by default.
NFW_EXPORT extern TnNotifyEvent FDepoisConverter;
// Runs FDepoisConverter when one is installed.
NFW_EXPORT void ChamarDepoisConverter(TnDataModule* sender);

// The framework's default after-conversion job of the registrations. It has
// no work of its own in this program: it only accepts the call.
class NFW_EXPORT TnInserirOuAtualizarJobCadastroPadrao {
public:
    static void Executar(TnDataModule* sender);
    // Number of calls received (diagnostics and tests).
    static int Chamadas();
};

// Initial date of the user's active period (null when none).
NFW_EXPORT extern QDate gDataInicialAtivo;

// Folder of the running program (where the plug-in libraries and marker
// files such as TarvoPkPer.dll sit). SetPastaPrograma overrides it (tests);
// an empty text restores the program's own folder.
NFW_EXPORT QString PastaPrograma();
NFW_EXPORT void SetPastaPrograma(const QString& pasta);

// Features that depend on a library of the suite lying beside the program
// (`TarvoPkPer` ...) are settings of the program: "Recursos/<library>" in the
// program's settings, on unless set to false. SetRecursoBiblioteca fixes the
// answer for this process (tests); nullopt goes back to the settings.
NFW_EXPORT bool nRecursoBiblioteca(const QString& biblioteca);
NFW_EXPORT void SetRecursoBiblioteca(const QString& biblioteca, std::optional<bool> valor);

// Refreshes the live registrations and processes whose selection check
// (PegarVerificaSelecao) names any of the ';'-separated parameters, so they
// re-read their data for the new selection. Returns how many were refreshed.
NFW_EXPORT int ReconfigurarDMsSelecao(const QString& nomes);
