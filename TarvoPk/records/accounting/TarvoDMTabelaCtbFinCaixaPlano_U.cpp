/*
 * Validates the plan account of an accounting table by looking up its type in DOVRACONTA and
 * refusing type 1.
 */
#include "TarvoDMTabelaCtbFinCaixaPlano_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "campos/DOVRACONTA.h"
#include "campos/TABELACTBFINCAIXAPLANO.h"

N_REGISTRAR_CLASSE(TTarvoDMTabelaCtbFinCaixaPlano);

void TTarvoDMTabelaCtbFinCaixaPlano::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* plano = Campo(campos::TABELACTBFINCAIXAPLANO::CODIGOCAIXAPLANO);
    // An empty account has nothing to look up, so only the base validation applies to it.
    if (plano->IsNull()) return;
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()}));
    // An account that is not found yields 0 and passes.
    if (VarToIntDef(tipo, 0) == 1) throw EnField(plano->FieldName(), TarvoSCaixaPlanoSintetico);
}
