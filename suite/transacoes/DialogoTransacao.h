#pragma once
// How the dialogs of a transaction (detail, split, titles, cheques) are
// shown. The program's forms install the way that builds the dialog's form,
// sizes it, centres it and shows it modally; without one the dialog is only
// configured (AntesConfigurar, DepoisConfigurar), `depoisConstruir` runs and
// nothing is shown. Tests install their own, so no dialog is shown headless.
#include "nSuiteGlobal.h"
#include <functional>

class TnDMPowerParam;

using TnMostrarDialogoTransacao =
    std::function<void(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)>;
// Installs `f` and returns the one installed before.
NSUITE_EXPORT TnMostrarDialogoTransacao SetMostrarDialogoTransacao(TnMostrarDialogoTransacao f);
// Shows the dialog through the installed way (configured only, when none).
NSUITE_EXPORT void MostrarDialogoTransacao(TnDMPowerParam& dialogo, int largura, int altura,
                                           const std::function<void()>& depoisConstruir = {});
