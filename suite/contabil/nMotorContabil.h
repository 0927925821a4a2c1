#pragma once
// The suite's accounting engine: an origin adds single-sided entries (one
// account, debit or credit, and an amount) for the documents of a run; the
// group of entries pairs them into double entries document by document; the
// manager runs an origin and hands what it generated to a destination, which
// exports them to a file, integrates them into the accounting module
// (LCTOCTB) or writes the module's own accounting preview (DOVRALCTOCTB, its
// cost-centre shares and the links of each document to its postings).
//
//   TnGerente g;
//   g.Origem = &origem;            // derived from TnOrigemContab
//   g.Destino = &destino;          // or none: nothing is written
//   g.Parametros = &npqPowerParam; // handed to the origin
//   g.Gerar();
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "core/nMensagens.h"
#include "registration/nDMPowerParam.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Errors of a contract's cost-centre apportionment of a service.
enum TnErroRateioCC : quint8 {
    erRateioInexistente = 0,   // the contract has no cost-centre row for the service
    erRateioPercentual = 1,    // its percentages do not total 100
};

// Text of an apportionment error code.
NSUITE_EXPORT QString MsgErroRateio(int codigo);

// One row of a cost-centre apportionment: the service (0 for a receivable),
// the cost centre and its percentage.
struct TnCfgRateioCentroCusto {
    int CodigoServico = 0;
    qint64 CodigoCentroCusto = 0;
    Decimal PercentualCC;
};
using TnListaRateio = QList<TnCfgRateioCentroCusto>;

// A single-sided entry: ContaDebito or ContaCredito is 0.
struct NSUITE_EXPORT TnLancamentoContab {
    int CodigoEscrit = 0;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    QString CodigoOrigem;
    int Indicador = 0;
    QString InscrFederal;
    QDate Data;
    int Historico = 0;
    QString Complemento;
    Decimal Valor;
    qint64 ContaDebito = 0;
    qint64 ContaCredito = 0;
    TnGerarContabilizacao TipoGeracao = gcContaReceber;
    // The entry's date and the code of its kind: "05/03/2024FT".
    QString Chave;
    // Apportionment of the entry over cost centres (empty: none).
    TnListaRateio Rateio;
    QString NumeroDcto;        // receivables of the billing module
    int CodigoCabecalho = 0;   // settlements, payable and receivable headers
    QString SerieNS;           // billing
    int NumeroNS = 0;          // billing
    quint8 TipoLancamento = 0; // 0 ordinary, 1 the person's (client) entry
    qint8 LadoPessoa = 0;      // person entries: 1 debit, -1 credit
    Decimal Tarifa, Multa, Juro, Desconto; // receipts
};

// A posting made of the entries of one document: a double entry (both
// accounts) or, where the document's entries cannot be paired one to many,
// one entry on its own side. Indexes into the group's entries (-1 none).
struct TnPartidaDobrada {
    int IxDebito = -1;
    int IxCredito = -1;
    // The entry whose amount the posting carries (its history, complement
    // and date are the posting's).
    int IxPrincipal = -1;
    qint64 ContaDebito = 0;
    qint64 ContaCredito = 0;
    Decimal Valor;
};

// The entries of a run.
class NSUITE_EXPORT TGrupoLancamento {
public:
    void Adicionar(const TnLancamentoContab& l) { m_itens.append(l); }
    void Adicionar(TnLancamentoContab&& l) { m_itens.append(std::move(l)); }
    // Room for `n` more entries, taken at once: a run that knows how many
    // entries it will add spares the list its growing copies.
    void Reservar(qsizetype n) { m_itens.reserve(m_itens.size() + n); }
    // A posting already paired (stored before): kept as it is, with the
    // accounts it carries. Call after GerarPartidasDobradas, which drops it.
    void AdicionarPartida(const TnLancamentoContab& l);
    const QList<TnLancamentoContab>& Itens() const { return m_itens; }
    int Count() const { return int(m_itens.size()); }
    void Limpar();

    // Pairs the entries of each document (the entries of one kind with the
    // same Chave and the document's key: series and number, document number
    // or settlement), documents in the order of their first entry. When the
    // debits and the credits of a document total alike, a lone entry of one
    // side pairs with each entry of the other (one double entry per entry of
    // that side, carrying its amount) and, with several entries on both
    // sides, every entry is a posting of its own side. A document whose
    // sides differ keeps every entry on its own side and is reported in
    // Divergencias; nothing is added to balance it.
    void GerarPartidasDobradas();
    const QList<TnPartidaDobrada>& Partidas() const { return m_partidas; }
    // "Lançamentos contábeis da nota fiscal A15 não conferem: débito
    // 887,25, crédito 1.000,00." one per document whose sides differ.
    const QStringList& Divergencias() const { return m_divergencias; }

    // "nota fiscal A15", "conta a receber documento 77", "conta a receber
    // código 4" (a receivable header), "recebimento código 9".
    static QString NomeDocumento(const TnLancamentoContab& l);
    // The key of the document of an entry within its kind.
    static QString ChaveDocumento(const TnLancamentoContab& l);

private:
    QList<TnLancamentoContab> m_itens;
    QList<TnPartidaDobrada> m_partidas;
    QStringList m_divergencias;
};

