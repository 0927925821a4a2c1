#pragma once
// Title selection of a transaction, and the account lines of a billing
// title's receipt.
//
// TnGerenciadorTitulosRecebFat builds the account lines of one billing title
// in a receipt of billing titles: the unified line (what the user sees and
// edits: amount received, fine, interest, discount, fee, change) and, from
// it, the detailed origin lines of the transaction: one per invoice service
// and one per withheld tax when the receivable came from an invoice, one
// single line otherwise, and the fee's counterpart on a cash account when
// only a fee is posted. Each part of the invoice is RoundValor(X x B / net),
// B being the amount the receipt splits; what the rounding leaves over goes
// to the first item that stays above 0. It writes nothing to the database.
#include "core/nGanchos.h"
#include "transacoes/DovraDAO.h"
#include "transacoes/Transacao.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include <functional>
#include <memory>
#include <optional>

class TListaCds;

// A refusal of the billing title's lines; its message is for the user.
class EValidacaoTituloRecebFat : public EnException {
public:
    using EnException::EnException;
};

inline const QString nDovraSMultaJuroSemValor =
    QStringLiteral("Não é possível lançar multa/juro sem informar um valor de operação.");
inline const QString nDovraSValorOperacaoZero = QStringLiteral("O valor da operação deve ser maior do que zero");
inline const QString nDovraSServicoTrocoNaoInformado =
    QStringLiteral("\"Serviço Troco Recebimento\" não informado na configuração do escritório");
inline const QString nDovraSServicoTrocoSemConta =
    QStringLiteral("\"Serviço Troco Recebimento\" informado na configuração do escritório não possui conta associada.");
inline const QString nDovraSContaCaixaTarifa =
    QStringLiteral("É necessário informar uma conta caixa para gerar a contrapartida de tarifa.");
inline const QString nDovraSServicoSemConta = QStringLiteral("O serviço %1 deve possuir uma conta associada.");
inline const QString nDovraSNaoInformadoCfgEscritorio = QStringLiteral("\"%1\" não informado na configuração do escritório.");
inline const QString nDovraSTituloSemContaOrigem = QStringLiteral(
    "É necessário informar uma conta de origem para o título selecionado (menu Movimentos / Financeiro / Contas a Receber)");
inline const QString nDovraSNotaValorLiquidoZero = QStringLiteral(
    "A nota fiscal %1/%2 do título %3 tem valor líquido zero: o recebimento não pode ser distribuído pelos seus serviços.");
inline const QString nDovraSSelecioneContaCaixaTarifa =
    QStringLiteral("Selecione uma conta caixa a ser usada como contrapartida para a tarifa ");
inline const QString nDovraSContaCaixaNaoExiste = QStringLiteral("Conta caixa informada não existe!");
inline const QString nDovraSContaCaixaSemPlano = QStringLiteral("Conta caixa deve possuir um plano de contas associado!");

class TnGerenciadorTitulosRecebFat {
public:
    TListaCds* ListaCds = nullptr;
    TTransacao* Transacao = nullptr;
    // The title; when empty SetarTitulo takes it from the current row of
    // the cache's CdsTitulos (or from the unified line).
    std::optional<TTitulo> Titulo;
    Decimal ValorRecebido;
    Decimal ValorTotal;        // base of the split, set by SetarTitulo
    int CodigoConta = 0;       // account of the unified line
    QString DescrConta;
    int CodigoMoeda = 0;
    std::optional<TnServicoNota> ServicoNota;
    // An existing unified line to build again (after its values changed).
    std::shared_ptr<TConta> ContaUnificada;
    // Asks the user for the cash account of the fee's counterpart; 0 when
    // cancelled. Default: a value prompt that repeats until the account
    // exists and names a chart account, or the user cancels.
    std::function<int()> PerguntarContaCaixa;

    // Builds (or rebuilds) every account line of the title; returns 0.
    // Raises EValidacaoTituloRecebFat: the checks of the values before any
    // line of the title is removed; a title without an account (no invoice)
    // after its lines were removed.
    int SetarTitulo();
    // Removes the title's origin lines (and, with them, their computed lines).
    void RemoverTitulo(const TTitulo& titulo);

    // The history template filled from the title: "[NOMECLIFOR]",
    // "[NRDOCUMENTO]", "[OBS]" and, when `servico` is given, "[NOMSER]" in
    // any case; the four placeholders left are removed, others stay.
    static QString PreencherHistorico(const QString& modelo, const QString& nome, const QString& documento,
                                      const QString& observacao, const std::optional<QString>& servico);
    // The chart account of cash account `codigoCaixaConta` and its
    // description, or the message refusing it.
    struct TContaCaixa { int Conta = 0; QString Descricao; QString Erro; };
    static TContaCaixa ContaDaContaCaixa(int codigoCaixaConta);

private:
    void carregarCfgEscritorio();
    TTitulo tituloDaLinha() const;
    void validar();
    Decimal parte(const Decimal& x) const;
    void adicionarConta(int conta, const QString& descricao, const Decimal& valor, int movimento, int historico);
    void dividirPelaNota();
    void contaUnica();
    std::optional<TnCfgEscritorio> m_cfg;
    Decimal m_base;
    QString m_modelo;
    int m_contaTarifa = 0;
    QString m_descrContaTarifa;
};

