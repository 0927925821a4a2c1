/*
 * Registers the grid and, before each opening, sets both value columns by the user's right; any
 * answer but nDireitoConcedido hides them.
 */
#include "TarvoDCServicoVariavel_U.h"
#include "registration/nDireitoUsuario.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoVariavel);

void TTarvoDCServicoVariavel::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    const bool veValores = PegarDireito(QStringLiteral("dirValorServVariavel")) == nDireitoConcedido;
    EdVisibleField(QStringLiteral("VALORUNITSERVVAR"), veValores);
    EdVisibleField(QStringLiteral("VALORTOTALSERVVAR"), veValores);
}
