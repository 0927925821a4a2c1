#pragma once
// Registrations over the sales module's tables that the title views of a
// transaction read: a sale's instalments receivable with their write-offs,
// their transfers to owners, the write-offs of its commissions receivable, its
// commissions payable, and the links of a settlement to those write-offs.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TSulmaDMVendaParcelaReceberCab : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaParcelaReceber : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaParcelaReceberBaixa : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaParcelaRepasse : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaParcelaRepasseBaixa : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaComissaoReceberBaixa : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaComissaoPagar : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMVendaComissaoPagarBaixa : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMDovraAcertoCXVCRParc : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMDovraAcertoCXVCPRep : public TnDMClientDataSet {};
class NSUITE_EXPORT TSulmaDMDovraAcertoCXVCP : public TnDMClientDataSet {};
