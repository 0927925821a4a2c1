#pragma once
// Integration of the billing receipts with the transactions module: a
// receipt becomes a transaction (settlement DOVRAACERTO of purpose 1, kind 7)
// with its cash entries (DOVRACAIXA, tied by DOVRAACERTOCX) and the link of
// the receipt to it (DOVRAACERTOCXFINCR), stored through the entity layer
// (TTransacao): the receivable's account as the origin, the receipt's
// interest, fine, discount, fee and credit as its computed lines under the
// plan accounts the receipt names, the cash account as the destination.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>

class TnDataModule;

// One cash entry of a transaction being built.
struct NSUITE_EXPORT TnLancamentoAcerto {
    int CodigoConta = 0;       // account of the chart (DOVRACONTA)
    int TipoMovCaixa = 1;      // 1 debit, -1 credit
    Decimal Valor;             // always above 0
    int CodigoHistCtb = 0;     // standard history (DOVRAHISTORICO)
    QString Historico;         // HISTORICOCAIXA
    // Components kept on the cash account's entry.
    Decimal ValorJuro, ValorMulta, ValorDesconto, ValorTarifa;
};

class NSUITE_EXPORT TTarvoIntegracaoDovraRecebCR {
public:
    // The owner (the receipts data module) only names who holds the object;
    // the holder frees it.
    explicit TTarvoIntegracaoDovraRecebCR(TnDataModule* owner = nullptr);
    TTarvoIntegracaoDovraRecebCR(const TTarvoIntegracaoDovraRecebCR&) = delete;
    TTarvoIntegracaoDovraRecebCR& operator=(const TTarvoIntegracaoDovraRecebCR&) = delete;

    // ---- the receipt (CONTARECEBIDA)
    int CodigoEscrit = 0;            // CODIGOESCRIT
    QString NumeroDctoCR;            // NUMERODCTOCR
    int SeqCR = 0;                   // SEQCR
    QDate DataRecebimento;           // DATARCTOCR
    Decimal ValorBaixado;            // VALORRCTOCR + DESCONTORCTOCR: what leaves the receivable
    Decimal ValorMulta;              // MULTARCTOCR
    Decimal ValorJuro;               // JURORCTOCR
    Decimal ValorDesconto;           // DESCONTORCTOCR
    Decimal ValorTarifa;             // VALORTARIFA (bank fee)
    QString Observacao;              // OBSERVRCTO
    // Accounts of the chart under which the amounts are booked.
    int CodigoContaValor = 0;        // CODIGOCAIXAPLANOCR
    int CodigoContaMulta = 0;        // CODIGOCAIXAPLANOCRMULTA
    int CodigoContaJuro = 0;         // CODIGOCAIXAPLANOCRJURO
    int CodigoContaDesconto = 0;     // CODIGOCAIXAPLANOCRDCTO
    int CodigoContaTarifa = 0;       // CODIGOCAIXAPLANOTARIFA
    int CodigoContaCaixa = 0;        // CODIGOCAIXAPLANO of the receiving CAIXACONTA
    // Credit: what the client paid beyond the receivable (VALORDEVOLVER),
    // booked under the account of the credit service instead of the
    // receivable's. 0 when the receipt has no credit.
    int CodigoServicoCredito = 0;        // CODIGOSERVICOESCRITDEV
    int CodigoContaServicoCredito = 0;   // CODIGOCAIXAPLANO of SERVICOESCRIT
    Decimal ValorCredito;                // VALORDEVOLVER

    // Validates the receipt and builds its transaction in memory (nothing is
    // written). Raises EnException with the reason when the receipt cannot
    // be posted.
    void Importar();
    // Stores the transaction built by Importar through TTransacao: the
    // settlement with the next free code of the office, its cash entries and
    // the link of the receipt. Runs inside a transaction of its own nested
    // into the caller's: on any failure nothing of it remains and an
    // EnException with the entity's messages is raised.
    void SalvarTransacao();

    // Forgets the built transaction (the receipt's fields stay).
    void Limpar();
    bool Importado() const { return m_importado; }
    // Settlement stored by the last SalvarTransacao (0 before).
    int CodigoAcerto() const { return m_codigoAcerto; }
    const QList<TnLancamentoAcerto>& Lancamentos() const { return m_lancamentos; }
    Decimal TotalDebito() const;
    Decimal TotalCredito() const;
    // Value of the settlement: the total of either side.
    Decimal ValorAcerto() const { return TotalDebito(); }
    TnDataModule* Owner() const { return m_owner; }

private:
    QString referencia() const;
    TnDataModule* m_owner;
    bool m_importado = false;
    int m_codigoAcerto = 0;
    // The receipt the built transaction belongs to (fields may change after).
    int m_escrit = 0;
    QString m_documento;
    int m_seq = 0;
    QDate m_data;
    QList<TnLancamentoAcerto> m_lancamentos;
    // The amounts and accounts as Importar checked them.
    Decimal m_valorConta, m_multa, m_juro, m_desconto, m_tarifa, m_credito, m_caixa;
    int m_contaValor = 0, m_contaCaixa = 0, m_contaMulta = 0, m_contaJuro = 0, m_contaDesconto = 0,
        m_contaTarifa = 0, m_contaCredito = 0;
    int m_histRecebimento = 0, m_histContrapartida = 0;
    QString m_historico;
};

class NSUITE_EXPORT TTarvoIntegracaoDovraUtil {
public:
    // Removes the transaction of the settlement through TTransacao: its cash
    // entries (with their cost-centre shares), their ties, the links to
    // billing receipts and invoices, its accounting postings and the
    // settlement itself, inside a transaction nested into the caller's. The
    // receipts stay: their registration deletes them. Code 0, or a code with
    // no settlement, does nothing; a refusal raises EnException.
    static void DeletarTransacao(int codigoEscrit, int codigoAcerto);
};

// Path of the integration text file of the financial and transactions
// modules: the setting "integracao/arquivoFinDovra" (an absolute path, or a
// file name within the user's data folder), by default
// "IntegracaoFinDovra.txt" in the user's data folder. The folder is created
// when missing.
NSUITE_EXPORT QString ArquivoIntegracaoFinDovra();
