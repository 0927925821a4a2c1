#pragma once
// Registration of the banks (BANCO), the neighbouring module's table that the
// cash accounts, branches, cheques and bank files read: the compensation code,
// the name and whether the bank uses the beneficiary's post at the branch.
// The banks of the payment system come with the schema; a user adds or
// renames one here. A bank still in use is never deleted.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"
#include <QStringList>

class NSUITE_EXPORT TKestuDMBanco : public TnDMClientDataSet {
public:
    // A code outside 1..999 is refused.
    void ValidarDado() override;
    // Inside the deleting transaction: a bank that a branch, a cash account
    // or a cheque still names is refused, with what names it.
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

    // What still names the bank (the registrations' captions, in a fixed
    // order); empty when nothing does.
    static QStringList UsosDoBanco(int codigoBanco);

    static QString KestuSCodigoBancoInvalido() { return QStringLiteral("Código do banco inválido! Informe de 1 a 999."); }
    // %1 the code, %2 the name, %3 what still uses it.
    static QString KestuSBancoEmUso() { return QStringLiteral("O banco %1 - %2 não pode ser excluído: está em uso em %3."); }
};
