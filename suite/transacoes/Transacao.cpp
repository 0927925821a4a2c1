/*
 * Stores a financial transaction as balanced cash movements: origin lines, the extra lines
 * computed from them (interest, fine, discount, fee, change) and destination lines.
 * RecalcularTotais derives the computed lines and totals, ValidarTransacao turns broken rules into
 * messages, and Salvar writes header, title settlements, cash entries, cheques and accounting
 * inside one database transaction. Saving again first takes back what the earlier save stored and
 * then writes everything anew, so the undo and write routines must cover the same tables.
 * CarregarTransacao rebuilds the lines from the stored rows, and the change stamp it keeps lets a
 * later save or deletion notice that someone else stored in between. Lines refer to one another by
 * hash code in memory and by cash entry number in the database.
 */
#include "Transacao.h"
#include "DovraMensagens.h"
#include "FuncoesTransacao.h"
#include "SaldoConta.h"
#include "nDMContabilizacaoDovra.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/CHEQUEDETALHE.h"
#include "campos/CONTARECEBER.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include <QHash>
#include <atomic>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace {

// Thrown by Salvar and Deletar when the stored change stamp no longer matches the loaded one;
// Salvar also uses it when the header row has disappeared.
const QString kMsgAlteradoOutroUsuario =
    QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");
constexpr int kOrigemLctoReceberTransacao = 2;   // ORIGEMLCTOCAIXA of entries that settle receivables
constexpr int kOrigemDadoTransacao = 4; // CONTARECEBIDA.ORIGEMDADO of a receipt the transaction made
// Upper length of a line's history text, applied both when the text is composed and again when the
// cash entry is inserted.
constexpr int kTamanhoHistoricoTransacao = 300;

// Values bind to the ? marks in order. What arg() puts into the SQL text is a table name, a column
// name or a subquery spelled in this code; data travels through the value list.
QSqlQuery executar(const QString& sql, const QVariantList& valores = {})
{
    return nDMConexao().Executar(sql, valores);
}

QVariant valor(const Decimal& v) { return QVariant::fromValue(v); }
// Zero is stored as NULL here, and lerDecimal turns NULL back into zero, so a line without
// interest or discount survives saving and loading unchanged.
QVariant valorOuNulo(const Decimal& v) { return v.isZero() ? QVariant() : QVariant::fromValue(v); }
// NULL, including the sum over no rows, counts as zero. The result has two decimals, so quotations
// are not read through this function but with six decimals where they are needed.
Decimal lerDecimal(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2).round(2); }
QVariant inteiroOuNulo(int v) { return v == 0 ? QVariant() : QVariant(v); }

// The condition sets the range of the numbering: the office for transactions, cash entries and
// cheques, the title for receipts and settlements, the cheque for its details.
qint64 proximoCodigoTransacao(const QString& tabela, const QString& campo, const TnCondicao& cond)
{
    return nDMSQLDataSet().PegarProximoCodigo(tabela, campo, cond).toLongLong();
}

// The stored change stamp against the one loaded, at the precision stored:
// the millisecond (stamps written before it was kept hold none, and compare
// as whole seconds on both sides).
bool mesmaAlteracao(const QVariant& armazenada, const QDateTime& carregada)
{
    const QDateTime a = armazenada.toDateTime();
    // Two missing stamps count as equal, while a stamp on one side only counts as a change.
    if (!a.isValid() || !carregada.isValid()) return a.isValid() == carregada.isValid();
    return a.toMSecsSinceEpoch() == carregada.toMSecsSinceEpoch();
}

// Holder of the shared transaction. It is empty until GetInstance fills it, and Destruir empties
// it so that the next GetInstance starts with a new object.
std::unique_ptr<TTransacao>& instancia()
{
    static std::unique_ptr<TTransacao> t;
    return t;
}

// Returned by reference because the setter assigns through it; the static inside the function
// gives the default name on first use, whatever the order of static initialisation.
QString& classeContabilizacao()
{
    static QString nome = QStringLiteral("TnDovraDMDOVRALCTOCTB");
    return nome;
}

QString nomeCalculo(int tipo)
{
    switch (tipo) {
    case tcJuro: return QStringLiteral("Juro");
    case tcMulta: return QStringLiteral("Multa");
    case tcDesconto: return QStringLiteral("Desconto");
    case tcTarifa: return QStringLiteral("Tarifa");
    case tcTroco: return QStringLiteral("Troco");
    default: return QString();
    }
}

// Sign of a computed line: the fee is an expense on both sides.
int sinalCalculo(int finalidade, int tipo)
{
    if (tipo == tcTarifa) return 1;
    // On a receipt, origins are negative: a title of 100 with interest 5 and discount 10 gives
    // -100, -5 and +10, so a destination of +95 closes it. On a payment these signs are reversed,
    // but the fee stays +1.
    if (finalidade == 2) return tipo == tcDesconto ? -1 : 1;
    return tipo == tcDesconto ? 1 : -1;
}

// Accounts and histories of the computed lines, by kind.
struct TCfgCalculo {
    // Indexed by calculation kind, 1 to 5; slot 0 is unused. A 0 in a slot means nothing is
    // configured for that kind.
    int Conta[6] = {};
    int Hist[6] = {};
};

