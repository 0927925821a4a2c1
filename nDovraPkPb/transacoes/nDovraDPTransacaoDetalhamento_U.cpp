/*
 * Edits one account line of the transaction in memory: preencher copies the line and its title
 * into the panel's parameters, and Aplicar writes them back. SetConta must give the line before
 * the form is configured; AntesConfigurar then takes the shared transaction and account lists, and
 * DepoisConfigurar fills the panel. Leaving a parameter runs a Sair method that checks the input
 * or refreshes the total, the change date or the complement. FConta is the working line
 * throughout, but in a billing receipt it may be redirected to a unified line held by m_unificada.
 * A new account code or history reaches the line as soon as its field is left; the other values
 * wait for Aplicar.
 */
#include "nDovraDPTransacaoDetalhamento_U.h"
#include "nDovraCacheConta.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nSQLDataSet.h"
#include "transacoes/DovraDAO.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "transacoes/nDovraDPTransacaoTitulo_U.h"
#include "campos/DOVRAHISTORICO.h"
#include <tuple>

N_REGISTRAR_CLASSE(TnDovraDPTransacaoDetalhamento);

namespace {

const QString pCodigoEscrit = QStringLiteral("pCodigoEscrit");
const QString pCodigoConta = QStringLiteral("pCodigoConta");
const QString pCodigoMoeda = QStringLiteral("pCodigoMoeda");
const QString pValorCotacao = QStringLiteral("pValorCotacao");
const QString pHistorico = QStringLiteral("pHistorico");
const QString pComplemento = QStringLiteral("pComplemento");
const QString pDataOperacao = QStringLiteral("pDataOperacao");
const QString pValorConta = QStringLiteral("pValorConta");
const QString pJuroConta = QStringLiteral("pJuroConta");
const QString pMultaConta = QStringLiteral("pMultaConta");
const QString pAcrescimoConta = QStringLiteral("pAcrescimoConta");
const QString pTarifaConta = QStringLiteral("pTarifaConta");
const QString pTrocoConta = QStringLiteral("pTrocoConta");
const QString pDataDevTroco = QStringLiteral("pDataDevTroco");
const QString pDescontoConta = QStringLiteral("pDescontoConta");
const QString pValorTotal = QStringLiteral("pValorTotal");
const QString pCodigoTitulo = QStringLiteral("pCodigoTitulo");
const QString pDocumentoTitulo = QStringLiteral("pDocumentoTitulo");
const QString pCodigoPessoaFin = QStringLiteral("pCodigoPessoaFin");
const QString pDataLcto = QStringLiteral("pDataLcto");
const QString pDataVencto = QStringLiteral("pDataVencto");
const QString pValorTitulo = QStringLiteral("pValorTitulo");
const QString pContaTitulo = QStringLiteral("pContaTitulo");
const QString pObservacaoTitulo = QStringLiteral("pObservacaoTitulo");

// The parameters the user may change; the rest are always disabled.
const QString kEditaveis[] = {pCodigoConta, pHistorico, pComplemento, pDataOperacao, pValorConta,
                              pJuroConta,   pMultaConta, pTarifaConta, pDataDevTroco, pDescontoConta};

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
// Zero stands for "no code" and is shown as an empty field: 0 gives null, 15 gives 15.
QVariant inteiroOuNulo(int v) { return v ? QVariant(v) : QVariant(); }
QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Letters and digits only, trimmed: two complements are compared so.
QString soLetrasEDigitos(const QString& s)
{
    // Spaces and punctuation inside the text go too, while case is kept: "Rec. no-12" becomes
    // "Recno12", the same as "Rec no 12" but not "REC no 12".
    QString r;
    for (const QChar c : s)
        if (c.isLetterOrNumber()) r += c;
    return r.trimmed();
}

QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

void TnDovraDPTransacaoDetalhamento::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // Names are lowered on both sides, so their case does not matter. A parameter absent from this
    // chain, such as pComplemento, is only read when the values are applied.
    npqPowerParam.OnParamExit = [this](TnParamItem& p) {
        const QString n = p.Nome.toLower();
        if (n == pCodigoConta.toLower()) SairCodigoConta();
        else if (n == pValorConta.toLower()) SairValorConta();
        else if (n == pTrocoConta.toLower()) SairTroco();
        else if (n == pHistorico.toLower()) SairHistorico();
        else if (n == pJuroConta.toLower() || n == pMultaConta.toLower() || n == pDescontoConta.toLower() ||
                 n == pTarifaConta.toLower() || n == pAcrescimoConta.toLower() || n == pDataDevTroco.toLower())
            SairValores();
    };
}

