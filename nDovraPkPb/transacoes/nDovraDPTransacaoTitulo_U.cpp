/*
 * Lists the open titles to receive or to pay and turns the ones the user marks into origin lines
 * of the shared transaction. SelecionarTitulo toggles a row: an ordinary title becomes one line,
 * while a billing title goes through TnGerenciadorTitulosRecebFat, which can split the receipt
 * over the services and withheld taxes of its invoice. The rows and the transaction are shared
 * objects, and DepoisConfigurar must fetch both before the other methods are used. An ordinary row
 * is tied to its line by the hash code stored in the row, a billing row by its title code. The
 * running count and total follow the marks and are rebuilt by MarcarTitulosDaTransacao after
 * filtering.
 */
#include "nDovraDPTransacaoTitulo_U.h"
#include "nDovraPkPbFuncoes_U.h"
#include "transacoes/ListaCds.h"
#include "core/nDialogos.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "data/nConexao.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/DovraMensagens.h"
#include "nDovraDPTransacaoRateioCentroCusto_U.h"
#include "core/nRegistro.h"
#include "registration/nFormInterface.h"
#include "campos/CAIXACONTA.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/CONTARECEBER.h"
#include "campos/DOVRACONTA.h"
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPTransacaoTitulo);

namespace {

// An invalid value and a database null both count as no value.
bool temValor(const QVariant& v) { return v.isValid() && !v.isNull(); }

// Reads the current row tolerantly: a negative index means the list has no such column, and that,
// a null dataset, an empty one or a value that is no number all give 0. The two readers below
// treat the same cases as empty text and zero.
int inteiroCds(const TnClientDataSet* cds, int indice)
{
    return indice < 0 || !cds || cds->IsEmpty() ? 0 : VarToIntDef(cds->Field(indice)->Value(), 0);
}

QString textoCds(const TnClientDataSet* cds, int indice)
{
    return indice < 0 || !cds || cds->IsEmpty() ? QString() : cds->Field(indice)->AsString();
}

Decimal decimalCds(const TnClientDataSet* cds, int indice)
{
    return indice < 0 || !cds || cds->IsEmpty() ? Decimal() : cds->Field(indice)->AsDecimal();
}

// One withheld tax: its amount on the invoice, its configuration, labels.
struct TImposto {
    Decimal Valor;
    // Points into the configuration passed to impostos, so that object must outlive the list. The
    // callers pass the cached m_cfg.
    const TnContaImpostoCfg* Cfg;
    const char* Nome;
};

// The order given here is the order in which validar reports unconfigured taxes and
// dividirPelaNota adds their lines.
QList<TImposto> impostos(const TnServicoNota& n, const TnCfgEscritorio& c)
{
    return {{n.ValorIRRF, &c.IRRF, "IRRF"}, {n.ValorCSLL, &c.CSLL, "CSLL"}, {n.ValorPIS, &c.PIS, "PIS"},
            {n.ValorCOFINS, &c.COFINS, "COFINS"}, {n.ValorISS, &c.ISS, "ISS"},   {n.ValorINSS, &c.INSS, "INSS"}};
}

} // namespace

// Fills the marks of a history model without regard to case, then deletes those still there. With
// no service, "Rec. [NOMECLIFOR] doc [NRDOCUMENTO][NOMSER]" for Ana and 15 becomes "Rec. Ana doc
// 15". The replacements run one after another, so a mark contained in an inserted name is replaced
// too.
QString TnGerenciadorTitulosRecebFat::PreencherHistorico(const QString& modelo, const QString& nome, const QString& documento,
                                                         const QString& observacao, const std::optional<QString>& servico)
{
    QString r = modelo;
    const auto trocar = [&r](const char* marca, const QString& valor) {
        r.replace(QString::fromLatin1(marca), valor, Qt::CaseInsensitive);
    };
    trocar("[NOMECLIFOR]", nome);
    trocar("[NRDOCUMENTO]", documento);
    trocar("[OBS]", observacao);
    if (servico) trocar("[NOMSER]", *servico);
    for (const char* marca : {"[NOMECLIFOR]", "[NRDOCUMENTO]", "[NOMSER]", "[OBS]"}) trocar(marca, QString());
    return r;
}

// Finds the plan account behind a cash account. An empty Erro means Conta is not 0; the two errors
// tell a cash account that does not exist from one without a usable plan account.
TnGerenciadorTitulosRecebFat::TContaCaixa TnGerenciadorTitulosRecebFat::ContaDaContaCaixa(int codigoCaixaConta)
{
    TContaCaixa r;
    // Selects the constant 1, so no value can only mean that no row matched, whatever its columns
    // hold.
    if (!temValor(PegarValorCampo(campos::CAIXACONTA::Tabela, QStringLiteral("1"),
                                  TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {codigoCaixaConta})))) {
        r.Erro = nDovraSContaCaixaNaoExiste;
        return r;
    }
    // The inner join returns nothing when the plan account is not found, which leaves Conta at 0
    // and leads to the second error.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select CC.CODIGOCAIXAPLANO, C.DESCRCONTA from CAIXACONTA CC join DOVRACONTA C "
                       "on C.CODIGOCONTA = CC.CODIGOCAIXAPLANO where CC.CODIGOCAIXACONTA = ?"),
        {codigoCaixaConta});
    if (!ds->IsEmpty()) {
        r.Conta = VarToIntDef(ds->Field(0)->Value(), 0);
        r.Descricao = ds->Field(1)->AsString().trimmed();
    }
    // The values are copied out first, because the dataset is given up here.
    nDMSQLDataSet().DestruirSQL(ds);
    if (r.Conta == 0) r.Erro = nDovraSContaCaixaSemPlano;
    return r;
}

// Keeps the office configuration until the office changes. When none is stored, an empty one
// carrying the office code takes its place, so later code can dereference m_cfg without a test.
void TnGerenciadorTitulosRecebFat::carregarCfgEscritorio()
{
    const int escrit = Transacao->CodigoEscrit;
    if (!m_cfg || m_cfg->CodigoEscrit != escrit) {
        m_cfg = TnCfgEscritorioDAO::PegarCfgEscritorioByEscritorio(escrit);
        if (!m_cfg) {
            m_cfg = TnCfgEscritorio();
            m_cfg->CodigoEscrit = escrit;
        }
    }
    if (ListaCds) {
        TnClientDataSet*& cds = ListaCds->CdsCfgEscritorio;
        // The list keeps its own copy of the configuration, reloaded when it is absent, empty or
        // belongs to another office. First then puts it on the row that inteiroCds and textoCds
        // read.
        if (!cds || cds->IsEmpty() || cds->FieldByName(campos::CFGESCRITORIO::CODIGOESCRIT)->AsInteger() != escrit)
            ListaCds->CarregarCfgEscritorio(escrit);
        ListaCds->CdsCfgEscritorio->First();
    }
}

