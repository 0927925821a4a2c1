#pragma once
// The negotiation of open titles: a client's open titles (the origins: own
// receivable instalments, rental titles, untitled rent receipts, sales
// commissions) become the instalments of a new receivable (the
// destinations), stored as one settlement of type 2 (DOVRAACERTO).
//
// One instance for the whole application (GetInstance): the negotiation
// screen, its title dialog and its instalment dialog work on it in turn.
// Nothing here raises to the caller: Salvar and Excluir fill ListaMensagens
// and set OperacaoSucesso.
//
// What a stored negotiation holds:
//   DOVRAACERTO            TIPOACERTO 2, FINALIDADEACERTO 1, the date
//   DOVRAACERTONEGOCIACAO  the plan and the new receivable's header
//   DOVRACONTARECEBERCAB / DOVRACONTARECEBER   the new receivable, linked in
//                          DOVRAACERTOCR with OPERACAOACERTO 2
//   own instalments        a DOVRACONTARECEBERBAIXA row of the settlement,
//                          balance 0, situation 4, linked in DOVRAACERTOCR
//                          with OPERACAOACERTO 1
//   rental titles          DOVRAACERTOTT (with their former situation),
//                          TITULOS.SITUACAO 4
//   untitled rent receipts DOVRAACERTORECIBO
//   sales commissions      DOVRAACERTOCOR, SITUACAODOC 4
#include "nSuiteGlobal.h"
#include "Transacao.h"
#include "core/Decimal.h"
#include "data/nSQLDataSet.h"
#include <QDate>
#include <QList>
#include <QString>

// Where an origin comes from: ORIGEMLCTOCAIXA of the transactions module.
enum TOrigemNegociacao : int {
    onLocacao = 1,        // rental title (CodigoTitulo) or untitled rent receipt (CodigoRecibo)
    onReceberDovra = 2,   // DOVRACONTARECEBER (CodigoCabecalho, CodigoTitulo)
    onComissaoVenda = 3,  // VENDACOMISSAORECEBER (CodigoCabecalho = sale, CodigoTitulo = commission)
};

// One title of a negotiation: an origin or a destination (a new instalment).
class NSUITE_EXPORT TnNegociacaoTitulos {
public:
    int HashCode = 0;             // identity on the screens (row of the titles query)
    int CodigoEscrit = 0;
    int CodigoRecibo = 0;         // untitled rent receipt
    int CodigoCabecalho = 0;      // receivable header, or sale
    int CodigoTitulo = 0;         // instalment, rental title or commission
    int CodigoPessoaFin = 0;
    QString CodigoImovel;         // property (a receipt's, or a sale's list)
    QString Documento;
    int Situacao = 0;             // SITUACAODOC of its source
    QDate DataLancamento;
    QDate DataVencimento;
    Decimal ValorNominal;         // open value (origins), instalment value (destinations)
    Decimal Desconto;
    Decimal TaxaJuro;             // monthly rate, percent
    Decimal Juro;
    Decimal Tarifa;
    Decimal Multa;
    Decimal ValorTotal;           // nominal + interest + fine - discount (the tariff apart)
    QString Historico;
    int CodigoConta = 0;
    int Origem = onReceberDovra;  // TOrigemNegociacao
    int Parcela = 0;              // instalment number (destinations, from 1)
    int CodigoBoleto = 0;
};

class NSUITE_EXPORT TnNegociacao {
public:
    TnNegociacao() = default;
    TnNegociacao(const TnNegociacao&) = delete;
    TnNegociacao& operator=(const TnNegociacao&) = delete;

    static TnNegociacao& GetInstance();
    static void Destruir();

    // ---- header
    int CodigoEscrit = 0;
    int CodigoAcerto = 0;             // 0: a new negotiation
    int CodigoReceberCab = 0;         // the receivable it created
    int CodigoPessoaFin = 0;
    int CodigoConta = 0;
    QDate DataNegociacao;
    int CodigoHistCtb = 0;
    QString Complemento;              // remarks
    // ---- plan
    QDate DataVencto;                 // first due date
    int Parcelas = 0;
    Decimal TaxaJuro;                 // monthly rate of the instalments, percent
    Decimal Tarifa;                   // per instalment, kept apart from its total
    int TipoVencto = 0;               // 0 monthly ("Data Fixa"), 1 every DiasVencto days ("Dia Variável")
    int DiasVencto = 0;
    int CodigoEmpresaCfgBoleto = 0;   // 0: no boletos

    // ---- state the screens read
    QList<TMensagem> ListaMensagens;
    bool OperacaoSucesso = false;
    // The title the title dialog works on.
    TnNegociacaoTitulos TituloAtual;

