/*
 * Replaces open receivables of a client (own instalments, rental titles, rental receipts and sale
 * commissions) by one new receivable with its own instalments, and can undo or reload that swap.
 * The origins gather in m_entradas, GerarParcelamento turns their total into the instalments in
 * m_saidas, and Salvar writes both sides in one transaction. Excluir walks the same tables
 * backwards, and Carregar refills the lists through the union query built by TnNegociacaoSQL. The
 * methods share the instance's fields: CodigoEscrit and CodigoAcerto must be set before deleting
 * or loading, and the outcome is read from ListaMensagens.
 */
#include "Negociacao.h"
#include "data/nLinhaLida.h"
#include "DovraMensagens.h"
#include "ListaTitulos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRAACERTONEGOCIACAO.h"
#include "campos/TITULOS.h"
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <memory>

namespace {

// Value of TIPOACERTO that marks a settlement as a negotiation. Salvar writes it, and Excluir and
// Carregar refuse a settlement holding another value.
constexpr int kTipoAcertoNegociacao = 2;
constexpr int kFinalidadeRecebimento = 1;
// Situation given to negotiated instalments, commissions and rental titles. The queries for open
// titles accept 1 and 2, 1, or 0 and 2 respectively, so a 4 takes the origin out of them.
constexpr int kSituacaoNegociado = 4;
constexpr int kOrigemRecNegociacao = 2;   // ORIGEMREC of a receivable a negotiation made (1: the registration's)

// A function-local static, so the pointer exists from the first call on, and GetInstance and
// Destruir work on the same one.
std::unique_ptr<TnNegociacao>& instanciaNegociacao()
{
    static std::unique_ptr<TnNegociacao> n;
    return n;
}

QSqlQuery executar(const QString& sql, const QVariantList& valores = {})
{
    return nDMConexao().Executar(sql, valores);
}

QVariant valorNeg(const Decimal& v) { return QVariant::fromValue(v); }
// A zero amount is stored as null. lerDecimal turns null back into zero, so the value survives a
// save and a load.
QVariant valorOuNuloNegociacao(const Decimal& v) { return v.isZero() ? QVariant() : QVariant::fromValue(v); }
QVariant inteiroOuNulo(int v) { return v == 0 ? QVariant() : QVariant(v); }
// Rounds to two decimals, which matters in verificarOrigem: the stored amount is compared for
// equality with the one loaded earlier.
Decimal lerDecimal(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2).round(2); }
// Rates keep four decimals, as Salvar stores them. Reading 1.2345 through lerDecimal would give
// 1.23 and change the interest.
Decimal lerTaxa(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 4).round(4); }
int lerInteiro(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// The condition sets the range in which the code is counted: the office for settlements and
// headers, the header for instalments, the instalment for its receipts.
qint64 proximoCodigoNegociacao(const QString& tabela, const QString& campo, const TnCondicao& cond)
{
    return nDMSQLDataSet().PegarProximoCodigo(tabela, campo, cond).toLongLong();
}

// Whole days from `de` to `ate` (negative when `ate` is earlier).
qint64 dias(const QDate& de, const QDate& ate) { return de.isValid() && ate.isValid() ? de.daysTo(ate) : 0; }

// Simple interest by the day on a monthly percentage, with a month of 30 days: 3000 is 30 times
// 100. For 1000.00 at 2 per month over 45 days, 1000 * 2 * 45 / 3000 gives 30.00. The result is
// not rounded here; GerarParcelamento rounds it.
Decimal jurosDias(const Decimal& base, const Decimal& taxaMensal, qint64 numDias)
{
    // A due date not yet passed gives zero or negative days and so no interest, never a rebate.
    if (numDias <= 0 || taxaMensal.isZero() || base.isZero()) return Decimal();
    return base * taxaMensal * Decimal(static_cast<long long>(numDias)) / Decimal(3000);
}

QDate ultimoDia(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// Due date of instalment `i` (from 0) of a monthly plan: the month's last
// day stays the last day (31/01, 29/02, 31/03), other days clamp to shorter
// months without drifting (31/01 gives 29/02 and then 31/03).
QDate vencimentoMensal(const QDate& primeiro, int i)
{
    // A short month's end counts as a last day too: a first date of 30/04 is followed by 31/05,
    // not by 30/05.
    const QDate d = primeiro.addMonths(i);
    return primeiro == ultimoDia(primeiro) ? ultimoDia(d) : d;
}

// The reference of an origin in messages.
QString referencia(const TnNegociacaoTitulos& t)
{
    // Rental origins come in two kinds under one Origem. A CodigoRecibo above zero means a
    // receipt, otherwise the title code counts; verificarOrigem and Salvar tell them apart by the
    // same test.
    switch (t.Origem) {
    case onLocacao:
        return t.CodigoRecibo > 0 ? QStringLiteral("Recibo %1").arg(t.CodigoRecibo)
                                  : QStringLiteral("Título de locação %1").arg(t.CodigoTitulo);
    case onComissaoVenda:
        return QStringLiteral("Comissão %1 da venda %2").arg(t.CodigoTitulo).arg(t.CodigoCabecalho);
    default:
        return QStringLiteral("Título %1/%2").arg(t.CodigoCabecalho).arg(t.CodigoTitulo);
    }
}

// Re-reads an origin under lock inside the saving transaction: it must
// still exist, be open and hold the value it was loaded with.
void verificarOrigem(int escrit, const TnNegociacaoTitulos& t)
{
    // Salvar calls this for each origin before its first insert. The comparison is with
    // ValorNominal and not ValorTotal, because interest and fines are added by the negotiation and
    // are not in the origin's stored value.
    auto& sqlds = nDMSQLDataSet();
    // Builds the exception without throwing it, so that the throw stands at each check and the
    // compiler sees that the path ends there.
    const auto alterada = [&] { return EnRegistroAlterado(TnNegociacao::MsgOrigemAlterada(referencia(t))); };
    switch (t.Origem) {
    case onReceberDovra: {
        const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?"),
                              {escrit, t.CodigoCabecalho, t.CodigoTitulo});
        // The lock comes before the select. Read the other way round, the balance could change
        // between the check and the update that closes the instalment.
        sqlds.BloquearRegistro(QStringLiteral("DOVRACONTARECEBER"), cond);
        QSqlQuery q = executar(QStringLiteral("select SALDOREC, SITUACAOREC from DOVRACONTARECEBER where ") + cond.Sql, cond.Valores);
        if (!q.next()) throw alterada();
        const int situacao = lerInteiro(q.value(1));
        // Accepts the same situations as the open filter in GetSQLTitulosnDovra, open or partly
        // settled. An instalment loaded with a balance of 60.00 that received 10.00 since then now
        // holds 50.00 and is refused.
        if ((situacao != 1 && situacao != 2) || lerDecimal(q.value(0)) != t.ValorNominal) throw alterada();
        return;
    }
    case onComissaoVenda: {
        const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOVENDA = ? and CODIGOCOMISSAOREC = ?"),
                              {escrit, t.CodigoCabecalho, t.CodigoTitulo});
        sqlds.BloquearRegistro(QStringLiteral("VENDACOMISSAORECEBER"), cond);
        QSqlQuery q = executar(QStringLiteral("select VALOR, SITUACAODOC from VENDACOMISSAORECEBER where ") + cond.Sql, cond.Valores);
        // A commission has no partial state here: only situation 1 is taken, which is why Excluir
        // can put back a plain 1.
        if (!q.next() || lerInteiro(q.value(1)) != 1 || lerDecimal(q.value(0)) != t.ValorNominal) throw alterada();
        return;
    }
    // The other origins are rental ones and go on below the switch, first as a receipt and then as
    // a title.
    default:
        break;
    }
    if (t.CodigoRecibo > 0) {
        const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGORECIBO = ?"), {escrit, t.CodigoRecibo});
        sqlds.BloquearRegistro(QStringLiteral("RECIBO"), cond);
        QSqlQuery q = executar(QStringLiteral("select VLRALUGUEL from RECIBO where ") + cond.Sql, cond.Valores);
        if (!q.next() || lerDecimal(q.value(0)) != t.ValorNominal) throw alterada();
        // Ends the active query before the next ones run on the connection.
        q.finish();
        // Negotiated before, or become a rental title since it was loaded.
        if (PegarTemRegistro(QStringLiteral("DOVRAACERTORECIBO"), cond)) throw alterada();
        // The join to TITULOS matters: a link row whose title no longer exists does not count, in
        // line with the left joins and the null test in GetSQLTitulosFimraRecibos.
        if (PegarTemRegistro(QStringLiteral("RECIBOTITULOS RT join TITULOS TI on TI.CODIGOESCRIT = RT.CODIGOESCRIT and "
                                            "TI.CODIGOTITULO = RT.CODIGOTITULO and TI.CODIGOPESSOAFIN = RT.CODIGOPESSOAFIN"),
                             TnCondicao(QStringLiteral("RT.CODIGOESCRIT = ? and RT.CODIGORECIBO = ?"), cond.Valores)))
            throw alterada();
        return;
    }
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOTITULO = ?"), {escrit, t.CodigoTitulo});
    sqlds.BloquearRegistro(QStringLiteral("TITULOS"), cond);
    QSqlQuery q = executar(QStringLiteral("select VLR, SITUACAO, OPERACAO from TITULOS where ") + cond.Sql, cond.Valores);
    if (!q.next()) throw alterada();
    const int situacao = lerInteiro(q.value(1));
    // The same situations and operation that GetSQLTitulosFimra selects as open. Keep the two in
    // step, or titles would be offered for negotiation and then refused on saving.
    if ((situacao != 0 && situacao != 2) || lerInteiro(q.value(2)) != 1 || lerDecimal(q.value(0)) != t.ValorNominal)
        throw alterada();
}