// Copies the list's current row into a title, so the cursor must be on the wanted row. SetarTitulo
// uses it when the caller supplied neither a title nor a unified account.
TTitulo TnGerenciadorTitulosRecebFat::tituloDaLinha() const
{
    const TListaCds& l = *ListaCds;
    const TnClientDataSet* cds = l.CdsTitulos;
    TTitulo t;
    t.CodigoEscrit = inteiroCds(cds, l.TitCodigoEscrit);
    t.CodigoTitulo = textoCds(cds, l.TitCodigoTitulo).trimmed();
    t.CodigoTransacao = Transacao->CodigoTransacao;
    t.CodigoCabecalho = textoCds(cds, l.TitCodigoCabecalho).trimmed();
    t.CodigoPessoaFin = inteiroCds(cds, l.TitCODIGOPESSOAFIN);
    t.NomePessoa = textoCds(cds, l.TitNome).trimmed();
    t.CodigoConta = inteiroCds(cds, l.TitCodigoConta);
    t.Documento = textoCds(cds, l.TitDocumento).trimmed();
    if (l.TitLcto >= 0) t.Lancamento = cds->Field(l.TitLcto)->AsDate();
    if (l.TitVencto >= 0) t.Vencimento = cds->Field(l.TitVencto)->AsDate();
    t.Valor = decimalCds(cds, l.TitValor);
    t.Saldo = decimalCds(cds, l.TitSaldo);
    t.OrigemDoc = 1;
    t.Observacao = textoCds(cds, l.TitHistorico);
    t.DescricaoDocumento = textoCds(cds, l.TitDescrDocto);
    t.ObservacaoDocumento = textoCds(cds, l.TitObservDocumento);
    t.QuantidadeParcela = inteiroCds(cds, l.TitQuatParcela);
    t.TipoTitulo = 1;
    // Origin 2 marks a title of this system's own receivables; other values, also an empty one,
    // are taken as billing.
    t.TitOrigem = inteiroCds(cds, l.TitOrigem) == 2 ? otContaReceberDovra : otContaReceberFat;
    return t;
}

// Scales an invoice amount to what is being settled: with a base of 500.00 and a net invoice of
// 1000.00, an item of 300.00 gives 150.00. It divides by the net value, so validar rejects a zero
// net value before its first call here.
Decimal TnGerenciadorTitulosRecebFat::parte(const Decimal& x) const
{
    return RoundValor(x * m_base / ServicoNota->ValorLiquido);
}

// Called before the transaction's lines are touched, so whatever is rejected here leaves the
// title's earlier lines in place.
void TnGerenciadorTitulosRecebFat::validar()
{
    const TConta& u = *ContaUnificada;
    // With nothing received, interest or a fine is refused, and there must be at least a discount
    // or a fee to record.
    if (u.ValorConta.isZero()) {
        if (u.Multa.sign() > 0 || u.Juro.sign() > 0) throw EValidacaoTituloRecebFat(nDovraSMultaJuroSemValor);
        if (u.Desconto.isZero() && u.Tarifa.isZero()) throw EValidacaoTituloRecebFat(nDovraSValorOperacaoZero);
    }
    // Change given back needs both a credit service and its account in the office configuration.
    // Without a configuration row the first error is raised.
    if (u.Troco.sign() > 0) {
        const TnClientDataSet* cfg = ListaCds ? ListaCds->CdsCfgEscritorio : nullptr;
        const bool temCfg = cfg && !cfg->IsEmpty();
        if (!temCfg || inteiroCds(cfg, ListaCds->CfgEscritServicoTrocoCred) == 0)
            throw EValidacaoTituloRecebFat(nDovraSServicoTrocoNaoInformado);
        if (inteiroCds(cfg, ListaCds->CfgEscritContaTrocoCred) == 0) throw EValidacaoTituloRecebFat(nDovraSServicoTrocoSemConta);
    }
    // A fee with no amount received is booked to the cash account asked for in SetarTitulo;
    // m_contaTarifa is still 0 when the user cancelled or the account could not be resolved.
    if (u.ValorConta.isZero() && u.Tarifa.sign() > 0 && m_contaTarifa == 0)
        throw EValidacaoTituloRecebFat(nDovraSContaCaixaTarifa);
    // What follows concerns the split over an invoice, which contaUnica does not need.
    if (!ServicoNota) return;
    for (const TnServicoNotaItem& i : ServicoNota->Itens)
        if (i.CodigoConta == 0) throw EValidacaoTituloRecebFat(nDovraSServicoSemConta.arg(i.CodigoServico));
    if (ServicoNota->ValorLiquido.isZero())
        throw EValidacaoTituloRecebFat(
            nDovraSNotaValorLiquidoZero.arg(ServicoNota->SerieNS).arg(ServicoNota->NumeroNS).arg(u.Titulo.CodigoTitulo));
    for (const TImposto& i : impostos(*ServicoNota, *m_cfg)) {
        // A tax whose share rounds to zero or less gets no line, so its account and history need
        // not be configured.
        if (parte(i.Valor).sign() <= 0) continue;
        const QString nome = QString::fromLatin1(i.Nome);
        if (i.Cfg->CodigoConta == 0)
            throw EValidacaoTituloRecebFat(
                nDovraSNaoInformadoCfgEscritorio.arg(QStringLiteral("Plano Receita / Despesa %1 Recebimentos").arg(nome)));
        if (i.Cfg->CodigoHistorico == 0)
            throw EValidacaoTituloRecebFat(
                nDovraSNaoInformadoCfgEscritorio.arg(QStringLiteral("Histórico %1 Recebimentos").arg(nome)));
    }
}

