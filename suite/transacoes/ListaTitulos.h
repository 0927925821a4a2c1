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
    int CodigoBoleto = 0;       // 0: no boleto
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
    // Boleto configuration of the document (EMPRESACFGBOLETO; 0 none) and
    // the promissory-note mark (document type 3).
    int CodigoEmpresaCfgBoleto = 0;
    bool Promissoria = false;
    // True once the instalment dialog confirmed the instalments.
    bool Confirmado = false;
    // The last Salvar's or RemoverTitulos' refusal (empty on success).
    QString Erro;
    QList<TnTitulosFinanceiro> Titulos;


    // Stores the instalments of the document and brings the header's count
    // and total up to date, in one transaction; a receivable's instalments
    // also get their boletos (CodigoEmpresaCfgBoleto) or promissory notes
    // (Promissoria). A failure goes to Erro and stores nothing.
    void Salvar();
    // Deletes the document's instalments; refused (Erro) while one of them
    // holds a settlement.
    void RemoverTitulos();
    void Clear();

    // ---- boletos (receivables), each within the caller's transaction when
    // there is one. A run: GerarBoletos for each title, AtualizarNossoNumero,
    // then FinalizarConfiguracoesBoleto (also after a failure).
    // Issues the boleto of one title under the list's configuration and
    // returns its code (stored in the title; the instalment is not touched).
    int GerarBoletos(TnTitulosFinanceiro& titulo);
    // Gives the boletos of the run their our-numbers, taken from the
    // configuration's counter under lock (several desktops), with the
    // barcode and digitable line of the configuration's bank account.
    void AtualizarNossoNumero();
    // Ends the run (forgets its boletos and configuration).
    void FinalizarConfiguracoesBoleto();
    // The boletos of the titles again after a change: a boleto of the same
    // configuration keeps its our-number and takes the title's value, due
    // date and texts; one of another configuration (or none) is replaced by
    // a new boleto, written into the instalment.
    void RecriarBoleto();
    // Fills the titles from the stored instalments of the document
    // (CodigoEscrit, CodigoCabecalho), the header's data included.
    void CarregarParcelas();
    // The whole run over the titles: a boleto for each and its code written
    // into the instalment (DOVRACONTARECEBER.CODIGOBOLETO).
    void EmitirBoletos();
    // Deletes the boletos of a receivable's instalments and clears their
    // codes.
    static void ExcluirBoletos(int codigoEscrit, int codigoCabecalho);

    // ---- promissory notes (receivables)
    // One note per instalment of the receivable, numbered by its parcel and
    // linked to the instalments of that parcel; each note takes the office's
    // next code under lock. Returns the notes made.
    static int CriarNotasPromissorias(int codigoEscrit, int codigoCabecalho);
    // Deletes the receivable's notes and clears the instalments' links.
    static void ExcluirNotasPromissorias(int codigoEscrit, int codigoCabecalho);

    static QString MsgTituloBaixado();
    static QString MsgCfgBoletoInexistente() { return QStringLiteral("Configuração de boleto %1 não cadastrada."); }
    static QString MsgDadosContaBoleto()
    {
        return QStringLiteral("Dados bancários da conta caixa %1 incompletos para gerar boletos.");
    }

private:
    void emitirBoletos(QList<TnTitulosFinanceiro>& titulos);
    // The boleto codes issued in the current run, still without our-number.
    QList<int> m_boletosRun;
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
