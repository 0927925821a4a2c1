// The payables header's form: its detail grids read again whenever the
// window is activated.
#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "registration/nFormInterface.h"
#include "ui/nAtivacaoJanela.h"

namespace {

void AoAtivarForm(TnFormRegistro* form, std::function<void()> atualizar)
{
    if (form) nAoAtivarJanela(form->Widget(), std::move(atualizar));
}

const TnRegistroGancho g_ganchoAoAtivarFormPagar(GanchoAoAtivarFormPagar, &AoAtivarForm);

} // namespace