// Replaces the title's lines in the transaction: gather the title, configuration and unified
// account, ask for a fee account if needed, validate, remove the old lines, add the new ones and
// recalculate. It returns 0 and no hash code, since one title may own several lines; billing rows
// are therefore found through contasDoTitulo.
int TnGerenciadorTitulosRecebFat::SetarTitulo()
{
    // An existing unified account means the title is being redone: its title wins over the one set
    // by the caller, and the invoice is looked up if none was given.
    if (ContaUnificada) Titulo = ContaUnificada->Titulo;
    if (Titulo && !ServicoNota && ContaUnificada)
        ServicoNota = TnServicoNotaDAO::PegarServicoNotaByContaReceber(Titulo->CodigoEscrit, Titulo->CodigoTitulo);
    carregarCfgEscritorio();
    if (!Titulo) Titulo = tituloDaLinha();
    m_modelo = ListaCds ? textoCds(ListaCds->CdsCfgEscritorio, ListaCds->CfgEscritComplHistCred) : m_cfg->ComplHistCred;
    // The unified account holds the receipt as a whole. It is not added to the transaction itself;
    // the lines made from it point back to it, which is how other methods find the full amount of
    // a split title.
    if (!ContaUnificada) {
        auto u = std::make_shared<TConta>();
        u->OrigemCaixa = 1;
        u->TipoMovimento = Transacao->TipoMovCaixaOrg;
        u->CodigoEscrit = Transacao->CodigoEscrit;
        u->ValorConta = RoundValor(ValorRecebido);
        u->TemTitulo = true;
        u->Titulo = *Titulo;
        if (CodigoConta > 0) u->SetCodigoConta(CodigoConta);
        u->CodigoMoeda = CodigoMoeda;
        if (!DescrConta.isEmpty()) u->DescrConta = DescrConta;
        u->CodigoHistCtb = ListaCds ? inteiroCds(ListaCds->CdsCfgEscritorio, ListaCds->CfgEscritCodigoHistCred)
                                    : m_cfg->CodigoHistCred;
        u->Observacao = m_modelo;
        ContaUnificada = u;
    }
    TConta& u = *ContaUnificada;

    // Cleared on each run, so an account chosen earlier cannot satisfy validar for a new fee.
    m_contaTarifa = 0;
    m_descrContaTarifa.clear();
    if (u.ValorConta.isZero() && u.Tarifa.sign() > 0) {
        // The caller may supply its own question. The default one repeats until the code leads to
        // a plan account or the user cancels, which gives 0; a zero or non-numeric entry is simply
        // asked again.
        const auto perguntar = PerguntarContaCaixa ? PerguntarContaCaixa : [] {
            for (;;) {
                QString valor;
                if (!SolicitarDado(nDovraSSelecioneContaCaixaTarifa, QStringLiteral("Conta Caixa"), valor)) return 0;
                const int codigo = VarToIntDef(valor.trimmed(), 0);
                if (codigo == 0) continue;
                const TContaCaixa c = ContaDaContaCaixa(codigo);
                if (c.Erro.isEmpty()) return codigo;
                nShowMessage(c.Erro);
            }
        };
        if (const int caixa = perguntar(); caixa > 0) {
            // Resolved again because the question returns only the cash account code, and a
            // supplied question may not have checked it. If that fails, Conta stays 0 and validar
            // stops the operation.
            const TContaCaixa c = ContaDaContaCaixa(caixa);
            m_contaTarifa = c.Conta;
            m_descrContaTarifa = c.Descricao;
        }
    }
    if (ServicoNota) {
        // The base is the money kept: 520.00 received with 20.00 change gives 500.00. When nothing
        // was received the discount is the base, so it is spread over the invoice in the same way.
        m_base = u.ValorConta.sign() > 0 ? u.ValorConta - u.Troco : u.Desconto;
        ValorTotal = m_base;
    }
    validar();
    RemoverTitulo(u.Titulo);
    const bool habilitar = Transacao->HabilitarInsercaoOrigem;
    Transacao->HabilitarInsercaoOrigem = true;
    // A receipt or a discount produces the title's lines. The fee below gets a line of its own
    // only when nothing was received, and both can happen in one run when a discount and a fee
    // come together.
    if (u.ValorConta.sign() > 0 || u.Desconto.sign() > 0) {
        if (ServicoNota) dividirPelaNota();
        else contaUnica();
    }
    if (u.ValorConta.isZero() && u.Tarifa.sign() > 0)
        adicionarConta(m_contaTarifa, m_descrContaTarifa, u.Tarifa, -1, u.CodigoHistCtb);
    Transacao->RecalcularTotais();
    Transacao->HabilitarInsercaoOrigem = habilitar;
    return 0;
}

// Adds one line for a part of the title; a zero part adds none. The line carries just its own
// amount, while interest, fine, discount, fee and change are zeroed here and remain on the unified
// account, so they are not repeated on each part.
void TnGerenciadorTitulosRecebFat::adicionarConta(int conta, const QString& descricao, const Decimal& valor, int movimento,
                                                  int historico)
{
    if (valor.isZero()) return;
    TConta& u = *ContaUnificada;
    TConta& n = Transacao->AddOrigem();
    n.StatusRegistro = 0;
    n.TemTitulo = true;
    n.Titulo = u.Titulo;
    n.CodigoEscrit = Transacao->CodigoEscrit;
    n.SetCodigoConta(conta);
    n.DescrConta = descricao;
    n.CodigoMoeda = 0;
    n.Cotacao = Decimal(1);
    n.SetValorConta(valor);
    n.Juro = n.Multa = n.Desconto = n.Tarifa = n.Troco = Decimal();
    n.TipoMovimento = movimento;
    // This is the balance of the whole title and not the amount of the part, so it is the same on
    // all lines of a split.
    n.ValorTotal = u.Titulo.Saldo;
    n.ModoLcto = 1;
    n.OrigemCaixa = 1;
    n.CodigoHistCtb = historico;
    const TTitulo& t = u.Titulo;
    // The unified account's text has no service name, while each line uses its account description
    // for that mark. The first text is the same whichever line writes it.
    u.Observacao = PreencherHistorico(m_modelo, t.NomePessoa, t.CodigoTitulo, t.Observacao, std::nullopt);
    n.Observacao = PreencherHistorico(m_modelo, t.NomePessoa, t.CodigoTitulo, t.Observacao, n.DescrConta);
    n.ContaUnificada = ContaUnificada;
}

// Spreads the base over the invoice so that services less taxes add up to it. With a base of
// 100.00 and three items of 100.00 on a net 300.00, each share is 33.33 and the sum 99.99; the
// remaining 0.01 goes to the first item, giving 33.34, 33.33 and 33.33.
void TnGerenciadorTitulosRecebFat::dividirPelaNota()
{
    const TnServicoNota& nota = *ServicoNota;
    // What the rounded parts leave over, against the base.
    Decimal soma;
    // Items with a negative sign reduce the sum, and so do the withheld taxes below, in keeping
    // with the opposite movement their lines get.
    for (const TnServicoNotaItem& i : nota.Itens) soma += i.Sinal >= 0 ? parte(i.Valor) : -parte(i.Valor);
    for (const TImposto& i : impostos(nota, *m_cfg)) soma -= parte(i.Valor);
    Decimal residuo = m_base - soma;
    for (const TnServicoNotaItem& i : nota.Itens) {
        // The first item takes the whole rounding remainder. If its share plus the remainder is
        // not positive it gets no line, and that amount moves on to the next item.
        const Decimal a = parte(i.Valor) + residuo;
        if (a.sign() <= 0) {
            residuo = a;   // carried to the next item
            continue;
        }
        residuo = Decimal();
        adicionarConta(i.CodigoConta, i.DescrServico, a, i.Sinal < 0 ? 1 : -1, ContaUnificada->CodigoHistCtb);
    }
    // Taxes run opposite to the services, with movement 1 against -1. The account and history used
    // here were checked by validar for the same positive shares.
    for (const TImposto& i : impostos(nota, *m_cfg)) {
        const Decimal v = parte(i.Valor);
        if (v.sign() > 0) adicionarConta(i.Cfg->CodigoConta, i.Cfg->DescrConta, v, 1, i.Cfg->CodigoHistorico);
    }
}

// Without an invoice the title becomes a single line on the unified account's own account, which
// must be set.
void TnGerenciadorTitulosRecebFat::contaUnica()
{
    TConta& u = *ContaUnificada;
    if (u.CodigoConta <= 0) throw EValidacaoTituloRecebFat(nDovraSTituloSemContaOrigem);
    TConta& n = Transacao->AddOrigem();
    n.StatusRegistro = 0;
    n.TemTitulo = true;
    n.Titulo = u.Titulo;
    n.CodigoEscrit = Transacao->CodigoEscrit;
    n.SetCodigoConta(u.CodigoConta);
    n.DescrConta = u.DescrConta;
    n.CodigoMoeda = u.CodigoMoeda;
    n.Cotacao = Decimal(1);
    n.TipoMovimento = -1;
    n.CodigoHistCtb = u.CodigoHistCtb;
    // When only a discount was given, it becomes the value of the line and is not repeated as its
    // discount.
    if (u.ValorConta.isZero() && u.Desconto.sign() > 0) {
        n.SetValorConta(u.Desconto);
        n.Juro = n.Multa = n.Desconto = n.Tarifa = n.Troco = Decimal();
    } else {
        // Change is taken off the value and still recorded: 105.00 received with 5.00 change makes
        // a line of 100.00 with Troco 5.00.
        n.SetValorConta(u.ValorConta - u.Troco);
        n.Multa = u.Multa;
        n.Juro = u.Juro;
        n.Desconto = u.Desconto;
        n.Tarifa = u.Tarifa;
        n.Troco = u.Troco;
    }
    n.ValorTotal = n.ValorConta;
    n.ModoLcto = 1;
    n.OrigemCaixa = 1;
    n.ConverterObservacao(1, 1);
    // The text is converted on the line, and the unified account takes the finished result, so
    // both show the same history.
    u.Observacao = n.Observacao;
    n.ContaUnificada = ContaUnificada;
}

