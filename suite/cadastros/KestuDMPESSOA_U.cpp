#include "KestuDMPESSOA_U.h"
#include "core/nTexto.h"
#include "campos/PESSOAFINANCEIRO.h"

N_REGISTRAR_CLASSE(TKestuDMPESSOA);

void TKestuDMPESSOA::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (GetImportacao()) return;
    if (TnField* f = ds.FindField(campos::PESSOAFINANCEIRO::DTCADASTRO); f && f->IsNull()) f->SetAsDate(Date());
}