// ------------------------------------------------------------------------
// The title selection dialog of a receipt ("Contas a Receber") or a payment
// ("Contas a Pagar"): the user marks the open titles of the cache's
// CdsTitulos that the transaction settles. Marking a title makes its origin
// line (for a receipt of billing titles, the lines of
// TnGerenciadorTitulosRecebFat), or gives back the lines the stored
// transaction held for it; unmarking removes them. With the transaction's
// ListaTitulosBaixar filled it runs unattended: the titles named there
// (office, header, title) are marked and the form never shows. It writes
// nothing to the database.
#include "registration/nDMPowerParam.h"

inline const QString nDovraSCancelarSelecaoTitulo = QStringLiteral("Deseja Realmente Cancelar a Seleção deste Título?");
inline const QString nDovraSTituloBaixarNaoLocalizado =
    QStringLiteral("Título %1 (escritório %2, cabeçalho %3) não está entre os títulos em aberto.");
inline const QString nDovraSTitulosListados = QStringLiteral("%1 títulos em aberto listados, saldo R$ %2.");
inline const QString nDovraSTituloListado = QStringLiteral("1 título em aberto listado, saldo R$ %1.");
inline const QString nDovraSNenhumTituloListado = QStringLiteral("Nenhum título em aberto atende aos filtros informados.");

class TnDovraDPTransacaoTitulo : public TnDMPowerParam {
public:
    TnDovraDPTransacaoTitulo();
    ~TnDovraDPTransacaoTitulo() override;

    void DataModuleDestroy() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Lists the titles the filters select and says how many (and their
    // open balance), or that none meets them.
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // It only selects: a run is never told it changed no row.
    bool SomenteConsulta() const override { return true; }

    // The filter of the parameters (office, person list, due dates when
    // both ends are given, our-number, balance, title, document,
    // situations), applied as values, then the marking pass.
    void Filtrar();
    // Marks the rows of the titles the transaction's origins hold; counts
    // each title once.
    void MarcarTitulosDaTransacao();
    // Toggles the current title (Enter or a double click on the grid).
    void SelecionarTitulo();
    // The toolbar buttons: the detail and the cost-centre apportionment of
    // the current title's line.
    void Detalhamento();
    void RateioCentroCusto();
    bool DetalhamentoHabilitado() const { return m_detalhamento; }
    bool RateioHabilitado() const { return m_rateio; }
    void AtualizarBotoes();
    // The per-title switch changed: refused while the transaction has more
    // than one destination.
    void AoMudarTransacaoPorTitulo();

    int QuantidadeTitulos() const { return m_quantidade; }
    Decimal ValorTotalTitulos() const { return m_total; }
    // Row colours: 0 default, 1 light grey (not open), 2 light yellow (open
    // with extras); font: 0 default, 1 green (marked), 2 red (held by the
    // stored transaction).
    int CorFundo() const;
    int CorFonte() const;
    // The same for the grid's row `linha` (0-based).
    int CorFundo(int linha) const;
    int CorFonte(int linha) const;
    // Whether row `linha` has values to add (fine, interest...): its current
    // cell is drawn in blue.
    bool ComValoresCalculados(int linha) const;
    // The form's part refreshes buttons and totals through this.
    std::function<void()> OnAtualizar;

    // The line of the current title (its first line for a billing receipt);
    // null when it has none.
    TConta* ContaDoTitulo() const;

private:
    bool faturamento() const;
    bool porCabecalho() const;
    QList<TConta*> contasDoTitulo() const;
    void adicionarContaTitulo();
    void removerContasTitulo();
    void marcarListaBaixar();
    void atualizar();
    TTransacao* FTransacao = nullptr;
    TListaCds* FListaCds = nullptr;
    int FHashCode = 0;
    int m_quantidade = 0;
    Decimal m_total;
    bool m_detalhamento = false;
    bool m_rateio = false;
};

// The form's part (nDovraDPTransacaoTitulo_ui.cpp): toolbar, grid keys,
// totals.
inline const TnGancho<void(TnDovraDPTransacaoTitulo& dp, TnFormProcesso* form)>
    GanchoFormTitulos{"TnDovraDPTransacaoTitulo", "ConfigurarForm"};