// Removes the live lines of the title, matched by title code alone. The hash codes are collected
// first, so that the list of lines is not changed while it is being walked.
void TnGerenciadorTitulosRecebFat::RemoverTitulo(const TTitulo& titulo)
{
    QList<int> hashes;
    for (const auto& c : Transacao->Origem())
        if (c->Viva() && c->TemTitulo && c->Titulo.CodigoTitulo == titulo.CodigoTitulo) hashes << c->HashCode;
    for (int h : hashes) Transacao->RemoverConta(h);
    Transacao->RecalcularTotais();
}

// ===================================================== title selection

namespace {

// These names identify the view's parameters and must agree with the names under which Param finds
// them.
const QString pCodigoEscritTransTitulo = QStringLiteral("pCodigoEscrit");
const QString pDataOperacaoTransTitulo = QStringLiteral("pDataOperacao");
const QString pGerarUmaTransacaoPorTitulo = QStringLiteral("pGerarUmaTransacaoPorTitulo");
const QString pDataInicial = QStringLiteral("pDataInicial");
const QString pDataFinal = QStringLiteral("pDataFinal");
const QString pCodigoPessoaFinTransTitulo = QStringLiteral("pCodigoPessoaFin");
const QString pTitulo = QStringLiteral("pTitulo");
const QString pSituacao = QStringLiteral("pSituacao");
const QString pDocumento = QStringLiteral("pDocumento");
const QString pSaldo = QStringLiteral("pSaldo");
const QString pNossoNumero = QStringLiteral("pNossoNumero");
constexpr int kSim = 1;
constexpr int kNao = 0;

// The codes and ranges of a person list ("7", "7;9", "7-12,15").
QList<std::pair<qint64, qint64>> faixasPessoa(const QString& texto)
{
    // An empty text gives an empty list, which Filtrar reads as no restriction on the person.
    QList<std::pair<qint64, qint64>> r;
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    for (const QString& pedaco : texto.split(separador)) {
        const QString p = pedaco.trimmed();
        if (p.isEmpty()) continue;
        const qsizetype traco = p.indexOf(u'-');
        // The second flag starts true because a single code has no second number to parse.
        // "7-12,15" gives the pairs 7 to 12 and 15 to 15, while "12-7", "-5" and "a" all raise the
        // parameter error.
        bool ok1 = false, ok2 = true;
        const qint64 a = (traco < 0 ? p : p.left(traco)).trimmed().toLongLong(&ok1);
        const qint64 b = traco < 0 ? a : p.mid(traco + 1).trimmed().toLongLong(&ok2);
        if (!ok1 || !ok2 || a > b)
            throw EnParam(pCodigoPessoaFinTransTitulo, QStringLiteral("Cliente/Fornecedor inválido: \"%1\".").arg(texto));
        r << std::pair{a, b};
    }
    return r;
}

// A column that is absent from the list yields an invalid value, so the filter compares it as
// empty text or 0.
QVariant valorCds(const TnClientDataSet& ds, int indice) { return indice < 0 ? QVariant() : ds.Field(indice)->Value(); }

} // namespace

TnDovraDPTransacaoTitulo::TnDovraDPTransacaoTitulo() = default;
TnDovraDPTransacaoTitulo::~TnDovraDPTransacaoTitulo() = default;

// The titles list is shared and can outlive this view, so a filter left behind would hide rows
// from the next user of the list. ExisteObjeto is asked before the kept pointer is followed, since
// the list may already have been destroyed.
void TnDovraDPTransacaoTitulo::DataModuleDestroy()
{
    // The filter belongs to this opening.
    if (FListaCds && TListaCds::ExisteObjeto() && FListaCds->CdsTitulos) {
        FListaCds->CdsTitulos->SetFiltered(false);
        FListaCds->CdsTitulos->Filter = nullptr;
    }
    TnDMPowerParam::DataModuleDestroy();
}

// False as long as DepoisConfigurar has not fetched the transaction.
bool TnDovraDPTransacaoTitulo::faturamento() const { return FTransacao && FTransacao->EhRecebimentoFaturamento(); }

// Tells when a title code alone is not enough to identify a title and the header code must match
// as well. Other methods add the titles that do not come from billing to this rule.
bool TnDovraDPTransacaoTitulo::porCabecalho() const
{
    return FTransacao->FinalidadeAcerto == 2 || (FTransacao->FinalidadeAcerto == 1 && PegarProduto() == 2);
}

// Prepares a new opening: takes the shared objects, resets the count and total, sets up the
// parameters and makes the cached rows editable. It then either lists the titles for the user or
// marks a list handed over in advance.
void TnDovraDPTransacaoTitulo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FTransacao = &TTransacao::GetInstance();
    FListaCds = &TListaCds::GetInstance();
    m_quantidade = 0;
    m_total = Decimal();
    // One transaction per title can be chosen only while the transaction has no code yet, and only
    // for a purpose that allows it.
    const bool porTitulo = FTransacao->CodigoTransacao == 0 && HabilitarParamTransaoPorTitulo(FTransacao->FinalidadeAcerto);
    Param(pGerarUmaTransacaoPorTitulo).Enabled = porTitulo;
    Param(pGerarUmaTransacaoPorTitulo).Required = porTitulo;
    Param(pGerarUmaTransacaoPorTitulo).OnChange = [this](TnParamItem&) { AoMudarTransacaoPorTitulo(); };
    Caption = FTransacao->FinalidadeAcerto == 1 ? QStringLiteral("Contas a Receber") : QStringLiteral("Contas a Pagar");
    Param(pCodigoEscritTransTitulo).SetAsInteger(FTransacao->CodigoEscrit);
    if (!Param(pDataOperacaoTransTitulo).GetAsDate().isValid()) Param(pDataOperacaoTransTitulo).SetAsDate(FTransacao->DataTransacao);
    Param(pNossoNumero).Visible = FListaCds->CdsTitulos && FListaCds->CdsTitulos->FindField(campos::CONTARECEBER::NOSSONUMERO);
    TnClientDataSet* cds = FListaCds->CdsTitulos;
    if (cds && cds->Active()) {
        // The marks live in the cached rows.
        cds->ReadOnly = false;
        for (const auto& f : cds->Fields()) f->ReadOnly = false;
        cds->First();
    }
    if (form) {
        form->SetCaption(Caption);
        nExecutarGancho(GanchoFormTitulos, *this, form);
    }
    // With a prepared list the titles are marked without running Filtrar and the form closes at
    // once; otherwise the user gets the filtered list.
    if (FTransacao->ListaTitulosBaixar.isEmpty()) {
        Executar();
    } else {
        marcarListaBaixar();
        if (form) form->Fechar();
    }
    if (cds && cds->Active()) {
        if (cds->IndexFieldNames() != QStringLiteral("NAODB;VENCTO")) cds->SetIndexFieldNames(QStringLiteral("NAODB;VENCTO"));
        cds->First();
    }
    AtualizarBotoes();
}

