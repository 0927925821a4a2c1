/*
 * Runs the inherited step, then reports that there are no obligations.
 */
#include "WexlaDPDorsaAgenda_U.h"

N_REGISTRAR_CLASSE(TWexlaDPDorsaAgenda);

void TWexlaDPDorsaAgenda::Executar()
{
    TnDMPowerParam::Executar();
    Msg(ntMsgInformacao, QStringLiteral("Nenhuma obrigação na agenda tributária."));
}
