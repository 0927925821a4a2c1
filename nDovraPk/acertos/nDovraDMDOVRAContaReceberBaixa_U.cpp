#include "nDovraDMDOVRAContaReceberBaixa_U.h"
#include "registration/nFormInterface.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRAContaReceberBaixa);

void TnDovraDMDOVRAContaReceberBaixa::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // No insertion, deletion or consult: the entity layer writes receipts.
    form->ConfigurarActionForm(nActFInserir, false);
    form->ConfigurarActionForm(nActFExcluir, false);
    form->ConfigurarActionForm(nActFConsultar, false);
}
