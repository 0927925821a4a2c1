#pragma once
// The bank reconciliation entity: a statement file read against the cash
// entries of one bank account, links between them (several cash entries to
// several statement lines, equal sums), and their storing.
//
// Identities: every item has a HashCode, unique within the entity, that the
// screens keep in their rows. A statement line also has its Identidade, a
// stable digest of at most 30 characters (IdentidadeLinhaExtrato) kept in
// DOVRAEXTRATO.HASHCODE once reconciled, so a line is never offered twice.
//
// What a reconciliation stores (SalvarConciliacao, one database transaction):
//   - per link a DOVRACONCILIACAO row, the part of each cash entry it
//     reconciled (DOVRACONCILIACAOCX) and its statement lines
//     (DOVRACONCILIACAOEX and DOVRAEXTRATO);
//   - DOVRACAIXA.LCTOCONCICAIXA = 1 for an entry whose parts add up to its
//     value (the only column of DOVRACAIXA written here directly);
//   - the new cash entries of counterpart accounts, posted through
//     TTransacao as movement transactions (finality 3), one per office and
//     date: the counterpart line and, against it, a line on the bank
//     account, which the link reconciles.
//
// Automatic matching (ConciliarAutomaticamente), on lines and entries not
// linked yet:
//   1. complements (DOVRACBCOMPLEMENTO): a line whose description matches
//      one of a complement's descriptions (DOVRACBCOMPLEMENTOEX with
//      DOVRACBEXTRATO; AVALIARDESCR 1 the whole description, 2 its start,
//      3 any part, letter case ignored) is handled by the first such
//      complement: type 2 gives the line a new cash entry (history,
//      complement with [NUMDOC] and [DESBAN] replaced, counterpart account);
//      any other type restricts the line's candidates to entries of the
//      histories in DOVRACBCOMPLEMENTOCX;
//   2. one to one: equal value (what is left to reconcile of the entry),
//      opposite movement, the entry dated on the line's date or up to
//      DiasJanela days before it, documents equal when both have one (an
//      entry's document is the number of its cheque); a pair is linked only
//      when each is the other's only candidate.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "transacoes/ExtratoBancario.h"
#include "transacoes/Transacao.h"
#include <QHash>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class NSUITE_EXPORT TnCaixa {
public:
    int HashCode = 0;
    int CodigoEscrit = 0;
    int CodigoCaixa = 0;          // 0: a new entry, posted by the save
    QDate DataCaixa;
    int TipoMovCaixa = 1;         // 1 debit, -1 credit
    int CodigoConta = 0;
    QString DescrConta;
    int CodigoOrigem = 0;         // ORIGEMLCTOCAIXA; 2 for a new entry
    int CodigoHistCtb = 0;
    QString Complemento;          // HISTORICOCAIXA
    QString DescrHistorico;       // DOVRAHISTORICO.DESCRHISTCTB
    QString Documento;            // number of the entry's cheque
    Decimal ValorCaixa;
    bool Vinculado = false;       // wholly taken by links of this run
    Decimal ValorConciliado;      // reconciled before and by earlier links
    Decimal ValorConciliar;       // its part in the link that holds it
    // MontarHistoricoCaixa(DescrHistorico, Complemento).
    QString Historico() const;
    Decimal Restante() const { return ValorCaixa - ValorConciliado; }
};

class NSUITE_EXPORT TnExtrato {
public:
    int HashCode = 0;
    int CodigoExtrato = 0;        // running number in the file's order
    int Linha = 0;                // line of the file
    QString NumeroDocumento;
    QDate DataExtrato;
    int TipoMovCaixa = -1;        // the bank's: -1 credit, 1 debit
    QString Descricao;
    Decimal ValorExtrato;
    bool Vinculado = false;
    QString Identidade;
    // The identity of the line's bank transaction id alone (empty for a line
    // without one): the save of a line of that id is taken under its lock.
    QString IdentidadeDoId;
    // The other identities the line has in a statement that holds its id
    // otherwise (once, or repeated), not found reconciled when the file was
    // read: reconciled meanwhile by another desktop, the save is refused.
    QStringList OutrasIdentidades;
};

class NSUITE_EXPORT TnCaixaExtrato {
public:
    int HashCode = 0;
    QList<TnCaixa*> ListaCaixa;
    QList<TnExtrato*> ListaExtrato;
    Decimal TotalCaixa() const;
    Decimal TotalExtrato() const;
};

