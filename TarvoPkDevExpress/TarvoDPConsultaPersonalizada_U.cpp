/*
 * Runs the saved queries of the configurator's action type with the module's builder. Loading the
 * library ties that type to this class name, from which the menu actions create the process.
 */
#include "TarvoDPConsultaPersonalizada_U.h"
#include "TarvoConstrutorConsultaPersonalizada_U.h"
#include "TarvoDPConfiguradorConsultaPersonalizada_U.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultaPersonalizada);

namespace {
// The process of the queries the configurator saves.
const bool g_tarvoTipoConsulta = [] {
    nSetActionPowerInfo(TTarvoDPConfiguradorConsultaPersonalizada::kTipoAction,
                        QStringLiteral("TTarvoDPConsultaPersonalizada"));
    return true;
}();
} // namespace

void TTarvoDPConsultaPersonalizada::GerarPrincAction(TnActionList&, const TnHandlerAction&, const QSet<int>&) {}

void TTarvoDPConsultaPersonalizada::CreateContructor()
{
    // Carregar has read the query by now, so its definition is ready for the builder.
    TnDPConsultaPersonalizada::CreateContructor();
    m_construtor = std::make_unique<TTarvoConstrutorConsultaPersonalizada>(Consulta().Def);
}
