#pragma once
// Registration of the bank branches (AGENCIA): the bank, the branch number
// and check digit and its name, under a key of its own numbered by the
// framework. A bank has each branch number once; a branch still in use (a
// cash account at it, a person's bank account, a cheque) is never deleted.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"
#include <QStringList>

class NSUITE_EXPORT TKestuDMAgencia : public TnDMClientDataSet {
public:
    // The bank must be registered, and the branch number free at that bank.
    void ValidarDado() override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

    // What still names the branch (key CODIGOAGENCIABANC, or its bank and
    // number); empty when nothing does.
    static QStringList UsosDaAgencia(int codigoAgencia, int codigoBanco, int numeroAgencia);

    static QString KestuSBancoNaoCadastrado() { return QStringLiteral("Banco %1 não cadastrado."); }
    static QString KestuSAgenciaRepetida() { return QStringLiteral("A agência %1 do banco %2 já está cadastrada."); }
    static QString KestuSAgenciaEmUso() { return QStringLiteral("A agência %1 do banco %2 não pode ser excluída: está em uso em %3."); }
};
