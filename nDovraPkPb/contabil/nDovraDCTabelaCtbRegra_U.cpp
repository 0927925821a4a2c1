/*
 * Shows the company column and names account origins 0, 1 and 2 in the rules' consultation grid,
 * for product 0 alone; under another product the base class's field setup stays as it is.
 */
#include "nDovraDCTabelaCtbRegra_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "campos/TABELACTBREGRA.h"

N_REGISTRAR_CLASSE(TnDovraDCTabelaCtbRegra);

void TnDovraDCTabelaCtbRegra::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    if (PegarProduto() != 0) return;
    Campo(campos::TABELACTBREGRA::CODIGOEMPRESA)->Visible = true;
    Campo(campos::TABELACTBREGRA::ORIGEMCONTACTB)->Definicao.NomesValores = {QStringLiteral("Informar=0"), QStringLiteral("Cliente=1"),
                                                             QStringLiteral("Fornecedor=2")};
}
