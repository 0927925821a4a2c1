#pragma once
// A batch of cash entries written without a settlement (zeroing, opening
// balances): each entry is a cash line (TConta) with its date, origin and
// the change to make (insert, update or delete). SalvarNoDB applies the whole
// batch in one transaction, with the daily balances of every day it touches.
#include "nSuiteGlobal.h"
#include "transacoes/Transacao.h"
#include <QDate>
#include <QList>

enum TnEstadoConta : int { ecInserir = 1, ecAlterar = 2, ecExcluir = 3 };

// One entry of the batch: CodigoEscrit, CodigoCaixa, CodigoConta,
// TipoMovimento, ValorConta, CodigoHistCtb and Observacao (the history) of
// the line, and these.
class NSUITE_EXPORT TnContaCaixa : public TConta {
public:
    QDate DataCaixa;
    int OrigemLctoCaixa = 0;
    int Estado = ecInserir;
    int CodigoUsuario = 0;
    // LCTOCONCICAIXA: 1 for an entry taken as reconciled; null otherwise.
    bool Conciliado = false;
};

class NSUITE_EXPORT TnContas {
public:
    void AddConta(const TnContaCaixa& conta) { m_contas << conta; }
    int Count() const { return int(m_contas.size()); }
    const QList<TnContaCaixa>& Contas() const { return m_contas; }
    void Clear() { m_contas.clear(); }
    // Applies the batch in one transaction (joining the caller's). An insert
    // keeps the code it carries, which must still be free when the office's
    // numbering is locked; an update or a delete must find its entry. Any
    // refusal raises EnException and nothing of the batch stays.
    void SalvarNoDB();

    static QString MsgCodigoUsado();    // %1 office, %2 code
    static QString MsgLancamentoSumiu();

private:
    QList<TnContaCaixa> m_contas;
};
