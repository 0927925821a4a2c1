/*
 * Registers the differentiated services and keeps VALORANTERIORDIFEREN disabled whenever the
 * fields are configured.
 */
#include "TarvoDMServicoDiferenciado_U.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoDiferenciado);

void TTarvoDMServicoDiferenciado::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    EdEnabledField(QStringLiteral("VALORANTERIORDIFEREN"), false);
}
