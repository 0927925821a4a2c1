#include "nDovraDMDOVRACONTARATEIORESTR_U.h"
#include "core/nRegistro.h"
#include "transacoes/DovraClassificacao.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACONTARATEIORESTR);

void TnDovraDMDOVRACONTARATEIORESTR::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    if (ds.ChangeCount() == 0) NotificarCacheDovra(QStringLiteral("TnSujeitoContaRateioRest"));
}
