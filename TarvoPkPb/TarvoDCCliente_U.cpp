#include "TarvoDCCliente_U.h"
#include "cadastros/KestuDMCliente_U.h"
#include "campos/CLIENTE.h"

N_REGISTRAR_CLASSE(TTarvoDCCliente);
N_REGISTRAR_CLASSE(TTarvoDCClienteBrelo);

void TTarvoDCCliente::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    // The names and e-mail are read as stored: the registry keeps them plain.
    // The federal registration is shown without its dictionary definition.
    if (TnField* f = nClientDataSet->FindField(campos::CLIENTE::INSCRFEDERAL)) f->Definicao.Dicionario.clear();
}

void TTarvoDCCliente::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) form->ConfigurarActionForm(nActFInserir, false);
}

void TTarvoDCCliente::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    for (const TnMenuDef& m : Recurso().Menus)
        nCriarActionMenu(lista, m, ClassName(), handler, modulos, PegarVerificaSelecao());
}

void TTarvoDCCliente::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (const TnField* codigo = Campo(campos::CLIENTE::CODIGOCLIENTE))
        TKestuDMCliente::VerificarCodigoCliente(*codigo);
}
