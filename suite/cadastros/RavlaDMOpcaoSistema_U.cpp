#include "RavlaDMOpcaoSistema_U.h"

N_REGISTRAR_CLASSE(TRavlaDMOpcaoSistema);

void TRavlaDMOpcaoSistema::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    configurarAcoes();
}

void TRavlaDMOpcaoSistema::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    configurarAcoes();
}

void TRavlaDMOpcaoSistema::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    configurarAcoes();
}

// The options live in one row: a second one is never inserted, and the row
// is not deleted through the form.
void TRavlaDMOpcaoSistema::configurarAcoes()
{
    if (!Form()) return;
    Form()->ConfigurarActionForm(nActFInserir, nClientDataSet->Active() && nClientDataSet->IsEmpty());
    Form()->ConfigurarActionForm(nActFExcluir, false);
}
