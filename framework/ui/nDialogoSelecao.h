#pragma once
// The selection dialog of the program (office and period): one editor per
// parameter shown, OK and Cancel. The selection module of a library decides
// what the values mean; it installs how its dialog is opened.
#include "core/nGlobal.h"
#include "data/nConexao.h"
#include <QList>
#include <QString>
#include <functional>

class TnDataModule;

// Shows `controles` (office code, dates ...) for the user to fill. On OK the
// values are written back into `controles` and `fechar(true, focar)` runs:
// it answers whether the dialog may close; an exception it raises is shown
// and keeps the dialog open, with the focus on the control `focar` (its
// index; -1 none). Cancel runs `fechar(false, focar)`. Returns true when the
// dialog closed with OK.
NFW_EXPORT bool nExecutarDialogoSelecao(const QString& titulo, QList<TnParamSelecao>& controles,
                                        const std::function<bool(bool confirmar, int& focar)>& fechar);

// How the main menu opens the selection module of its module (installed by
// the library that holds the selection class); answers whether the user
// confirmed.
using TnShowSelecao = std::function<bool(TnDataModule* selecao)>;
NFW_EXPORT void SetShowSelecao(TnShowSelecao f);
NFW_EXPORT const TnShowSelecao& ShowSelecaoHook();