// FConta does not own the line, so the caller must keep it alive while the dialog works on it. The
// unified line of an earlier opening is released here, so that Aplicar cannot mistake it for the
// current one.
void TnDovraDPTransacaoDetalhamento::SetConta(TConta* conta, int tipoChamada)
{
    FConta = conta;
    m_unificada.reset();
    FTipoChamada = tipoChamada;
}

bool TnDovraDPTransacaoDetalhamento::ehFaturamento() const { return FTransacao && FTransacao->EhRecebimentoFaturamento(); }

void TnDovraDPTransacaoDetalhamento::AntesConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::AntesConfigurar(form);
    FTransacao = &TTransacao::GetInstance();
    FListaCds = &TListaCds::GetInstance();
    // Decided on the line the caller gave, before preencher may swap FConta for the unified line.
    FTemTitulo = FConta && !FConta->Titulo.CodigoTitulo.trimmed().isEmpty();
}

void TnDovraDPTransacaoDetalhamento::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Covers a configuration that did not pass through AntesConfigurar: the rules below read
    // FTransacao without testing it.
    if (!FTransacao) AntesConfigurar(nullptr);
    // One dialog serves every line: each opening starts with an empty log.
    LimparMsgLista();
    preencher();
    if (form) form->AtualizarParametros();
}

QString TnDovraDPTransacaoDetalhamento::DescricaoHistorico(int codigo)
{
    // A negative code gives an empty text without a query; zero is still looked up.
    if (codigo < 0) return QString();
    return PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                           TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {codigo}))
        .toString()
        .trimmed();
}

