#include "nDovraDMEmpresaCfgBoleto_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

N_REGISTRAR_CLASSE(TnDovraDMEmpresaCfgBoleto);

void TnDovraDMEmpresaCfgBoleto::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    Campo(QStringLiteral("NOSSONUMEROATUAL"))->SetValue(1);
}

void TnDovraDMEmpresaCfgBoleto::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(QStringLiteral("NOSSONUMEROATUAL"))->AsLargeInt() < 1)
        throw EnField(QStringLiteral("NOSSONUMEROATUAL"), QStringLiteral("O próximo nosso número deve ser maior que zero."));
}