// Marks each requested title by searching the rows for its office, title and header code. For a
// billing title to receive, the header code is left out. A title that is not found is reported and
// the rest go on.
void TnDovraDPTransacaoTitulo::marcarListaBaixar()
{
    TnClientDataSet* cds = FListaCds->CdsTitulos;
    const TListaCds& l = *FListaCds;
    for (const TListaBaixar& b : FTransacao->ListaTitulosBaixar) {
        bool achado = false;
        if (cds && cds->Active())
            for (int i = 0; i < cds->RecordCount() && !achado; ++i) {
                if (VarToIntDef(cds->ValorNaLinha(i, l.TitCodigoEscrit), 0) != b.CodigoEscrit) continue;
                if (cds->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed() != b.CodigoTitulo.trimmed()) continue;
                const bool fat = VarToIntDef(cds->ValorNaLinha(i, l.TitOrigem), 0) == 1 && FTransacao->FinalidadeAcerto == 1;
                if (!fat && cds->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() != b.CodigoCabecalho.trimmed())
                    continue;
                achado = true;
                // Row positions count from 0 and RecNo from 1. SelecionarTitulo works on the
                // current row, so the cursor has to be moved first.
                cds->SetRecNo(i + 1);
                // SelecionarTitulo is a toggle: on a row already marked it would ask whether to
                // cancel the selection.
                if (VarToIntDef(cds->Field(l.TitSelecionar)->Value(), 0) != kSim) SelecionarTitulo();
            }
        if (!achado) nShowMessage(nDovraSTituloBaixarNaoLocalizado.arg(b.CodigoTitulo).arg(b.CodigoEscrit).arg(b.CodigoCabecalho));
    }
}

void TnDovraDPTransacaoTitulo::Executar()
{
    TnDMPowerParam::Executar();
    Filtrar();
    TnClientDataSet* cds = FListaCds ? FListaCds->CdsTitulos : nullptr;
    const int n = cds && cds->Active() ? cds->RecordCount() : 0;
    if (n == 0) {
        Msg(ntMsgInformacao, nDovraSNenhumTituloListado);
        return;
    }
    // Adds up the balances of the rows listed, for the message only; m_total is kept apart and
    // covers the marked titles.
    Decimal saldo;
    for (int i = 0; i < n; ++i) saldo = saldo + Decimal::fromVariant(cds->ValorNaLinha(i, FListaCds->TitSaldo));
    const QString total = FormatarValor(RoundValor(saldo, 2));
    Msg(ntMsgInformacao, n == 1 ? nDovraSTituloListado.arg(total) : nDovraSTitulosListados.arg(n).arg(total));
}

