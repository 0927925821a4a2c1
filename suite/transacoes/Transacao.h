#pragma once
// The transactions entity layer: one financial transaction (DOVRAACERTO) as
// account lines that balance, with the titles they settle, their cheques and
// cost-centre shares, checked, stored, loaded and removed as one unit.
//
// Signs (TipoMovimento of a line, 1 debit, -1 credit):
//   receipt   origins -1, destinations 1;
//   payment   origins 1, destinations -1;
//   movement  origins -1, destinations 1.
// Computed lines carry the interest, fine, discount, fee and change of the
// origins' titles: on a receipt interest, fine and change -1, discount and
// fee 1; on a payment interest, fine and fee 1, discount -1.
// TotalDiferenca is the sum of value x movement of every live line; only a
// transaction whose difference is 0 is stored.
//
// Nothing here raises to the caller: ValidarTransacao, Salvar, ValidarDeletar
// and Deletar fill ListaMensagens, and OperacaoSucesso tells a stored or
// removed transaction.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "core/nMensagens.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TnDMContabilizacaoDovra;

// One message of the entity: kind (the message tree's level) and text.
struct NSUITE_EXPORT TMensagem {
    TnTipoMensagem Tipo = ntMsgErro;
    QString Texto;
};

// One title a caller hands over to be written off: office, header, title.
struct NSUITE_EXPORT TListaBaixar {
    int CodigoEscrit = 0;
    QString CodigoCabecalho;
    QString CodigoTitulo;
};

// Where a settled title lives.
enum TOrigemTitulo : int {
    otContaPagar = 0,           // DOVRACONTAPAGAR (header CODIGOPAGARCAB, title CODIGOPAGAR)
    otContaReceberFat = 1,      // CONTARECEBER of the billing module (title NUMERODCTOCR)
    otContaReceberDovra = 2,    // DOVRACONTARECEBER (header CODIGORECEBERCAB, title CODIGORECEBER)
};

// The title an origin line settles.
class NSUITE_EXPORT TTitulo {
public:
    int CodigoEscrit = 0;
    int CodigoTransacao = 0;
    QString CodigoCabecalho;
    QString CodigoTitulo;
    int CodigoPessoaFin = 0;
    QString NomePessoa;
    int CodigoConta = 0;
    QString Documento;
    QDate Lancamento;
    QDate Vencimento;
    Decimal Valor;
    Decimal Saldo;              // open balance when it was picked
    Decimal Juro, Multa, Desconto;
    QString Observacao;
    int TipoTitulo = 1;         // 1 receivable, -1 payable
    int OrigemDoc = 1;
    int TitOrigem = otContaPagar;
    QString DescricaoDocumento;
    QString ObservacaoDocumento;
    int QuantidadeParcela = 0;
    // A billing receipt already stored by the receipts registration
    // (CONTARECEBIDA.SEQCR): the transaction links it instead of creating one.
    int SeqCR = 0;
};

// A cheque of a line: received (third party, status 1), issued (own,
// status 6), or a stored cheque passed on (status 5).
class NSUITE_EXPORT TnCheque {
public:
    int CodigoCheque = 0;       // 0: a new cheque, numbered when stored
    int CodigoBanco = 0;
    int CodigoAgenciaBanc = 0;
    int CodigoContaBanc = 0;
    QString NrContaBanc, DgContaBanc;
    int NumeroCheque = 0;
    QDate DataEmissao, DataPrevisao;
    QString Nominal;
    Decimal Valor;
    int TipoCheque = 2;         // 1 own, 2 third party
    int StatusCheque = 1;
    int CodigoPessoaFin = 0;
    // A stored cheque this transaction passes on (not one it created).
    bool Repassado = false;
    // ---- what the cheque dialogs keep of a cheque
    // Its identity on the screens (a cheque may not have a code yet).
    int HashCode = 0;
    int HashConta = 0;           // the line's identity (0 outside a transaction)
    int CodigoEscrit = 0;
    int CodigoTransacao = 0;
    int Situacao = 0;
    int StatusAtual = 0;         // the status when it was picked
    QString Historico;
    bool Inserido = false;       // stored before the dialog opened
    int StatusRegistro = 0;      // 0 new, 1 changed, 2 removed
    // A number no other cheque of the session has.
    static int NovoHashCode();
};

