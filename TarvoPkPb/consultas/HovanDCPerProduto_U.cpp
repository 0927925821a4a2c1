/*
 * Extends the product grid's inherited actions with one more entry, whose action depends on
 * `modulos` including nmRavla or nmBrelo.
 */
#include "HovanDCPerProduto_U.h"
#include "TarvoMenusConsulta.h"

N_REGISTRAR_CLASSE(THovanDCPerProduto);

void THovanDCPerProduto::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    TnDMClientDataSet::GerarPrincAction(lista, handler, modulos);
    CriarMenusAdicionais(lista, handler, modulos, ClassName(),
                         {MenuConsulta(QStringLiteral("Produtos Zelbor"), QString(), 0, {nmRavla, nmBrelo})});
}