// Builds the row filter from the parameters. All criteria given must hold together, and those left
// empty are ignored.
void TnDovraDPTransacaoTitulo::Filtrar()
{
    TnClientDataSet* cds = FListaCds ? FListaCds->CdsTitulos : nullptr;
    if (!cds || !cds->Active()) return;
    // The columns' positions, copied: the filter outlives this call.
    struct TIndices { int TitCodigoEscrit, TitCODIGOPESSOAFIN, TitVencto, TitSaldo, TitCodigoTitulo, TitDocumento, TitSituacao; };
    const TIndices l{FListaCds->TitCodigoEscrit, FListaCds->TitCODIGOPESSOAFIN, FListaCds->TitVencto, FListaCds->TitSaldo,
                     FListaCds->TitCodigoTitulo, FListaCds->TitDocumento, FListaCds->TitSituacao};
    const int escrit = Param(pCodigoEscritTransTitulo).GetAsInteger();
    const auto pessoas = faixasPessoa(Param(pCodigoPessoaFinTransTitulo).GetAsString());
    const QDate ini = Param(pDataInicial).GetAsDate(), fim = Param(pDataFinal).GetAsDate();
    // The due date counts only when both ends are valid dates; a single end does not restrict the
    // list.
    const bool datas = ini.isValid() && fim.isValid();
    const int iNosso = cds->FieldIndex(QStringLiteral("NOSSONUMERO"));
    const QString nosso = iNosso >= 0 ? Param(pNossoNumero).GetAsString().trimmed() : QString();
    const Decimal saldo = Param(pSaldo).IsNull() ? Decimal() : Param(pSaldo).GetAsDecimal();
    const QString titulo = Param(pTitulo).GetAsString().trimmed();
    const QString documento = Param(pDocumento).GetAsString().trimmed();
    QList<int> situacoes;
    // The statuses come as a list such as "1;3". A piece that is not a number becomes 0, the same
    // value a row without a status gets in the filter.
    for (const QString& s : Param(pSituacao).GetAsString().split(u';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) situacoes << s.trimmed().toInt();
    // The office is not counted as a criterion: with nothing else given the filter stays off, and
    // the office is compared only inside an active filter.
    const bool filtra = !pessoas.isEmpty() || datas || !nosso.isEmpty() || !saldo.isZero() || !titulo.isEmpty() ||
                        !documento.isEmpty() || !situacoes.isEmpty();
    cds->SetFiltered(false);
    if (filtra) {
        // Everything is captured by value because the dataset calls this function after Filtrar
        // has returned.
        cds->Filter = [=](const TnClientDataSet& ds) {
            if (VarToIntDef(valorCds(ds, l.TitCodigoEscrit), 0) != escrit) return false;
            if (!pessoas.isEmpty()) {
                const qint64 p = valorCds(ds, l.TitCODIGOPESSOAFIN).toLongLong();
                bool dentro = false;
                for (const auto& [a, b] : pessoas) dentro = dentro || (p >= a && p <= b);
                if (!dentro) return false;
            }
            if (datas) {
                const QDate v = valorCds(ds, l.TitVencto).toDate();
                // Both ends belong to the range, and a row without a due date drops out while a
                // range is in force.
                if (!v.isValid() || v < ini || v > fim) return false;
            }
            if (!nosso.isEmpty() && valorCds(ds, iNosso).toString().trimmed() != nosso) return false;
            if (!saldo.isZero() && ds.Field(l.TitSaldo)->AsDecimal() != saldo) return false;
            if (!titulo.isEmpty() && valorCds(ds, l.TitCodigoTitulo).toString().trimmed() != titulo) return false;
            if (!documento.isEmpty() && valorCds(ds, l.TitDocumento).toString().trimmed() != documento) return false;
            if (!situacoes.isEmpty() && !situacoes.contains(VarToIntDef(valorCds(ds, l.TitSituacao), 0))) return false;
            return true;
        };
        cds->SetFiltered(true);
    } else {
        cds->Filter = nullptr;
    }
    // The count and total depend on the rows present, so they are worked out again after each
    // change of the filter.
    if (FTransacao->FinalidadeAcerto == 1 || FTransacao->FinalidadeAcerto == 2) MarcarTitulosDaTransacao();
    atualizar();
}

// Brings the rows into line with the transaction: each origin line still in force that has a title
// marks its row. The count and total start again from zero, so repeated calls do not add up, and a
// title whose row is not listed is not counted.
void TnDovraDPTransacaoTitulo::MarcarTitulosDaTransacao()
{
    TnClientDataSet* cds = FListaCds->CdsTitulos;
    if (!cds || !cds->Active()) return;
    const TListaCds& l = *FListaCds;
    m_quantidade = 0;
    m_total = Decimal();
    // Marking moves the cursor, so the position is kept and restored at the end if that row still
    // exists.
    const int posicao = cds->RecNo();
    cds->DisableControls();
    QSet<QString> contados;
    for (const auto& o : FTransacao->Origem()) {
        // Status 2 is the one SelecionarTitulo turns back to 1 when a title is chosen again, so
        // such lines do not mark a row here.
        if (!o->TemTitulo || o->StatusRegistro == 2) continue;
        const TTitulo& t = o->Titulo;
        const bool fat = t.TitOrigem == otContaReceberFat;
        int linha = -1;
        for (int i = 0; i < cds->RecordCount() && linha < 0; ++i) {
            if (cds->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed() != t.CodigoTitulo.trimmed()) continue;
            if (FTransacao->FinalidadeAcerto == 1 && PegarProduto() == 0
                && (VarToIntDef(cds->ValorNaLinha(i, l.TitOrigem), 0) == 1) != fat)
                continue;
            if ((porCabecalho() || !fat) && cds->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed()
                                                != t.CodigoCabecalho.trimmed())
                continue;
            linha = i;
        }
        if (linha < 0) continue;
        cds->SetRecNo(linha + 1);
        cds->Edit();
        cds->Field(l.TitSelecionar)->SetValue(kSim);
        cds->Field(l.TitNaoDB)->SetValue(0);
        cds->Field(l.TitContaCalc)->SetValue(0);
        // Lines of one title share this key, so a title split into three lines is counted once.
        // Its total then comes from the unified account and not from the first part.
        const QString chave = QString::number(int(t.TitOrigem)) + u'|' + t.CodigoCabecalho + u'|' + t.CodigoTitulo;
        // The row keeps the hash code of the title's first line, which ContaDoTitulo later uses.
        // Billing rows get none, as they are looked up by title.
        if (!contados.contains(chave) && !fat) cds->Field(l.TitHashCode)->SetValue(o->HashCode);
        cds->Post();
        if (contados.contains(chave)) continue;
        contados.insert(chave);
        ++m_quantidade;
        m_total += faturamento() && o->ContaUnificada ? o->ContaUnificada->ValorConta : o->ValorConta;
    }
    if (posicao > 0 && posicao <= cds->RecordCount()) cds->SetRecNo(posicao);
    cds->EnableControls();
}

// Collects the transaction's lines for the current row, comparing origin and header code where the
// title code is ambiguous. Lines no longer live are not sorted out here, because SelecionarTitulo
// needs them for reinstating a title; other callers test Viva themselves.
QList<TConta*> TnDovraDPTransacaoTitulo::contasDoTitulo() const
{
    const TListaCds& l = *FListaCds;
    const TnClientDataSet* cds = l.CdsTitulos;
    const QString titulo = cds->Field(l.TitCodigoTitulo)->AsString().trimmed();
    const QString cab = cds->Field(l.TitCodigoCabecalho)->AsString().trimmed();
    const bool fatLinha = FTransacao->FinalidadeAcerto == 1 && VarToIntDef(cds->Field(l.TitOrigem)->Value(), 0) == 1;
    QList<TConta*> r;
    for (TConta* c : FTransacao->PegarContasOrigemTitulo(titulo)) {
        const bool fat = c->Titulo.TitOrigem == otContaReceberFat;
        if (FTransacao->FinalidadeAcerto == 1 && fat != fatLinha) continue;
        if ((porCabecalho() || !fat) && c->Titulo.CodigoCabecalho.trimmed() != cab) continue;
        r << c;
    }
    return r;
}

// Returns the live line behind the current row, or null. A billing title may have several and the
// first stands for it, leading to the full amount through its unified account; other titles are
// found by the hash code in the row.
TConta* TnDovraDPTransacaoTitulo::ContaDoTitulo() const
{
    const TListaCds& l = *FListaCds;
    if (!l.CdsTitulos || l.CdsTitulos->IsEmpty()) return nullptr;
    if (faturamento()) {
        for (TConta* c : contasDoTitulo())
            if (c->Viva()) return c;
        return nullptr;
    }
    TConta* c = FTransacao->GetContaOrigem(VarToIntDef(l.CdsTitulos->Field(l.TitHashCode)->Value(), 0));
    return c && c->Viva() ? c : nullptr;
}

// Toggles the current title. Marking brings back its former lines if there are any, otherwise it
// builds new ones; unmarking asks first and then removes them. The count, the total and the row's
// mark change together with the lines.
void TnDovraDPTransacaoTitulo::SelecionarTitulo()
{
    TnClientDataSet* cds = FListaCds->CdsTitulos;
    if (!cds || cds->IsEmpty()) return;
    const TListaCds& l = *FListaCds;
    // Checked before the row or the transaction is changed, so a refused date leaves both as they
    // were.
    if (PegarProduto() == 0) ValidarLancamentoPeriodoDentroSelecionado(Param(pDataOperacaoTransTitulo).GetAsDate());
    const int posicao = cds->RecNo();
    const bool habilitar = FTransacao->HabilitarInsercaoOrigem;
    FTransacao->HabilitarInsercaoOrigem = true;
    // Puts the insertion switch back on each way out, including the early return and exceptions.
    struct TRestaurar {
        TTransacao* t;
        bool v;
        ~TRestaurar() { t->HabilitarInsercaoOrigem = v; }
    } restaurar{FTransacao, habilitar};
    const Decimal saldo = cds->Field(l.TitSaldo)->AsDecimal();
    cds->Edit();
    if (VarToIntDef(cds->Field(l.TitSelecionar)->Value(), 0) != kSim) {
        ++m_quantidade;
        m_total += saldo;
        cds->Field(l.TitSelecionar)->SetValue(kSim);
        FHashCode = 0;
        const QList<TConta*> existentes = contasDoTitulo();
        if (!existentes.isEmpty()) {
            // Lines the stored transaction held for the title come back.
            for (TConta* e : existentes) {
                // Lines with status 2 return to 1 and are not created a second time. The hash code
                // of the first line is what the row will keep.
                if (e->StatusRegistro == 2) e->StatusRegistro = 1;
                if (FHashCode == 0) FHashCode = e->HashCode;
            }
            FTransacao->OrigemCurrent = existentes.first();
            FTransacao->TemAlteracao = true;
            FTransacao->RecalcularTotais();
        } else if (faturamento()) {
            TnGerenciadorTitulosRecebFat g;
            g.ListaCds = FListaCds;
            g.Transacao = FTransacao;
            const QString titulo = cds->Field(l.TitCodigoTitulo)->AsString().trimmed();
            g.ServicoNota = TnServicoNotaDAO::PegarServicoNotaByContaReceber(FTransacao->CodigoEscrit, titulo);
            // An invoice with items supplies the account from its first item, and the amount is
            // later split. Without items the invoice is dropped, so that SetarTitulo takes the
            // single-line path with the account from the row.
            if (g.ServicoNota && !g.ServicoNota->Itens.isEmpty()) {
                g.CodigoConta = g.ServicoNota->Itens.first().CodigoConta;
            } else {
                g.ServicoNota.reset();
                g.CodigoConta = VarToIntDef(cds->Field(l.TitCodigoConta)->Value(), 0);
                g.DescrConta = cds->Field(l.TitDescrConta)->AsString().trimmed();
                g.CodigoMoeda = VarToIntDef(cds->Field(l.TitCodigoMoeda)->Value(), 0);
            }
            g.ValorRecebido = saldo;
            try {
                FHashCode = g.SetarTitulo();
            } catch (const EValidacaoTituloRecebFat&) {
                // The mark, count and total were set before validation, so they are taken back and
                // the row is posted before the error goes on to the caller.
                --m_quantidade;
                m_total -= saldo;
                cds->Field(l.TitSelecionar)->SetValue(kNao);
                cds->Post();
                atualizar();
                throw;
            }
        } else {
            adicionarContaTitulo();
        }
        // For a newly built billing title this is 0, since SetarTitulo returns no hash code.
        cds->Field(l.TitHashCode)->SetValue(FHashCode);
    } else {
        // Answer 0 is the first button, "Sim". Any other answer cancels the edit opened above and
        // leaves the title marked.
        if (nMessageDlg(nDovraSCancelarSelecaoTitulo, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) {
            cds->Cancel();
            return;
        }
        --m_quantidade;
        // The line must be read before removerContasTitulo takes it away. Its current value is
        // deducted and not the title's balance, because Detalhamento may have changed it and
        // adjusted the total to match.
        const TConta* c = ContaDoTitulo();
        m_total -= !c ? Decimal() : (faturamento() && c->ContaUnificada ? c->ContaUnificada->ValorConta : c->ValorConta);
        cds->Field(l.TitSelecionar)->SetValue(kNao);
        cds->Field(l.TitContaCalc)->SetValue(kNao);
        removerContasTitulo();
    }
    if (cds->State() == TnDataSetState::Edit || cds->State() == TnDataSetState::Insert) cds->Post();
    if (posicao > 0 && posicao <= cds->RecordCount()) cds->SetRecNo(posicao);
    atualizar();
}

// Builds the single origin line of a title that does not go through billing, filling line and
// title in place from the current row. The hash code goes to FHashCode, and SelecionarTitulo
// stores it in the row as the link between the two.
void TnDovraDPTransacaoTitulo::adicionarContaTitulo()
{
    const TListaCds& l = *FListaCds;
    const TnClientDataSet* cds = l.CdsTitulos;
    auto dec = [cds](int i) { return i < 0 ? Decimal() : cds->Field(i)->AsDecimal(); };
    auto txt = [cds](int i) { return i < 0 ? QString() : cds->Field(i)->AsString().trimmed(); };
    TConta& c = FTransacao->AddOrigem();
    FHashCode = c.HashCode;
    c.CodigoEscrit = FTransacao->CodigoEscrit;
    c.SetCodigoConta(VarToIntDef(cds->Field(l.TitCodigoConta)->Value(), 0));
    if (!txt(l.TitDescrConta).isEmpty()) c.DescrConta = txt(l.TitDescrConta);
    c.CodigoMoeda = 0;
    c.Cotacao = Decimal(1);
    c.TemTitulo = true;
    TTitulo& t = c.Titulo;
    t.CodigoEscrit = FTransacao->CodigoEscrit;
    t.CodigoTitulo = txt(l.TitCodigoTitulo);
    t.CodigoTransacao = FTransacao->CodigoTransacao;
    t.TipoTitulo = FTransacao->FinalidadeAcerto == 2 ? -1 : 1;
    t.CodigoCabecalho = txt(l.TitCodigoCabecalho);
    t.CodigoPessoaFin = VarToIntDef(cds->Field(l.TitCODIGOPESSOAFIN)->Value(), 0);
    t.NomePessoa = txt(l.TitNome);
    t.CodigoConta = c.CodigoConta;
    t.Documento = txt(l.TitDocumento);
    if (l.TitLcto >= 0) t.Lancamento = cds->Field(l.TitLcto)->AsDate();
    if (l.TitVencto >= 0) t.Vencimento = cds->Field(l.TitVencto)->AsDate();
    const int origemLinha = VarToIntDef(cds->Field(l.TitOrigem)->Value(), 0);
    // A payable purpose decides the origin by itself; otherwise row origin 1 is billing and the
    // rest are this system's own receivables.
    t.TitOrigem = FTransacao->FinalidadeAcerto == 2 ? otContaPagar : (origemLinha == 1 ? otContaReceberFat : otContaReceberDovra);
    const Decimal saldo = dec(l.TitSaldo);
    if (origemLinha == 2) {
        // Earlier partial settlements of the title: value, interest, fine, discount.
        const bool pagar = t.TitOrigem == otContaPagar;
        Decimal v, j, m, d;
        // Sums what was already settled for this title, from the payable or the receivable table
        // according to the origin. Sums over no rows come back as null, which lido turns into
        // zero.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select sum(VALORBAIXA), sum(VALORJUROBAIXA), sum(VALORMULTABAIXA), sum(VALORDESCBAIXA) from %1 "
                           "where CODIGOESCRIT = ? and %2 = ? and %3 = ?")
                .arg(pagar ? QStringLiteral("DOVRACONTAPAGARBAIXA") : QStringLiteral("DOVRACONTARECEBERBAIXA"),
                     pagar ? QStringLiteral("CODIGOPAGARCAB") : QStringLiteral("CODIGORECEBERCAB"),
                     pagar ? QStringLiteral("CODIGOPAGAR") : QStringLiteral("CODIGORECEBER")),
            {t.CodigoEscrit, t.CodigoCabecalho.toInt(), t.CodigoTitulo.toInt()});
        auto lido = [&q](int i) { return q.value(i).isNull() ? Decimal() : Decimal::fromVariant(q.value(i), 2); };
        if (q.next()) {
            v = lido(0);
            j = lido(1);
            m = lido(2);
            d = lido(3);
        }
        const Decimal nominal = cds->Field(l.TitNominal)->IsNull() ? dec(l.TitValor) : dec(l.TitNominal);
        // The value is the nominal less the net amount already settled. With 1000.00 nominal and
        // earlier write-offs of 400.00 value, 20.00 fine, 10.00 interest and 5.00 discount, 425.00
        // is taken off and 575.00 remains. Interest, fine and discount are likewise reduced by
        // what was settled.
        c.SetValorConta(nominal - (v + m + j - d));
        c.Juro = dec(l.TitJuro) - j;
        c.Multa = dec(l.TitMulta) - m;
        c.Desconto = dec(l.TitDesconto) - d;
        c.Tarifa = dec(l.TitTarifa);
        c.ValorTotal = saldo;
        t.Valor = t.Saldo = saldo;
        t.Juro = c.Juro;
        t.Multa = c.Multa;
        t.Desconto = c.Desconto;
        t.OrigemDoc = 2;
    } else {
        c.SetValorConta(saldo);
        c.ValorTotal = saldo;
        t.Valor = dec(l.TitValor);
        t.Saldo = saldo;
        t.OrigemDoc = 1;
    }
    t.Observacao = txt(l.TitHistorico);
    c.ModoLcto = 1;
    t.DescricaoDocumento = txt(l.TitDescrDocto);
    t.ObservacaoDocumento = txt(l.TitObservDocumento);
    t.QuantidadeParcela = VarToIntDef(cds->Field(l.TitQuatParcela)->Value(), 0);
    c.ConverterObservacao(1, 1);
    FTransacao->RecalcularTotais();
}

// Takes the lines of the current title out of the transaction. A billing title loses all its live
// lines, with the hash codes gathered before the first removal; another title loses the one line
// whose hash code its row holds.
void TnDovraDPTransacaoTitulo::removerContasTitulo()
{
    if (faturamento()) {
        const QList<TConta*> contas = contasDoTitulo();
        QList<int> hashes;
        for (TConta* c : contas)
            if (c->Viva()) hashes << c->HashCode;
        for (int h : hashes) FTransacao->RemoverConta(h);
    } else {
        const TListaCds& l = *FListaCds;
        FTransacao->RemoverConta(VarToIntDef(l.CdsTitulos->Field(l.TitHashCode)->Value(), 0));
    }
    FTransacao->RecalcularTotais();
}

// Decides which actions apply to the current row. It also makes the title's line the transaction's
// current origin, so moving to a marked row changes shared state.
void TnDovraDPTransacaoTitulo::AtualizarBotoes()
{
    const TListaCds* l = FListaCds;
    const bool marcado = l && l->CdsTitulos && !l->CdsTitulos->IsEmpty()
                         && VarToIntDef(l->CdsTitulos->Field(l->TitSelecionar)->Value(), 0) == kSim;
    TConta* c = marcado ? ContaDoTitulo() : nullptr;
    if (c) FTransacao->OrigemCurrent = c;
    m_detalhamento = marcado;
    // The classification is queried last, only when the title has a line and the transaction uses
    // cost centre allocation.
    m_rateio = marcado && c && FTransacao->TemRateioCentroCusto && VerificarContasCentros(
        PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::CLASSIFCONTA,
                        TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {c->CodigoConta})).toString());
    if (OnAtualizar) OnAtualizar();
}