// NULL reads as 0, and the callers treat 0 as "not set" for accounts, histories and links.
int inteiro(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// Collects the defaults for new computed lines. A payment reads the debit columns and stops there;
// a receipt reads the credit columns, then the office configuration, then the accounts handed in
// by the caller, later sources winning; other purposes get an empty configuration.
TCfgCalculo lerCfgCalculo(const TTransacao& t)
{
    TCfgCalculo c;
    const int escrit = t.CodigoEscrit;
    if (t.FinalidadeAcerto == 2) {
        QSqlQuery q = executar(QStringLiteral(
            "select CONTAJUROSDEB, CONTAMULTADEB, CONTADESCONTODEB, CONTATARIFADEB, CODIGOHISTJURODEB, "
            "CODIGOHISTMULTADEB, CODIGOHISTDESCONTODEB, CODIGOHISTTARIFADEB from DOVRACFGFINANCEIRO where CODIGOESCRIT = ?"),
            {escrit});
        if (q.next())
            for (int k = 0; k < 4; ++k) {
                // The column order of the query carries the meaning: columns 0 to 3 are the
                // accounts of kinds 1 to 4 and columns 4 to 7 their histories. For instance k = 2
                // fills the discount's slot 3 from columns 2 and 6. Reordering the select would
                // swap accounts silently.
                c.Conta[k + 1] = inteiro(q.value(k));
                c.Hist[k + 1] = inteiro(q.value(k + 4));
            }
        return c;
    }
    if (t.FinalidadeAcerto != 1) return c;
    {
        QSqlQuery q = executar(QStringLiteral(
            "select CONTAJUROSCRED, CONTAMULTACRED, CONTADESCONTOCRED, CONTATARIFACRED, CODIGOHISTJUROCRED, "
            "CODIGOHISTMULTACRED, CODIGOHISTDESCONTOCRED, CODIGOHISTTARIFACRED from DOVRACFGFINANCEIRO where CODIGOESCRIT = ?"),
            {escrit});
        if (q.next())
            for (int k = 0; k < 4; ++k) {
                // For this receipt type the accounts stay 0 here because the office configuration
                // below supplies them. The histories are still read, as the fallback for those the
                // office leaves empty.
                if (!(t.TipoAcerto == 7 && PegarProduto() == 0)) c.Conta[k + 1] = inteiro(q.value(k));
                c.Hist[k + 1] = inteiro(q.value(k + 4));
            }
    }
    {
        // The office configuration: the billing receipt's accounts (edition 0)
        // and the change service.
        QSqlQuery q = executar(QStringLiteral(
            "select CF.CODIGOCAIXAPLANORCTOJURO, CF.CODIGOCAIXAPLANORCTOMULTA, CF.CODIGOCAIXAPLANORCTODCTO, "
            "CF.CODIGOCAIXAPLANORCTOTARIFA, CF.CODIGOHISTJUROSREC, CF.CODIGOHISTMULTAREC, CF.CODIGOHISTDESCONTOREC, "
            "CF.CODIGOHISTTARIFASREC, SE.CODIGOCAIXAPLANO, CF.CODIGOHISTTROCOREC from CFGESCRITORIO CF "
            "left join SERVICOESCRIT SE on SE.CODIGOSERVICOESCRIT = CF.CODIGOSERVICOESCRITTROCO where CF.CODIGOESCRIT = ?"),
            {escrit});
        if (q.next()) {
            if (t.TipoAcerto == 7 && PegarProduto() == 0)
                for (int k = 0; k < 4; ++k) {
                    c.Conta[k + 1] = inteiro(q.value(k));
                    if (inteiro(q.value(k + 4))) c.Hist[k + 1] = inteiro(q.value(k + 4));
                }
            // The change has no column in the financial configuration, so its account comes from
            // the configured service. The left join yields NULL, hence 0, when no service is set.
            c.Conta[tcTroco] = inteiro(q.value(8));
            c.Hist[tcTroco] = inteiro(q.value(9));
        }
    }
    // Same slot order as the kinds. A positive account given by the caller replaces the configured
    // one, and 0 leaves it alone: with 310 configured for interest and 455 handed in, 455 is used.
    const int entregues[6] = {0, t.ContasFaturamento.Juro, t.ContasFaturamento.Multa, t.ContasFaturamento.Desconto,
                              t.ContasFaturamento.Tarifa, t.ContasFaturamento.Troco};
    for (int k = 1; k <= 5; ++k)
        if (entregues[k] > 0) c.Conta[k] = entregues[k];
    return c;
}

// Existe tells a missing account from an existing one whose fields are 0.
struct TInfoConta {
    bool Existe = false;
    int Tipo = 0, Modalidade = 0, Moeda = 0, Escritorio = 0;
    QString Descricao, NomeMoeda;
};

// The currency is joined with a left join so that an account without one is still found, with
// Moeda 0 and an empty currency name.
TInfoConta lerConta(int codigo)
{
    TInfoConta i;
    QSqlQuery q = executar(QStringLiteral(
        "select C.TIPOCONTA, C.MODALIDADECONTA, C.CODIGOMOEDA, C.CODIGOESCRITORIO, C.DESCRCONTA, M.NOMEMOEDA "
        "from DOVRACONTA C left join DOVRAMOEDA M on M.CODIGOMOEDA = C.CODIGOMOEDA where C.CODIGOCONTA = ?"),
        {codigo});
    if (q.next()) {
        i.Existe = true;
        i.Tipo = inteiro(q.value(0));
        i.Modalidade = inteiro(q.value(1));
        i.Moeda = inteiro(q.value(2));
        i.Escritorio = inteiro(q.value(3));
        i.Descricao = q.value(4).toString().trimmed();
        i.NomeMoeda = q.value(5).toString().trimmed();
    }
    return i;
}

QString refConta(const TConta& c)
{
    return QStringLiteral("Conta %1: ").arg(c.CodigoConta);
}

QString refTitulo(const TTitulo& t)
{
    // A billing title is identified by its document number alone; the other kinds need header and
    // instalment, shown as header/title.
    if (t.TitOrigem == otContaReceberFat) return QStringLiteral("Título %1: ").arg(t.CodigoTitulo);
    return QStringLiteral("Título %1/%2: ").arg(t.CodigoCabecalho, t.CodigoTitulo);
}

// Open balance of a title as stored, plus what the stored transaction
// `acerto` settled of it (it is given back when the transaction is saved
// again). Null when the title does not exist.
std::optional<Decimal> saldoAberto(const TTitulo& t, int escrit, int acerto)
{
    // The module's own titles keep their open balance in a column that the recalcular methods
    // maintain. Example: a title of 100 of which this transaction settled 40 stores 60; with its
    // code passed the answer is 100, so saving it again with any amount up to 100 passes.
    if (t.TitOrigem == otContaPagar || t.TitOrigem == otContaReceberDovra) {
        const bool pagar = t.TitOrigem == otContaPagar;
        const QString tab = pagar ? QStringLiteral("DOVRACONTAPAGAR") : QStringLiteral("DOVRACONTARECEBER");
        const QString saldo = pagar ? QStringLiteral("SALDOPAG") : QStringLiteral("SALDOREC");
        const QString cab = pagar ? QStringLiteral("CODIGOPAGARCAB") : QStringLiteral("CODIGORECEBERCAB");
        const QString tit = pagar ? QStringLiteral("CODIGOPAGAR") : QStringLiteral("CODIGORECEBER");
        const QString baixa = pagar ? QStringLiteral("DOVRACONTAPAGARBAIXA") : QStringLiteral("DOVRACONTARECEBERBAIXA");
        QSqlQuery q = executar(QStringLiteral("select %1 from %2 where CODIGOESCRIT = ? and %3 = ? and %4 = ?")
                                   .arg(saldo, tab, cab, tit),
                               {escrit, t.CodigoCabecalho.toInt(), t.CodigoTitulo.toInt()});
        if (!q.next()) return std::nullopt;
        Decimal s = lerDecimal(q.value(0));
        q.finish();
        // With acerto 0 nothing is given back. gravarTitulo relies on that, since the old
        // settlements are already deleted when it runs and the stored balance is the real one.
        if (acerto > 0) {
            QSqlQuery b = executar(QStringLiteral("select sum(VALORBAIXA) from %1 where CODIGOESCRIT = ? and %2 = ? and %3 = ? "
                                                  "and CODIGOACERTO = ?").arg(baixa, cab, tit),
                                   {escrit, t.CodigoCabecalho.toInt(), t.CodigoTitulo.toInt(), acerto});
            if (b.next()) s += lerDecimal(b.value(0));
        }
        return s;
    }
    // A billing title has no balance column in use here, so its balance is derived as the title's
    // value less its receipts. Receipts that this transaction made itself are left out of the sum;
    // a linked receipt of another origin still counts as paid.
    QSqlQuery q = executar(QStringLiteral("select VALORCR from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                           {escrit, t.CodigoTitulo});
    if (!q.next()) return std::nullopt;
    Decimal s = lerDecimal(q.value(0));
    q.finish();
    QSqlQuery r = executar(QStringLiteral(
        "select sum(R.VALORRCTOCR), sum(R.DESCONTORCTOCR) from CONTARECEBIDA R where R.CODIGOESCRIT = ? and R.NUMERODCTOCR = ? "
        "and not (R.ORIGEMDADO = 4 and exists (select 1 from DOVRAACERTOCXFINCR L where L.CODIGOESCRIT = R.CODIGOESCRIT "
        "and L.NUMERODCTOCR = R.NUMERODCTOCR and L.SEQCR = R.SEQCR and L.CODIGOACERTO = ?))"),
        {escrit, t.CodigoTitulo, acerto});
    // The receipt amount is stored net of the discount, so both must be taken off: 500 with a
    // receipt of 180 and a discount of 20 leaves 300 open.
    if (r.next()) s -= lerDecimal(r.value(0)) + lerDecimal(r.value(1));
    return s;
}

} // namespace

// ------------------------------------------------------------------ TConta

void TConta::SetCodigoConta(int codigo)
{
    // Copies the account's attributes into the line. An unknown code is kept but leaves these
    // attributes at 0 or empty; validarConta looks the account up again and reports it. The line's
    // value and quotation are not touched.
    CodigoConta = codigo;
    const TInfoConta i = lerConta(codigo);
    TipoConta = i.Tipo;
    ModalidadeConta = i.Modalidade;
    CodigoMoeda = i.Moeda;
    CodigoEscritorioConta = i.Escritorio;
    DescrConta = i.Descricao;
    NomeMoeda = i.NomeMoeda;
}

void TConta::ConverterObservacao(int modo, int origem)
{
    (void)modo;
    (void)origem;
    // Replaces the line's history with the non-blank parts of its title joined by " - ". The
    // document has precedence over the title code: document 77, no person and note \"entrada\"
    // give \"Doc. 77 - entrada\". A line without a title keeps the text it has.
    if (!TemTitulo) return;
    QStringList partes;
    if (!Titulo.Documento.trimmed().isEmpty()) partes << QStringLiteral("Doc. %1").arg(Titulo.Documento.trimmed());
    else if (!Titulo.CodigoTitulo.isEmpty()) partes << QStringLiteral("Título %1").arg(Titulo.CodigoTitulo);
    if (!Titulo.NomePessoa.trimmed().isEmpty()) partes << Titulo.NomePessoa.trimmed();
    if (!Titulo.Observacao.trimmed().isEmpty()) partes << Titulo.Observacao.trimmed();
    Observacao = partes.join(QStringLiteral(" - ")).left(kTamanhoHistoricoTransacao);
}

void TConta::AddRateioCC(qint64 centro, const Decimal& v)
{
    // A line holds one share per cost centre: adding a centre that is already present replaces its
    // value, it does not add to it, and the share keeps its hash code.
    for (TRateioCentroCusto& r : Rateios)
        if (r.CodigoCentroCusto == centro) {
            r.SetValor(v);
            return;
        }
    TRateioCentroCusto r;
    r.HashCode = TRateioCentroCusto::NovoHashCode();
    r.CodigoCentroCusto = centro;
    r.SetValor(v);
    Rateios << r;
}

int TRateioCentroCusto::NovoHashCode()
{
    // The counter is shared by the whole process and atomic, so shares created in different
    // transactions or threads get different codes.
    static std::atomic<int> proximo{1};
    return proximo++;
}

TRateioCentroCusto* TConta::GetRateioCC(int hashCode)
{
    // The pointer aims into Rateios, so adding or removing a share can invalidate it; fetch it
    // again after such a change. The result is null when the code is unknown.
    for (TRateioCentroCusto& r : Rateios)
        if (r.HashCode == hashCode) return &r;
    return nullptr;
}

void TConta::DelRateioCCHash(int hashCode)
{
    Rateios.erase(std::remove_if(Rateios.begin(), Rateios.end(),
                                 [hashCode](const TRateioCentroCusto& r) { return r.HashCode == hashCode; }),
                  Rateios.end());
}

void TConta::DelRateioCC(qint64 centro)
{
    Rateios.erase(std::remove_if(Rateios.begin(), Rateios.end(),
                                 [centro](const TRateioCentroCusto& r) { return r.CodigoCentroCusto == centro; }),
                  Rateios.end());
}

// --------------------------------------------------------------- TTransacao

TTransacao::TTransacao() = default;
TTransacao::~TTransacao() = default;

TTransacao& TTransacao::GetInstance()
{
    // Creates the shared object on first use and again after Destruir. References handed out
    // earlier end with Destruir.
    auto& t = instancia();
    if (!t) t = std::make_unique<TTransacao>();
    return *t;
}

bool TTransacao::ExisteObjeto() { return instancia() != nullptr; }
void TTransacao::Destruir() { instancia().reset(); }

QString TTransacao::ClasseContabilizacao() { return classeContabilizacao(); }
void TTransacao::SetClasseContabilizacao(const QString& nome) { classeContabilizacao() = nome; }

QString TTransacao::MsgNaoBalanceada()
{
    // The three marks are filled by ValidarTransacao in this order: origin total, destination
    // total, absolute difference.
    return QStringLiteral("A soma das origens (%1) difere da soma dos destinos (%2). Diferença: %3.");
}
QString TTransacao::MsgSemContas() { return QStringLiteral("Informe as contas de origem e de destino da transação."); }
QString TTransacao::MsgForaPeriodo() { return QStringLiteral("A data da transação está fora do período de movimento selecionado."); }
QString TTransacao::MsgContaOutroEscritorio() { return QStringLiteral("A conta pertence a outro escritório."); }
QString TTransacao::MsgChequesDiferem() { return QStringLiteral("A soma dos cheques difere do valor da conta."); }
QString TTransacao::MsgChequeMovimentado()
{
    return QStringLiteral("O cheque %1 foi movimentado por uma transação posterior (%2). Exclua-a antes.");
}
QString TTransacao::MsgDataInvalida() { return QStringLiteral("Informe a data da transação."); }
QString TTransacao::MsgUmDestinoPorTitulo()
{
    return QStringLiteral("Para Recebimento com Múltiplas Transações deve Informar Apenas uma Conta no Destino.");
}
QString TTransacao::MsgRateioDifereConta()
{
    return QStringLiteral("O total rateado nos centros de custo difere do valor da conta.");
}
QString TTransacao::MsgDestinoPorTituloSemDetalhe()
{
    return QStringLiteral("Com uma transação por título a conta de destino não pode ter cheques nem rateio de centros de custo.");
}

void TTransacao::Clear()
{
    // Empties the transaction but leaves office, date, purpose and movement signs as they are. The
    // line hash counter keeps running, so a hash code a caller still holds cannot match a line
    // added later.
    CodigoTransacao = 0;
    TipoAcerto = 1;
    CodigoPessoaFin = 0;
    OrigemDado = 2;
    ContasFaturamento = TContasCalculadas();
    ListaMensagens.clear();
    OperacaoSucesso = false;
    TemAlteracao = false;
    DesabilitarOrigem = false;
    EhIntegrFatEditavel = true;
    m_origem.clear();
    m_destino.clear();
    m_origemCalc.clear();
    // These cursors point into the lists just emptied and would dangle if they were kept.
    OrigemCurrent = DestinoCurrent = OrigemCalcCurrent = ContaCurrent = nullptr;
    m_totalOrigem = m_totalDestino = m_totalDiferenca = Decimal();
    m_alteracaoCarregada = QDateTime();
    m_titulosOriginais.clear();
}

TConta& TTransacao::novaConta(std::vector<std::unique_ptr<TConta>>& lista, int origemCaixa, int sinal)
{
    // Each line is allocated on its own, so its address survives the growth of the vector; the
    // cursors, the loading map and the snapshot in Salvar depend on that. origemCaixa is 1 for an
    // origin, 2 for a destination and 3 for a computed line.
    auto c = std::make_unique<TConta>();
    c->HashCode = m_proximoHash++;
    c->OrigemCaixa = origemCaixa;
    c->TipoMovimento = sinal;
    c->CodigoEscrit = CodigoEscrit;
    lista.push_back(std::move(c));
    TemAlteracao = true;
    return *lista.back();
}

TConta& TTransacao::AddOrigem()
{
    // The line takes the movement sign in force at this moment; changing TipoMovCaixaOrg
    // afterwards does not alter lines already added.
    TConta& c = novaConta(m_origem, 1, TipoMovCaixaOrg);
    OrigemCurrent = ContaCurrent = &c;
    return c;
}

TConta& TTransacao::AddDestino()
{
    TConta& c = novaConta(m_destino, 2, TipoMovCaixaDst);
    DestinoCurrent = ContaCurrent = &c;
    return c;
}

void TTransacao::RemoverConta(int hashCode)
{
    // Hash codes come from one counter for the three lists, so the first match is the only one.
    // The cursors are taken off the line before it may be freed.
    for (auto* lista : {&m_origem, &m_destino, &m_origemCalc})
        for (auto it = lista->begin(); it != lista->end(); ++it)
            if ((*it)->HashCode == hashCode) {
                TConta* c = it->get();
                if (OrigemCurrent == c) OrigemCurrent = nullptr;
                if (DestinoCurrent == c) DestinoCurrent = nullptr;
                if (OrigemCalcCurrent == c) OrigemCalcCurrent = nullptr;
                if (ContaCurrent == c) ContaCurrent = nullptr;
                // A stored line is only marked as removed and stays in the list until a successful
                // Salvar drops it, so a failed save loses nothing. A line that was not stored yet
                // is freed at once.
                if (c->StatusRegistro == 1) c->StatusRegistro = 2;
                else lista->erase(it);
                TemAlteracao = true;
                // Leaving here is required: the erase has invalidated the iterator the loop would
                // advance.
                return;
            }
}

namespace {
TConta* acharConta(const std::vector<std::unique_ptr<TConta>>& lista, int hash)
{
    for (const auto& c : lista)
        if (c->HashCode == hash) return c.get();
    return nullptr;
}
} // namespace

TConta* TTransacao::GetContaOrigem(int hashCode) const { return acharConta(m_origem, hashCode); }
TConta* TTransacao::GetContaDestino(int hashCode) const { return acharConta(m_destino, hashCode); }
TConta* TTransacao::GetContaOrigemCalc(int hashCode) const { return acharConta(m_origemCalc, hashCode); }

void TTransacao::gerarContasCalculadas()
{
    // Builds the computed lines afresh from the extras of the living origins. An existing line for
    // the same origin and kind is moved over instead of recreated, which keeps its account,
    // history and hash code. What is not moved disappears with the old list, and purposes other
    // than 1 and 2 end with no computed lines.
    std::vector<std::unique_ptr<TConta>> novas;
    if (FinalidadeAcerto == 1 || FinalidadeAcerto == 2) {
        // The configuration is read when the first new line needs it, so recalculating a
        // transaction whose computed lines already exist runs no configuration query.
        std::optional<TCfgCalculo> cfg;
        QSet<const TConta*> unificadas;
        for (const auto& o : m_origem) {
            if (!o->Viva()) continue;
            // The lines built from one unified line carry its extras once.
            const TConta* fonte = o.get();
            if (const TConta* u = o->ContaUnificada.get()) {
                if (unificadas.contains(u)) continue;
                unificadas.insert(u);
                fonte = u;
            }
            const Decimal comp[6] = {Decimal(), fonte->Juro, fonte->Multa, fonte->Desconto, fonte->Tarifa, fonte->Troco};
            for (int k = tcJuro; k <= tcTroco; ++k) {
                // A component of zero or below makes no line; if one existed from an earlier pass,
                // it is dropped.
                if (comp[k].sign() <= 0) continue;
                std::unique_ptr<TConta> c;
                // Entries moved out in earlier rounds are null, hence the test before the access.
                for (auto& e : m_origemCalc)
                    if (e && e->HashCodeOrigem == o->HashCode && e->TipoCalculo == k) {
                        c = std::move(e);
                        break;
                    }
                if (!c) {
                    if (!cfg) cfg = lerCfgCalculo(*this);
                    c = std::make_unique<TConta>();
                    c->HashCode = m_proximoHash++;
                    c->OrigemCaixa = 3;
                    c->HashCodeOrigem = o->HashCode;
                    c->TipoCalculo = k;
                    // Without a configured account the code stays unset, and validarConta reports
                    // it by the name of the kind, since the user did not pick this account.
                    if (cfg->Conta[k] > 0) c->SetCodigoConta(cfg->Conta[k]);
                    c->CodigoHistCtb = cfg->Hist[k] ? cfg->Hist[k] : o->CodigoHistCtb;
                }
                // Refreshed on each pass, also for reused lines, so that value, sign and text
                // follow later changes to the origin or the purpose.
                c->CodigoEscrit = CodigoEscrit;
                c->TipoMovimento = sinalCalculo(FinalidadeAcerto, k);
                c->SetValorConta(comp[k]);
                c->Observacao = (nomeCalculo(k) + QStringLiteral(" - ") + o->Observacao).left(kTamanhoHistoricoTransacao);
                novas.push_back(std::move(c));
            }
        }
    }
    // The lines the cursors are on, known before the lines not kept are freed.
    const std::optional<int> atual =
        OrigemCalcCurrent ? std::optional<int>(OrigemCalcCurrent->HashCode) : std::nullopt;
    const std::optional<int> conta = ContaCurrent && ContaCurrent->OrigemCaixa == 3
                                         ? std::optional<int>(ContaCurrent->HashCode) : std::nullopt;
    m_origemCalc = std::move(novas);
    // A reused line is the same object, so its cursor is still good; the cursor is cleared when
    // its line was not carried over.
    if (atual && !acharConta(m_origemCalc, *atual)) OrigemCalcCurrent = nullptr;
    if (conta && !acharConta(m_origemCalc, *conta)) ContaCurrent = nullptr;
}

namespace {

// A line's value in the office's money: a line on a currency account counts
// its value times its quotation.
Decimal valorConvertido(const TConta& c)
{
    // Example: 100.00 at a quotation of 5.25 counts as 525.00. With currency code 0 the value
    // counts as it stands and the quotation is ignored.
    return c.CodigoMoeda != 0 ? RoundValor(c.ValorConta * c.Cotacao) : c.ValorConta;
}

Decimal valorConvertidoAssinado(const TConta& c)
{
    return c.TipoMovimento < 0 ? -valorConvertido(c) : valorConvertido(c);
}

} // namespace

void TTransacao::RecalcularTotais()
{
    // The computed lines must be current before anything is summed. Example of a receipt: origin
    // 100, interest 5, discount 10, destination 95. The signed values are -100, -5, +10 and +95,
    // giving an origin total of 95, a destination total of 95 and a difference of 0.
    gerarContasCalculadas();
    // Each side in its own sign, so origins and destinations show positive.
    Decimal origem, destino, diferenca;
    for (const auto* lista : {&m_origem, &m_origemCalc})
        for (const auto& c : *lista)
            if (c->Viva()) {
                const Decimal v = valorConvertidoAssinado(*c);
                // The origin total is turned to the origin side's sign, while the difference keeps
                // the raw sign; salvarPorTitulo uses that sign to size the destination.
                origem += TipoMovCaixaOrg < 0 ? -v : v;
                diferenca += v;
            }
    for (const auto& c : m_destino)
        if (c->Viva()) {
            const Decimal v = valorConvertidoAssinado(*c);
            destino += TipoMovCaixaDst < 0 ? -v : v;
            diferenca += v;
        }
    m_totalOrigem = origem;
    m_totalDestino = destino;
    m_totalDiferenca = diferenca;
}

QList<TConta*> TTransacao::PegarContasOrigemTitulo(const QString& codigoCabecalho, const QString& codigoTitulo) const
{
    // Matches header and title code without asking Viva(), so a line marked as removed is returned
    // as well. The pointers belong to the transaction and last as long as their lines.
    QList<TConta*> r;
    for (const auto& c : m_origem)
        if (c->TemTitulo && c->Titulo.CodigoCabecalho == codigoCabecalho && c->Titulo.CodigoTitulo == codigoTitulo)
            r << c.get();
    return r;
}

QList<TConta*> TTransacao::PegarContasOrigemTitulo(const QString& codigoTitulo) const
{
    QList<TConta*> r;
    for (const auto& c : m_origem)
        if (c->TemTitulo && c->Titulo.CodigoTitulo == codigoTitulo) r << c.get();
    return r;
}

bool TTransacao::PossuiTituloOriginalmente(const QString& codigoTitulo) const
{
    // Answers from the titles present at the last load or successful save, whatever has been added
    // or removed on the lines since then.
    return m_titulosOriginais.contains(codigoTitulo);
}

QList<TConta> TTransacao::PegarContasUnificadas() const
{
    // Returns copies for display, so changing them does not affect the transaction. Lines built
    // from one unified line appear once as that line; the others are merged by account and title.
    QList<TConta> r;
    QSet<const TConta*> unificadas;
    for (const auto& c : m_origem) {
        if (!c->Viva()) continue;
        // Detailed lines of a billing title show as the line they stand for.
        if (const TConta* u = c->ContaUnificada.get()) {
            if (unificadas.contains(u)) continue;
            unificadas.insert(u);
            TConta v = *u;
            v.HashCode = c->HashCode;   // the screen finds a detailed line by it
            v.Cheques.clear();
            v.Rateios.clear();
            r << v;
            continue;
        }
        // Lines without a title merge by account alone: two such lines of 30 and 20 on the same
        // account show as one of 50, with their extras summed too.
        auto it = std::find_if(r.begin(), r.end(), [&](const TConta& u) {
            return u.CodigoConta == c->CodigoConta && u.TemTitulo == c->TemTitulo &&
                   (!u.TemTitulo || u.Titulo.CodigoTitulo == c->Titulo.CodigoTitulo);
        });
        if (it == r.end()) {
            TConta u = *c;
            // Cheques and shares are left out because a merged entry would otherwise carry those
            // of its first line only.
            u.Cheques.clear();
            u.Rateios.clear();
            r << u;
        } else {
            it->ValorConta += c->ValorConta;
            it->Juro += c->Juro;
            it->Multa += c->Multa;
            it->Desconto += c->Desconto;
            it->Tarifa += c->Tarifa;
            it->Troco += c->Troco;
        }
    }
    return r;
}

int TTransacao::QuantidadeTituloSelecionado() const
{
    // Several lines may settle the same title; the set of header and title keys counts it once.
    QSet<QString> titulos;
    for (const auto& c : m_origem)
        if (c->Viva() && c->TemTitulo) titulos.insert(c->Titulo.CodigoCabecalho + u'|' + c->Titulo.CodigoTitulo);
    return int(titulos.size());
}

bool TTransacao::ValidarCheque(const TConta& conta) const
{
    // A line without cheques passes. Each cheque is rounded before it is added, as gravarCheques
    // rounds it when storing, so the sum checked is the sum stored.
    if (conta.Cheques.isEmpty()) return true;
    Decimal soma;
    for (const TnCheque& ch : conta.Cheques) soma += RoundValor(ch.Valor);
    return soma == conta.ValorConta;
}

bool TTransacao::GetPodeContabilizar() const
{
    if (CodigoEscrit <= 0) return false;
    const QVariant v = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::CONTABILIZA,
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {CodigoEscrit}));
    // Accounting is on for the values 1 and 2; a missing configuration row or any other value
    // means off.
    const QString c = v.toString().trimmed();
    return c == QStringLiteral("1") || c == QStringLiteral("2");
}

