#pragma once
// Integration of the invoices paid at once with the transactions module:
// each invoice becomes a transaction (settlement DOVRAACERTO of purpose 1,
// kind 7) with its cash entries (DOVRACAIXA, tied by DOVRAACERTOCX) and the
// link of the invoice to it (DOVRAACERTOCXFINSERVICONOTA).
//
// The entries of one invoice:
//   debit  the cash plan given with the invoice: its net value (VALORLIQUIDO);
//   credit the plan accounts of its revenue services (SERVICOESCRIT.
//          CODIGOCAIXAPLANO of the items whose service type is 1 or more):
//          the net value shared in proportion to the items' totals, each
//          share rounded to cents, the last account taking what is left.
// Histories: the office's receipt history (DOVRACFGFINANCEIRO.CODIGOHISTCRED)
// on the cash entry, its counter-entry history (CODIGOHISTCONTCRED) on the
// others; the text of every entry is the observation with its macros
// replaced for the invoice.
#include "nSuiteGlobal.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include <QDate>
#include <QList>
#include <QString>

class TnDataModule;

class NSUITE_EXPORT TTarvoIntegracaoDovraRecebNF {
public:
    // The owner (the invoice generation) only names who holds the object;
    // the holder frees it.
    explicit TTarvoIntegracaoDovraRecebNF(TnDataModule* owner = nullptr);
    TTarvoIntegracaoDovraRecebNF(const TTarvoIntegracaoDovraRecebNF&) = delete;
    TTarvoIntegracaoDovraRecebNF& operator=(const TTarvoIntegracaoDovraRecebNF&) = delete;

    // Office of the invoices.
    int CodigoEscrit = 0;
    // True: Importar stores the transactions; false: it only builds and
    // checks them (nothing is written).
    bool Integrar = false;

    // Adds an invoice paid at once: its series and number, the cash plan
    // (DOVRACONTA) that receives its net value, and the observation of the
    // cash entries, which may carry the macros [SERIENS], [NUMERONS],
    // [CODIGOCLIENTE], [NOMEFANTASIA] and [RAZAOSOCIALCLIENTE].
    void AddNF(const QString& serie, int numero, int caixaPlano, const QString& observacao);
    int Count() const { return int(m_notas.size()); }

    // Builds the transaction of every added invoice and, with Integrar,
    // stores them all inside a transaction nested into the caller's: all or
    // nothing. Raises EnException naming the invoice when one cannot be
    // posted (cash plan 0 or unknown, a revenue service without plan
    // account, an invoice not found or already integrated). The added
    // invoices are forgotten once stored.
    void Importar();

    // One built transaction.
    struct TnTransacaoNF {
        QString SerieNS;
        int NumeroNS = 0;
        QDate Data;                     // the invoice's emission date
        QString Historico;              // the observation, macros replaced
        QList<TnLancamentoAcerto> Lancamentos;
        int CodigoAcerto = 0;           // once stored
    };
    // The transactions of the last Importar, in the order of AddNF.
    const QList<TnTransacaoNF>& Transacoes() const { return m_transacoes; }

    // The observation with the macros replaced.
    static QString SubstituirMacros(const QString& observacao, const QString& serie, int numero, int cliente,
                                    const QString& nomeFantasia, const QString& razaoSocial);

    TnDataModule* Owner() const { return m_owner; }

private:
    struct TNotaAdicionada {
        QString Serie;
        int Numero = 0;
        int CaixaPlano = 0;
        QString Observacao;
    };
    TnTransacaoNF montar(const TNotaAdicionada& nota, int histCaixa, int histContra);
    void gravar(TnTransacaoNF& t);

    TnDataModule* m_owner;
    QList<TNotaAdicionada> m_notas;
    QList<TnTransacaoNF> m_transacoes;
};
