/*
 * Completes one link with the cash entry that answers its statement line. DeterminarExtrato gives
 * the link, DepoisConfigurar fills the parameters from it, ValidarDado checks the account, the
 * operation and the history, and Executar writes the values into the link's first cash entry,
 * creating one if there is none. ValidarDado also reads the account's description, which Executar
 * copies, so it has to run first. The caller reads Confirmado to know whether the dialog was
 * completed.
 */
#include "nDovraDPConciliacaoBancariaDetalhe_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRAHISTORICO.h"

N_REGISTRAR_CLASSE(TnDovraDPConciliacaoBancariaDetalhe);

namespace {
QString descricaoHistorico(int codigo)
{
    // A negative code stands for no history and gives an empty text without a query. Zero is
    // looked up like any other code.
    if (codigo < 0) return QString();
    return PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                           TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {codigo}))
        .toString();
}
} // namespace

void TnDovraDPConciliacaoBancariaDetalhe::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // The account text is resolved as soon as the item is left, so the user sees the code found.
    // The history is checked here when filled and again in ValidarDado, where an item never left
    // is also caught.
    npqPowerParam.OnParamExit = [this](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pCodigoConta"), Qt::CaseInsensitive) == 0) ResolverConta(p.GetAsString());
        // A history typed must exist.
        if (p.Nome.compare(QStringLiteral("pHistorico"), Qt::CaseInsensitive) == 0 && !p.IsNull() &&
            !PegarTemRegistro(QStringLiteral("DOVRAHISTORICO"), TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {p.GetAsInteger()})))
            throw EnParam(p.Nome, TDovraMensagens::HistoricoNaoLocalizado());
    };
}

void TnDovraDPConciliacaoBancariaDetalhe::ResolverConta(const QString& texto)
{
    TnParamItem& conta = Param(QStringLiteral("pCodigoConta"));
    const QString t = texto.trimmed().left(100);
    bool numero = false;
    const int codigo = t.toInt(&numero);
    // "0" and "000" both read as zero and clear the account, as empty text does.
    if (t.isEmpty() || (numero && codigo == 0)) {
        conta.SetValue(QVariant());
        return;
    }
    const int escritorio = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // The person's registration is tried before the number. "00123456789" also reads as the
    // integer 123456789 and would be kept as an account code if the order were changed.
    if (const int porInscricao = ContaPorInscrFederal(escritorio, t); porInscricao > 0) {
        conta.SetValue(porInscricao);
        return;
    }
    // Digits that do not fit an int, such as "12345678901", leave numero false and go on to the
    // search below.
    if (numero) {
        conta.SetValue(codigo);
        return;
    }
    const QString achada = ProcurarConta(escritorio, t);
    conta.SetValue(achada.isEmpty() ? QVariant() : QVariant(achada.toInt()));
}

void TnDovraDPConciliacaoBancariaDetalhe::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Param(QStringLiteral("pCodigoEscrit")).Visible = true;
    // These items show the two sides of the link and are not for typing; the value of a new entry
    // comes from the statement line.
    for (const char* n : {"pHistoricoExtrato", "pDataExtrato", "pTipoMovExtrato", "pNumeroExtrato", "pValorExtrato", "pValorCaixa"})
        Param(QString::fromLatin1(n)).Enabled = false;
    Param(QStringLiteral("pTipoMovCaixa")).Enabled = true;
    // The parameters describe the first statement line, so without one there is nothing to fill.
    if (!FCaixaExtrato || FCaixaExtrato->ListaExtrato.isEmpty()) return;
    const TnExtrato* e = FCaixaExtrato->ListaExtrato.first();
    Param(QStringLiteral("pHistoricoExtrato")).SetValue(e->Descricao);
    Param(QStringLiteral("pNumeroExtrato")).SetValue(e->NumeroDocumento);
    Param(QStringLiteral("pValorExtrato")).SetValue(QVariant::fromValue(e->ValorExtrato));
    Param(QStringLiteral("pDataExtrato")).SetValue(e->DataExtrato);
    // The bank's credit is the account's debit.
    Param(QStringLiteral("pTipoMovExtrato")).SetValue(-e->TipoMovCaixa);
    if (!FCaixaExtrato->ListaCaixa.isEmpty()) {
        const TnCaixa* c = FCaixaExtrato->ListaCaixa.first();
        if (c->CodigoEscrit > 0) Param(QStringLiteral("pCodigoEscrit")).SetValue(c->CodigoEscrit);
        Param(QStringLiteral("pTipoMovCaixa")).SetValue(c->TipoMovCaixa);
        Param(QStringLiteral("pCodigoConta")).SetValue(c->CodigoConta);
        Param(QStringLiteral("pValorCaixa")).SetValue(QVariant::fromValue(c->ValorCaixa));
        Param(QStringLiteral("pHistorico")).SetValue(c->CodigoHistCtb);
        Param(QStringLiteral("pComplemento")).SetValue(c->Complemento);
    } else {
        // A new entry starts with the line's own operation and value. If the line has 1, the
        // statement item shows -1, and the two pass the check in ValidarDado that refuses equal
        // operations.
        Param(QStringLiteral("pTipoMovCaixa")).SetValue(e->TipoMovCaixa);
        Param(QStringLiteral("pHistorico")).SetValue(0);
        Param(QStringLiteral("pValorCaixa")).SetValue(QVariant::fromValue(e->ValorExtrato));
        Param(QStringLiteral("pCodigoConta")).SetValue(QVariant());
        Param(QStringLiteral("pComplemento")).SetValue(e->Descricao);
    }
}

