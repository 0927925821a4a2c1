#pragma once
// Registration of the bank accounts of financial persons (PESSOACONTABANC):
// the holder, the account's code among the holder's accounts (numbered by
// the framework under the holder), its branch, number, check digit and a
// description. The office's own account, held by the office's person, is
// the one a bank account of the chart issues cheques from. An account still
// named by the chart of accounts or by a cheque is never deleted.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"
#include <QStringList>

class NSUITE_EXPORT TKestuDMPessoaContaBanc : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

    // What still names the account `conta` of the holder `pessoa` (captions
    // of the places); empty when nothing does.
    static QStringList UsosDaContaBancaria(int pessoa, int conta);

    static QString KestuSContaBancariaEmUso() { return QStringLiteral("A conta bancária não pode ser excluída: ela é usada em %1."); }
};

// The lookup view of the bank accounts (the chart's bank-account field).
class NSUITE_EXPORT TKestuDCPessoaContaBanc : public TnDMClientDataSet {};
