/*
 * Registers the receivables grid class and captions the client name after the base configuration.
 */
#include "TarvoDCContaReceber_U.h"

N_REGISTRAR_CLASSE(TTarvoDCContaReceber);

void TTarvoDCContaReceber::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->DisplayLabel = QStringLiteral("Razão Social");
}