// ----------------------------------------------------------------- checks

void TTransacao::validarConta(const TConta& c)
{
    // Problems are collected as messages instead of stopping at the first one. The method leaves
    // early only when there is no account to examine, because the remaining checks need its data.
    const QString ref = refConta(c);
    if (c.CodigoConta <= 0) {
        if (c.OrigemCaixa == 3)
            erro(QStringLiteral("Conta de %1 não informada na configuração financeira do escritório.")
                     .arg(nomeCalculo(c.TipoCalculo).toLower()));
        else
            erro(TDovraMensagens::ContaNaoLocalizada());
        return;
    }
    if (c.ValorConta.sign() <= 0) erro(ref + TDovraMensagens::ZeroNegativo());
    const TInfoConta i = lerConta(c.CodigoConta);
    if (!i.Existe) {
        erro(ref + TDovraMensagens::ContaNaoLocalizada());
        return;
    }
    // Only accounts of type 2 accept entries; the others get the message about synthetic accounts.
    if (i.Tipo != 2) erro(ref + TDovraMensagens::TipoContaSintetica());
    if (i.Escritorio > 0 && i.Escritorio != CodigoEscrit) erro(ref + MsgContaOutroEscritorio());
    // A quotation is required for the exact day of the transaction, not the nearest earlier one,
    // and must be above zero. An invalid date skips this check because ValidarTransacao reports it
    // by itself.
    if (i.Modalidade == 5 && i.Moeda != 0 && DataTransacao.isValid()) {
        const QVariant cotacao = PegarValorCampo(
            QStringLiteral("DOVRACOTACAO"), QStringLiteral("VALORCOTACAO"),
            TnCondicao(QStringLiteral("CODIGOMOEDA = ? and DATACOTACAO = ?"), {i.Moeda, DataTransacao}));
        if (cotacao.isNull() || Decimal::fromVariant(cotacao, 6).sign() <= 0)
            erro(ref + TDovraMensagens::MoedaSemCotacao(i.NomeMoeda, DataTransacao));
    }
    if (!ValidarCheque(c)) erro(ref + MsgChequesDiferem());
    if (!c.Rateios.isEmpty()) {
        Decimal soma;
        for (const TRateioCentroCusto& r : c.Rateios) soma += r.Valor;
        // The comparison is exact: shares of 33.33 three times against a line of 100.00 are
        // refused, and one of them must be 33.34.
        if (soma != c.ValorConta) erro(ref + MsgRateioDifereConta());
    }
}

void TTransacao::validarTitulo(const TConta& c)
{
    if (!c.TemTitulo) return;
    const TTitulo& t = c.Titulo;
    if (t.TitOrigem == otContaReceberFat && t.SeqCR > 0) return;   // the receipt is the registration's
    // Passing the transaction's own code gives back what its stored version settled; otherwise
    // reopening and saving a fully settled title would fail with a balance of 0. No lock is held
    // here, so gravarTitulo repeats the check on the locked title.
    const std::optional<Decimal> saldo = saldoAberto(t, CodigoEscrit, CodigoTransacao);
    if (!saldo) {
        erro(refTitulo(t) + QStringLiteral("título não localizado."));
        return;
    }
    if (c.ValorConta > *saldo)
        erro(refTitulo(t) + TDovraMensagens::ContaMaiorQueTitulo() +
             QStringLiteral(" Saldo em aberto: %1.").arg(FormatarValor(*saldo)));
}