class NSUITE_EXPORT TnConciliacaoBancaria {
public:
    TnConciliacaoBancaria();
    ~TnConciliacaoBancaria();
    TnConciliacaoBancaria(const TnConciliacaoBancaria&) = delete;
    TnConciliacaoBancaria& operator=(const TnConciliacaoBancaria&) = delete;

    // The reconciliation every screen of the program shares.
    static TnConciliacaoBancaria& GetInstance();
    static void Destruir();

    // ---- inputs
    QString CodigoEscrit;         // offices, "1;3;5-9" (empty: all)
    int TipoArquivo = 1;
    QString CaminhoArquivo;
    QDate DataInicial, DataFinal; // an invalid date does not limit
    int CodigoConta = 0;          // the bank account's chart account
    // Days an entry may precede its line (setting
    // "conciliacao/diasjanela", default 3; read by CarregarConfiguracao).
    int DiasJanela = 3;

    // ---- results
    QList<TMensagem> ListaMensagens;
    QList<int> TransacoesGeradas;  // transactions the last save posted
    // The last transaction the last save posted (0: none).
    int CodigoTransacao() const { return TransacoesGeradas.isEmpty() ? 0 : TransacoesGeradas.last(); }

    // Empties items, links, lines read and messages (inputs stay).
    void Clear();
    // Reads the account and the complements; problems go to ListaMensagens.
    void CarregarConfiguracao();
    // Reads the file (raises EnException on a malformed file; nothing kept).
    void LerArquivo();
    // The lines read become statement items: those of the period whose
    // identity was not reconciled before (DOVRAEXTRATO).
    void CarregarExtrato();
    // The cash entries of the account, offices and period not wholly
    // reconciled, with the part reconciled before.
    void CarregarCaixa();
    void ConciliarAutomaticamente();
    const QList<TnLinhaExtratoLida>& LinhasLidas() const { return m_linhas; }

    QList<TnCaixa*> Caixas() const;
    QList<TnExtrato*> Extratos() const;
    QList<TnCaixaExtrato*> CaixasExtratos() const;
    TnCaixa* GetCaixa(int hashCode) const;
    TnExtrato* GetExtrato(int hashCode) const;
    TnCaixaExtrato* GetCaixaExtrato(int hashCode) const;

    // A new cash item, owned by the entity and listed by no one until a link
    // holds it (a new entry: its own hash code, code 0, origin 2).
    TnCaixa* NovoCaixa();
    // A copy of an item that already belongs to a link (same hash code).
    TnCaixa* CopiarCaixa(const TnCaixa& item);
    // Drops an item NovoCaixa or CopiarCaixa made.
    void DescartarCaixa(TnCaixa* item);
    // A link of its own hash code, not held yet.
    std::unique_ptr<TnCaixaExtrato> NovoCaixaExtrato();
    TnCaixaExtrato* AddCaixaExtrato(std::unique_ptr<TnCaixaExtrato> ligacao);
    void DelCaixaExtrato(int hashCode);
    // Forgets the links (after a successful save).
    void LimparCaixasExtratos();

    // Stores the links in one transaction; problems go to ListaMensagens and
    // nothing is written. `progresso` (step, total) is told of each link.
    void SalvarConciliacao(const std::function<void(int, int)>& progresso = {});

    static QString MsgSemEscritorio();
    static QString MsgTransacaoGerada(int numero);

private:
    struct TnComplemento;
    void erro(const QString& texto) { ListaMensagens << TMensagem{ntMsgErro, texto}; }
    void conciliarComplementos(QHash<int, QList<int>>& historicosDaLinha);
    void conciliarUmParaUm(const QHash<int, QList<int>>& historicosDaLinha);
    void ligar(TnCaixa* caixa, TnExtrato* extrato);
    void gravarTransacoes();
    void gravarLigacao(TnCaixaExtrato& l);

    int m_proximoHash = 1;
    // The entries and lines read, each kept in place while the entity
    // keeps them (screens and links hold their addresses): filled whole by
    // one load and never grown after it.
    std::vector<TnCaixa> m_caixas;
    std::vector<std::unique_ptr<TnCaixa>> m_caixasNovos;
    std::vector<TnExtrato> m_extratos;
    std::vector<std::unique_ptr<TnCaixaExtrato>> m_ligacoes;
    std::vector<TnComplemento> m_complementos;
    QList<TnLinhaExtratoLida> m_linhas;
    // Per new cash item: the bank-account entry its transaction stored.
    QHash<const TnCaixa*, std::pair<int, int>> m_lctoBanco;   // office, code
    QHash<const TnCaixa*, int> m_acertoDoNovo;
};
