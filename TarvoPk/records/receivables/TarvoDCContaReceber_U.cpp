#include "TarvoDCContaReceber_U.h"
#include "campos/CLIENTE.h"

N_REGISTRAR_CLASSE(TTarvoDCContaReceber);

void TTarvoDCContaReceber::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    Campo(campos::CLIENTE::RAZAOSOCIALCLIENTE)->DisplayLabel = QStringLiteral("Razão Social");
}