// Balance and situation of an own instalment from its receipts (1 open,
// 2 partly settled, 3 settled).
void recalcularReceber(int escrit, int cab, int receber)
{
    // Text of a subquery tied to the row being updated. The single arg call below puts it in place
    // of each %1, and the coalesce makes an instalment without receipts count as 0 instead of
    // null, which would wipe out the balance.
    const QString soma = QStringLiteral(
        "coalesce((select sum(B.VALORBAIXA) from DOVRACONTARECEBERBAIXA B where B.CODIGOESCRIT = DOVRACONTARECEBER.CODIGOESCRIT "
        "and B.CODIGORECEBERCAB = DOVRACONTARECEBER.CODIGORECEBERCAB and B.CODIGORECEBER = DOVRACONTARECEBER.CODIGORECEBER), 0)");
    // The test for zero comes first, so an instalment with no receipts is open even if its value
    // is zero. With VALORREC 100.00, receipts of 40.00 leave a balance of 60.00 and situation 2;
    // receipts of 100.00 give 0 and situation 3. It never yields 4, so Salvar sets that situation
    // itself.
    executar(QStringLiteral("update DOVRACONTARECEBER set SALDOREC = ROUND(VALORREC - %1, 2), SITUACAOREC = case when ROUND(%1, 2) = 0 "
                            "then 1 when ROUND(%1, 2) >= ROUND(VALORREC, 2) then 3 else 2 end "
                            "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?").arg(soma),
             {escrit, cab, receber});
}

QString mensagemDe(const std::exception& e)
{
    // The pointer form of the cast yields null for other exceptions, whose what() text is then
    // read as UTF-8.
    const auto* en = dynamic_cast<const EnException*>(&e);
    return en ? en->Message() : QString::fromUtf8(e.what());
}

} // namespace

// ------------------------------------------------------------------ texts

QString TnNegociacao::MsgNegociacaoNaoLocalizada() { return QStringLiteral("Negociação não localizada."); }
QString TnNegociacao::MsgNaoEhNegociacao() { return QStringLiteral("A transação informada não é uma negociação."); }
QString TnNegociacao::MsgSemOrigens() { return QStringLiteral("Selecione os títulos a negociar."); }
QString TnNegociacao::MsgSemDestinos() { return QStringLiteral("Gere as parcelas da negociação."); }
QString TnNegociacao::MsgNegociacaoJaGravada()
{
    return QStringLiteral("Uma negociação já gravada não pode ser alterada; exclua-a e negocie novamente.");
}
QString TnNegociacao::MsgOrigemAlterada(const QString& ref)
{
    // The record forms' refusal, naming the title.
    return nMsgRegistroAlterado(ref);
}
QString TnNegociacao::MsgParcelaComBaixa()
{
    return QStringLiteral("A negociação possui parcelas com baixas e não pode ser excluída.");
}
// Gives callers the same wording that a refusal in Salvar uses for an origin.
QString TnNegociacao::Referencia(const TnNegociacaoTitulos& t) { return referencia(t); }

// ------------------------------------------------------------- instance

TnNegociacao& TnNegociacao::GetInstance()
{
    // Created at the first call and again at the first call after Destruir.
    auto& n = instanciaNegociacao();
    if (!n) n = std::make_unique<TnNegociacao>();
    return *n;
}

// References obtained earlier from GetInstance dangle after this; callers must fetch the instance
// again.
void TnNegociacao::Destruir() { instanciaNegociacao().reset(); }

// Resets the state but keeps the object, so references to the instance stay valid, unlike with
// Destruir.
void TnNegociacao::Clear()
{
    m_entradas.clear();
    m_saidas.clear();
    ListaMensagens.clear();
    OperacaoSucesso = false;
    TituloAtual = TnNegociacaoTitulos();
    // Salvar refuses while CodigoAcerto is above zero; zeroing it here lets the same instance take
    // a new negotiation.
    CodigoEscrit = CodigoAcerto = CodigoReceberCab = CodigoPessoaFin = CodigoConta = CodigoHistCtb = 0;
    DataNegociacao = DataVencto = QDate();
    Complemento.clear();
    Parcelas = TipoVencto = DiasVencto = CodigoEmpresaCfgBoleto = 0;
    TaxaJuro = Tarifa = Decimal();
}

// ----------------------------------------------------------------- lists

void TnNegociacao::AddEntrada(const TnNegociacaoTitulos& titulo)
{
    // HashCode is the identity of an origin in the list. Adding the same one again replaces it
    // where it stands, so its value is not counted twice in GetTotalEntrada. Callers must give
    // different origins different codes, or one overwrites the other.
    if (TnNegociacaoTitulos* t = GetEntrada(titulo.HashCode)) {
        *t = titulo;
        return;
    }
    m_entradas << titulo;
}

void TnNegociacao::DelEntrada(int hashCode)
{
    // A code that is not in the list leaves it unchanged.
    m_entradas.removeIf([hashCode](const TnNegociacaoTitulos& t) { return t.HashCode == hashCode; });
}

// The pointer goes into m_entradas itself, so edits through it change the list. It must not be
// kept across an AddEntrada, DelEntrada, Clear or Carregar, which can move or destroy the element.
TnNegociacaoTitulos* TnNegociacao::GetEntrada(int hashCode)
{
    for (TnNegociacaoTitulos& t : m_entradas)
        if (t.HashCode == hashCode) return &t;
    return nullptr;
}

// Unlike AddEntrada, this appends without looking for an equal HashCode, and the next
// GerarParcelamento drops what was added.
void TnNegociacao::AddSaida(const TnNegociacaoTitulos& titulo) { m_saidas << titulo; }

// Sums ValorTotal, so interest, fines and discounts count only as far as the caller has worked
// them into that field.
Decimal TnNegociacao::GetTotalEntrada() const
{
    Decimal s;
    for (const TnNegociacaoTitulos& t : m_entradas) s += t.ValorTotal;
    return s;
}

// With interest in the plan this is higher than GetTotalEntrada by the interest of the
// instalments.
Decimal TnNegociacao::GetTotalSaida() const
{
    Decimal s;
    for (const TnNegociacaoTitulos& t : m_saidas) s += t.ValorTotal;
    return s;
}

