/*
 * Adds the rates grid to the service form, linked by CodigoServicoIbpt, after the base class has
 * configured it.
 */
#include "TarvoDMLEITRANSPSERVICO_U.h"

N_REGISTRAR_CLASSE(TTarvoDMLEITRANSPSERVICO);

void TTarvoDMLEITRANSPSERVICO::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) form->CriarDetalhe(QStringLiteral("TTarvoDMLeiTranspServicoAliquota"), QStringLiteral("CodigoServicoIbpt"), QString());
}