void TTransacao::ValidarTransacao()
{
    // The list starts empty and the totals are recalculated first, since the later checks look at
    // the computed lines and at the difference. Salvar goes on only if the list is still empty at
    // the end.
    ListaMensagens.clear();
    RecalcularTotais();
    if (!DataTransacao.isValid()) {
        erro(MsgDataInvalida());
    } else if (OrigemDado != 1) {
        // Integrations (origin 1) post on the dates their own modules checked.
        const QVariant inicio = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::DATAINICIOUTILDOVRA,
                                                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {CodigoEscrit}));
        // The first day of use itself is accepted; a missing or invalid start date imposes no
        // limit.
        if (!inicio.isNull() && inicio.toDate().isValid() && DataTransacao < inicio.toDate())
            erro(TDovraMensagens::DataMenorQueInicialControleCaixa());
        const QString periodo = MsgForaPeriodoSelecionado(DataTransacao);
        if (!periodo.isEmpty()) erro(periodo);
    }
    // Computed lines count as the counterpart too. A receipt of 100 with a discount of 100
    // balances as -100 and +100 and needs no destination line.
    bool temOrigem = false, temContrapartida = false;
    for (const auto* lista : {&m_origem, &m_origemCalc, &m_destino})
        for (const auto& c : *lista) {
            if (!c->Viva()) continue;
            (c->OrigemCaixa == 1 ? temOrigem : temContrapartida) = true;
            // An origin that only carries its title's extras may be 0.
            if (c->OrigemCaixa == 1 && c->ValorConta.isZero() && c->TemTitulo) continue;
            validarConta(*c);
        }
    for (const auto& c : m_origem)
        if (c->Viva()) validarTitulo(*c);
    if (!temOrigem || !temContrapartida) erro(MsgSemContas());
    // There is no tolerance: a difference of one cent blocks the save. The sum runs over converted
    // values, so currency lines take part after rounding.
    if (!m_totalDiferenca.isZero())
        erro(MsgNaoBalanceada().arg(FormatarValor(m_totalOrigem), FormatarValor(m_totalDestino),
                                    FormatarValor(m_totalDiferenca.abs())));
}

// ----------------------------------------------------------------- storing

void TTransacao::recalcularPagar(int escrit, int cab, int pagar)
{
    // The balance is recomputed from the sum of the settlements, not adjusted by a delta, so
    // repeating the call gives the same result. With a value of 100: nothing settled gives
    // situation 1, 40 settled gives balance 60 and situation 2, 100 settled gives balance 0 and
    // situation 3.
    const QString soma = QStringLiteral(
        "coalesce((select sum(B.VALORBAIXA) from DOVRACONTAPAGARBAIXA B where B.CODIGOESCRIT = DOVRACONTAPAGAR.CODIGOESCRIT "
        "and B.CODIGOPAGARCAB = DOVRACONTAPAGAR.CODIGOPAGARCAB and B.CODIGOPAGAR = DOVRACONTAPAGAR.CODIGOPAGAR), 0)");
    executar(QStringLiteral("update DOVRACONTAPAGAR set SALDOPAG = ROUND(VALORPAG - %1, 2), SITUACAOPAG = case when ROUND(%1, 2) = 0 "
                            "then 1 when ROUND(%1, 2) >= ROUND(VALORPAG, 2) then 3 else 2 end "
                            "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and CODIGOPAGAR = ?").arg(soma),
             {escrit, cab, pagar});
    // The header follows the same three steps, comparing the settlements of all its instalments
    // with the header's value. It must therefore be updated whenever one instalment changes.
    const QString somaCab = QStringLiteral(
        "coalesce((select sum(B.VALORBAIXA) from DOVRACONTAPAGARBAIXA B where B.CODIGOESCRIT = DOVRACONTAPAGARCAB.CODIGOESCRIT "
        "and B.CODIGOPAGARCAB = DOVRACONTAPAGARCAB.CODIGOPAGARCAB), 0)");
    executar(QStringLiteral("update DOVRACONTAPAGARCAB set SITUACAOPAG = case when ROUND(%1, 2) = 0 then 1 "
                            "when ROUND(%1, 2) >= ROUND(VALORPAGCAB, 2) then 3 else 2 end "
                            "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?").arg(somaCab),
             {escrit, cab});
}

void TTransacao::recalcularReceberDovra(int escrit, int cab, int receber)
{
    // Same arithmetic as for payables, but here the instalment alone is updated and no header row
    // is touched.
    const QString soma = QStringLiteral(
        "coalesce((select sum(B.VALORBAIXA) from DOVRACONTARECEBERBAIXA B where B.CODIGOESCRIT = DOVRACONTARECEBER.CODIGOESCRIT "
        "and B.CODIGORECEBERCAB = DOVRACONTARECEBER.CODIGORECEBERCAB and B.CODIGORECEBER = DOVRACONTARECEBER.CODIGORECEBER), 0)");
    executar(QStringLiteral("update DOVRACONTARECEBER set SALDOREC = ROUND(VALORREC - %1, 2), SITUACAOREC = case when ROUND(%1, 2) = 0 "
                            "then 1 when ROUND(%1, 2) >= ROUND(VALORREC, 2) then 3 else 2 end "
                            "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?").arg(soma),
             {escrit, cab, receber});
}

