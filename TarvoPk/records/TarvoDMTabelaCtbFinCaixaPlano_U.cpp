/*
 * Refuses a plan account whose type in DOVRACONTA is 1, after the base validation has passed.
 */
#include "TarvoDMTabelaCtbFinCaixaPlano_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

N_REGISTRAR_CLASSE(TTarvoDMTabelaCtbFinCaixaPlano);

void TTarvoDMTabelaCtbFinCaixaPlano::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* plano = Campo(QStringLiteral("CODIGOCAIXAPLANO"));
    if (plano->IsNull()) return;
    const QVariant tipo = PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA"),
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()}));
    // The default 0 lets an account without a readable type pass; only type 1 raises the error on
    // the plan field.
    if (VarToIntDef(tipo, 0) == 1) throw EnField(plano->FieldName(), TarvoSCaixaPlanoSintetico);
}