// ----------------------------------------------------------- calculation

Decimal TnNegociacao::CalcularJuro(const QDate& dataNegociacao, const QDate& dataVencimento, const Decimal& base,
                                   const Decimal& taxaMensal)
{
    // Counts from the due date to the negotiation date, so only overdue titles bear interest. An
    // invalid date on either side counts as zero days.
    return jurosDias(base, taxaMensal, dias(dataVencimento, dataNegociacao));
}

void TnNegociacao::GerarParcelamento()
{
    // Emptied before the checks, so a plan without a number of instalments or a first due date
    // leaves none behind, and Salvar then answers with MsgSemDestinos.
    m_saidas.clear();
    if (Parcelas <= 0 || !DataVencto.isValid()) return;
    const Decimal total = RoundValor(GetTotalEntrada());
    // Rounded once and used for all instalments but the last, which absorbs the difference.
    const Decimal parcela = RoundValor(total / Decimal(Parcelas));
    Decimal distribuido;
    for (int i = 0; i < Parcelas; ++i) {
        TnNegociacaoTitulos t;
        // Numbered from 1 in the order of the plan, as Carregar does for stored instalments.
        t.HashCode = i + 1;
        t.Parcela = i + 1;
        t.CodigoEscrit = CodigoEscrit;
        t.CodigoPessoaFin = CodigoPessoaFin;
        t.CodigoConta = CodigoConta;
        t.Origem = onReceberDovra;
        t.Situacao = 1;
        t.Historico = Complemento.left(100);
        t.DataLancamento = DataNegociacao;
        // With TipoVencto 1 the dates step by DiasVencto: a first date of 10/01 and 15 days give
        // 10/01, 25/01 and 09/02. Other values mean monthly dates. The product is widened to 64
        // bits before multiplying, so it cannot overflow an int.
        t.DataVencimento = TipoVencto == 1 ? DataVencto.addDays(qint64(i) * DiasVencto) : vencimentoMensal(DataVencto, i);
        // The last instalment takes what is left, so that the nominal values add up to the total
        // exactly. With two decimals, 100.00 in 3 gives 33.33, 33.33 and 33.34, and 200.00 gives
        // 66.67, 66.67 and 66.66.
        t.ValorNominal = i == Parcelas - 1 ? total - distribuido : parcela;
        distribuido += t.ValorNominal;
        t.TaxaJuro = TaxaJuro;
        // Each instalment bears interest on its own nominal value from the negotiation date to its
        // own due date, so later ones carry more. At 3 per month, 500.00 due in 30 days bears
        // 15.00 and 500.00 due in 60 days bears 30.00.
        t.Juro = RoundValor(jurosDias(t.ValorNominal, TaxaJuro, dias(DataNegociacao, t.DataVencimento)));
        t.Tarifa = RoundValor(Tarifa);
        // The fee is kept in its own field and stays out of the total; Carregar rebuilds
        // ValorTotal by the same rule.
        t.ValorTotal = t.ValorNominal + t.Juro;
        m_saidas << t;
    }
}

// ---------------------------------------------------------------- saving