    // ---- lists
    const QList<TnNegociacaoTitulos>& Entradas() const { return m_entradas; }
    const QList<TnNegociacaoTitulos>& Saidas() const { return m_saidas; }
    // Adds an origin; one of the same hash code is replaced in place.
    void AddEntrada(const TnNegociacaoTitulos& titulo);
    void DelEntrada(int hashCode);
    // The origin of that hash code; null when there is none.
    TnNegociacaoTitulos* GetEntrada(int hashCode);
    void AddSaida(const TnNegociacaoTitulos& titulo);
    void ClearSaidas() { m_saidas.clear(); }
    // Sums of ValorTotal.
    Decimal GetTotalEntrada() const;
    Decimal GetTotalSaida() const;

    // ---- operations
    // Empties both lists and the messages, resets the header and plan to 0.
    void Clear();
    // Interest of a late title: base x rate/100 x days late / 30, days late
    // counted from the due date to the negotiation date; 0 when not late.
    // Not rounded.
    static Decimal CalcularJuro(const QDate& dataNegociacao, const QDate& dataVencimento, const Decimal& base,
                                const Decimal& taxaMensal);
    // Replaces the destinations by Parcelas instalments of the origin total:
    // nominal = total / n to 2 decimals, the last taking the rest; interest
    // at TaxaJuro pro rata from DataNegociacao to each due date; Tarifa on
    // each, apart from its total (total = nominal + interest); due dates
    // from DataVencto monthly, a month's last day staying the last day
    // (type 0), or every DiasVencto days (type 1); numbered from 1.
    void GerarParcelamento();
    // Stores a new negotiation (CodigoAcerto 0) in one transaction: every
    // origin is re-read under lock and must still be open with the balance
    // it was loaded with, else nothing is written and the message names it.
    // Sets CodigoAcerto and CodigoReceberCab, and the destinations' codes.
    void Salvar();
    // Removes the stored negotiation CodigoEscrit / CodigoAcerto and gives
    // its origins back; refused while one of its new instalments holds a
    // receipt.
    void Excluir();
    // Loads the stored negotiation CodigoEscrit / CodigoAcerto: header, plan,
    // origins (as the titles query of kind 1 lists them, each picked) and
    // destinations (kind 2, numbered from 1). False (with a message) when it
    // is not a stored negotiation.
    bool Carregar();

    // Texts of the entity's checks.
    static QString MsgNegociacaoNaoLocalizada();
    static QString MsgNaoEhNegociacao();
    static QString MsgSemOrigens();
    static QString MsgSemDestinos();
    static QString MsgNegociacaoJaGravada();
    // "<origin reference>: ..." when an origin changed since it was loaded.
    static QString MsgOrigemAlterada(const QString& referencia);
    static QString MsgParcelaComBaixa();

    // Reference of an origin in messages ("Título 10/2", "Recibo 7" ...).
    static QString Referencia(const TnNegociacaoTitulos& t);

private:
    void erro(const QString& texto) { ListaMensagens << TMensagem{ntMsgErro, texto}; }
    QList<TnNegociacaoTitulos> m_entradas;
    QList<TnNegociacaoTitulos> m_saidas;
};

// The titles query of the negotiation screen: the text of up to four
// selects joined by " union all " (own receivables, rental titles, untitled
// rent receipts, sales commissions), all with the same 21 columns, ordered
// by the ninth (TOTALPARCELA) and then office, origin, due date, header,
// title and receipt, so both engines give the same order. Values travel
// bound ('?'), the client filter too.
//   tipo 1: origins (a new negotiation: the open titles of the client; a
//           stored one: the titles it settled); tipo 2: the instalments a
//           stored negotiation created.
//   cliente: codes and ranges ("1;3;5-9"), only for a new negotiation;
//           empty adds no condition.
class NSUITE_EXPORT TnNegociacaoSQL {
public:
    static TnCondicao GetSQLTitulos(int tipo, int codigoEscrit, int codigoAcerto, const QString& cliente);
    static TnCondicao GetSQLTitulosnDovra(int tipo, int codigoEscrit, int codigoAcerto, const QString& cliente);
    static TnCondicao GetSQLTitulosFimra(int codigoEscrit, int codigoAcerto, const QString& cliente);
    static TnCondicao GetSQLTitulosFimraRecibos(int codigoEscrit, int codigoAcerto, const QString& cliente);
    static TnCondicao GetSQLTitulosSulma(int codigoEscrit, int codigoAcerto, const QString& cliente);
    // SQL expression of the properties of a sale as text ("3, 7"), from
    // VENDAIMOVEL, for the office and sale expressions given.
    static QString ImoveisVenda(const QString& escrit, const QString& venda);
};
