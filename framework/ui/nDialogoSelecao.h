#pragma once
// The selection dialog of the program (office and period): one editor per
// parameter shown, OK and Cancel. The selection module (TnDMSelecao) of the
// running module decides what the values mean; the form service opens this
// dialog for it.
#include "core/nGlobal.h"
#include "data/nConexao.h"
#include <QList>
#include <QString>
#include <functional>

class TnDMSelecao;
struct TnDialogoSelecao;

// Shows `controles` (office code, dates ...) for the user to fill. On OK the
// values are written back into `controles` and `fechar(true, focar)` runs:
// it answers whether the dialog may close; an exception it raises is shown
// and keeps the dialog open, with the focus on the control `focar` (its
// index; -1 none). Cancel runs `fechar(false, focar)`. Returns true when the
// dialog closed with OK.
NFW_UI_EXPORT bool nExecutarDialogoSelecao(const QString& titulo, QList<TnParamSelecao>& controles,
                                        const std::function<bool(bool confirmar, int& focar)>& fechar);

// "Selecionar Escritório": the dialog over the controls of `dialogo`, closed
// through the selection module (TnDMSelecao::FecharDialogo); the control it
// names in ControleFocado takes the focus after a refusal. True when the
// dialog closed with OK.
NFW_UI_EXPORT bool nExecutarDialogoSelecao(TnDMSelecao& selecao, TnDialogoSelecao& dialogo);
