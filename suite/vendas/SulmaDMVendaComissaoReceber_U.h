#pragma once
// Registrations over the sales module's tables that the negotiation of open
// titles reads: the commissions receivable of a sale (header and
// instalments) and the properties of a sale.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TSulmaDMVendaComissaoReceberCab : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaComissaoReceber : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaImovel : public TnDMClientDataSet {};