void TnDovraDPTransacaoDetalhamento::preencher()
{
    // Clears what the previous line left behind, sparing only the office code, which is not
    // refilled from the line.
    for (const auto& p : npqPowerParam.Params())
        if (p->Nome.compare(pCodigoEscrit, Qt::CaseInsensitive) != 0) p->SetValue(QVariant());
    // Amounts start at zero instead of null, so a line without an account still shows a complete
    // set of values.
    for (const QString& n : {pValorConta, pJuroConta, pMultaConta, pAcrescimoConta, pTarifaConta, pTrocoConta,
                             pDescontoConta, pValorTotal})
        Param(n).SetValue(dec(Decimal()));
    m_textoHistorico.clear();
    if (!FConta) return;
    // Read before the redirect below, so the title shown is that of the line originally given.
    // pValorTitulo receives the title's balance, which is the limit checarTitulo applies.
    if (FTemTitulo) {
        const TTitulo& t = FConta->Titulo;
        Param(pCodigoTitulo).SetValue(t.CodigoTitulo);
        Param(pDocumentoTitulo).SetValue(t.Documento);
        Param(pCodigoPessoaFin).SetValue(inteiroOuNulo(t.CodigoPessoaFin));
        Param(pDataLcto).SetValue(dataOuNula(t.Lancamento));
        Param(pDataVencto).SetValue(dataOuNula(t.Vencimento));
        Param(pValorTitulo).SetValue(dec(t.Saldo));
        Param(pContaTitulo).SetValue(inteiroOuNulo(t.CodigoConta));
        Param(pObservacaoTitulo).SetValue(t.Observacao);
    }
    // A line without an account yet keeps the zero amounts; aplicarRegras then leaves pCodigoConta
    // open for typing.
    if (FConta->CodigoConta >= 1) {
        // A billing receipt's origin or computed line is worked on through
        // the unified line that stands for it.
        if (ehFaturamento() && (FConta->OrigemCaixa == 1 || FConta->OrigemCaixa == 3) && FConta->ContaUnificada) {
            // m_unificada shares ownership, which keeps the line alive while FConta points to it.
            // The reads that follow, and later Aplicar, work on this line.
            m_unificada = FConta->ContaUnificada;
            FConta = m_unificada.get();
        }
        const TConta& c = *FConta;
        Param(pCodigoMoeda).SetValue(inteiroOuNulo(c.CodigoMoeda));
        Param(pValorCotacao).SetValue(dec(c.Cotacao));
        Param(pCodigoConta).SetValue(c.CodigoConta);
        Param(pValorConta).SetValue(dec(c.ValorConta));
        Param(pJuroConta).SetValue(dec(c.Juro));
        Param(pMultaConta).SetValue(dec(c.Multa));
        Param(pDescontoConta).SetValue(dec(c.Desconto));
        Param(pTarifaConta).SetValue(dec(c.Tarifa));
        Param(pAcrescimoConta).SetValue(dec(c.AcrescContrat));
        Param(pTrocoConta).SetValue(dec(c.Troco));
        if (c.DataDevTroco.isValid()) Param(pDataDevTroco).SetAsDate(c.DataDevTroco);
        Param(pHistorico).SetValue(inteiroOuNulo(c.CodigoHistCtb));
        calcularTotal();
    }
    // Must come after the values are set: the rule for the change date reads pTrocoConta and may
    // fill in a default date.
    aplicarRegras();
    m_textoHistorico = DescricaoHistorico(FConta->CodigoHistCtb);
    Param(pComplemento).SetValue(FConta->Observacao.isEmpty() ? QVariant() : QVariant(FConta->Observacao));
    // The baseline that Aplicar compares with to tell whether history or complement changed. It is
    // taken before the suggestion, so a suggested complement that differs counts as a change.
    m_historicoInicial = FConta->CodigoHistCtb;
    m_complementoInicial = FConta->Observacao;
    sugerirComplemento();
}

void TnDovraDPTransacaoDetalhamento::aplicarRegras()
{
    const bool recPag = FTransacao->FinalidadeAcerto == 1 || FTransacao->FinalidadeAcerto == 2;
    const bool fat = ehFaturamento();
    const int produto = PegarProduto();
    // Everything starts disabled and is opened case by case; the order matters, because the last
    // step may lock the fields again.
    for (const auto& p : npqPowerParam.Params()) p->Enabled = false;
    Param(pCodigoConta).Enabled = FConta->CodigoConta < 1;
    Param(pHistorico).Enabled = true;
    Param(pComplemento).Enabled = true;
    Param(pDataOperacao).Enabled = produto == 0;
    Param(pDataOperacao).Required = produto == 0;
    // Locked only when origem() holds and the line already has cheques; without cheques, or when
    // origem() is false, the amount can be typed.
    Param(pValorConta).Enabled = !origem() || FConta->Cheques.isEmpty();
    for (const QString& n : {pJuroConta, pMultaConta, pTarifaConta, pDescontoConta}) Param(n).Enabled = origem() && recPag;
    // Shown but never enabled: the user sees the addition, which still enters calcularTotal.
    Param(pAcrescimoConta).Visible = produto == 2 && FTransacao->TipoAcerto == 6;
    Param(pTrocoConta).Visible = origem() && fat;
    Param(pDataDevTroco).Visible = origem() && fat;
    Param(pDataDevTroco).Enabled = origem() && fat;
    // Narrows the setting just made: the date stays open only while there is change to give back.
    if (fat && origem()) regraDataTroco();
    // Runs last so that it overrides every permission granted above.
    if (FTransacao->DesabilitarOrigem)
        for (const QString& n : kEditaveis) Param(n).Enabled = false;
}