void TnNegociacao::Salvar()
{
    ListaMensagens.clear();
    OperacaoSucesso = false;
    // The checks do not stop at the first failure: erro collects their messages and the test on
    // ListaMensagens below returns once, so the user sees everything that is missing.
    if (CodigoAcerto > 0) erro(MsgNegociacaoJaGravada());
    if (m_entradas.isEmpty()) erro(MsgSemOrigens());
    if (m_saidas.isEmpty()) erro(MsgSemDestinos());
    if (!DataNegociacao.isValid()) erro(TTransacao::MsgDataInvalida());
    if (CodigoPessoaFin <= 0) erro(TDovraMensagens::ClienteFornecedorNaoLocalizada());
    if (CodigoConta <= 0) erro(TDovraMensagens::ContaNaoLocalizada());
    if (!ListaMensagens.isEmpty()) return;

    const int escrit = CodigoEscrit;
    // The codes given during the transaction go into a copy. If a statement fails, m_saidas still
    // holds the instalments as they were before the attempt, without codes of rows that do not
    // exist.
    QList<TnNegociacaoTitulos> saidas = m_saidas;
    int acerto = 0;
    int cab = 0;
    try {
        // The scope covers everything from the first lock to Commit, the last statement in the try
        // block. An exception skips the Commit.
        TnTransacaoScope transacao;
        auto& con = nDMConexao();
        // All origins are locked and checked before anything is written, so one changed title
        // stops the whole negotiation.
        for (const TnNegociacaoTitulos& t : m_entradas) verificarOrigem(escrit, t);

        const TnCondicao doEscritorio(QStringLiteral("CODIGOESCRIT = ?"), {escrit});
        acerto = int(proximoCodigoNegociacao(QStringLiteral("DOVRAACERTO"), QStringLiteral("CODIGOACERTO"), doEscritorio));
        // The value negotiated is the total of the origins, without the interest of the new
        // instalments.
        const Decimal valorNegociacao = GetTotalEntrada();
        executar(QStringLiteral("insert into DOVRAACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, TIPOACERTO, FINALIDADEACERTO, "
                                "VALORACERTO, TEMEXTORNO, CODIGOUSUARIO, DATAHORAALTERACAO, ORIGEMDADO) "
                                "values (?, ?, ?, ?, ?, ?, 0, ?, ?, 2)"),
                 {escrit, acerto, DataNegociacao, kTipoAcertoNegociacao, kFinalidadeRecebimento, valorNeg(valorNegociacao),
                  con.CodigoUsuario(), Now()});

        // The new receivable and its instalments.
        cab = int(proximoCodigoNegociacao(QStringLiteral("DOVRACONTARECEBERCAB"), QStringLiteral("CODIGORECEBERCAB"), doEscritorio));
        // The header holds the sum of the instalments with their interest. Origins of 1000.00
        // split into two of 500.00 with interest of 15.00 and 30.00 give VALORACERTO 1000.00 and
        // VALORRECCAB 1045.00.
        Decimal totalCab;
        for (const TnNegociacaoTitulos& s : saidas) totalCab += s.ValorTotal;
        // The number of instalments and the first due date come from the list and not from
        // Parcelas and DataVencto, since AddSaida can have filled it without GerarParcelamento.
        executar(QStringLiteral("insert into DOVRACONTARECEBERCAB (CODIGOESCRIT, CODIGORECEBERCAB, CODIGOPESSOAFIN, "
                                "DATALANCAMENTORECCAB, DATAENTRADARECCAB, CODIGOEMPRESACFGBOLETO, CODIGOCONTA, HISTORICOCAIXACAB, "
                                "ORIGEMREC, TIPOVENCTOCAB, DIASVENCTOCAB, PARCELASCAB, DATAVENCTORECCAB, VALORRECCAB) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {escrit, cab, CodigoPessoaFin, DataNegociacao, DataNegociacao, inteiroOuNulo(CodigoEmpresaCfgBoleto),
                  CodigoConta, Complemento.left(300), kOrigemRecNegociacao, TipoVencto, inteiroOuNulo(DiasVencto),
                  int(saidas.size()), saidas.first().DataVencimento, valorNeg(totalCab)});
        const TnCondicao doCabecalho(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {escrit, cab});
        // All new instalments carry the settlement's code as their document.
        const QString documento = QString::number(acerto);
        for (TnNegociacaoTitulos& s : saidas) {
            const int receber = int(proximoCodigoNegociacao(QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("CODIGORECEBER"), doCabecalho));
            // An instalment may name its own person and account; zero means those of the
            // negotiation.
            const int pessoa = s.CodigoPessoaFin > 0 ? s.CodigoPessoaFin : CodigoPessoaFin;
            const int conta = s.CodigoConta > 0 ? s.CodigoConta : CodigoConta;
            // Value and balance both start at ValorTotal and the situation at 1, which is what
            // recalcularReceber would give for an instalment without receipts. Interest, fine,
            // discount and fee of zero are stored as null.
            executar(QStringLiteral("insert into DOVRACONTARECEBER (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, DOCUMENTOREC, "
                                    "CODIGOPESSOAFIN, PARCELAREC, DATALANCAMENTOREC, DATAVENCIMENTOREC, VALORREC, SALDOREC, "
                                    "CODIGOCONTA, SITUACAOREC, HISTORICOREC, NOMINALREC, JUROREC, MULTAREC, DESCONTOREC, TARIFAREC, "
                                    "ORIGEMREC) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                     {escrit, cab, receber, documento, pessoa, s.Parcela, s.DataLancamento.isValid() ? s.DataLancamento : DataNegociacao,
                      s.DataVencimento, valorNeg(s.ValorTotal), valorNeg(s.ValorTotal), conta, s.Historico.left(100),
                      valorNeg(s.ValorNominal), valorOuNuloNegociacao(s.Juro), valorOuNuloNegociacao(s.Multa), valorOuNuloNegociacao(s.Desconto),
                      valorOuNuloNegociacao(s.Tarifa), kOrigemRecNegociacao});
            // OPERACAOACERTO 2 marks the instalments the negotiation made and 1 the own
            // receivables it took in. GetSQLTitulosnDovra compares its tipo with this column, so
            // the two numberings must agree.
            executar(QStringLiteral("insert into DOVRAACERTOCR (CODIGOESCRIT, CODIGOACERTO, CODIGORECEBERCAB, CODIGORECEBER, "
                                    "OPERACAOACERTO) values (?, ?, ?, ?, 2)"),
                     {escrit, acerto, cab, receber});
            // The copy takes the stored keys; they reach m_saidas after the commit, and the boleto
            // step below needs CodigoTitulo.
            s.CodigoEscrit = escrit;
            s.CodigoCabecalho = cab;
            s.CodigoTitulo = receber;
            s.CodigoPessoaFin = pessoa;
            s.CodigoConta = conta;
            s.Documento = documento;
        }

        // Their boletos, under the negotiation's configuration.
        if (CodigoEmpresaCfgBoleto > 0) {
            // Runs after the inserts and inside the same transaction, so an exception while
            // issuing boletos also prevents the negotiation from being committed. Office, header
            // and TipoTitulo must be set before CarregarParcelas.
            TnListaTitulos boletos;
            boletos.TipoTitulo = 1;
            boletos.CodigoEscrit = escrit;
            boletos.CodigoCabecalho = cab;
            boletos.CarregarParcelas();
            boletos.EmitirBoletos();
            // Brings each boleto code back to its instalment. The title code is text on one side
            // and a number on the other, hence the conversion; as_const keeps the loop from
            // detaching a shared list.
            for (const TnTitulosFinanceiro& b : std::as_const(boletos.Titulos))
                for (TnNegociacaoTitulos& s : saidas)
                    if (QString::number(s.CodigoTitulo) == b.CodigoTitulo) s.CodigoBoleto = b.CodigoBoleto;
        }

        // Keeps the terms of the plan. Carregar restores the fields from this row, and Excluir
        // finds the new receivable through its CODIGORECEBERCAB. Without a valid DataVencto the
        // first instalment's due date stands in.
        executar(QStringLiteral("insert into DOVRAACERTONEGOCIACAO (CODIGOESCRIT, CODIGOACERTO, CODIGORECEBERCAB, CODIGOCONTA, "
                                "CODIGOPESSOAFIN, PARCELAS, VALORNEGOCIACAO, DATAVENCTO, TAXAJURO, TARIFA, TIPOVENCTO, DIASVENCTO, "
                                "CODIGOEMPRESACFGBOLETO, CODIGOHISTCTB, COMPLEMENTO) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {escrit, acerto, cab, CodigoConta, CodigoPessoaFin, int(saidas.size()), valorNeg(valorNegociacao),
                  DataVencto.isValid() ? DataVencto : saidas.first().DataVencimento, valorNeg(TaxaJuro.round(4)),
                  valorNeg(RoundValor(Tarifa)), TipoVencto, DiasVencto, inteiroOuNulo(CodigoEmpresaCfgBoleto),
                  inteiroOuNulo(CodigoHistCtb), Complemento.left(300)});

        // The origins leave the open titles.
        const QString historico = QStringLiteral("Negociação %1").arg(acerto);
        // Each kind of origin is closed in its own way and leaves a link row naming the
        // settlement, from which Excluir later finds what to reopen.
        for (const TnNegociacaoTitulos& t : m_entradas) {
            if (t.Origem == onReceberDovra) {
                const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?"),
                                      {escrit, t.CodigoCabecalho, t.CodigoTitulo});
                const qint64 seq = proximoCodigoNegociacao(QStringLiteral("DOVRACONTARECEBERBAIXA"), QStringLiteral("CODIGORECBAIXA"), cond);
                // The instalment is settled by a receipt for its open balance, with interest, fine
                // and discount in columns of their own. CODIGOACERTO ties the receipt to the
                // negotiation: Excluir deletes by it, and GetSQLTitulosnDovra sums by it to show
                // the value settled.
                executar(QStringLiteral("insert into DOVRACONTARECEBERBAIXA (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, "
                                        "CODIGORECBAIXA, DATALANCAMENTOBAIXA, VALORBAIXA, VALORJUROBAIXA, VALORMULTABAIXA, "
                                        "VALORDESCBAIXA, CODIGOACERTO, HISTORICOBAIXA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {escrit, t.CodigoCabecalho, t.CodigoTitulo, seq, DataNegociacao, valorNeg(t.ValorNominal),
                          valorOuNuloNegociacao(t.Juro), valorOuNuloNegociacao(t.Multa), valorOuNuloNegociacao(t.Desconto), acerto, historico});
                // Written directly, because recalcularReceber would call a fully received
                // instalment settled (3) and not negotiated. The new situation is bound first,
                // since its placeholder stands ahead of those of the condition.
                executar(QStringLiteral("update DOVRACONTARECEBER set SALDOREC = 0, SITUACAOREC = ? where ") + cond.Sql,
                         QVariantList{kSituacaoNegociado} + cond.Valores);
                executar(QStringLiteral("insert into DOVRAACERTOCR (CODIGOESCRIT, CODIGOACERTO, CODIGORECEBERCAB, CODIGORECEBER, "
                                        "OPERACAOACERTO) values (?, ?, ?, ?, 1)"),
                         {escrit, acerto, t.CodigoCabecalho, t.CodigoTitulo});
            } else if (t.Origem == onComissaoVenda) {
                // No former situation is stored for a commission: verificarOrigem let it through
                // only with situation 1.
                executar(QStringLiteral("insert into DOVRAACERTOCOR (CODIGOESCRIT, CODIGOACERTO, CODIGOVENDA, CODIGOCOMISSAOREC) "
                                        "values (?, ?, ?, ?)"),
                         {escrit, acerto, t.CodigoCabecalho, t.CodigoTitulo});
                executar(QStringLiteral("update VENDACOMISSAORECEBER set SITUACAODOC = ? where CODIGOESCRIT = ? and CODIGOVENDA = ? "
                                        "and CODIGOCOMISSAOREC = ?"),
                         {kSituacaoNegociado, escrit, t.CodigoCabecalho, t.CodigoTitulo});
            } else if (t.CodigoRecibo > 0) {
                // The link row alone closes a receipt. RECIBO itself is not changed; the open
                // query leaves out receipts that have such a row.
                executar(QStringLiteral("insert into DOVRAACERTORECIBO (CODIGOESCRIT, CODIGOACERTO, CODIGORECIBO) values (?, ?, ?)"),
                         {escrit, acerto, t.CodigoRecibo});
            } else {
                const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOTITULO = ?"), {escrit, t.CodigoTitulo});
                // Read before the update overwrites it. An open rental title can be in situation 0
                // or 2, so the value must be stored for Excluir to restore the right one.
                const QVariant anterior = PegarValorCampo(campos::TITULOS::Tabela, campos::TITULOS::SITUACAO, cond);
                executar(QStringLiteral("insert into DOVRAACERTOTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, SITUACAOANTERIOR) "
                                        "values (?, ?, ?, ?)"),
                         {escrit, acerto, t.CodigoTitulo, anterior});
                executar(QStringLiteral("update TITULOS set SITUACAO = ? where ") + cond.Sql,
                         QVariantList{kSituacaoNegociado} + cond.Valores);
            }
        }
        transacao.Commit();
    } catch (const std::exception& e) {
        // Drops what the attempt left in the list, so that the cause of the failure is the only
        // message. CodigoAcerto was not touched and is still zero, so the save can be tried again.
        ListaMensagens.clear();
        erro(mensagemDe(e));
        return;
    }
    // The instance takes the new keys only after the commit. From here on CodigoAcerto is above
    // zero, and a second Salvar is refused.
    CodigoAcerto = acerto;
    CodigoReceberCab = cab;
    m_saidas = saidas;
    ListaMensagens << TMensagem{ntMsgInformacao, QStringLiteral("Negociação %1 gravada.").arg(acerto)};
    OperacaoSucesso = true;
}