void TTransacao::recalcularReceberFat(int escrit, const QString& documento)
{
    // The title is locked before its receipts are summed, so that two sessions receiving on it do
    // not each compute a status from an incomplete sum.
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, documento});
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"), cond);
    QSqlQuery q = executar(QStringLiteral("select sum(VALORRCTOCR), sum(DESCONTORCTOCR) from CONTARECEBIDA "
                                          "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                           {escrit, documento});
    Decimal total;
    if (q.next()) total = lerDecimal(q.value(0)) + lerDecimal(q.value(1));
    q.finish();
    const Decimal valorCR = lerDecimal(PegarValorCampo(campos::CONTARECEBER::Tabela, campos::CONTARECEBER::VALORCR, cond));
    // Discounts count as settlement. For a title of 500, a receipt of 480 with a discount of 20
    // reaches 500 and gives status 3; 480 alone gives 2; a total of zero or below gives 1.
    const int status = total.sign() <= 0 ? 1 : (total >= valorCR ? 3 : 2);
    executar(QStringLiteral("update CONTARECEBER set STATUSCR = ? where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
             {status, escrit, documento});
}

void TTransacao::desfazer(bool excluirCabecalho)
{
    // Takes back what the transaction stored, so it must run inside the caller's database
    // transaction. With excluirCabecalho false the header and its document links stay, ready for
    // Salvar to write the new lines; with true they go as well.
    const int escrit = CodigoEscrit;
    const int acerto = CodigoTransacao;
    const QVariantList chave{escrit, acerto};

    // Cheques: those it created go, those it passed on get their former status.
    {
        QList<std::pair<int, int>> detalhes;
        // The rows are collected before any is deleted. Descending order handles the newest detail
        // of a cheque first, so if this transaction has several, the one that created the cheque
        // comes last.
        QSqlQuery q = executar(QStringLiteral("select CODIGOCHEQUE, SEQCHEQUEDET from CHEQUEDETALHE where CODIGOESCRIT = ? "
                                              "and CODIGOACERTO = ? order by CODIGOCHEQUE, SEQCHEQUEDET desc"),
                               chave);
        while (q.next()) detalhes << std::pair{q.value(0).toInt(), q.value(1).toInt()};
        q.finish();
        for (const auto& [cheque, seq] : detalhes) {
            const QVariantList ch{escrit, cheque};
            // The transaction that owns a cheque's first detail created the cheque. In that case
            // the cheque goes with its whole history; otherwise just this step of the history is
            // removed.
            const int primeira = inteiro(PegarValorCampo(campos::CHEQUEDETALHE::Tabela, QStringLiteral("min(SEQCHEQUEDET)"),
                                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCHEQUE = ?"), ch)));
            if (seq == primeira) {
                executar(QStringLiteral("delete from CHEQUEDETALHE where CODIGOESCRIT = ? and CODIGOCHEQUE = ?"), ch);
                executar(QStringLiteral("delete from DOVRACHEQUE where CODIGOESCRIT = ? and CODIGOCHEQUE = ?"), ch);
            } else {
                executar(QStringLiteral("delete from CHEQUEDETALHE where CODIGOESCRIT = ? and CODIGOCHEQUE = ? and SEQCHEQUEDET = ?"),
                         {escrit, cheque, seq});
                // The status falls back to that of the newest remaining detail. Example: detail 1
                // has status 1, and this transaction added detail 2 with status 5; deleting detail
                // 2 returns the cheque to 1.
                executar(QStringLiteral("update DOVRACHEQUE set STATUSCHEQUE = (select D.STATUSCHEQUE from CHEQUEDETALHE D "
                                        "where D.CODIGOESCRIT = DOVRACHEQUE.CODIGOESCRIT and D.CODIGOCHEQUE = DOVRACHEQUE.CODIGOCHEQUE "
                                        "order by D.SEQCHEQUEDET desc limit 1) where CODIGOESCRIT = ? and CODIGOCHEQUE = ?"),
                         ch);
            }
        }
        executar(QStringLiteral("delete from DOVRAACERTOCH where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
    }

    // Payables and the module's receivables it settled.
    for (const bool pagar : {true, false}) {
        const QString baixa = pagar ? QStringLiteral("DOVRACONTAPAGARBAIXA") : QStringLiteral("DOVRACONTARECEBERBAIXA");
        const QString cab = pagar ? QStringLiteral("CODIGOPAGARCAB") : QStringLiteral("CODIGORECEBERCAB");
        const QString tit = pagar ? QStringLiteral("CODIGOPAGAR") : QStringLiteral("CODIGORECEBER");
        // The settlements are what tells which titles were touched, so the titles are listed
        // before the settlements are deleted and recalculated afterwards.
        QList<std::pair<int, int>> titulos;
        QSqlQuery q = executar(QStringLiteral("select distinct %1, %2 from %3 where CODIGOESCRIT = ? and CODIGOACERTO = ?")
                                   .arg(cab, tit, baixa),
                               chave);
        while (q.next()) titulos << std::pair{q.value(0).toInt(), q.value(1).toInt()};
        q.finish();
        executar(QStringLiteral("delete from %1 where CODIGOESCRIT = ? and CODIGOACERTO = ?").arg(baixa), chave);
        for (const auto& [c, t] : titulos) pagar ? recalcularPagar(escrit, c, t) : recalcularReceberDovra(escrit, c, t);
    }
    executar(QStringLiteral("delete from DOVRAACERTOCP where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
    executar(QStringLiteral("delete from DOVRAACERTOCR where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);

    // Billing receipts: those it made go; the others stay with the
    // registration that owns them, unless the whole transaction goes.
    {
        QList<std::tuple<QString, int, int>> recibos;
        // The left join keeps links whose receipt no longer exists; they come with origin 0 and
        // are not taken for receipts made here.
        QSqlQuery q = executar(QStringLiteral("select L.NUMERODCTOCR, L.SEQCR, R.ORIGEMDADO from DOVRAACERTOCXFINCR L "
                                              "left join CONTARECEBIDA R on R.CODIGOESCRIT = L.CODIGOESCRIT "
                                              "and R.NUMERODCTOCR = L.NUMERODCTOCR and R.SEQCR = L.SEQCR "
                                              "where L.CODIGOESCRIT = ? and L.CODIGOACERTO = ?"),
                               chave);
        while (q.next()) recibos << std::tuple{q.value(0).toString(), q.value(1).toInt(), inteiro(q.value(2))};
        q.finish();
        executar(QStringLiteral("delete from DOVRAACERTOCXFINCR where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
        QSet<QString> documentos;
        for (const auto& [doc, seq, origem] : recibos) {
            // A receipt is the transaction's own when its ORIGEMDADO carries the transaction mark.
            // Another origin's receipt is deleted only if the whole transaction goes and the
            // caller asked for it through ExcluirRecebimentosVinculados.
            const bool proprio = origem == kOrigemDadoTransacao;
            if (!proprio && !(excluirCabecalho && ExcluirRecebimentosVinculados)) continue;
            executar(QStringLiteral("delete from CONTARECEBIDA where CODIGOESCRIT = ? and NUMERODCTOCR = ? and SEQCR = ?"),
                     {escrit, doc, seq});
            documentos.insert(doc);
        }
        // Runs after the receipts are gone, once per document, so the status reflects the final
        // sum.
        for (const QString& doc : documentos) recalcularReceberFat(escrit, doc);
    }

    // Cash entries.
    const QString caixas = QStringLiteral(
        "CODIGOESCRIT = ? and CODIGOCAIXA in (select AX.CODIGOCAIXA from DOVRAACERTOCX AX "
        "where AX.CODIGOESCRIT = ? and AX.CODIGOACERTO = ?)");
    // Office for the outer table, then office and transaction for the subquery. The accounting
    // deletions below bind the same three values because their condition has the same shape.
    const QVariantList valoresCaixas{escrit, escrit, acerto};
    executar(QStringLiteral("delete from DOVRACAIXACUSTO where ") + caixas, valoresCaixas);
    // The affected accounts and days are read from the entries, so they must be collected before
    // the entries are deleted, and the balances updated after that.
    const QList<TnDiaSaldoConta> dias = DiasSaldoConta(TnCondicao(caixas, valoresCaixas));
    executar(QStringLiteral("delete from DOVRACAIXA where ") + caixas, valoresCaixas);
    AtualizarSaldoConta(dias);
    // This link table goes last in its group: the conditions above find the entries through it and
    // would match nothing if it were emptied earlier.
    executar(QStringLiteral("delete from DOVRAACERTOCX where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);

    // Accounting.
    const QString lctos = QStringLiteral(
        "CODIGOESCRIT = ? and DOVRACHAVELCTOCTB in (select AC.DOVRACHAVELCTOCTB from DOVRAACERTOCTB AC "
        "where AC.CODIGOESCRIT = ? and AC.CODIGOACERTO = ?)");
    // The same order applies to accounting: entries first, then the link rows through which they
    // are found.
    executar(QStringLiteral("delete from DOVRALCTOGER where ") + lctos, valoresCaixas);
    executar(QStringLiteral("delete from DOVRALCTOCTB where ") + lctos, valoresCaixas);
    executar(QStringLiteral("delete from DOVRAACERTOCTB where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);

    if (excluirCabecalho) {
        executar(QStringLiteral("delete from DOVRAACERTOCXFINSERVICONOTA where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
        executar(QStringLiteral("delete from DOVRAACERTODOC where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
        executar(QStringLiteral("delete from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
    }
}

int TTransacao::gravarTitulo(TConta& c)
{
    // Settles the line's title and returns the receipt sequence for a billing title, or 0 for
    // other kinds and for lines without a title. It throws when the balance is not enough, which
    // makes Salvar roll back.
    if (!c.TemTitulo) return 0;
    TTitulo& t = c.Titulo;
    const int escrit = CodigoEscrit;
    auto& sqlds = nDMSQLDataSet();
    if (t.TitOrigem == otContaReceberFat) {
        const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, t.CodigoTitulo});
        int seq = t.SeqCR;
        // A positive sequence means the receipt already exists, so it is only linked to the
        // transaction below. Otherwise a receipt is created under a lock on the title.
        if (seq <= 0) {
            sqlds.BloquearRegistro(QStringLiteral("CONTARECEBER"), cond);
            const std::optional<Decimal> saldo = saldoAberto(t, escrit, 0);
            if (!saldo) throw EnException(refTitulo(t) + QStringLiteral("título não localizado."));
            if (c.ValorConta > *saldo) throw EnException(refTitulo(t) + TDovraMensagens::ContaMaiorQueTitulo());
            seq = int(proximoCodigoTransacao(QStringLiteral("CONTARECEBIDA"), QStringLiteral("SEQCR"), cond));
            // The amount is stored less the discount, and the discount in its own column, so that
            // together they make up the line's value. A line of 100 with a discount of 10 stores
            // 90 and 10, and saldoAberto takes off 100.
            executar(QStringLiteral(
                         "insert into CONTARECEBIDA (CODIGOESCRIT, NUMERODCTOCR, SEQCR, DATARCTOCR, VALORRCTOCR, MULTARCTOCR, "
                         "JURORCTOCR, DESCONTORCTOCR, VALORTARIFA, OBSERVRCTO, CODIGOCAIXAPLANOCR, VALORDEVOLVER, "
                         "CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {escrit, t.CodigoTitulo, seq, DataTransacao, valor(c.ValorConta - c.Desconto), valor(c.Multa),
                      valor(c.Juro), valor(c.Desconto), valor(c.Tarifa),
                      QStringLiteral("Transação %1").arg(CodigoTransacao), inteiroOuNulo(c.CodigoConta), valor(c.Troco),
                      nDMConexao().CodigoUsuario(), Now(), kOrigemDadoTransacao});
            recalcularReceberFat(escrit, t.CodigoTitulo);
        }
        // More than one line can lead to the same receipt, so the link is inserted only if it is
        // not there yet.
        if (!PegarTemRegistro(QStringLiteral("DOVRAACERTOCXFINCR"),
                              TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ? and NUMERODCTOCR = ? and SEQCR = ?"),
                                         {escrit, CodigoTransacao, t.CodigoTitulo, seq})))
            executar(QStringLiteral("insert into DOVRAACERTOCXFINCR (CODIGOESCRIT, CODIGOACERTO, NUMERODCTOCR, SEQCR) "
                                    "values (?, ?, ?, ?)"),
                     {escrit, CodigoTransacao, t.CodigoTitulo, seq});
        return seq;
    }

    const bool pagar = t.TitOrigem == otContaPagar;
    const QString tab = pagar ? QStringLiteral("DOVRACONTAPAGAR") : QStringLiteral("DOVRACONTARECEBER");
    const QString cabCol = pagar ? QStringLiteral("CODIGOPAGARCAB") : QStringLiteral("CODIGORECEBERCAB");
    const QString titCol = pagar ? QStringLiteral("CODIGOPAGAR") : QStringLiteral("CODIGORECEBER");
    const QString baixa = pagar ? QStringLiteral("DOVRACONTAPAGARBAIXA") : QStringLiteral("DOVRACONTARECEBERBAIXA");
    const QString seqCol = pagar ? QStringLiteral("CODIGOPAGBAIXA") : QStringLiteral("CODIGORECBAIXA");
    const QString link = pagar ? QStringLiteral("DOVRAACERTOCP") : QStringLiteral("DOVRAACERTOCR");
    const int cab = t.CodigoCabecalho.toInt();
    const int tit = t.CodigoTitulo.toInt();
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and %1 = ? and %2 = ?").arg(cabCol, titCol), {escrit, cab, tit});
    // The instalment is locked before its balance is read: two desktops
    // settling it compute one after the other.
    sqlds.BloquearRegistro(tab, cond);
    const std::optional<Decimal> saldo = saldoAberto(t, escrit, 0);
    if (!saldo) throw EnException(refTitulo(t) + QStringLiteral("título não localizado."));
    // Earlier lines of the same save have already lowered the balance. On a title of 100, lines of
    // 60 and 50 each pass validarTitulo, but here the second finds 40 open and the save is undone.
    if (c.ValorConta > *saldo)
        throw EnException(refTitulo(t) + TDovraMensagens::ContaMaiorQueTitulo() +
                          QStringLiteral(" Saldo em aberto: %1.").arg(FormatarValor(*saldo)));
    // Numbered within the instalment, whose row is still locked at this point.
    const qint64 seq = proximoCodigoTransacao(baixa, seqCol, cond);
    executar(QStringLiteral("insert into %1 (CODIGOESCRIT, %2, %3, %4, DATALANCAMENTOBAIXA, VALORBAIXA, VALORJUROBAIXA, "
                            "VALORMULTABAIXA, VALORDESCBAIXA, CODIGOACERTO, HISTORICOBAIXA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(baixa, cabCol, titCol, seqCol),
             {escrit, cab, tit, seq, DataTransacao, valor(c.ValorConta), valorOuNulo(c.Juro), valorOuNulo(c.Multa),
              valorOuNulo(c.Desconto), CodigoTransacao, c.Observacao.left(100)});
    // Must follow the insert, since the balance is derived from the stored settlements; a further
    // line on this title then sees the reduced balance.
    pagar ? recalcularPagar(escrit, cab, tit) : recalcularReceberDovra(escrit, cab, tit);
    // Each line adds its own settlement row, but the link between transaction and title is kept to
    // one row.
    if (!PegarTemRegistro(link, TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ? and %1 = ? and %2 = ?")
                                               .arg(cabCol, titCol),
                                           {escrit, CodigoTransacao, cab, tit})))
        executar(QStringLiteral("insert into %1 (CODIGOESCRIT, CODIGOACERTO, %2, %3, OPERACAOACERTO) values (?, ?, ?, ?, 1)")
                     .arg(link, cabCol, titCol),
                 {escrit, CodigoTransacao, cab, tit});
    return 0;
}

void TTransacao::gravarLinha(TConta& c, qint64 codigoCaixa, int seqCR, int origemLcto)
{
    const int escrit = CodigoEscrit;
    const QDateTime agora = Now();
    const int usuario = nDMConexao().CodigoUsuario();
    // The number is kept in the line because its computed lines, its cheques and its shares refer
    // to it. Salvar puts the former number back if the save fails.
    c.CodigoCaixa = int(codigoCaixa);
    executar(QStringLiteral("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, CODIGOCONTA, "
                            "ORIGEMLCTOCAIXA, CODIGOHISTCTB, HISTORICOCAIXA, VALORCAIXA, CODIGOUSUARIO, DATAHORALCTO) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {escrit, codigoCaixa, DataTransacao, c.TipoMovimento, c.CodigoConta, origemLcto, c.CodigoHistCtb,
              c.Observacao.left(kTamanhoHistoricoTransacao), valor(c.ValorConta), usuario, agora});
    AtualizarSaldoConta(escrit, c.CodigoConta, DataTransacao);
    const TTitulo& t = c.Titulo;
    const bool pagar = c.TemTitulo && t.TitOrigem == otContaPagar;
    const bool receber = c.TemTitulo && t.TitOrigem == otContaReceberDovra;
    const bool fat = c.TemTitulo && t.TitOrigem == otContaReceberFat;
    // A computed line stores the cash entry of its origin, which exists only because Salvar writes
    // the origins first. An origin without a cash entry, such as one with value 0, leaves the
    // column NULL.
    const TConta* origem = c.OrigemCaixa == 3 ? GetContaOrigem(c.HashCodeOrigem) : nullptr;
    // The title fills one group of columns according to its kind and the others stay NULL.
    // CarregarTransacao recognises the kind by which column holds a value, so filling two groups
    // would make the line load as the wrong kind.
    executar(QStringLiteral("insert into DOVRAACERTOCX (CODIGOESCRIT, CODIGOACERTO, CODIGOCAIXA, CODIGOCONTA, TIPOMOVCAIXA, "
                            "VALORCAIXA, VALORJURO, VALORMULTA, VALORDESCONTO, VALORTARIFA, ORIGEMCAIXA, CODIGORECEBERCAB, "
                            "CODIGORECEBER, CODIGOPAGARCAB, CODIGOPAGAR, NUMERODCTOCR, SEQCR, VALORTROCO, CODIGOCAIXAORIGEM, "
                            "TIPOCALCULO, DATADEVTROCO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {escrit, CodigoTransacao, codigoCaixa, c.CodigoConta, c.TipoMovimento, valor(c.ValorConta),
              valorOuNulo(c.Juro), valorOuNulo(c.Multa), valorOuNulo(c.Desconto), valorOuNulo(c.Tarifa), c.OrigemCaixa,
              receber ? QVariant(t.CodigoCabecalho.toInt()) : QVariant(), receber ? QVariant(t.CodigoTitulo.toInt()) : QVariant(),
              pagar ? QVariant(t.CodigoCabecalho.toInt()) : QVariant(), pagar ? QVariant(t.CodigoTitulo.toInt()) : QVariant(),
              fat ? QVariant(t.CodigoTitulo) : QVariant(), fat && seqCR > 0 ? QVariant(seqCR) : QVariant(),
              valorOuNulo(c.Troco), origem && origem->CodigoCaixa > 0 ? QVariant(origem->CodigoCaixa) : QVariant(),
              c.TipoCalculo == tcNenhum ? QVariant() : QVariant(c.TipoCalculo),
              c.DataDevTroco.isValid() ? QVariant(c.DataDevTroco) : QVariant()});
    // The shares carry the movement sign of their line; ValidarTransacao has already required
    // their sum to equal the line's value.
    for (const TRateioCentroCusto& r : c.Rateios)
        executar(QStringLiteral("insert into DOVRACAIXACUSTO (CODIGOESCRIT, CODIGOCAIXA, CODIGOCENTROCUSTO, VALORCUSTO, "
                                "NATURLCTOCUSTO) values (?, ?, ?, ?, ?)"),
                 {escrit, codigoCaixa, r.CodigoCentroCusto, valor(r.Valor), c.TipoMovimento});
}

void TTransacao::gravarCheques(TConta& c)
{
    const int escrit = CodigoEscrit;
    // Needs the cash entry number that gravarLinha puts in the line. A cheque passed on already
    // exists and just changes status, while any other cheque is inserted; both kinds get a new
    // history detail and a link to the transaction.
    for (TnCheque& ch : c.Cheques) {
        // A cheque without a person of its own takes the transaction's.
        const int pessoa = ch.CodigoPessoaFin > 0 ? ch.CodigoPessoaFin : CodigoPessoaFin;
        int status = ch.StatusCheque;
        QString historico;
        if (ch.Repassado) {
            status = 5;
            historico = QStringLiteral("Repassado na transação %1").arg(CodigoTransacao);
            executar(QStringLiteral("update DOVRACHEQUE set STATUSCHEQUE = ? where CODIGOESCRIT = ? and CODIGOCHEQUE = ?"),
                     {status, escrit, ch.CodigoCheque});
        } else {
            // A cheque that already has a code keeps it. When a transaction is saved again,
            // desfazer has deleted the cheque row and this inserts it under the same number.
            if (ch.CodigoCheque <= 0)
                ch.CodigoCheque = int(proximoCodigoTransacao(QStringLiteral("DOVRACHEQUE"), QStringLiteral("CODIGOCHEQUE"),
                                                    TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit})));
            historico = (status == 6 ? QStringLiteral("Emitido na transação %1") : QStringLiteral("Recebido na transação %1"))
                            .arg(CodigoTransacao);
            executar(QStringLiteral("insert into DOVRACHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, "
                                    "CODIGOCONTABANC, NUMEROCHEQUE, DATAEMISSAO, NOMINAL, VALOR, SITUACAO, TIPOCHEQUE, NRCONTABANC, "
                                    "DGCONTABANC, DATAPREVISAO, STATUSCHEQUE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {escrit, ch.CodigoCheque, inteiroOuNulo(ch.CodigoBanco), inteiroOuNulo(ch.CodigoAgenciaBanc),
                      inteiroOuNulo(ch.CodigoContaBanc), inteiroOuNulo(ch.NumeroCheque), ch.DataEmissao, ch.Nominal,
                      valor(RoundValor(ch.Valor)), 1, ch.TipoCheque, ch.NrContaBanc, ch.DgContaBanc, ch.DataPrevisao, status});
        }
        // The sequence records the order of the cheque's movements. desfazer uses it to find the
        // first and the newest one, and chequeMovimentadoDepois to find those that came later.
        const qint64 seq = proximoCodigoTransacao(QStringLiteral("CHEQUEDETALHE"), QStringLiteral("SEQCHEQUEDET"),
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCHEQUE = ?"), {escrit, ch.CodigoCheque}));
        executar(QStringLiteral("insert into CHEQUEDETALHE (CODIGOESCRIT, CODIGOCHEQUE, SEQCHEQUEDET, CODIGOACERTO, CODIGOCAIXA, "
                                "CODIGOPESSOAFIN, DATADETALHE, STATUSCHEQUE, HISTORICODETALHE) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {escrit, ch.CodigoCheque, seq, CodigoTransacao, c.CodigoCaixa, pessoa, DataTransacao, status, historico});
        executar(QStringLiteral("insert into DOVRAACERTOCH (CODIGOESCRIT, CODIGOACERTO, CODIGOCAIXA, CODIGOCHEQUE) values (?, ?, ?, ?)"),
                 {escrit, CodigoTransacao, c.CodigoCaixa, ch.CodigoCheque});
    }
}

QString TTransacao::chequeMovimentadoDepois() const
{
    // Looks for a detail of the same cheque with a higher sequence that belongs to another
    // transaction. Undoing this transaction beneath such a movement would break the cheque's
    // history, so callers refuse when the text is not empty. The first cheque found is the one
    // reported.
    QSqlQuery q = executar(QStringLiteral(
        "select D2.CODIGOCHEQUE, D2.CODIGOACERTO from CHEQUEDETALHE D2 join CHEQUEDETALHE D on D.CODIGOESCRIT = D2.CODIGOESCRIT "
        "and D.CODIGOCHEQUE = D2.CODIGOCHEQUE and D.CODIGOACERTO = ? where D2.CODIGOESCRIT = ? and D2.CODIGOACERTO is not null "
        "and D2.CODIGOACERTO <> ? and D2.SEQCHEQUEDET > D.SEQCHEQUEDET order by D2.CODIGOCHEQUE"),
        {CodigoTransacao, CodigoEscrit, CodigoTransacao});
    if (!q.next()) return QString();
    return MsgChequeMovimentado().arg(q.value(0).toInt()).arg(q.value(1).toInt());
}

namespace {
QString chaveTitulo(const TConta& c)
{
    // Lines without a title share the empty key and so form one group. The kind is part of the key
    // because equal numbers may occur in payables and receivables.
    if (!c.TemTitulo) return QString();
    return QStringLiteral("%1|%2|%3").arg(c.Titulo.TitOrigem).arg(c.Titulo.CodigoCabecalho, c.Titulo.CodigoTitulo);
}
} // namespace

bool TTransacao::dividirPorTitulo() const
{
    // A transaction that already has a number is not split. Lines without a title count as a
    // group: one title plus untitled lines makes two groups and splits, while untitled lines alone
    // make one and do not.
    if (!GerarUmaTransacaoPorTitulo || CodigoTransacao > 0) return false;
    QSet<QString> chaves;
    for (const auto& c : m_origem)
        if (c->Viva()) chaves.insert(chaveTitulo(*c));
    return chaves.size() > 1 && QuantidadeTituloSelecionado() > 0;
}

void TTransacao::salvarPorTitulo()
{
    // Saves each title group as a transaction of its own, through a temporary object, inside one
    // enclosing scope. Nothing is committed until the last group is stored. The single destination
    // serves as a template whose value is recomputed per group, which is why cheques and shares,
    // tied to a fixed amount, are refused.
    std::vector<const TConta*> destinos;
    for (const auto& c : m_destino)
        if (c->Viva()) destinos.push_back(c.get());
    if (destinos.size() != 1) {
        erro(MsgUmDestinoPorTitulo());
        return;
    }
    const TConta& destino = *destinos.front();
    if (!destino.Cheques.isEmpty() || !destino.Rateios.isEmpty()) {
        erro(MsgDestinoPorTituloSemDetalhe());
        return;
    }
    // Groups in the order of their first line.
    QStringList chaves;
    for (const auto& c : m_origem)
        if (c->Viva() && !chaves.contains(chaveTitulo(*c))) chaves << chaveTitulo(*c);
    QList<int> codigos;
    try {
        TnTransacaoScope transacao;
        for (const QString& chave : chaves) {
            // Holds a single group, so its own Salvar does not divide again.
            TTransacao t;
            t.CodigoEscrit = CodigoEscrit;
            t.DataTransacao = DataTransacao;
            t.FinalidadeAcerto = FinalidadeAcerto;
            t.TipoAcerto = TipoAcerto;
            t.CodigoPessoaFin = CodigoPessoaFin;
            t.TipoMovCaixaOrg = TipoMovCaixaOrg;
            t.TipoMovCaixaDst = TipoMovCaixaDst;
            t.OrigemDado = OrigemDado;
            t.ContasFaturamento = ContasFaturamento;
            t.TemRateioCentroCusto = TemRateioCentroCusto;
            t.ExcluirRecebimentosVinculados = ExcluirRecebimentosVinculados;
            t.DMIntegracaoCtb = DMIntegracaoCtb;
            // The counter continues from this object's, so the destination added below cannot
            // receive the hash code of a copied line.
            t.m_proximoHash = m_proximoHash;
            // The group's lines keep their hash codes, so the computed lines
            // (and the accounts the user chose for them) follow their origin.
            for (const auto& c : m_origem)
                if (c->Viva() && chaveTitulo(*c) == chave) {
                    t.m_origem.push_back(std::make_unique<TConta>(*c));
                    // The copy is to be stored for the first time, so it is marked as new and has
                    // no cash entry.
                    t.m_origem.back()->StatusRegistro = 0;
                    t.m_origem.back()->CodigoCaixa = 0;
                    // Copied before the totals are calculated, because gerarContasCalculadas
                    // reuses the lines it finds and creates the missing ones from the
                    // configuration.
                    for (const auto& k : m_origemCalc)
                        if (k->HashCodeOrigem == c->HashCode) {
                            t.m_origemCalc.push_back(std::make_unique<TConta>(*k));
                            t.m_origemCalc.back()->StatusRegistro = 0;
                            t.m_origemCalc.back()->CodigoCaixa = 0;
                        }
                }
            t.RecalcularTotais();
            // The destination takes what balances the group.
            const Decimal parte = TipoMovCaixaDst < 0 ? t.TotalDiferenca() : -t.TotalDiferenca();
            TConta& d = t.AddDestino();
            // The assignment below copies the template with its hash code too, so the new line's
            // own code is set aside and put back.
            const int hash = d.HashCode;
            d = destino;
            d.HashCode = hash;
            d.StatusRegistro = 0;
            d.CodigoCaixa = 0;
            d.TipoMovimento = TipoMovCaixaDst;
            // A currency destination takes the part in its own money.
            d.SetValorConta(d.CodigoMoeda != 0 && d.Cotacao.sign() > 0 ? Dividir(parte, d.Cotacao) : parte);
            t.Salvar();
            if (!t.OperacaoSucesso) {
                // Names the title in front of each message, so the user can tell which group
                // stopped the save; the untitled group gets no prefix.
                const QString ref = chave.isEmpty() ? QString() : refTitulo(t.m_origem.front()->Titulo);
                for (const TMensagem& m : t.ListaMensagens) ListaMensagens << TMensagem{m.Tipo, ref + m.Texto};
                return;   // the scope rolls every transaction back
            }
            // A group that was stored can still leave warnings, for example from accounting, and
            // these are passed on.
            for (const TMensagem& m : t.ListaMensagens) ListaMensagens << m;
            codigos << t.CodigoTransacao;
        }
        transacao.Commit();
    } catch (const std::exception& e) {
        const auto* en = dynamic_cast<const EnException*>(&e);
        erro(en ? en->Message() : QString::fromUtf8(e.what()));
        return;
    }
    // What was posted is stored: the entity starts over with the same header.
    TransacoesGeradas = codigos;
    // The lines now belong to the transactions just created. Keeping them would let a second save
    // post the same amounts again.
    m_origem.clear();
    m_destino.clear();
    m_origemCalc.clear();
    OrigemCurrent = DestinoCurrent = OrigemCalcCurrent = ContaCurrent = nullptr;
    m_totalOrigem = m_totalDestino = m_totalDiferenca = Decimal();
    CodigoTransacao = 0;
    TemAlteracao = false;
    OperacaoSucesso = true;
}

void TTransacao::Salvar()
{
    // Validates, then either splits by title or stores everything in one database transaction. The
    // outcome is read from OperacaoSucesso and ListaMensagens; exceptions raised while storing are
    // caught and become a message.
    ListaMensagens.clear();
    OperacaoSucesso = false;
    TransacoesGeradas.clear();
    ValidarTransacao();
    if (!ListaMensagens.isEmpty()) return;
    if (dividirPorTitulo()) {
        salvarPorTitulo();
        return;
    }

    // What a failed save must give back.
    const int codigoAnterior = CodigoTransacao;
    // Storing writes cash entry numbers into the lines and codes into the cheques. This copy lets
    // a rollback restore the memory side as well; the raw pointers hold because no line is added
    // or freed until the commit.
    struct TAntes { TConta* c; int caixa; QList<TnCheque> cheques; };
    std::vector<TAntes> antes;
    for (const auto* lista : {&m_origem, &m_origemCalc, &m_destino})
        for (const auto& c : *lista) antes.push_back({c.get(), c->CodigoCaixa, c->Cheques});

    // The change stamp, to the millisecond and always after the stamp it
    // replaces: two saves within one second (or one clock tick) still tell
    // a desktop that loaded the first that its copy is stale.
    QDateTime agora = Now();
    try {
        TnTransacaoScope transacao;
        auto& con = nDMConexao();
        const TnCondicao chaveAcerto(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {CodigoEscrit, CodigoTransacao});
        if (CodigoTransacao > 0) {
            // The lock comes before the stamp is read, so no other session can store between the
            // comparison and the rewrite.
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRAACERTO"), chaveAcerto);
            const QVariant alteracao = PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::DATAHORAALTERACAO, chaveAcerto);
            const bool existe = PegarTemRegistro(QStringLiteral("DOVRAACERTO"), chaveAcerto);
            if (!existe || !mesmaAlteracao(alteracao, m_alteracaoCarregada)) throw EnException(kMsgAlteradoOutroUsuario);
            // Example: if the stored stamp and the clock both read 10:00:00.500, the new stamp
            // becomes 10:00:00.501. It also moves forward when this machine's clock is behind the
            // stored one.
            if (const QDateTime anterior = alteracao.toDateTime(); anterior.isValid() && anterior >= agora)
                agora = anterior.addMSecs(1);
            // Must be checked before desfazer, which deletes the very cheque details the check
            // compares.
            const QString cheque = chequeMovimentadoDepois();
            if (!cheque.isEmpty()) throw EnException(cheque);
            // Everything but the header and its document links is removed; the lines are written
            // again below as if they were new.
            desfazer(false);
        } else {
            CodigoTransacao = int(proximoCodigoTransacao(QStringLiteral("DOVRAACERTO"), QStringLiteral("CODIGOACERTO"),
                                                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {CodigoEscrit})));
        }
        // The header's value is the sum of the positive movements in the office's money. A receipt
        // with origin -100, discount +10 and destination +90 stores 100, which equals the negative
        // side because the transaction balances.
        Decimal valorAcerto;
        bool temReceber = false;
        for (const auto* lista : {&m_origem, &m_origemCalc, &m_destino})
            for (const auto& c : *lista)
                if (c->Viva()) {
                    if (c->TipoMovimento > 0) valorAcerto += valorConvertido(*c);
                    if (c->TemTitulo && c->Titulo.TitOrigem != otContaPagar) temReceber = true;
                }
        // Both statements below start with these seven columns in this order and end with office
        // and transaction, so the list serves the two; a new column has to be added in the same
        // place in each.
        const QVariantList cabecalho{DataTransacao, TipoAcerto, FinalidadeAcerto, valor(valorAcerto),
                                     con.CodigoUsuario(), agora, OrigemDado};
        // The former number decides, because CodigoTransacao is positive by now for a new
        // transaction as well.
        if (codigoAnterior > 0)
            executar(QStringLiteral("update DOVRAACERTO set DATAACERTO = ?, TIPOACERTO = ?, FINALIDADEACERTO = ?, VALORACERTO = ?, "
                                    "CODIGOUSUARIO = ?, DATAHORAALTERACAO = ?, ORIGEMDADO = ? "
                                    "where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                     cabecalho + QVariantList{CodigoEscrit, CodigoTransacao});
        else
            executar(QStringLiteral("insert into DOVRAACERTO (DATAACERTO, TIPOACERTO, FINALIDADEACERTO, VALORACERTO, CODIGOUSUARIO, "
                                    "DATAHORAALTERACAO, ORIGEMDADO, TEMEXTORNO, CODIGOESCRIT, CODIGOACERTO) "
                                    "values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                     cabecalho + QVariantList{CodigoEscrit, CodigoTransacao});

        const int origemLcto = temReceber ? kOrigemLctoReceberTransacao : 0;
        // Read once and then incremented in memory for each line written.
        qint64 caixa = proximoCodigoTransacao(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"),
                                     TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {CodigoEscrit}));
        // Origins first: their computed lines point at their cash entries.
        // The detailed lines of a billing title make one receipt, that of
        // the unified line they stand for (the amount less the change).
        QHash<const TConta*, int> recebimentos;
        const auto recebimento = [&](TConta& c) {
            const TConta* u = c.ContaUnificada.get();
            if (!u || !c.TemTitulo || c.Titulo.TitOrigem != otContaReceberFat) return gravarTitulo(c);
            // The first detailed line met creates or links the receipt and the sequence is
            // remembered; the other lines of the same unified line reuse it. Without this, a title
            // split over three lines would be received three times.
            if (!recebimentos.contains(u)) {
                TConta r = *u;
                // With a sequence above 0 gravarTitulo links the existing receipt instead of
                // making one. The copy keeps the unified line itself unchanged.
                r.Titulo.SeqCR = c.Titulo.SeqCR;
                r.ValorConta = u->ValorConta - u->Troco;
                recebimentos.insert(u, gravarTitulo(r));
            }
            return recebimentos.value(u);
        };
        for (const auto* lista : {&m_origem, &m_origemCalc, &m_destino})
            for (const auto& c : *lista) {
                if (!c->Viva()) continue;
                // Origins alone settle titles; computed and destination lines pass 0.
                const int seq = c->OrigemCaixa == 1 ? recebimento(*c) : 0;
                // A title line of value 0 has already settled its title above, with whatever
                // extras it carries, but moves no cash, so it gets no entry.
                if (c->ValorConta.isZero()) continue;
                gravarLinha(*c, caixa++, seq, origemLcto);
                gravarCheques(*c);
            }
        // Runs after the cash entries are written and before the commit, so what it stores is
        // undone together with them if a later step fails.
        if (GetPodeContabilizar()) GerarContabilizacao();
        // The caller's hook works inside the same transaction: an exception from it undoes the
        // whole save.
        if (GravarComATransacao) GravarComATransacao(*this);
        transacao.Commit();
    } catch (const std::exception& e) {
        // The database has been rolled back, so the object returns to its former number, cash
        // entries and cheques, and the user can correct and save again.
        CodigoTransacao = codigoAnterior;
        for (TAntes& a : antes) {
            a.c->CodigoCaixa = a.caixa;
            a.c->Cheques = a.cheques;
        }
        const auto* en = dynamic_cast<const EnException*>(&e);
        // Messages the accounting left are of no use once nothing was stored.
        ListaMensagens.clear();
        erro(en ? en->Message() : QString::fromUtf8(e.what()));
        return;
    }
    // The stored state: removed lines go, the others are present.
    for (auto* lista : {&m_origem, &m_origemCalc, &m_destino}) {
        // Done after the commit so that a failed save still knows which lines were marked as
        // removed. RemoverConta has already taken the cursors off them.
        lista->erase(std::remove_if(lista->begin(), lista->end(), [](const auto& c) { return !c->Viva(); }), lista->end());
        for (auto& c : *lista) c->StatusRegistro = 1;
    }
    // Keeps the stamp just written, so this object can be saved again without being mistaken for a
    // stale copy.
    m_alteracaoCarregada = agora;
    m_titulosOriginais.clear();
    for (const auto& c : m_origem)
        if (c->TemTitulo) m_titulosOriginais << c->Titulo.CodigoTitulo;
    TemAlteracao = false;
    OperacaoSucesso = true;
    TransacoesGeradas = {CodigoTransacao};
}

void TTransacao::GerarContabilizacao()
{
    // Frees the module only when it was created here; one supplied through DMIntegracaoCtb remains
    // the caller's. The holder starts empty, and an empty unique_ptr does not call its deleter.
    std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> dono(nullptr, [](TnDataModule* d) { DestruirDMDefinitivo(d); });
    TnDMContabilizacaoDovra* dm = DMIntegracaoCtb;
    if (!dm) {
        const QString classe = ClasseContabilizacao();
        // A missing accounting module leaves a warning and the transaction is still stored.
        if (!nClasseRegistrada(classe)) {
            aviso(QStringLiteral("Contabilização da transação %1 não gerada: módulo de contabilização não disponível.")
                      .arg(CodigoTransacao));
            return;
        }
        dm = CriarDMNovoComo<TnDMContabilizacaoDovra>(classe);
        if (!dm) return;
        dono.reset(dm);
    }
    // Purpose 2 is posted as a payment and 3 as a movement; any other value is posted as a
    // receipt.
    dm->FGeraContabilizacao = FinalidadeAcerto == 2 ? gcPagamento : (FinalidadeAcerto == 3 ? gcMovimentacao : gcRecebimento);
    dm->FExibirExcessao = false;
    // A supplied module can serve several transactions in a row, as when saving one per title, so
    // the parameter is added just the first time.
    if (!dm->npqPowerParam.FindParam(QStringLiteral("pCodigoCabecalho")))
        dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Transação"));
    dm->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(CodigoEscrit);
    dm->Param(QStringLiteral("pCodigoCabecalho")).SetAsInteger(CodigoTransacao);
    dm->Param(QStringLiteral("pDataEmissao")).SetAsDate(DataTransacao);
    dm->Param(QStringLiteral("pCodigoCliente")).SetAsInteger(CodigoPessoaFin);
    dm->GerarContabilizacao();
    // An error the module reports this way becomes a warning and does not stop the save; an
    // exception, by contrast, reaches Salvar and rolls everything back.
    if (!dm->UltimoErro().isEmpty())
        aviso(QStringLiteral("Contabilização da transação %1 não gerada: %2").arg(CodigoTransacao).arg(dm->UltimoErro()));
}

// ----------------------------------------------------------------- loading

void TTransacao::CarregarTransacao()
{
    // The caller sets office and transaction number beforehand. The lines are cleared before the
    // header is looked up, so an unknown number leaves an empty transaction and one error message.
    const int escrit = CodigoEscrit;
    const int acerto = CodigoTransacao;
    ListaMensagens.clear();
    m_origem.clear();
    m_destino.clear();
    m_origemCalc.clear();
    OrigemCurrent = DestinoCurrent = OrigemCalcCurrent = ContaCurrent = nullptr;
    m_titulosOriginais.clear();
    {
        QSqlQuery q = executar(QStringLiteral("select DATAACERTO, TIPOACERTO, FINALIDADEACERTO, ORIGEMDADO, DATAHORAALTERACAO "
                                              "from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                               {escrit, acerto});
        if (!q.next()) {
            erro(TDovraMensagens::TransacaoNaoLocalizada());
            return;
        }
        DataTransacao = q.value(0).toDate();
        TipoAcerto = inteiro(q.value(1));
        FinalidadeAcerto = inteiro(q.value(2));
        OrigemDado = inteiro(q.value(3));
        m_alteracaoCarregada = q.value(4).toDateTime();
    }
    // A payment's origins are positive and its destinations negative; for every other purpose it
    // is the reverse.
    TipoMovCaixaOrg = FinalidadeAcerto == 2 ? 1 : -1;
    TipoMovCaixaDst = -TipoMovCaixaOrg;

    // Finds a line by its cash entry number, which is how the stored computed lines, shares and
    // cheques refer to it. The pointers stay good because the lines are allocated one by one.
    QHash<int, TConta*> porCaixa;
    QSqlQuery q = executar(QStringLiteral(
        "select AX.CODIGOCAIXA, AX.CODIGOCONTA, AX.TIPOMOVCAIXA, AX.VALORCAIXA, AX.VALORJURO, AX.VALORMULTA, AX.VALORDESCONTO, "
        "AX.VALORTARIFA, AX.VALORTROCO, AX.ORIGEMCAIXA, AX.CODIGORECEBERCAB, AX.CODIGORECEBER, AX.CODIGOPAGARCAB, AX.CODIGOPAGAR, "
        "AX.NUMERODCTOCR, AX.SEQCR, AX.CODIGOCAIXAORIGEM, AX.TIPOCALCULO, C.CODIGOHISTCTB, C.HISTORICOCAIXA, R.ORIGEMDADO, "
        "AX.DATADEVTROCO "
        "from DOVRAACERTOCX AX left join DOVRACAIXA C on C.CODIGOESCRIT = AX.CODIGOESCRIT and C.CODIGOCAIXA = AX.CODIGOCAIXA "
        "left join CONTARECEBIDA R on R.CODIGOESCRIT = AX.CODIGOESCRIT and R.NUMERODCTOCR = AX.NUMERODCTOCR and R.SEQCR = AX.SEQCR "
        "where AX.CODIGOESCRIT = ? and AX.CODIGOACERTO = ? order by AX.CODIGOCAIXA"),
        {escrit, acerto});
    // Read to the end first: the lines read the chart as they are built.
    QList<QVariantList> linhas;
    while (q.next()) {
        QVariantList l;
        // The indexes used below are positions in the select list, 0 to 21, so a column added in
        // the middle shifts every later one.
        for (int i = 0; i <= 21; ++i) l << q.value(i);
        linhas << l;
    }
    q.finish();
    QList<std::pair<TConta*, int>> calculadas;   // line, cash entry of its origin
    for (const QVariantList& linha : linhas) {
        const auto valorEm = [&linha](int i) { return linha.value(i); };
        const int origemCaixa = inteiro(valorEm(9));
        // An origin code of 0 or NULL is loaded as an origin line.
        auto& lista = origemCaixa == 2 ? m_destino : (origemCaixa == 3 ? m_origemCalc : m_origem);
        TConta& c = novaConta(lista, origemCaixa == 0 ? 1 : origemCaixa, inteiro(valorEm(2)));
        c.StatusRegistro = 1;
        c.CodigoCaixa = inteiro(valorEm(0));
        // Goes before the quotation lookup below, which depends on the currency this call sets.
        c.SetCodigoConta(inteiro(valorEm(1)));
        c.ValorConta = lerDecimal(valorEm(3));
        c.Juro = lerDecimal(valorEm(4));
        c.Multa = lerDecimal(valorEm(5));
        c.Desconto = lerDecimal(valorEm(6));
        c.Tarifa = lerDecimal(valorEm(7));
        c.Troco = lerDecimal(valorEm(8));
        c.TipoCalculo = inteiro(valorEm(17));
        c.CodigoHistCtb = inteiro(valorEm(18));
        c.Observacao = valorEm(19).toString();
        c.DataDevTroco = valorEm(21).toDate();
        if (c.CodigoMoeda != 0) {
            // The quotation of the transaction's day, as the line was entered.
            const QVariant cotacao = PegarValorCampo(
                QStringLiteral("DOVRACOTACAO"), QStringLiteral("VALORCOTACAO"),
                TnCondicao(QStringLiteral("CODIGOMOEDA = ? and DATACOTACAO = ?"), {c.CodigoMoeda, DataTransacao}));
            if (!cotacao.isNull()) c.Cotacao = Decimal::fromVariant(cotacao, 6);
        }
        TTitulo& t = c.Titulo;
        t.CodigoEscrit = escrit;
        t.CodigoTransacao = acerto;
        // The kind is recognised by the group of columns that holds a value, the counterpart of
        // what gravarLinha writes.
        if (!valorEm(12).isNull()) {
            c.TemTitulo = true;
            t.TitOrigem = otContaPagar;
            t.TipoTitulo = -1;
            t.CodigoCabecalho = valorEm(12).toString();
            t.CodigoTitulo = valorEm(13).toString();
        } else if (!valorEm(10).isNull()) {
            c.TemTitulo = true;
            t.TitOrigem = otContaReceberDovra;
            t.CodigoCabecalho = valorEm(10).toString();
            t.CodigoTitulo = valorEm(11).toString();
        } else if (!valorEm(14).isNull()) {
            c.TemTitulo = true;
            t.TitOrigem = otContaReceberFat;
            t.CodigoTitulo = valorEm(14).toString();
            // A receipt the transaction made is made again on the next save.
            t.SeqCR = inteiro(valorEm(20)) == kOrigemDadoTransacao ? 0 : inteiro(valorEm(15));
        }
        if (c.TemTitulo) {
            // Shows the balance as if this transaction had not settled anything, the same limit
            // validarTitulo applies to the next save.
            if (const auto s = saldoAberto(t, escrit, acerto)) t.Saldo = *s;
            m_titulosOriginais << t.CodigoTitulo;
        }
        porCaixa.insert(c.CodigoCaixa, &c);
        if (origemCaixa == 3) calculadas << std::pair{&c, inteiro(valorEm(16))};
    }
    // Hash codes are new on each load, so the stored cash entry number is translated to the
    // origin's present code. It waits for all lines to be read because the map must be complete.
    for (const auto& [c, caixaOrigem] : calculadas)
        if (TConta* o = porCaixa.value(caixaOrigem)) c->HashCodeOrigem = o->HashCode;

    // A billing receipt keeps only the detailed lines of each title; the
    // unified line they stand for (the amount received and its extras) is
    // made again from them and from the computed lines of its extras.
    if (EhRecebimentoFaturamento()) {
        // One unified line per title document, shared by its detailed lines through the same
        // pointer; that shared pointer is how later steps recognise that they belong together.
        QHash<QString, std::shared_ptr<TConta>> unificadas;
        for (const auto& o : m_origem) {
            if (!o->TemTitulo || o->Titulo.TitOrigem != otContaReceberFat) continue;
            std::shared_ptr<TConta>& u = unificadas[o->Titulo.CodigoTitulo];
            if (!u) {
                u = std::make_shared<TConta>();
                u->StatusRegistro = 1;
                u->OrigemCaixa = 1;
                u->TipoMovimento = TipoMovCaixaOrg;
                u->CodigoEscrit = escrit;
                u->TemTitulo = true;
                u->Titulo = o->Titulo;
                u->CodigoHistCtb = o->CodigoHistCtb;
                u->Observacao = o->Observacao;
                u->ModoLcto = 1;
            }
            // The account shown is that of the first detailed line moving in the origins'
            // direction; a line in the opposite direction does not supply it.
            if (u->CodigoConta <= 0 && o->TipoMovimento == TipoMovCaixaOrg) {
                u->SetCodigoConta(o->CodigoConta);
                u->DescrConta = o->DescrConta;
            }
            // Lines against the origins' direction reduce the amount: 90 and 30 in the usual
            // direction and 20 against it make 100.
            u->ValorConta += o->TipoMovimento == TipoMovCaixaOrg ? o->ValorConta : -o->ValorConta;
            if (o->DataDevTroco.isValid()) u->DataDevTroco = o->DataDevTroco;
            o->ContaUnificada = u;
        }
        // The extras are recovered from the computed lines, since those hold the amounts actually
        // stored. This has to happen before RecalcularTotais, which takes the extras from the
        // unified line and would drop computed lines it finds no amount for.
        for (const auto& c : m_origemCalc) {
            const TConta* o = GetContaOrigem(c->HashCodeOrigem);
            if (!o || !o->ContaUnificada) continue;
            TConta& u = *o->ContaUnificada;
            switch (c->TipoCalculo) {
            case tcJuro: u.Juro += c->ValorConta; break;
            case tcMulta: u.Multa += c->ValorConta; break;
            case tcDesconto: u.Desconto += c->ValorConta; break;
            case tcTarifa: u.Tarifa += c->ValorConta; break;
            case tcTroco: u.Troco += c->ValorConta; break;
            default: break;
            }
        }
        for (const auto& u : std::as_const(unificadas)) {
            // The detailed lines hold what was received less the change.
            u->ValorConta += u->Troco;
            // Example: detailed lines of 100 with change of 20 give a value of 120; with interest
            // of 5 and no other extras the total is 125. The change is already inside the value
            // and is not added again.
            u->ValorTotal = u->ValorConta + u->Juro + u->Multa - u->Desconto;
        }
    }

    // Cost-centre shares and cheques of each entry.
    QSqlQuery r = executar(QStringLiteral("select CC.CODIGOCAIXA, CC.CODIGOCENTROCUSTO, CC.VALORCUSTO from DOVRACAIXACUSTO CC "
                                          "join DOVRAACERTOCX AX on AX.CODIGOESCRIT = CC.CODIGOESCRIT and AX.CODIGOCAIXA = CC.CODIGOCAIXA "
                                          "where AX.CODIGOESCRIT = ? and AX.CODIGOACERTO = ?"),
                           {escrit, acerto});
    while (r.next())
        if (TConta* c = porCaixa.value(inteiro(r.value(0)))) c->AddRateioCC(r.value(1).toLongLong(), lerDecimal(r.value(2)));
    r.finish();
    // Besides the cheque itself, two subqueries fetch the transaction of its first detail and the
    // status this transaction gave it, which may differ from the status the cheque has today.
    QSqlQuery ch = executar(QStringLiteral(
        "select L.CODIGOCAIXA, H.CODIGOCHEQUE, H.CODIGOBANCO, H.CODIGOAGENCIABANC, H.CODIGOCONTABANC, H.NUMEROCHEQUE, "
        "H.DATAEMISSAO, H.NOMINAL, H.VALOR, H.TIPOCHEQUE, H.NRCONTABANC, H.DGCONTABANC, H.DATAPREVISAO, "
        "(select D.CODIGOACERTO from CHEQUEDETALHE D where D.CODIGOESCRIT = H.CODIGOESCRIT and D.CODIGOCHEQUE = H.CODIGOCHEQUE "
        "order by D.SEQCHEQUEDET limit 1), "
        "(select D.STATUSCHEQUE from CHEQUEDETALHE D where D.CODIGOESCRIT = H.CODIGOESCRIT and D.CODIGOCHEQUE = H.CODIGOCHEQUE "
        "and D.CODIGOACERTO = L.CODIGOACERTO order by D.SEQCHEQUEDET limit 1) "
        "from DOVRAACERTOCH L join DOVRACHEQUE H on H.CODIGOESCRIT = L.CODIGOESCRIT and H.CODIGOCHEQUE = L.CODIGOCHEQUE "
        "where L.CODIGOESCRIT = ? and L.CODIGOACERTO = ? order by L.CODIGOCHEQUE"),
        {escrit, acerto});
    while (ch.next()) {
        TConta* c = porCaixa.value(inteiro(ch.value(0)));
        if (!c) continue;
        TnCheque k;
        k.CodigoCheque = inteiro(ch.value(1));
        k.CodigoBanco = inteiro(ch.value(2));
        k.CodigoAgenciaBanc = inteiro(ch.value(3));
        k.CodigoContaBanc = inteiro(ch.value(4));
        k.NumeroCheque = inteiro(ch.value(5));
        k.DataEmissao = ch.value(6).toDate();
        k.Nominal = ch.value(7).toString();
        k.Valor = lerDecimal(ch.value(8));
        k.TipoCheque = inteiro(ch.value(9));
        k.NrContaBanc = ch.value(10).toString();
        k.DgContaBanc = ch.value(11).toString();
        k.DataPrevisao = ch.value(12).toDate();
        // A cheque first recorded by another transaction was passed on here, so the next save
        // updates it instead of inserting it again.
        k.Repassado = inteiro(ch.value(13)) != acerto;
        k.StatusCheque = inteiro(ch.value(14));
        c->AddCheque(k);
    }
    ch.finish();
    // Runs once the lines are complete. The stored computed lines are matched to their origins by
    // hash code and kind and are therefore kept with their accounts.
    RecalcularTotais();
    // Building the lines raised this flag through novaConta, although the user has changed
    // nothing.
    TemAlteracao = false;
}

// ---------------------------------------------------------------- deleting

void TTransacao::ValidarDeletar()
{
    // Adds to the message list without emptying it, so a caller has to compare the list's size
    // before and after, as Deletar does.
    if (CodigoTransacao <= 0) {
        erro(TDovraMensagens::TransacaoNaoLocalizada());
        return;
    }
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {CodigoEscrit, CodigoTransacao});
    if (!PegarTemRegistro(QStringLiteral("DOVRAACERTO"), chave)) {
        erro(TDovraMensagens::TransacaoNaoLocalizada());
        return;
    }
    const QString cheque = chequeMovimentadoDepois();
    if (!cheque.isEmpty()) erro(cheque);
}

void TTransacao::Deletar()
{
    OperacaoSucesso = false;
    // Earlier messages must not block the deletion: with 2 in the list beforehand, only a third
    // one stops it.
    const int mensagens = int(ListaMensagens.size());
    ValidarDeletar();
    if (ListaMensagens.size() > mensagens) return;
    try {
        TnTransacaoScope transacao;
        const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {CodigoEscrit, CodigoTransacao});
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRAACERTO"), chave);
        // The comparison needs a loaded stamp; when there is none, as when just the number was
        // filled in, the deletion goes ahead without it.
        if (m_alteracaoCarregada.isValid()) {
            const QVariant alteracao = PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::DATAHORAALTERACAO, chave);
            if (!mesmaAlteracao(alteracao, m_alteracaoCarregada)) throw EnException(kMsgAlteradoOutroUsuario);
        }
        // Repeated after the lock, because another transaction may have moved a cheque since
        // ValidarDeletar looked.
        const QString cheque = chequeMovimentadoDepois();
        if (!cheque.isEmpty()) throw EnException(cheque);
        desfazer(true);
        transacao.Commit();
    } catch (const std::exception& e) {
        const auto* en = dynamic_cast<const EnException*>(&e);
        erro(en ? en->Message() : QString::fromUtf8(e.what()));
        return;
    }
    // Clear resets the lines, the number and the messages. Office, date, purpose, the receipts
    // option and the messages are carried across it, so the screen can go on with a new
    // transaction in the same context.
    const int escrit = CodigoEscrit;
    const QDate data = DataTransacao;
    const int finalidade = FinalidadeAcerto;
    const bool excluirRecebimentos = ExcluirRecebimentosVinculados;
    const QList<TMensagem> msgs = ListaMensagens;
    Clear();
    CodigoEscrit = escrit;
    DataTransacao = data;
    FinalidadeAcerto = finalidade;
    ExcluirRecebimentosVinculados = excluirRecebimentos;
    ListaMensagens = msgs;
    OperacaoSucesso = true;
}
