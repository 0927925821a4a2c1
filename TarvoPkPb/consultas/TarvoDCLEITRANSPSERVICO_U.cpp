/*
 * Adds to the inherited actions one entry of order 10 under the consults menu path; it depends on
 * nmTrusk being among the modules passed in.
 */
#include "TarvoDCLEITRANSPSERVICO_U.h"
#include "TarvoMenusConsulta.h"

N_REGISTRAR_CLASSE(TTarvoDCLEITRANSPSERVICO);

void TTarvoDCLEITRANSPSERVICO::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                const QSet<int>& modulos)
{
    TnDMClientDataSet::GerarPrincAction(lista, handler, modulos);
    CriarMenusAdicionais(lista, handler, modulos, ClassName(),
                         {MenuConsulta(QStringLiteral("Índices (%) IBPT-Lei Transparência"),
                                       QStringLiteral("01 Cadastros\\00 Consultas"), 10, {nmTrusk})});
}
