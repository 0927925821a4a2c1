#pragma once
// The figures of the forecast cash flow of an office: its current accounts
// (cash and bank accounts) with their balance before the period and credit
// limit, and the forecast items of the period (open receivable and payable
// instalments by due date, cash received and paid on those accounts).
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>

struct NSUITE_EXPORT TnContaCorrenteFluxo {
    int CodigoConta = 0;
    QString DescrConta;
    Decimal Limite;
    Decimal Saldo;   // before the start date
};

class NSUITE_EXPORT TnDadosContasCorrentes {
public:
    // `contas`: codes and ranges ("1;3-5"), empty for all; `origens`: the
    // cash-entry origins counted, empty for all.
    TnDadosContasCorrentes(int escrit, const QDate& data, const QString& contas, const QString& origens)
        : m_escrit(escrit), m_data(data), m_contas(contas), m_origens(origens) {}
    // Analytic accounts of modality 1 (cash) and 4 (bank) of the office or
    // common to all, by code; limit from the bank account of the account's
    // person (PESSOACONTABANC.LIMITE), balance of the entries before the date.
    void CarregarItensCC();
    const QList<TnContaCorrenteFluxo>& Itens() const { return m_itens; }

private:
    int m_escrit;
    QDate m_data;
    QString m_contas, m_origens;
    QList<TnContaCorrenteFluxo> m_itens;
};

// Kinds of forecast items.
enum TnTipoItemFluxo : int { tifReceber = 1, tifPagar = 2, tifCaixa = 3 };

struct NSUITE_EXPORT TnItemFluxo {
    QDate Vencimento;
    int Tipo = tifReceber;
    QString Chave;       // office|header|instalment, or office|cash entry
    QString Descricao;
    Decimal ValorReceber, ValorRecebido, ValorPagar, ValorPago;
};

class NSUITE_EXPORT TnItensFluxoCaixa {
public:
    TnItensFluxoCaixa(int escrit, const QDate& inicio, const QDate& fim, const QString& contas, const QString& origens,
                      bool incluirCheques)
        : m_escrit(escrit), m_inicio(inicio), m_fim(fim), m_contas(contas), m_origens(origens), m_cheques(incluirCheques) {}
    // The items of the period in due-date order (receivables, payables, then
    // cash within a day).
    void CarregarItens();
    // The balance of the current accounts before the start date.
    void CarregarSaldoAnterior();
    const QList<TnItemFluxo>& Itens() const { return m_itens; }
    Decimal SaldoAnterior() const { return m_saldoAnterior; }

private:
    int m_escrit;
    QDate m_inicio, m_fim;
    QString m_contas, m_origens;
    bool m_cheques;
    QList<TnItemFluxo> m_itens;
    Decimal m_saldoAnterior;
};
