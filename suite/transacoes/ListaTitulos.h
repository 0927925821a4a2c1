#pragma once
// The title list of a document (a payable's or receivable's header and its
// instalments), carried between the header's registration, the instalment
// dialog and the save; and the immediate payment of a payable through the
// entity layer.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>

// One instalment of a document.
class NSUITE_EXPORT TnTitulosFinanceiro {
public:
    int CodigoEscrit = 0;
    QString CodigoCabecalho;
    QString CodigoTitulo;       // empty: numbered when stored
    int Parcela = 0;
    int CodigoConta = 0;
    int CodigoContaCaixa = 0;   // the account that pays it at once
    int CodigoPessoaFin = 0;
    QString NomePessoa;
    int Origem = 1;
    QString Documento;
    QString Historico;
    QString DescricaoDocumento;
    int QuantidadeParcela = 0;
    QDate Lancamento;
    QDate Vencimento;
    Decimal Valor, Saldo, Nominal, Juro, Multa, Desconto, Tarifa;
    int Situacao = 1;
    QString CodigoBarras;
};

class NSUITE_EXPORT TnListaTitulos {
public:
    static TnListaTitulos& GetInstance();
    static void Destruir();

    // ---- the document
    int TipoTitulo = 2;          // 1 receivables (DOVRACONTARECEBER), 2 payables (DOVRACONTAPAGAR)
    int CodigoEscrit = 0;
    int CodigoCabecalho = 0;
    // The header the instalment dialog splits (filled by the caller).
    int CodigoPessoaFin = 0;
    int CodigoConta = 0;
    QDate DataEmissao;
    Decimal ValorTotal;
    QDate PrimeiroVencimento;
    int TipoVencimento = 0;      // 0 fixed day ("Data Fixa"), 1 days between ("Dia Variável")
    int Prazo = 0;               // days between instalments
    int QuantidadeParcelas = 1;
    int CodigoHistorico = 0;
    QString Observacao;
    QString EspecieNF, SerieNF;  // invoice identification of the document text
    int NumeroNF = 0;
    // True once the instalment dialog confirmed the instalments.
    bool Confirmado = false;
    // The last Salvar's or RemoverTitulos' refusal (empty on success).
    QString Erro;
    QList<TnTitulosFinanceiro> Titulos;

    // Stores the instalments of the document and brings the header's count
    // and total up to date, in one transaction; a failure goes to Erro and
    // stores nothing.
    void Salvar();
    // Deletes the document's instalments; refused (Erro) while one of them
    // holds a settlement.
    void RemoverTitulos();
    void Clear();

    static QString MsgTituloBaixado();
};

class NSUITE_EXPORT TnIntegracaoFinDovraPgtoAVista {
public:
    int TipoIntegracao = 2;      // 2 payment
    bool Automatico = true;      // ORIGEMDADO 1 (made by the integration)
    // Pays each title of the list from its CodigoContaCaixa, one transaction
    // per title. Raises EnException with the entity's messages when one is
    // refused (those paid before it stay).
    // Returns the codes of the transactions made.
    QList<int> GerarIntegracao(const TnListaTitulos& lista);
};
