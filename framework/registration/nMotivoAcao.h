#pragma once
// Why a standard button of a registration form is off. A registration that
// switches a button off (TnFormRegistro::ConfigurarActionForm) says why; the
// form shows the text in its status bar when the user points at the button
// or presses its key while it is off.
#include "core/nGlobal.h"
#include "registration/nFormInterface.h"
#include <QString>

// What a form that shows the reasons implements.
class NFW_EXPORT TnFormComMotivos {
public:
    virtual ~TnFormComMotivos() = default;
    // An empty text takes the reason away.
    virtual void MotivoActionForm(TnActionForm acao, const QString& motivo) = 0;
};

// Gives `form` the reason `acao` is off; nothing happens when there is no
// form or the form shows no reasons.
NFW_EXPORT void MotivoActionForm(TnFormRegistro* form, TnActionForm acao, const QString& motivo);