void TnDovraDPTransacaoDetalhamento::calcularTotal()
{
    // Amount plus interest, addition and fine, less discount: 100 + 5 + 0 + 2 - 7 = 100. The
    // tariff and the change are left out, so editing them does not move the total.
    const Decimal total = Param(pValorConta).GetAsDecimal() + Param(pJuroConta).GetAsDecimal() +
                          Param(pAcrescimoConta).GetAsDecimal() + Param(pMultaConta).GetAsDecimal() -
                          Param(pDescontoConta).GetAsDecimal();
    Param(pValorTotal).SetValue(dec(total));
}

void TnDovraDPTransacaoDetalhamento::regraDataTroco()
{
    if (!ehFaturamento()) return;
    TnParamItem& data = Param(pDataDevTroco);
    // Positive change makes the date required; zero or negative change clears and locks it.
    if (Param(pTrocoConta).GetAsDecimal().sign() > 0) {
        data.Enabled = !FTransacao->DesabilitarOrigem;
        data.Required = true;
        // A date already present is kept. Otherwise the line's operation date is suggested and,
        // failing that, the one on the panel; with neither, the field stays empty though required.
        if (data.IsNull()) {
            const QDate padrao = FConta && FConta->DataOperacao.isValid() ? FConta->DataOperacao
                                                                          : Param(pDataOperacao).GetAsDate();
            if (padrao.isValid()) data.SetAsDate(padrao);
        }
    } else {
        data.Enabled = false;
        data.Required = false;
        data.SetValue(QVariant());
    }
}

void TnDovraDPTransacaoDetalhamento::checarTitulo()
{
    if (!FTemTitulo) return;
    // A title balance of zero or less sets no limit. With a balance of 100 and an amount of 120, a
    // billing receipt gets change of 20 and other transactions are refused; with 100 or less, a
    // billing receipt has its change set back to zero. The method writes to the panel, so callers
    // that may produce change run regraDataTroco afterwards to settle the date.
    const Decimal titulo = Param(pValorTitulo).GetAsDecimal();
    const Decimal valor = Param(pValorConta).GetAsDecimal();
    if (titulo.sign() > 0 && valor > titulo) {
        if (!ehFaturamento()) throw EnParam(pValorConta, TDovraMensagens::ContaMaiorQueTitulo());
        // In a billing receipt the excess is change.
        Param(pTrocoConta).SetValue(dec(valor - titulo));
    } else if (ehFaturamento()) {
        Param(pTrocoConta).SetValue(dec(Decimal()));
        Param(pDataDevTroco).SetValue(QVariant());
    }
}

void TnDovraDPTransacaoDetalhamento::checarHistorico()
{
    TnParamItem& h = Param(pHistorico);
    // A hidden or empty history is accepted; only a typed code has to exist in the table.
    if (!h.Visible || h.IsNull()) return;
    if (!nDMSQLDataSet().PegarTemRegistro(QStringLiteral("DOVRAHISTORICO"),
                                          TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {h.GetAsInteger()})))
        throw EnParam(pHistorico, TDovraMensagens::HistoricoNaoLocalizado());
}

