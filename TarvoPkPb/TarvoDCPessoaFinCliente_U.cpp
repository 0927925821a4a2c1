/*
 * Registers the view and shows its CODIGOPESSOAFIN column once the base setup is done.
 */
#include "TarvoDCPessoaFinCliente_U.h"
#include "campos/PESSOAFINCLIENTE.h"

N_REGISTRAR_CLASSE(TTarvoDCPessoaFinCliente);

void TTarvoDCPessoaFinCliente::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    Campo(campos::PESSOAFINCLIENTE::CODIGOPESSOAFIN)->Visible = true;
}