void TnDovraDPTransacaoTitulo::atualizar() { AtualizarBotoes(); }

// Opens the detail of the marked title's line and then carries the result back to the row, the
// date parameter and the running total.
void TnDovraDPTransacaoTitulo::Detalhamento()
{
    if (!m_detalhamento) return;
    TConta* c = ContaDoTitulo();
    if (!c) return;
    const QString classe = QStringLiteral("TnDovraDPTransacaoDetalhamento");
    if (!nClasseRegistrada(classe)) {
        nShowMessage(MsgRotinaIndisponivel());
        return;
    }
    // Copied before the detail opens, since that can change the account or replace it.
    const Decimal antes = faturamento() && c->ContaUnificada ? c->ContaUnificada->ValorConta : c->ValorConta;
    FTransacao->OrigemCurrent = FTransacao->ContaCurrent = c;
    {
        // The detail works on the title's line; a billing title's lines may
        // be built again there, so the line is looked up afresh after it.
        QDate data = Param(pDataOperacaoTransTitulo).GetAsDate();
        AbrirDetalhamentoConta(*c, 1, data);
        if (data.isValid()) Param(pDataOperacaoTransTitulo).SetAsDate(data);
    }
    c = ContaDoTitulo();
    if (!c) return;
    const TConta& v = faturamento() && c->ContaUnificada ? *c->ContaUnificada : *c;
    const bool extras = v.Juro.sign() > 0 || v.Multa.sign() > 0 || v.Desconto.sign() > 0 || v.Tarifa.sign() > 0
                        || v.Troco.sign() > 0;
    const TListaCds& l = *FListaCds;
    l.CdsTitulos->Edit();
    // Any interest, fine, discount, fee or change above zero flags the row, which CorFundo then
    // gives its own colour.
    l.CdsTitulos->Field(l.TitContaCalc)->SetValue(extras ? kSim : kNao);
    if (faturamento()) l.CdsTitulos->Field(l.TitSelecionar)->SetValue(kSim);
    l.CdsTitulos->Post();
    // Corrects the total by the difference: a title changed from 100.00 to 80.00 lowers it by
    // 20.00.
    if (v.ValorConta != antes) m_total = m_total - antes + v.ValorConta;
    atualizar();
}

