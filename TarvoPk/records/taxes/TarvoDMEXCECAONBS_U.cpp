/*
 * Registers the class and, when there is a form, adds the office-service detail linked by
 * CODIGOEXCECAONBS.
 */
#include "TarvoDMEXCECAONBS_U.h"

N_REGISTRAR_CLASSE(TTarvoDMEXCECAONBS);

void TTarvoDMEXCECAONBS::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) form->CriarDetalhe(QStringLiteral("TTarvoDMEXCECAONBSSERVICOESCRIT"), QStringLiteral("CODIGOEXCECAONBS"), QString());
}
