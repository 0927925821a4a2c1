#include "nDovraDCDovraLctoGer_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"

N_REGISTRAR_CLASSE(TnDovraDCDovraLctoGer);

void TnDovraDCDovraLctoGer::PrepararSQL()
{
    // Alone the grid lists nothing: its rows come through a master.
    nClientDataSet->CondicaoExtra = QStringLiteral("t_t.CODIGOESCRIT = ?");
    nClientDataSet->ValoresCondicaoExtra = QVariantList{-195};
    TnDMClientDataSet::PrepararSQL();
}
