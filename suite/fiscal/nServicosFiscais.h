#pragma once
// What the financial module asks of the fiscal module beside it: whether an
// establishment is configured for the fiscal books, and the invoice number an
// NFS-e number carries.
#include "nSuiteGlobal.h"
#include <QString>

namespace nServicosFiscais {

// True when the establishment (company, establishment) has its fiscal
// configuration (a row of CFGEMPRESAFIS).
NSUITE_EXPORT bool ChecarConfiguracaoEstabFis(int codigoEmpresa, int codigoEstab);

// The invoice number an NFS-e number text carries: the integer of its last
// nine digits, so "202400000000123" is 123 and "77" is 77; blank is 0. Text
// that is not a whole number raises EnException naming it.
NSUITE_EXPORT int FormatarNumeroNFSE(const QString& numero);

} // namespace nServicosFiscais