// Base of the origins: the current entry that the origin fills before each
// Adicionar, the entries of the run and the parameters the manager gives.
class NSUITE_EXPORT TnOrigemContab {
public:
    virtual ~TnOrigemContab() = default;

    TnLancamentoContab Lancamento;
    // Appends a copy of the current entry (its apportionment list copied).
    void Adicionar() { Lancamentos.Adicionar(Lancamento); }
    TGrupoLancamento Lancamentos;

    TnpqPowerParam* Parametros = nullptr;
    int CodigoEmpresa = 0;
    // Destinations put the client's federal registration with each posting.
    bool GerarInscricaoFederal = false;

    // An origin whose run stopped on a failure sets it: the manager then
    // hands nothing to the destination.
    bool Abortado = false;

    // Prepares a run (clears the entries and the abort mark); an origin
    // calls it first.
    virtual void Gerar();
};

// The account of a person in the chart of the company's accounting module:
// the account of that person and kind ('C' client, 'F' supplier), created
// under the company's person group (CFGPLANOESPEC.CODIGOGRUPESSOA) with the
// next free account number when it does not exist. Raises EnException when
// the company has no chart configuration or no person group.
NSUITE_EXPORT qint64 GerarNovaContaCtbParaPessoa(int codigoEmpresa, int codigoPessoa, QChar tipo);

// Where the postings go.
class NSUITE_EXPORT TnDestinoContab {
public:
    explicit TnDestinoContab(TnMsgTree* mensagem = nullptr) : Mensagem(mensagem) {}
    virtual ~TnDestinoContab() = default;
    TnMsgTree* Mensagem;
    // Writes the paired postings of the origin's run.
    virtual void Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros) = 0;

protected:
    void Msg(TnTipoMensagem tipo, const QString& texto);
    // The documents whose sides differ, at level 1.
    void ReportarDivergencias(const TnOrigemContab& origem);
};

// A text file of our own (pCaminhoArquivo), Windows-1252 with CRLF line
// ends, one posting a line, fields separated by ';':
//   origin;date dd/MM/yyyy;debit account;credit account;amount 1234,56;
//   history;complement;client's federal registration (only with
//   GerarInscricaoFederal)
// Accounts of the side a posting lacks are empty; ';' and line breaks of a
// complement become blanks.
class NSUITE_EXPORT TnDestinoContabImport : public TnDestinoContab {
public:
    using TnDestinoContab::TnDestinoContab;
    void Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros) override;
    static QString Linha(const TnLancamentoContab& principal, const TnPartidaDobrada& p, bool inscricao);
};

// The accounting module's postings (LCTOCTB) of the company and
// establishment of the entries, with the entries' origin code and, as
// CHAVEORIGEM, the text of pDataInicial; keys follow the company's greatest.
// A key given anew is no longer any earlier posting's: what recorded it as
// one of the transactions module's integrated postings
// (LCTOCTBINTEGRADODOVRA) is removed.
class NSUITE_EXPORT TnDestinoContabIntegra : public TnDestinoContab {
public:
    using TnDestinoContab::TnDestinoContab;
    void Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros) override;
    // CHAVEORIGEM of a run: pDataInicial as dd/MM/yyyy whatever the machine's
    // locale (its text as typed when it is not a date).
    static QString ChaveOrigem(TnpqPowerParam* parametros);
    // The company and key of each posting the last Gerar wrote, in order.
    const QList<std::pair<int, qint64>>& ChavesGravadas() const { return m_gravadas; }

private:
    QList<std::pair<int, qint64>> m_gravadas;
};

// The module's own accounting preview: DOVRALCTOCTB under the office's next
// keys, the cost-centre shares of each posting in DOVRALCTOGER and the link
// of each posting to its document (SERVICONOTACTB for billing,
// CONTARECEBERCTB for the billing module's receivables,
// DOVRACONTARECEBERCABCTB for receivable headers, DOVRACONTAPAGARCABCTB for
// payable headers, DOVRAACERTOCTB for settlements).
class NSUITE_EXPORT TnDestinoContabPrevia : public TnDestinoContab {
public:
    using TnDestinoContab::TnDestinoContab;
    void Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros) override;

    // The shares of `valor` over an apportionment list: each rounded to 2
    // decimals, the last taking what is left of the list's total share
    // (valor times the sum of the percentages, rounded).
    static QList<Decimal> Cotas(const Decimal& valor, const TnListaRateio& rateio);
};

// Runs an origin into a destination.
class NSUITE_EXPORT TnGerente {
public:
    TnOrigemContab* Origem = nullptr;
    TnDestinoContab* Destino = nullptr;
    TnpqPowerParam* Parametros = nullptr;
    // Gives the origin the parameters and runs it; unless the origin
    // aborted, hands its postings to the destination (none: no output).
    void Gerar();
};