void TnDovraDPTransacaoDetalhamento::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    // Without a line only the base class checks apply.
    if (!FConta) return;
    const int codigo = Param(pCodigoConta).GetAsInteger();
    // The account is looked up in the transaction's cached lists. An unknown one is refused, and
    // so is one with Tipo 1, before the title and history are examined.
    const std::optional<TnContaCache> conta = LerContaCache(*FListaCds, codigo);
    if (!conta) throw EnParam(pCodigoConta, TDovraMensagens::ContaNaoLocalizada());
    if (conta->Tipo == 1) throw EnParam(pCodigoConta, TDovraMensagens::RelContaCenCustoValConta());
    checarTitulo();
    checarHistorico();
    // For these titles the title's own interest, fine and discount are minimums: with interest of
    // 10 on the title, 9 is refused and 10 passes.
    if (FTemTitulo && FConta->Titulo.OrigemDoc == 2) {
        const TTitulo& t = FConta->Titulo;
        if (Param(pJuroConta).GetAsDecimal() < t.Juro) throw EnParam(pJuroConta, TDovraMensagens::JurosMenorQueNegociacao());
        if (Param(pMultaConta).GetAsDecimal() < t.Multa) throw EnParam(pMultaConta, TDovraMensagens::MultaMenorQueNegociacao());
        if (Param(pDescontoConta).GetAsDecimal() < t.Desconto)
            throw EnParam(pDescontoConta, TDovraMensagens::DescontoMenorQueNegociacao());
    }
    // Only for product 0, the case in which aplicarRegras opens the operation date and makes it
    // required.
    if (PegarProduto() == 0) ValidarLancamentoPeriodoDentroSelecionado(Param(pDataOperacao).GetAsDate());
}

void TnDovraDPTransacaoDetalhamento::Executar()
{
    TnDMPowerParam::Executar();
    // Closing applies; without a form the run applies at once.
    if (Form()) Form()->Fechar();
    else Aplicar();
}

// With a form open, this is the route by which Executar reaches Aplicar.
void TnDovraDPTransacaoDetalhamento::AoFecharForm() { Aplicar(); }

void TnDovraDPTransacaoDetalhamento::SairCodigoConta()
{
    // Throws for an unknown account, so nothing below changes the panel or the line for a refused
    // code.
    ValidarDado();
    const int codigo = Param(pCodigoConta).GetAsInteger();
    if (codigo == 0) return;
    const std::optional<TnContaCache> conta = LerContaCache(*FListaCds, codigo);
    if (!conta) return;
    // This modality takes the account's currency and its quotation on the transaction's date, and
    // the account is refused when that date has none. Other modalities get currency 0 and rate 1,
    // which leaves the amount unconverted.
    if (conta->Modalidade == 5) {
        const std::optional<Decimal> cotacao = LerCotacaoCache(*FListaCds, conta->Moeda, FTransacao->DataTransacao);
        if (!cotacao)
            throw EnParam(pCodigoConta, TDovraMensagens::MoedaSemCotacao(conta->NomeMoeda, FTransacao->DataTransacao));
        Param(pCodigoMoeda).SetValue(conta->Moeda);
        Param(pValorCotacao).SetValue(dec(*cotacao));
    } else {
        Param(pCodigoMoeda).SetValue(0);
        Param(pValorCotacao).SetValue(dec(Decimal(1)));
    }
    // Only a line still without an account takes the code at once; one that already has an account
    // is left for Aplicar.
    if (FConta && FConta->CodigoConta < 1) {
        FConta->SetCodigoConta(codigo);
        FConta->ModalidadeConta = conta->Modalidade;
    }
}

void TnDovraDPTransacaoDetalhamento::SairValorConta()
{
    // Validation comes first because checarTitulo, called inside it, may set the change that
    // regraDataTroco then reads.
    ValidarDado();
    calcularTotal();
    regraDataTroco();
}

void TnDovraDPTransacaoDetalhamento::SairValores() { calcularTotal(); }

void TnDovraDPTransacaoDetalhamento::SairTroco()
{
    calcularTotal();
    regraDataTroco();
}

void TnDovraDPTransacaoDetalhamento::SairHistorico()
{
    if (!FConta) return;
    const int codigo = Param(pHistorico).GetAsInteger();
    // Leaving the field with the same code keeps the complement the user may have typed.
    if (codigo == FConta->CodigoHistCtb) return;
    // Throws before anything is altered, so an unknown history leaves the line with its old code
    // and complement.
    checarHistorico();
    // The old complement goes with the old history. The new code must be on the line before the
    // suggestion, which compares it with the first origin's code.
    FConta->Observacao.clear();
    FConta->CodigoHistCtb = codigo;
    Param(pComplemento).SetValue(QVariant());
    sugerirComplemento();
    m_textoHistorico = DescricaoHistorico(codigo);
}

