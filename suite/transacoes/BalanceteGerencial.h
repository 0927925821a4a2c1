#pragma once
// The managerial trial balance: the balance of each cost centre and account
// of an office up to a date, from the cost-centre shares of the cash entries
// (DOVRACAIXACUSTO) and the earlier managerial zeroing rows
// (DOVRAZERAMENTOGER), each value in the nature of its centre's group; and
// the managerial zeroing that writes the rows bringing them to zero.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <vector>

struct NSUITE_EXPORT TnItemBalancete {
    qint64 CodigoCentroCusto = 0;
    int CodigoConta = 0;
    Decimal Valor;     // in the nature of the centre's group
};

struct NSUITE_EXPORT TnCentroBalancete {
    qint64 CodigoCentroCusto = 0;
    QString ClassifCentroCusto;
    QString DescrCentroCusto;
    int TipoCentroCusto = 2;            // 1 synthetic, 2 analytic
    QList<int> Filhos;                  // indexes of the children in Centros()
};

class NSUITE_EXPORT TnBalancete {
public:
    int CodigoEscrit = 0;
    // Also counts the managerial zeroing rows up to the end date.
    bool ConsiderarZeramentos = true;
    QDate DataInicial;                  // invalid: from the beginning
    QDate DataFinal;
    // Only centres with a non-zero item are kept in the tree (with the
    // centres above them).
    bool SomenteComSaldo = false;

    void ProcessarDados();
    // The centres, each before its children (depth first), and the roots.
    const std::vector<TnCentroBalancete>& Centros() const { return m_centros; }
    QList<int> Raizes() const { return m_raizes; }
    // Depth-first order of the tree's centres (indexes in Centros()).
    QList<int> OrdemProfundidade() const;
    // The analytic items of a centre, by account code.
    QList<TnItemBalancete> RetornaListaAnalitica(qint64 centro) const;

private:
    std::vector<TnCentroBalancete> m_centros;
    QList<int> m_raizes;
    QList<TnItemBalancete> m_itens;     // ordered by centre and account
};

class NSUITE_EXPORT TnZeramentoGer {
public:
    TnZeramentoGer(int escrit, const QDate& data) : m_escrit(escrit), m_data(data) {}
    // One zeroing row: the centre's account moves `natureza` (1 debit, -1
    // credit) by |valor|.
    void AddItem(qint64 centro, int conta, int natureza, const Decimal& valor);
    int Count() const { return int(m_itens.size()); }
    // Writes the rows with a value (zero ones skipped) in one transaction;
    // the number written.
    int SalvarLancamentosZeramento();

private:
    struct TItem { qint64 centro; int conta; int natureza; Decimal valor; };
    int m_escrit;
    QDate m_data;
    QList<TItem> m_itens;
};
