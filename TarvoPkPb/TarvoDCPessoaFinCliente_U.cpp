#include "TarvoDCPessoaFinCliente_U.h"

N_REGISTRAR_CLASSE(TTarvoDCPessoaFinCliente);

void TTarvoDCPessoaFinCliente::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    Campo(QStringLiteral("CODIGOPESSOAFIN"))->Visible = true;
}
