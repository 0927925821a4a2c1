#pragma once
// How the dialogs of a transaction (detail, split, titles, cheques) are
// shown. The visual library registers the hook that builds the dialog's
// form, sizes it, centres it and shows it modally; without one the dialog is
// only configured (AntesConfigurar, DepoisConfigurar), `depoisConstruir`
// runs and nothing is shown. Tests register their own, so no dialog is shown
// headless.
#include "nSuiteGlobal.h"
#include "core/nGanchos.h"
#include <functional>

class TnDMPowerParam;

using TnMostrarDialogoTransacao =
    std::function<void(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)>;
inline const TnGancho<void(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)>
    GanchoMostrarDialogoTransacao{"TnDovraDPTransacao", "MostrarDialogo"};
// Shows the dialog through the hook (configured only, when none).
NSUITE_EXPORT void MostrarDialogoTransacao(TnDMPowerParam& dialogo, int largura, int altura,
                                           const std::function<void()>& depoisConstruir = {});
