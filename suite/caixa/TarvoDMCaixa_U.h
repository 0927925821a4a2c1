#pragma once
// Registrations over the old cash and payables tables: the cash entries
// (CAIXA) that host the cash items, the payables (CONTAPAGAR) and their
// payments (CONTAPAGA). Opening any of them once the conversion has dropped
// the old tables is refused with TarvoSCaixaAntigoConvertido.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TTarvoDMCaixa : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    void ConfigurarAutoValor(TnField* sender) override;
};

class NSUITE_EXPORT TTarvoDMContaPagar : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};

// Payments: the status of the payable (1 open, 2 partly paid, 3 paid) is
// computed from the sum of its payments inside the saving transaction, with
// the payable's row locked first.
class NSUITE_EXPORT TTarvoDMContaPaga : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    static void RecalcularStatus(int codigoEscrit, int codigoPessoa, const QString& numeroDcto);
};