void TnDovraDPTransacaoDetalhamento::sugerirComplemento()
{
    // Suggestions are made only for call type 2; other openings keep the complement as it is.
    if (!FConta || FTipoChamada != 2) return;
    const TTransacao& t = *FTransacao;
    const TConta* primeira = nullptr;
    int origens = 0;
    // Only live origins count, and the first of them is the source of the suggested text.
    for (const auto& o : t.Origem())
        if (o->Viva()) {
            if (!primeira) primeira = o.get();
            ++origens;
        }
    const bool recPag = t.FinalidadeAcerto == 1 || t.FinalidadeAcerto == 2;
    // The text is copied only when its source is unambiguous: exactly one selected title for
    // purposes 1 and 2, or exactly one live origin for purpose 3. Two origins under purpose 3 give
    // no suggestion.
    if (!((recPag && t.QuantidadeTituloSelecionado() == 1) || (t.FinalidadeAcerto == 3 && origens == 1))) return;
    // Both lines must carry the same history, since the complement completes that history's text.
    if (!primeira || primeira->CodigoHistCtb != FConta->CodigoHistCtb) return;
    QString entrada, contrapartida;
    const TnCondicao escrit(QStringLiteral("CODIGOESCRIT = ?"), {t.CodigoEscrit});
    // Reads the two columns in one query. Nulls, or a result with no values, become empty texts,
    // which then compare as equal.
    auto ler = [&escrit](const QString& tabela, const QString& colunas) {
        const QVariant v = PegarValorCampo(tabela, colunas, escrit);
        const QVariantList l = v.toList();
        return std::pair<QString, QString>{texto(l.value(0)), texto(l.value(1))};
    };
    if (t.FinalidadeAcerto == 1) {
        std::tie(entrada, contrapartida) =
            ler(PegarProduto() == 2 ? QStringLiteral("DOVRACFGFINANCEIRO") : QStringLiteral("CFGESCRITORIO"),
                QStringLiteral("COMPLHISTCRED, COMPLHISTCONTCRED"));
    } else if (t.FinalidadeAcerto == 2) {
        std::tie(entrada, contrapartida) = ler(QStringLiteral("DOVRACFGFINANCEIRO"), QStringLiteral("COMPLHISTDEB, COMPLHISTCONTDEB"));
    }
    // The complement is carried over only when both configured templates match apart from
    // punctuation and spacing. Purpose 3 reads no template, so its two empty texts pass.
    if (soLetrasEDigitos(entrada) != soLetrasEDigitos(contrapartida)) return;
    FConta->Observacao = primeira->Observacao;
    // The current destination receives the same text when it is not the line being edited, which
    // keeps the two in step.
    if (t.DestinoCurrent && t.DestinoCurrent != FConta) t.DestinoCurrent->Observacao = primeira->Observacao;
    Param(pComplemento).SetValue(FConta->Observacao.isEmpty() ? QVariant() : QVariant(FConta->Observacao));
}