class NSUITE_EXPORT TRateioCentroCusto {
public:
    // A number no other share of the session has (the shares' own key on
    // the screens, where a row's centre may still change).
    static int NovoHashCode();
    int HashCode = 0;
    qint64 CodigoCentroCusto = 0;
    QString DescrCentroCusto;
    Decimal Percentual;
    Decimal Valor;
    void SetValor(const Decimal& v) { Valor = RoundValor(v); }
};

// Kind of a computed line.
enum TTipoCalculo : int { tcNenhum = 0, tcJuro = 1, tcMulta = 2, tcDesconto = 3, tcTarifa = 4, tcTroco = 5 };

// One account line of a transaction.
class NSUITE_EXPORT TConta {
public:
    int HashCode = 0;
    int OrigemCaixa = 1;        // 1 origin, 2 destination, 3 computed origin
    int StatusRegistro = 0;     // 0 new, 1 present, 2 removed
    int TipoMovimento = 1;      // 1 debit, -1 credit
    int CodigoEscrit = 0;
    int CodigoConta = 0;
    QString DescrConta;
    int TipoConta = 0;          // 1 synthetic, 2 analytic (0 unknown account)
    int ModalidadeConta = 0;
    int CodigoMoeda = 0;
    int CodigoEscritorioConta = 0;   // 0: an account common to every office
    Decimal Cotacao = Decimal(1);
    Decimal ValorConta;
    Decimal Juro, Multa, Desconto, Tarifa, Troco;
    Decimal ValorTotal;
    int ModoLcto = 0;
    int CodigoHistCtb = 0;
    QString Observacao;          // HISTORICOCAIXA
    int CodigoCaixa = 0;         // stored cash entry (0 before the first save)
    // Computed lines: the kind and the origin line they come from.
    int TipoCalculo = tcNenhum;
    int HashCodeOrigem = 0;
    bool TemTitulo = false;
    TTitulo Titulo;
    QList<TnCheque> Cheques;
    QList<TRateioCentroCusto> Rateios;
    // Billing receipts: the line the user sees and edits for a title (the
    // amount received and its extras), which the title's detailed lines
    // (one per invoice service, tax, or the single line) were built from.
    // Its extras make the computed lines, once, on the first live line.
    std::shared_ptr<TConta> ContaUnificada;

    // Sets the account and reads its kind, modality, currency, office and
    // description from the chart (DOVRACONTA).
    void SetCodigoConta(int codigo);
    void SetValorConta(const Decimal& v) { ValorConta = RoundValor(v); }
    // Builds the cash history from the title: "<document> - <person>".
    void ConverterObservacao(int modo, int origem);
    bool GetTemRateioCentroCusto() const { return !Rateios.isEmpty(); }
    void AddRateioCC(qint64 centro, const Decimal& valor);
    void DelRateioCC(qint64 centro);
    // Adds a share as it is (hash code, centre, description, percentage).
    void AddRateioCC(const TRateioCentroCusto& r) { Rateios << r; }
    // The share of that hash code; null when there is none.
    TRateioCentroCusto* GetRateioCC(int hashCode);
    void DelRateioCCHash(int hashCode);
    void AddCheque(const TnCheque& c) { Cheques << c; }
    void DelCheque(int indice) { if (indice >= 0 && indice < Cheques.size()) Cheques.removeAt(indice); }
    TnCheque* GetCheque(int indice) { return indice >= 0 && indice < Cheques.size() ? &Cheques[indice] : nullptr; }
    bool Viva() const { return StatusRegistro != 2; }
    // Value x movement.
    Decimal ValorAssinado() const { return TipoMovimento < 0 ? -ValorConta : ValorConta; }

