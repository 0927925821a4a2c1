#pragma once
// The chart of accounts as a tree, one per office: balances handed in for the
// analytic accounts are totalled into every synthetic account above them.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One row of the chart (DOVRACONTA), in classification order.
struct NSUITE_EXPORT TnContaPlano {
    int CodigoConta = 0;
    int TipoConta = 2;          // 1 synthetic, 2 analytic
    QString ClassifConta;
    QString DescrConta;
};

// What is handed to the chart for one account: its period balance S, the
// balance before the period P, the debits and credits of the period and
// the balance nature (1 debit, -1 credit).
struct NSUITE_EXPORT TRecInfoValorPlano {
    int CodigoConta = 0;
    QString ClassifConta;
    Decimal Saldo;
    Decimal SaldoAnterior;
    Decimal Debito;
    Decimal Credito;
    int Natureza = 1;
};

struct NSUITE_EXPORT TnItemPlano {
    int CodigoEscrit = 0;
    int CodigoConta = 0;
    int TipoConta = 2;
    QString ClassifConta;
    QString DescrConta;
    int NaturSaldo = 0;
    Decimal SaldoAnterior, ValorDebito, ValorCredito;
    Decimal Movimento;   // the period balance
    Decimal Saldo;       // SaldoAnterior + Movimento
    bool Listado = false;
    int Pai = -1;        // index of the parent item, -1 at the top
};

class NSUITE_EXPORT TnPlanoContas {
public:
    // The chart of an office from the chart rows (in classification order):
    // the parent of an item is the nearest item above it whose
    // classification is shorter and a whole-level prefix of its own.
    // `imprimirSaldoZero`: every synthetic item is listed.
    static std::unique_ptr<TnPlanoContas> NovoPlanoConta(int escrit, const QList<TnContaPlano>& contas,
                                                         bool imprimirSaldoZero);
    // Adds the values to the account (which is then listed) and to every
    // item above it. An account not in the chart is ignored.
    void AdicionarValor(const TRecInfoValorPlano& valor);
    // The listed items, depth first, each item before its children.
    QList<const TnItemPlano*> Itens() const;
    int CodigoEscrit() const { return m_escrit; }
    // True when `ancestral` is a whole-level prefix of `classificacao`.
    static bool EhAncestral(const QString& ancestral, const QString& classificacao);

private:
    int m_escrit = 0;
    std::vector<TnItemPlano> m_itens;   // in chart order, which is depth first
    std::vector<int> m_indiceConta;     // item index by position of the account code (sorted)
    std::vector<int> m_codigos;         // account codes, sorted
};
