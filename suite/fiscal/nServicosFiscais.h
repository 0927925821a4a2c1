#pragma once
// What the financial module asks of the fiscal module beside it: whether an
// establishment is configured for the fiscal books, and the invoice number an
// NFS-e number carries.
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>

namespace nServicosFiscais {

// The CST picker of a tax kind (2: ISS): the codes of CSTIMPOSTO of that
// kind valid on `data` (any date when it is not valid) and beginning with
// `texto`, offered as "code - description"; the chosen code, empty when the
// user cancels or there is none to choose.
NSUITE_EXPORT QString SelecionarCstImposto(int tipo, const QString& texto, const QDate& data);

// True when the establishment (company, establishment) has its fiscal
// configuration (a row of CFGEMPRESAFIS).
NSUITE_EXPORT bool ChecarConfiguracaoEstabFis(int codigoEmpresa, int codigoEstab);

// The invoice number an NFS-e number text carries: the integer of its last
// nine digits, so "202400000000123" is 123 and "77" is 77; blank is 0. Text
// that is not a whole number raises EnException naming it.
NSUITE_EXPORT int FormatarNumeroNFSE(const QString& numero);

} // namespace nServicosFiscais