    // ---- what the transaction screen and the line detail keep of a line
    // 2: the detail changed the line and its row has not taken the value yet.
    int Operacao = 0;
    // The transaction's date when the line was detailed.
    QDate DataOperacao;
    // The date the change is given back (billing receipts).
    QDate DataDevTroco;
    // Contract addition: shown by the detail, never posted.
    Decimal AcrescContrat;
    QString NomeMoeda;
};

// The accounts a billing receipt's receipt names for its computed lines
// (CONTARECEBIDA's plan accounts); 0 takes the office configuration's.
struct NSUITE_EXPORT TContasCalculadas {
    int Juro = 0, Multa = 0, Desconto = 0, Tarifa = 0, Troco = 0;
};

class NSUITE_EXPORT TTransacao {
public:
    TTransacao();
    ~TTransacao();
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;

    // The transaction every screen of the program shares.
    static TTransacao& GetInstance();
    static bool ExisteObjeto();
    // Frees the shared instance.
    static void Destruir();

    // ---- header
    int CodigoEscrit = 0;
    int CodigoTransacao = 0;
    QDate DataTransacao;
    int FinalidadeAcerto = 1;   // 1 receipt, 2 payment, 3 movement
    int TipoAcerto = 1;         // 1 ordinary, 2 negotiation, 5..8 integrations (7 billing titles)
    int CodigoPessoaFin = 0;
    int TipoMovCaixaOrg = -1;
    int TipoMovCaixaDst = 1;
    // ORIGEMDADO stored: 2 typed on the screen, 1 made by an integration.
    int OrigemDado = 2;
    // Kind 7: accounts the billing receipt hands in.
    TContasCalculadas ContasFaturamento;

    // ---- state the screens read and set
    QList<TMensagem> ListaMensagens;
    QList<TListaBaixar> ListaTitulosBaixar;
    bool OperacaoSucesso = false;
    bool TemAlteracao = false;
    bool DesabilitarOrigem = false;
    bool HabilitarInsercaoOrigem = false;
    bool HabilitarInsercaoDestino = false;
    bool EhIntegrFatEditavel = true;
    // A new transaction settling several titles is stored as one transaction
    // per title (untitled origins make one more), each with its titles'
    // computed lines and its share of the single destination.
    bool GerarUmaTransacaoPorTitulo = false;
    // The codes Salvar stored (one, or one per title).
    QList<int> TransacoesGeradas;
    bool TemRateioCentroCusto = false;
    // Deleting the transaction also deletes the billing receipts linked to
    // it that another registration made (those it made itself always go).
    // The receipts registration clears it: it deletes its receipt itself.
    bool ExcluirRecebimentosVinculados = true;
    // The accounting module; null: created by the name ClasseContabilizacao().
    TnDMContabilizacaoDovra* DMIntegracaoCtb = nullptr;
    static QString ClasseContabilizacao();
    static void SetClasseContabilizacao(const QString& nome);
    // Runs inside Salvar's database transaction, after everything of the
    // transaction is written (CodigoTransacao holds its code) and before the
    // commit: what it writes is stored with the transaction, and raising
    // undoes the whole save (the message goes to ListaMensagens).
    std::function<void(TTransacao&)> GravarComATransacao;

    // ---- lines
    const std::vector<std::unique_ptr<TConta>>& Origem() const { return m_origem; }
    const std::vector<std::unique_ptr<TConta>>& Destino() const { return m_destino; }
    const std::vector<std::unique_ptr<TConta>>& OrigemCalc() const { return m_origemCalc; }
    // A new line of the list, with the list's sign and the office; current.
    TConta& AddOrigem();
    TConta& AddDestino();
    // Marks a line removed (a stored one) or drops it (a new one).
    void RemoverConta(int hashCode);
    TConta* GetContaOrigem(int hashCode) const;
    TConta* GetContaDestino(int hashCode) const;
    TConta* GetContaOrigemCalc(int hashCode) const;
    TConta* OrigemCurrent = nullptr;
    TConta* DestinoCurrent = nullptr;
    TConta* OrigemCalcCurrent = nullptr;
    TConta* ContaCurrent = nullptr;