// -------------------------------------------------------------- deleting

void TnNegociacao::Excluir()
{
    ListaMensagens.clear();
    OperacaoSucesso = false;
    const int escrit = CodigoEscrit;
    const int acerto = CodigoAcerto;
    // Zero means that nothing was saved or loaded, so there is no key to delete by.
    if (acerto <= 0) {
        erro(MsgNegociacaoNaoLocalizada());
        return;
    }
    try {
        TnTransacaoScope transacao;
        auto& sqlds = nDMSQLDataSet();
        const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {escrit, acerto});
        // Locked before its type is read, so two deletions of the same negotiation run one after
        // the other.
        sqlds.BloquearRegistro(QStringLiteral("DOVRAACERTO"), chave);
        const QVariant tipo = PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::TIPOACERTO, chave);
        // Thrown and not just reported, so that the block is left without a Commit; the handler
        // below turns it into a message.
        if (tipo.isNull()) throw EnException(MsgNegociacaoNaoLocalizada());
        if (tipo.toInt() != kTipoAcertoNegociacao) throw EnException(MsgNaoEhNegociacao());
        // A missing row or a null reads as 0, and the part on the new instalments is then skipped.
        const int cab = lerInteiro(PegarValorCampo(campos::DOVRAACERTONEGOCIACAO::Tabela, campos::DOVRAACERTONEGOCIACAO::CODIGORECEBERCAB, chave));

        // The new instalments: locked, so that no receipt lands on them
        // while they go; refused when one already holds a receipt.
        if (cab > 0) {
            const TnCondicao doCabecalho(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {escrit, cab});
            sqlds.BloquearRegistro(QStringLiteral("DOVRACONTARECEBER"), doCabecalho);
            // One receipt on one instalment is enough to refuse the whole deletion, and the test
            // comes before the first delete.
            if (PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"), doCabecalho)) throw EnException(MsgParcelaComBaixa());
            TnListaTitulos::ExcluirBoletos(escrit, cab);
            // Only the links of the new instalments go here. Those of the origins have
            // OPERACAOACERTO 1 and go further down.
            executar(QStringLiteral("delete from DOVRAACERTOCR where CODIGOESCRIT = ? and CODIGOACERTO = ? and OPERACAOACERTO = 2"),
                     chave.Valores);
            // Guarantor rows, instalments and header go in this order, the dependent rows ahead of
            // what they refer to.
            executar(QStringLiteral("delete from DOVRACONTARECEBERFIADOR where ") + doCabecalho.Sql, doCabecalho.Valores);
            executar(QStringLiteral("delete from DOVRACONTARECEBER where ") + doCabecalho.Sql, doCabecalho.Valores);
            executar(QStringLiteral("delete from DOVRACONTARECEBERCAB where ") + doCabecalho.Sql, doCabecalho.Valores);
        }

        // Own origins: the settlement's receipts go, balance and situation
        // come back from the receipts left.
        QList<std::pair<int, int>> proprios;
        {
            // The list must be taken before the receipts are deleted, because it is read from
            // them. It is distinct so that an instalment is locked and recalculated once.
            QSqlQuery q = executar(QStringLiteral("select distinct CODIGORECEBERCAB, CODIGORECEBER from DOVRACONTARECEBERBAIXA "
                                                  "where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                                   chave.Valores);
            while (q.next()) proprios << std::pair{q.value(0).toInt(), q.value(1).toInt()};
        }
        // Locked before their receipts go, so that no other receipt comes in between the delete
        // and the recalculation.
        for (const auto& [c, r] : proprios)
            sqlds.BloquearRegistro(QStringLiteral("DOVRACONTARECEBER"),
                                   TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?"),
                                              {escrit, c, r}));
        // Removes only receipts that carry this settlement's code; earlier ones of the same
        // instalments stay and count in the new balance.
        executar(QStringLiteral("delete from DOVRACONTARECEBERBAIXA where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);
        // An instalment of 100.00 with 40.00 received before was negotiated for 60.00. With that
        // receipt gone, 40.00 remains received, and it returns to a balance of 60.00 and situation
        // 2.
        for (const auto& [c, r] : proprios) recalcularReceber(escrit, c, r);
        executar(QStringLiteral("delete from DOVRAACERTOCR where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);

        // Rental titles get their former situation back.
        executar(QStringLiteral("update TITULOS set SITUACAO = coalesce((select TT.SITUACAOANTERIOR from DOVRAACERTOTT TT "
                                "where TT.CODIGOESCRIT = TITULOS.CODIGOESCRIT and TT.CODIGOTITULO = TITULOS.CODIGOTITULO "
                                "and TT.CODIGOACERTO = ?), 0) where CODIGOESCRIT = ? and CODIGOTITULO in (select TT.CODIGOTITULO "
                                "from DOVRAACERTOTT TT where TT.CODIGOESCRIT = ? and TT.CODIGOACERTO = ?)"),
                 {acerto, escrit, escrit, acerto});
        // Must follow the update above, which takes both the titles and their SITUACAOANTERIOR
        // from these rows. A former situation stored as null comes back as 0.
        executar(QStringLiteral("delete from DOVRAACERTOTT where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);

        // Commissions are open again.
        executar(QStringLiteral("update VENDACOMISSAORECEBER set SITUACAODOC = 1 where CODIGOESCRIT = ? and exists (select 1 "
                                "from DOVRAACERTOCOR CO where CO.CODIGOESCRIT = VENDACOMISSAORECEBER.CODIGOESCRIT and "
                                "CO.CODIGOVENDA = VENDACOMISSAORECEBER.CODIGOVENDA and "
                                "CO.CODIGOCOMISSAOREC = VENDACOMISSAORECEBER.CODIGOCOMISSAOREC and CO.CODIGOACERTO = ?)"),
                 {escrit, acerto});
        // Must follow the update above, which finds the commissions through these links.
        executar(QStringLiteral("delete from DOVRAACERTOCOR where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);
        // Deleting the link is all that reopens a receipt, since saving changed nothing in RECIBO.
        executar(QStringLiteral("delete from DOVRAACERTORECIBO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);
        executar(QStringLiteral("delete from DOVRAACERTONEGOCIACAO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);
        // The settlement itself goes last, after the rows that carry its code.
        executar(QStringLiteral("delete from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave.Valores);
        transacao.Commit();
    } catch (const std::exception& e) {
        ListaMensagens.clear();
        erro(mensagemDe(e));
        return;
    }
    // The fields and lists still describe the deleted negotiation. CodigoAcerto stays above zero,
    // so Salvar refuses until Clear is called.
    ListaMensagens << TMensagem{ntMsgInformacao, QStringLiteral("Negociação %1 excluída.").arg(acerto)};
    OperacaoSucesso = true;
}

// --------------------------------------------------------------- loading

bool TnNegociacao::Carregar()
{
    // Reports a wrong key through ListaMensagens and a false result and does not touch
    // OperacaoSucesso. Unlike Salvar and Excluir it has no try block, so an exception from a query
    // goes to the caller.
    ListaMensagens.clear();
    const int escrit = CodigoEscrit;
    const int acerto = CodigoAcerto;
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {escrit, acerto});
    // Two fields are asked for at once and come back as a list in the same order, type and then
    // date.
    const QVariant cabecalho = PegarValorCampo(campos::DOVRAACERTO::Tabela, QStringLiteral("TIPOACERTO;DATAACERTO"), chave);
    if (cabecalho.isNull()) {
        erro(MsgNegociacaoNaoLocalizada());
        return false;
    }
    const QVariantList ac = cabecalho.toList();
    if (lerInteiro(ac.value(0)) != kTipoAcertoNegociacao) {
        erro(MsgNaoEhNegociacao());
        return false;
    }
    // Emptied only after the checks, so a refused load leaves the former lists in place.
    m_entradas.clear();
    m_saidas.clear();
    DataNegociacao = ac.value(1).toDate();
    {
        QSqlQuery q = executar(QStringLiteral("select CODIGORECEBERCAB, CODIGOPESSOAFIN, CODIGOCONTA, CODIGOHISTCTB, COMPLEMENTO, "
                                              "PARCELAS, DATAVENCTO, TIPOVENCTO, DIASVENCTO, TAXAJURO, TARIFA, CODIGOEMPRESACFGBOLETO "
                                              "from DOVRAACERTONEGOCIACAO where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                               chave.Valores);
        if (q.next()) {
            CodigoReceberCab = lerInteiro(q.value(0));
            CodigoPessoaFin = lerInteiro(q.value(1));
            CodigoConta = lerInteiro(q.value(2));
            CodigoHistCtb = lerInteiro(q.value(3));
            Complemento = q.value(4).toString();
            Parcelas = lerInteiro(q.value(5));
            DataVencto = q.value(6).toDate();
            TipoVencto = lerInteiro(q.value(7));
            DiasVencto = lerInteiro(q.value(8));
            // Read with four decimals, as it was saved; the amounts around it use two.
            TaxaJuro = lerTaxa(q.value(9));
            Tarifa = lerDecimal(q.value(10));
            CodigoEmpresaCfgBoleto = lerInteiro(q.value(11));
        }
    }
    // Runs the titles query for origins (1) or new instalments (2) and hands over each row with a
    // counter from 1. The client is left empty because a stored negotiation is selected by its
    // link rows.
    const auto ler = [&](int tipo, const std::function<void(const QSqlQuery&, int)>& porLinha) {
        const TnCondicao sql = TnNegociacaoSQL::GetSQLTitulos(tipo, escrit, acerto, QString());
        QSqlQuery q = executar(sql.Sql, sql.Valores);
        int linha = 0;
        while (q.next()) porLinha(q, ++linha);
    };
    ler(1, [&](const QSqlQuery& q, int linha) {
        TnNegociacaoTitulos t;
        // The row number becomes the identity in m_entradas. It holds for this load only and may
        // equal one in m_saidas, which is a separate list.
        t.HashCode = linha;
        t.CodigoEscrit = lerInteiro(q.value(QStringLiteral("CODIGOESCRIT")));
        // Negative codes become 0, which the tests elsewhere read as not given. The same goes for
        // the header, title and account.
        t.CodigoRecibo = qMax(0, lerInteiro(q.value(QStringLiteral("CODIGORECIBO"))));
        t.CodigoCabecalho = qMax(0, lerInteiro(q.value(QStringLiteral("CODIGOCABECALHO"))));
        t.CodigoTitulo = qMax(0, lerInteiro(q.value(QStringLiteral("CODIGOTITULO"))));
        t.CodigoPessoaFin = lerInteiro(q.value(QStringLiteral("CODIGOPESSOAFIN")));
        t.CodigoImovel = q.value(QStringLiteral("CODIGOIMOVEL")).toString();
        t.Documento = q.value(QStringLiteral("DOCUMENTO")).toString();
        t.Historico = q.value(QStringLiteral("HISTORICO")).toString();
        t.Situacao = lerInteiro(q.value(QStringLiteral("SITUACAODOC")));
        t.DataLancamento = q.value(QStringLiteral("DTLCTO")).toDate();
        t.DataVencimento = q.value(QStringLiteral("DTVENCTO")).toDate();
        t.ValorNominal = lerDecimal(q.value(QStringLiteral("VALOR")));
        t.Multa = lerDecimal(q.value(QStringLiteral("MULTA")));
        // For a rental receipt MULTA is VLRMULTA less VLRALUGUEL, so the sum leads back to
        // VLRMULTA: 1000.00 of rent and a VLRMULTA of 1100.00 give a fine of 100.00 and a total of
        // 1100.00.
        t.ValorTotal = t.ValorNominal + t.Multa;
        t.CodigoConta = qMax(0, lerInteiro(q.value(QStringLiteral("CODIGOCONTA"))));
        t.Origem = lerInteiro(q.value(QStringLiteral("ORIGEMLCTOCAIXA")));
        t.Parcela = lerInteiro(q.value(QStringLiteral("PARCELA")));
        t.CodigoBoleto = lerInteiro(q.value(QStringLiteral("CODIGOBOLETO")));
        m_entradas << t;
    });
    // Only own receivables answer to type 2, since what a negotiation creates is always of that
    // kind.
    ler(2, [&](const QSqlQuery& q, int linha) {
        TnNegociacaoTitulos t;
        t.HashCode = linha;
        // Numbered by position. The instalments share one header, so the query's order puts them
        // by due date.
        t.Parcela = linha;
        t.CodigoEscrit = lerInteiro(q.value(QStringLiteral("CODIGOESCRIT")));
        t.CodigoCabecalho = lerInteiro(q.value(QStringLiteral("CODIGOCABECALHO")));
        t.CodigoTitulo = lerInteiro(q.value(QStringLiteral("CODIGOTITULO")));
        t.CodigoPessoaFin = lerInteiro(q.value(QStringLiteral("CODIGOPESSOAFIN")));
        t.Documento = q.value(QStringLiteral("DOCUMENTO")).toString();
        t.Historico = q.value(QStringLiteral("HISTORICO")).toString();
        t.CodigoConta = lerInteiro(q.value(QStringLiteral("CODIGOCONTA")));
        t.CodigoBoleto = lerInteiro(q.value(QStringLiteral("CODIGOBOLETO")));
        t.Origem = lerInteiro(q.value(QStringLiteral("ORIGEMLCTOCAIXA")));
        t.DataLancamento = q.value(QStringLiteral("DTLCTO")).toDate();
        t.DataVencimento = q.value(QStringLiteral("DTVENCTO")).toDate();
        t.Situacao = 1;
        t.ValorNominal = lerDecimal(q.value(QStringLiteral("VALOR")));
        t.Juro = lerDecimal(q.value(QStringLiteral("JURO")));
        t.Multa = lerDecimal(q.value(QStringLiteral("MULTA")));
        t.Desconto = lerDecimal(q.value(QStringLiteral("DESCONTO")));
        t.Tarifa = lerDecimal(q.value(QStringLiteral("TARIFA")));
        // Interest and fine add and the discount subtracts, with the fee left out as in
        // GerarParcelamento. For generated instalments this gives back the total that was saved.
        t.ValorTotal = t.ValorNominal + t.Juro + t.Multa - t.Desconto;
        m_saidas << t;
    });
    return true;
}

// ------------------------------------------------------------ the query

namespace {

// The 21 columns, in order, of every part of the titles query.
QString colunas(const QStringList& v)
{
    // The order is a contract. Each part passes its expressions in this sequence, and the final
    // order by uses positions: 9 is TOTALPARCELA, 2 CODIGOESCRIT, 21 ORIGEMLCTOCAIXA, 14 DTVENCTO,
    // 4 CODIGOCABECALHO, 3 CODIGOTITULO and 1 CODIGORECIBO. Carregar reads the columns by name.
    static const char* nomes[] = {"CODIGORECIBO", "CODIGOESCRIT", "CODIGOTITULO", "CODIGOCABECALHO", "CODIGOCONTA",
                                  "CODIGOPESSOAFIN", "CODIGOIMOVEL", "PARCELA", "TOTALPARCELA", "SITUACAODOC",
                                  "DOCUMENTO", "HISTORICO", "DTLCTO", "DTVENCTO", "JURO", "MULTA", "TARIFA",
                                  "DESCONTO", "CODIGOBOLETO", "VALOR", "ORIGEMLCTOCAIXA"};
    QStringList partes;
    // value() gives an empty string past the end, so a list that is too short yields an alias
    // without an expression and the statement fails in the database, not here.
    for (int i = 0; i < 21; ++i) partes << v.value(i) + QLatin1Char(' ') + QLatin1String(nomes[i]);
    return QStringLiteral("select ") + partes.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

void filtroCliente(TnCondicao& sql, int acerto, const QString& coluna, const QString& cliente)
{
    // The client narrows down only the search for open titles; a stored negotiation is shown
    // whole, whatever client is passed.
    if (acerto != 0 || cliente.trimmed().isEmpty()) return;
    const TnCondicao f = FilterInterval(coluna, cliente.trimmed(), true);
    // Text and values are appended together. The filter must be the last condition added, so that
    // its values match the last placeholders.
    sql.Sql += f.Sql + QLatin1Char(' ');
    sql.Valores += f.Valores;
}

// Text and not a number, because the commissions put a list of properties in this column and the
// parts of a union need matching types.
const QString kImovelZero = QStringLiteral("cast(0 as varchar(100))");
// Typed nulls: a select distinct would type a bare null as text.
const QString kInteiroNulo = QStringLiteral("cast(null as integer)");
const QString kTextoNulo = QStringLiteral("cast(null as varchar(100))");

} // namespace

// Both arguments are SQL expressions pasted into the text, such as RE.CODIGOESCRIT, and not values
// to bind. The result is a subquery giving the sale's properties as one text, as in "12, 15", or
// null for a sale without any.
QString TnNegociacaoSQL::ImoveisVenda(const QString& escrit, const QString& venda)
{
    // The aggregate has a different name on each engine, and only the PostgreSQL form states its
    // order explicitly.
    if (nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL)
        return QStringLiteral("(select cast(string_agg(cast(VI.CODIGOIMOVEL as varchar), ', ' order by VI.CODIGOIMOVEL) "
                              "as varchar(100)) from VENDAIMOVEL VI where VI.CODIGOESCRIT = %1 and VI.CODIGOVENDA = %2)")
            .arg(escrit, venda);
    // The primary key's order (office, sale, property) is the scan order.
    return QStringLiteral("(select cast(group_concat(cast(VI.CODIGOIMOVEL as varchar), ', ') as varchar(100)) "
                          "from VENDAIMOVEL VI where VI.CODIGOESCRIT = %1 and VI.CODIGOVENDA = %2)")
        .arg(escrit, venda);
}

TnCondicao TnNegociacaoSQL::GetSQLTitulosnDovra(int tipo, int escrit, int acerto, const QString& cliente)
{
    // An open instalment is worth its balance, and a new one its nominal value. With 100.00 of
    // which 40.00 was received, an origin shows 60.00 while open and still 60.00 once negotiated,
    // though its balance is then 0.
    TnCondicao sql;
    // A stored negotiation values its own origins at what it settled of them.
    const QString valor = tipo == 2 ? QStringLiteral("REC.NOMINALREC")
                          : acerto > 0
                              ? QStringLiteral("(select sum(B.VALORBAIXA) from DOVRACONTARECEBERBAIXA B where B.CODIGOESCRIT = "
                                               "REC.CODIGOESCRIT and B.CODIGORECEBERCAB = REC.CODIGORECEBERCAB and "
                                               "B.CODIGORECEBER = REC.CODIGORECEBER and B.CODIGOACERTO = ?)")
                              : QStringLiteral("REC.SALDOREC");
    // This placeholder stands in the select list, ahead of the one for the office, so its value
    // goes in first. For office 3, settlement 7 and type 1 the values end up as 7, 3, 7, 1.
    if (tipo != 2 && acerto > 0) sql.Valores << acerto;
    sql.Sql = colunas({QStringLiteral("0"), QStringLiteral("REC.CODIGOESCRIT"), QStringLiteral("REC.CODIGORECEBER"),
                       QStringLiteral("REC.CODIGORECEBERCAB"), QStringLiteral("REC.CODIGOCONTA"),
                       QStringLiteral("REC.CODIGOPESSOAFIN"), kImovelZero, QStringLiteral("REC.PARCELAREC"),
                       QStringLiteral("CAB.PARCELASCAB"), QStringLiteral("REC.SITUACAOREC"), QStringLiteral("REC.DOCUMENTOREC"),
                       QStringLiteral("REC.HISTORICOREC"), QStringLiteral("REC.DATALANCAMENTOREC"),
                       QStringLiteral("REC.DATAVENCIMENTOREC"), QStringLiteral("REC.JUROREC"), QStringLiteral("REC.MULTAREC"),
                       QStringLiteral("REC.TARIFAREC"), QStringLiteral("REC.DESCONTOREC"), QStringLiteral("REC.CODIGOBOLETO"),
                       valor, QStringLiteral("2")}) +
              QStringLiteral("from DOVRACONTARECEBER REC "
                             "join DOVRACONTARECEBERCAB CAB on CAB.CODIGOESCRIT = REC.CODIGOESCRIT and "
                             "CAB.CODIGORECEBERCAB = REC.CODIGORECEBERCAB  where REC.CODIGOESCRIT = ? ");
    sql.Valores << escrit;
    // Zero stands for the search for open titles, anything else for the titles of that settlement.
    // The other parts follow the same rule.
    if (acerto == 0) {
        sql.Sql += QStringLiteral("    and REC.SALDOREC > 0     and REC.SITUACAOREC in (1,2) ");
        filtroCliente(sql, acerto, QStringLiteral("REC.CODIGOPESSOAFIN"), cliente);
    } else {
        // The instalment codes count within their header: the link names both.
        sql.Sql += QStringLiteral("    and exists (select 1 from DOVRAACERTOCR CR where CR.CODIGOESCRIT = REC.CODIGOESCRIT and "
                                  "CR.CODIGORECEBERCAB = REC.CODIGORECEBERCAB and CR.CODIGORECEBER = REC.CODIGORECEBER and "
                                  "CR.CODIGOACERTO = ? and CR.OPERACAOACERTO = ?) ");
        // The type serves as the value of OPERACAOACERTO, which separates origins from new
        // instalments within one settlement.
        sql.Valores << acerto << tipo;
    }
    return sql;
}

TnCondicao TnNegociacaoSQL::GetSQLTitulosFimra(int escrit, int acerto, const QString& cliente)
{
    TnCondicao sql;
    // Rental titles have no header, account or instalment number. The gaps are filled with typed
    // nulls and zeros, and Carregar reads both as 0.
    sql.Sql = colunas({QStringLiteral("0"), QStringLiteral("TIT.CODIGOESCRIT"), QStringLiteral("TIT.CODIGOTITULO"),
                       kInteiroNulo, kInteiroNulo, QStringLiteral("TIT.CODIGOPESSOAFIN"), kImovelZero,
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("TIT.SITUACAO"),
                       QStringLiteral("cast(TIT.CODIGOTITULO as varchar(20))"), kTextoNulo,
                       QStringLiteral("TIT.DATAREFERENCIA"), QStringLiteral("TIT.DTVENCTO"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("TIT.VLR"), QStringLiteral("1")}) +
              QStringLiteral("from TITULOS TIT where TIT.CODIGOESCRIT = ?     and TIT.OPERACAO = 1 ");
    sql.Valores << escrit;
    if (acerto == 0) {
        // Applies to the search only. A negotiated title has situation 4 and would vanish from its
        // own negotiation if this stood for both cases.
        sql.Sql += QStringLiteral("    and TIT.SITUACAO in (0,2) ");
        filtroCliente(sql, acerto, QStringLiteral("TIT.CODIGOPESSOAFIN"), cliente);
    } else {
        sql.Sql += QStringLiteral("    and TIT.CODIGOTITULO in (select TT.CODIGOTITULO from DOVRAACERTOTT TT where "
                                  "TT.CODIGOESCRIT = ? and TT.CODIGOACERTO = ?) ");
        // Bound after the office of the main condition, as the subquery's placeholders come later
        // in the text.
        sql.Valores << escrit << acerto;
    }
    return sql;
}

TnCondicao TnNegociacaoSQL::GetSQLTitulosFimraRecibos(int escrit, int acerto, const QString& cliente)
{
    TnCondicao sql;
    // The title code comes from the left join and is null for a receipt without a title. The
    // receipt code in the first column then identifies the row.
    QString cols = colunas({QStringLiteral("RE.CODIGORECIBO"), QStringLiteral("RE.CODIGOESCRIT"), QStringLiteral("TI.CODIGOTITULO"),
                            kInteiroNulo, kInteiroNulo, QStringLiteral("REV.CODIGOPESSOAFIN"),
                            QStringLiteral("cast(RE.CODIGOIMOVEL as varchar(100))"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("cast(RE.CODIGORECIBO as varchar(20))"), kTextoNulo,
                            QStringLiteral("RE.DTLANCAMENTO"), QStringLiteral("RE.DTVENCIMENTO"), QStringLiteral("0"),
                            QStringLiteral("VLRMULTA - VLRALUGUEL"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("RE.VLRALUGUEL"), QStringLiteral("1")});
    // Swaps the first seven characters, "select ", so colunas must keep starting with exactly
    // that. The distinct is needed because a receipt can have several events for the same person
    // and would be listed, and added up, once for each.
    cols.replace(0, 7, QStringLiteral("select distinct "));
    // The joins to RECIBOTITULOS and TITULOS are left joins so that receipts without a title
    // survive; these are the ones the open search wants, through TI.CODIGOTITULO is null. An inner
    // join would leave that search empty.
    sql.Sql = cols + QStringLiteral(
                         "from RECIBO RE "
                         "join RECIBOEVENTO REV on REV.CODIGOESCRIT = RE.CODIGOESCRIT and REV.CODIGORECIBO = RE.CODIGORECIBO "
                         "left join RECIBOTITULOS RT on RT.CODIGOESCRIT = RE.CODIGOESCRIT and RT.CODIGORECIBO = RE.CODIGORECIBO "
                         "and RT.CODIGOIMOVEL = RE.CODIGOIMOVEL and RT.CODIGOPESSOAFIN = REV.CODIGOPESSOAFIN "
                         "left join TITULOS TI on TI.CODIGOESCRIT = RT.CODIGOESCRIT and TI.CODIGOTITULO = RT.CODIGOTITULO "
                         "and TI.CODIGOPESSOAFIN = RT.CODIGOPESSOAFIN "
                         "left join PESSOAFINANCEIRO PES on PES.CODIGOPESSOAFIN = REV.CODIGOPESSOAFIN "
                         "where RE.CODIGOESCRIT = ?   and REV.TIPOPESSOA = 2 ");
    sql.Valores << escrit;
    if (acerto == 0) {
        // A receipt a negotiation already settled is not open any more.
        sql.Sql += QStringLiteral("  and TI.CODIGOTITULO is null   and not exists (select 1 from DOVRAACERTORECIBO AR where "
                                  "AR.CODIGOESCRIT = RE.CODIGOESCRIT and AR.CODIGORECIBO = RE.CODIGORECIBO) ");
        filtroCliente(sql, acerto, QStringLiteral("REV.CODIGOPESSOAFIN"), cliente);
    } else {
        sql.Sql += QStringLiteral("  and RE.CODIGORECIBO in (select AR.CODIGORECIBO from DOVRAACERTORECIBO AR where "
                                  "AR.CODIGOESCRIT = ? and AR.CODIGOACERTO = ?) ");
        // The stored case looks only at the link, so a receipt stays in its negotiation even if a
        // title is made for it later.
        sql.Valores << escrit << acerto;
    }
    return sql;
}

TnCondicao TnNegociacaoSQL::GetSQLTitulosSulma(int escrit, int acerto, const QString& cliente)
{
    TnCondicao sql;
    // The sale takes the place of the header, and the commission code serves both as title and as
    // instalment number. Saving and checking a commission therefore use CodigoCabecalho as
    // CODIGOVENDA.
    sql.Sql = colunas({QStringLiteral("0"), QStringLiteral("RE.CODIGOESCRIT"), QStringLiteral("RE.CODIGOCOMISSAOREC"),
                       QStringLiteral("RE.CODIGOVENDA"), QStringLiteral("0"), QStringLiteral("RC.CODIGOPESSOAFIN"),
                       ImoveisVenda(QStringLiteral("RE.CODIGOESCRIT"), QStringLiteral("RE.CODIGOVENDA")),
                       QStringLiteral("RE.CODIGOCOMISSAOREC"), QStringLiteral("RC.QTDPARCELA"), QStringLiteral("RE.SITUACAODOC"),
                       QStringLiteral("RC.DOCUMENTO"), QStringLiteral("cast('' as varchar(50))"),
                       QStringLiteral("RE.DATAEMISSAO"), QStringLiteral("RE.DATAVENCIMENTO"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("RE.CODIGOBOLETO"),
                       QStringLiteral("RE.VALOR"), QStringLiteral("3")}) +
              QStringLiteral("from VENDACOMISSAORECEBER RE "
                             "join VENDACOMISSAORECEBERCAB RC on RC.CODIGOESCRIT = RE.CODIGOESCRIT and "
                             "RC.CODIGOVENDA = RE.CODIGOVENDA where RE.CODIGOESCRIT = ? ");
    sql.Valores << escrit;
    if (acerto == 0) {
        sql.Sql += QStringLiteral("    and RE.SITUACAODOC = 1 ");
        filtroCliente(sql, acerto, QStringLiteral("RC.CODIGOPESSOAFIN"), cliente);
    } else {
        // The commission code is matched together with its office and sale, since verificarOrigem
        // and Salvar also identify a commission by all three.
        sql.Sql += QStringLiteral("    and RE.CODIGOCOMISSAOREC in (select CO.CODIGOCOMISSAOREC from DOVRAACERTOCOR CO where "
                                  "CO.CODIGOESCRIT = RE.CODIGOESCRIT and CO.CODIGOVENDA = RE.CODIGOVENDA and "
                                  "CO.CODIGOACERTO = ?) ");
        // A single value here: the office and sale in the subquery come from the outer row and not
        // from placeholders.
        sql.Valores << acerto;
    }
    return sql;
}

TnCondicao TnNegociacaoSQL::GetSQLTitulos(int tipo, int escrit, int acerto, const QString& cliente)
{
    // Own receivables are part of both types. For type 2 they are the only part, because new
    // instalments are always own receivables.
    QList<TnCondicao> partes{GetSQLTitulosnDovra(tipo, escrit, acerto, cliente)};
    if (tipo == 1) {
        partes << GetSQLTitulosFimra(escrit, acerto, cliente) << GetSQLTitulosFimraRecibos(escrit, acerto, cliente)
               << GetSQLTitulosSulma(escrit, acerto, cliente);
    }
    TnCondicao sql;
    QStringList textos;
    for (const TnCondicao& p : partes) {
        textos << p.Sql;
        // Placeholders are positional, so the values must be joined in the same order as the
        // texts.
        sql.Valores += p.Valores;
    }
    // The ninth column first, then what tells the rest apart on both engines
    // (nulls placed alike).
    sql.Sql = textos.join(QStringLiteral(" union all ")) +
              QStringLiteral("  order by 9, 2, 21, 14, 4 nulls first, 3 nulls first, 1");
    return sql;
}