void TnDovraDPTransacaoDetalhamento::Aplicar()
{
    if (!FConta) return;
    TTransacao& t = *FTransacao;
    // Repeated here because the amount may have changed since the last check; it can still refuse
    // the amount, and it settles the change and its date before they are read below.
    if (t.TipoAcerto != 5 && FTemTitulo && Param(pValorTitulo).GetAsDecimal().sign() > 0) {
        checarTitulo();
        regraDataTroco();
    }
    const int codigo = Param(pCodigoConta).GetAsInteger();
    // Without an account nothing is written and the transaction is not marked as changed.
    if (codigo <= 0) return;
    const std::optional<TnContaCache> conta = LerContaCache(*FListaCds, codigo);
    TConta& c = *FConta;
    c.CodigoEscrit = t.CodigoEscrit;
    // Called only for a different code, so an unchanged account does not go through the setter
    // again.
    if (c.CodigoConta != codigo) c.SetCodigoConta(codigo);
    if (conta) {
        c.DescrConta = conta->Descricao;
        c.NomeMoeda = conta->NomeMoeda;
        c.ModalidadeConta = conta->Modalidade;
    }
    c.CodigoMoeda = Param(pCodigoMoeda).GetAsInteger();
    // An empty quotation keeps the one the line already has.
    if (!Param(pValorCotacao).IsNull()) c.Cotacao = Param(pValorCotacao).GetAsDecimal();
    c.SetValorConta(Param(pValorConta).GetAsDecimal());
    c.Juro = RoundValor(Param(pJuroConta).GetAsDecimal());
    c.Multa = RoundValor(Param(pMultaConta).GetAsDecimal());
    c.Desconto = RoundValor(Param(pDescontoConta).GetAsDecimal());
    c.Tarifa = RoundValor(Param(pTarifaConta).GetAsDecimal());
    c.Troco = RoundValor(Param(pTrocoConta).GetAsDecimal());
    c.DataDevTroco = Param(pDataDevTroco).GetAsDate();
    // Recomputed from the panel so the stored total matches the amounts just copied, even if no
    // exit event refreshed it.
    calcularTotal();
    c.ValorTotal = RoundValor(Param(pValorTotal).GetAsDecimal());
    c.Operacao = 2;
    c.CodigoHistCtb = Param(pHistorico).GetAsInteger();
    c.Observacao = Param(pComplemento).GetAsString();
    t.TemAlteracao = true;

    // Measured against the opening, or against the previous run of Aplicar.
    const bool historicoMudou = c.CodigoHistCtb != m_historicoInicial || c.Observacao != m_complementoInicial;
    int origens = 0;
    for (const auto& o : t.Origem())
        if (o->Viva()) ++origens;
    const bool recPag = t.FinalidadeAcerto == 1 || t.FinalidadeAcerto == 2;
    // The question comes last in the condition, so it appears only when history or complement
    // changed and there are several lines to receive it: two selected titles ask, one does not.
    // Answer 0 is the first button, "Sim".
    if (historicoMudou && ((recPag && t.QuantidadeTituloSelecionado() > 1) || (t.FinalidadeAcerto == 3 && origens >= 2)) &&
        nMessageDlg(nDovraSReplicarHistorico, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0) {
        // Copies to every origin, including those not counted as live above.
        for (const auto& o : t.Origem()) {
            o->CodigoHistCtb = c.CodigoHistCtb;
            o->Observacao = c.Observacao;
        }
    }
    if (ehFaturamento() && m_unificada && FConta == m_unificada.get()) {
        // The title's detailed lines follow the unified line's new values;
        // the complement typed here stays (the build would replace it).
        const QString complemento = c.Observacao;
        // Works on the shared unified line, which already holds the values written above.
        TnGerenciadorTitulosRecebFat g;
        g.ListaCds = FListaCds;
        g.Transacao = &t;
        g.ContaUnificada = m_unificada;
        g.SetarTitulo();
        // The build may hand back another unified line, so both pointers are renewed. The
        // reference c may refer to a released line from here on; use FConta instead.
        m_unificada = g.ContaUnificada;
        FConta = m_unificada.get();
        FConta->Observacao = complemento;
    }
    // For call type 1, the origins that this unified line stands for take its history and
    // complement, without asking.
    if (ehFaturamento() && FTipoChamada == 1)
        for (const auto& o : t.Origem())
            if (o->ContaUnificada.get() == FConta) {
                o->CodigoHistCtb = FConta->CodigoHistCtb;
                o->Observacao = FConta->Observacao;
            }
    // Sets a new baseline, so applying again without further edits does not repeat the replication
    // question.
    m_historicoInicial = FConta->CodigoHistCtb;
    m_complementoInicial = FConta->Observacao;
}
