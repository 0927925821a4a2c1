/*
 * Adapts the inherited ABRASF lot for Dueto by replacing the root creation, which leaves
 * FNodeLoteRps as the parent for the RPS, and the e-mail choice.
 */
#include "nfse/rps/TarvoDPGerarArqRPSDueto_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSDueto);

QString TTarvoDPGerarArqRPSDueto::PegarEmailTomador() { return PegarEmailTomadorUnico(); }

void TTarvoDPGerarArqRPSDueto::CriarTagRaiz()
{
    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("EnviarLote") + FPref + QStringLiteral("Envio"));
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote1"));
}