void TnDovraDPConciliacaoBancariaDetalhe::ValidarDado()
{
    {
        // Text typed and confirmed without leaving the item.
        const QString digitada = Param(QStringLiteral("pCodigoConta")).GetAsString().trimmed();
        bool numero = false;
        digitada.toInt(&numero);
        // Only text that is not a number is resolved here; a code goes straight to the lookup in
        // the chart. If the search finds nothing the account is cleared.
        if (!digitada.isEmpty() && !numero) ResolverConta(digitada);
    }
    TnDMPowerParam::ValidarDado();
    const TnCondicao conta(QStringLiteral("CODIGOCONTA = ?"), {Param(QStringLiteral("pCodigoConta")).GetAsInteger()});
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA, conta);
    if (tipo.isNull()) throw EnParam(QStringLiteral("pCodigoConta"), TDovraMensagens::ContaNaoLocalizada());
    // Type 2 is an analytic account, the only kind accepted for the entry.
    if (tipo.toInt() != 2) throw EnParam(QStringLiteral("pCodigoConta"), TDovraMensagens::ContaAnalitica());
    if (Param(QStringLiteral("pTipoMovCaixa")).GetAsInteger() == Param(QStringLiteral("pTipoMovExtrato")).GetAsInteger())
        throw EnParam(QStringLiteral("pTipoMovCaixa"), TDovraMensagens::MovimentacaoInversaExtrato());
    const int historico = Param(QStringLiteral("pHistorico")).GetAsInteger();
    if (!PegarTemRegistro(QStringLiteral("DOVRAHISTORICO"), TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {historico})))
        throw EnParam(QStringLiteral("pHistorico"), TDovraMensagens::HistoricoNaoLocalizado());
    m_descrConta = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::DESCRCONTA, conta).toString();
}

void TnDovraDPConciliacaoBancariaDetalhe::Executar()
{
    TnDMPowerParam::Executar();
    if (!FCaixaExtrato) return;
    TnCaixa* c = nullptr;
    if (!FCaixaExtrato->ListaCaixa.isEmpty()) {
        c = FCaixaExtrato->ListaCaixa.first();
    } else {
        // The entry is made through the entity and then listed in the link. If the link is not
        // accepted, the caller gives the entry back with DescartarCaixa.
        c = TnConciliacaoBancaria::GetInstance().NovoCaixa();
        c->ValorCaixa = Param(QStringLiteral("pValorCaixa")).GetAsDecimal();
        // The whole value goes into this link, because the link's cash side is added up from
        // ValorConciliar and has to equal the statement side.
        c->ValorConciliar = c->ValorCaixa;
        FCaixaExtrato->ListaCaixa << c;
    }
    c->DescrConta = m_descrConta;
    c->CodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    c->TipoMovCaixa = Param(QStringLiteral("pTipoMovCaixa")).GetAsInteger();
    c->CodigoConta = Param(QStringLiteral("pCodigoConta")).GetAsInteger();
    c->CodigoHistCtb = Param(QStringLiteral("pHistorico")).GetAsInteger();
    c->DescrHistorico = descricaoHistorico(c->CodigoHistCtb);
    c->Complemento = Param(QStringLiteral("pComplemento")).GetAsString();
    Confirmado = true;
    if (Form()) Form()->Fechar();
}