// Opens the cost centre allocation for the title's line. The line is made current and the office
// is passed before the modal view is shown; the guard holds the view until this method ends.
void TnDovraDPTransacaoTitulo::RateioCentroCusto()
{
    if (!m_rateio) return;
    TConta* c = ContaDoTitulo();
    if (!c) return;
    FTransacao->OrigemCurrent = FTransacao->ContaCurrent = c;
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto")));
    auto* p = dynamic_cast<TnDovraDPTransacaoRateioCentroCusto*>(guarda.get());
    if (!p) return;
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FTransacao->CodigoEscrit);
    p->FTipoChamada = 1;
    nMostrarProcessoModal(*p, 800, 400);
}

// One transaction per title does not go together with more than one live destination. The error is
// raised only while the form is visible, so a value set during preparation does not trigger it.
void TnDovraDPTransacaoTitulo::AoMudarTransacaoPorTitulo()
{
    TnParamItem& p = Param(pGerarUmaTransacaoPorTitulo);
    int destinos = 0;
    for (const auto& d : FTransacao->Destino())
        if (d->Viva()) ++destinos;
    if (p.Enabled && destinos > 1 && p.GetAsInteger() == 1 && Form() && Form()->Visible())
        throw EnException(TTransacao::MsgUmDestinoPorTitulo());
}

int TnDovraDPTransacaoTitulo::CorFundo() const
{
    const TnClientDataSet* cds = FListaCds->CdsTitulos;
    // RecNo counts from 1 and the row versions from 0. Without a current row this gives -1, which
    // they answer with 0.
    return cds ? CorFundo(cds->RecNo() - 1) : 0;
}

int TnDovraDPTransacaoTitulo::CorFonte() const
{
    const TnClientDataSet* cds = FListaCds->CdsTitulos;
    return cds ? CorFonte(cds->RecNo() - 1) : 0;
}

// Gives 1 for a row whose status is not 1, 2 for one with the flag set by Detalhamento and 0 for
// the rest. The status is tested first, so it wins when both apply.
int TnDovraDPTransacaoTitulo::CorFundo(int linha) const
{
    const TListaCds& l = *FListaCds;
    const TnClientDataSet* cds = l.CdsTitulos;
    if (!cds || cds->IsEmpty() || linha < 0 || linha >= cds->RecordCount()) return 0;
    if (VarToIntDef(cds->ValorNaLinha(linha, l.TitSituacao), 0) != 1) return 1;
    return VarToIntDef(cds->ValorNaLinha(linha, l.TitContaCalc), 0) == 1 ? 2 : 0;
}

bool TnDovraDPTransacaoTitulo::ComValoresCalculados(int linha) const
{
    const TListaCds& l = *FListaCds;
    const TnClientDataSet* cds = l.CdsTitulos;
    if (!cds || cds->IsEmpty() || linha < 0 || linha >= cds->RecordCount()) return false;
    return VarToIntDef(cds->ValorNaLinha(linha, l.TitContaCalc), 0) != 0;
}

// Gives 1 for a marked row and 2 for a billing title that is unmarked but was in the transaction
// originally. Others get 0, as does a position outside the list.
int TnDovraDPTransacaoTitulo::CorFonte(int linha) const
{
    const TListaCds& l = *FListaCds;
    const TnClientDataSet* cds = l.CdsTitulos;
    if (!cds || cds->IsEmpty() || linha < 0 || linha >= cds->RecordCount()) return 0;
    if (VarToIntDef(cds->ValorNaLinha(linha, l.TitSelecionar), 0) == kSim) return 1;
    if (faturamento() && FTransacao->PossuiTituloOriginalmente(cds->ValorNaLinha(linha, l.TitCodigoTitulo).toString().trimmed()))
        return 2;
    return 0;
}
