// The complement editors of the zeroing configuration.
#include "nDovraDMCfgZeramento_U.h"
#include "nDovraTextoHistorico_ui.h"

namespace {

void ConfigurarComplementosZeramento(TnDovraDMCfgZeramento& dm, TnFormRegistro* form)
{
    if (!form) return;
    for (const auto& [complemento, historico] : TnDovraDMCfgZeramento::Complementos()) {
        // The callback keeps its own copy of the column name, because the list from Complementos
        // is a temporary that ends with the loop.
        const QString campo = complemento;
        // dm is captured by reference, so it must outlive the callback.
        ConfigurarTextoHistorico(form, campo, [&dm, campo] { return dm.HistoricoDoComplemento(campo); },
                                 TnDovraDMCfgZeramento::Marcadores());
    }
}

const TnRegistroGancho g_ganchoComplementosZeramento(GanchoComplementosZeramento, &ConfigurarComplementosZeramento);

} // namespace
