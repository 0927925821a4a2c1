/*
 * Gives an inserted boleto configuration 1 as its next our-number and refuses to validate a record
 * whose number is below 1.
 */
#include "nDovraDMEmpresaCfgBoleto_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "campos/EMPRESACFGBOLETO.h"

N_REGISTRAR_CLASSE(TnDovraDMEmpresaCfgBoleto);

void TnDovraDMEmpresaCfgBoleto::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // Set after the inherited handler, so 1 replaces a value given there.
    Campo(campos::EMPRESACFGBOLETO::NOSSONUMEROATUAL)->SetValue(1);
}

void TnDovraDMEmpresaCfgBoleto::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(campos::EMPRESACFGBOLETO::NOSSONUMEROATUAL)->AsLargeInt() < 1)
        throw EnField(QStringLiteral("NOSSONUMEROATUAL"), QStringLiteral("O próximo nosso número deve ser maior que zero."));
}