    Decimal TotalOrigem() const { return m_totalOrigem; }
    Decimal TotalDestino() const { return m_totalDestino; }
    Decimal TotalDiferenca() const { return m_totalDiferenca; }

    // ---- operations
    void Clear();
    // Loads the stored transaction CodigoEscrit / CodigoTransacao.
    void CarregarTransacao();
    // Rebuilds the computed lines from the origins and sums the lists.
    void RecalcularTotais();
    void ValidarTransacao();
    void Salvar();
    void ValidarDeletar();
    void Deletar();

    QList<TConta*> PegarContasOrigemTitulo(const QString& codigoCabecalho, const QString& codigoTitulo) const;
    QList<TConta*> PegarContasOrigemTitulo(const QString& codigoTitulo) const;
    bool PossuiTituloOriginalmente(const QString& codigoTitulo) const;
    // Origins of the same account and title joined (the unified view).
    QList<TConta> PegarContasUnificadas() const;
    // A receipt of billing titles (kind 7).
    bool EhRecebimentoFaturamento() const { return FinalidadeAcerto == 1 && TipoAcerto == 7; }
    int QuantidadeTituloSelecionado() const;
    // The line's cheques add up to its value (or it has none).
    bool ValidarCheque(const TConta& conta) const;
    bool GetPodeContabilizar() const;
    // Writes the accounting of the stored transaction (inside Salvar).
    void GerarContabilizacao();

    // Texts of the entity's own checks.
    static QString MsgNaoBalanceada();
    static QString MsgSemContas();
    static QString MsgForaPeriodo();
    static QString MsgContaOutroEscritorio();
    static QString MsgChequesDiferem();
    static QString MsgChequeMovimentado();
    static QString MsgDataInvalida();
    static QString MsgUmDestinoPorTitulo();
    static QString MsgDestinoPorTituloSemDetalhe();
    static QString MsgRateioDifereConta();

private:
    TConta& novaConta(std::vector<std::unique_ptr<TConta>>& lista, int origemCaixa, int sinal);
    void erro(const QString& texto) { ListaMensagens << TMensagem{ntMsgErro, texto}; }
    void aviso(const QString& texto) { ListaMensagens << TMensagem{ntMsgAviso, texto}; }
    void gerarContasCalculadas();
    // Several titles with GerarUmaTransacaoPorTitulo on a new transaction.
    bool dividirPorTitulo() const;
    void salvarPorTitulo();
    void validarConta(const TConta& c);
    void validarTitulo(const TConta& c);
    // Undoes what the stored transaction wrote (all but its header row).
    void desfazer(bool excluirCabecalho);
    void gravarLinha(TConta& c, qint64 codigoCaixa, int seqCR, int origemLcto);
    // Settles the line's title; the billing receipt's sequence (0 otherwise).
    int gravarTitulo(TConta& c);
    void gravarCheques(TConta& c);
    // The refusal when a later transaction moved one of this one's cheques.
    QString chequeMovimentadoDepois() const;
    void recalcularPagar(int escrit, int cab, int pagar);
    void recalcularReceberDovra(int escrit, int cab, int receber);
    void recalcularReceberFat(int escrit, const QString& documento);
    std::vector<std::unique_ptr<TConta>> m_origem, m_destino, m_origemCalc;
    Decimal m_totalOrigem, m_totalDestino, m_totalDiferenca;
    int m_proximoHash = 1;
    QDateTime m_alteracaoCarregada;   // DATAHORAALTERACAO as loaded
    QList<QString> m_titulosOriginais;
};
