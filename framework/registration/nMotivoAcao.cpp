/*
 * The run-time cast also covers a null form, which simply yields null.
 */
#include "registration/nMotivoAcao.h"

void MotivoActionForm(TnFormRegistro* form, TnActionForm acao, const QString& motivo)
{
    if (auto* f = dynamic_cast<TnFormComMotivos*>(form)) f->MotivoActionForm(acao, motivo);
}
