#pragma once
// Registrations over the rental module's tables that the negotiation of open
// titles reads: rental titles (TITULOS), rent receipts (RECIBO), the people
// of a receipt (RECIBOEVENTO) and the titles a receipt became
// (RECIBOTITULOS).
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TFimraDMTitulos : public TnDMClientDataSet {};
class NSUITE_EXPORT TFimraDMRecibo : public TnDMClientDataSet {};
class NSUITE_EXPORT TFimraDMReciboEvento : public TnDMClientDataSet {};
class NSUITE_EXPORT TFimraDMReciboTitulos : public TnDMClientDataSet {};
