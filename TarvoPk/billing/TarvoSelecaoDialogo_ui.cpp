// Opens the financial module's office selection (TTarvoDMSelecao) through
// the program's selection dialog when the main menu asks for it.
#include "records/TarvoDMSelecao_U.h"
#include "ui/nDialogoSelecao.h"
#include "ui/nFrmMenuZelbor.h"

namespace {
bool mostrarSelecao(TnDataModule* dm)
{
    auto* selecao = dynamic_cast<TnDMSelecao*>(dm);
    if (!selecao) return false;
    if (!TnDMSelecao::OnExecutarDialogo) {
        TnDMSelecao::OnExecutarDialogo = [](TnDMSelecao& s, TnDialogoSelecao& d) {
            return nExecutarDialogoSelecao(QStringLiteral("Selecionar Escritório"), d.Controles,
                                           [&s, &d](bool confirmar, int& focar) {
                                               d.ControleFocado = -1;
                                               try {
                                                   const bool fechou = s.FecharDialogo(d, confirmar);
                                                   focar = d.ControleFocado;
                                                   return fechou;
                                               } catch (...) {
                                                   focar = d.ControleFocado;
                                                   throw;
                                               }
                                           });
        };
    }
    if (!TnDMSelecao::OnConfigurarVisualMenu) TnDMSelecao::OnConfigurarVisualMenu = [] { nAtualizarVisualMenuPrincipal(); };
    return selecao->ShowSelecionar({});
}

const bool g_instalado = [] {
    SetShowSelecao(&mostrarSelecao);
    return true;
}();
}
