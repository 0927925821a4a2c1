#pragma once
// Registrations over the development module's tables that the title views of a
// transaction read: supplier invoices, their instalments and the instalments'
// write-offs.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TPelvoDMNotaEntrada : public TnDMClientDataSet {};
class NSUITE_EXPORT TPelvoDMNotaEntradaParcela : public TnDMClientDataSet {};
class NSUITE_EXPORT TPelvoDMNotaEntradaParcelaBaixa : public TnDMClientDataSet {};
