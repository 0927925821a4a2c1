/*
 * Recalculates one picked title from a fine, a monthly rate and a discount, working on the
 * negotiation's TituloAtual. DepoisConfigurar loads that title into the parameters, and the caller
 * must have set it before the dialog opens. Executar computes interest, total and difference, puts
 * them in the parameters and closes the form. Closing runs doClose, which writes the parameters
 * back into TituloAtual, where the caller reads the result.
 */
#include "nDovraDPNegociacaoTitulo_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/Negociacao.h"

N_REGISTRAR_CLASSE(TnDovraDPNegociacaoTitulo);

namespace {

const QString pCodigoEscritNegTitulo = QStringLiteral("pCODIGOESCRIT");
const QString pCodigoPessoaFinNegTitulo = QStringLiteral("pCODIGOPESSOAFIN");
const QString pCodigoContaNegTitulo = QStringLiteral("pCodigoConta");
const QString pValorNegociarNegTitulo = QStringLiteral("pValorNegociar");
const QString pDataVenctoNegTitulo = QStringLiteral("pDataVencto");
const QString pDataNegociacao = QStringLiteral("pDataNegociacao");
const QString pMulta = QStringLiteral("pMulta");
const QString pTaxaJuroNegTitulo = QStringLiteral("pTaxaJuro");
const QString pDesconto = QStringLiteral("pDesconto");
const QString pValorTotalNegTitulo = QStringLiteral("pValorTotal");
const QString pValorJuro = QStringLiteral("pValorJuro");
const QString pDiferencaNegTitulo = QStringLiteral("pDiferenca");

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
// An invalid date becomes a null value, which leaves the parameter empty.
QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

void TnDovraDPNegociacaoTitulo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // The rule is held in a replaceable function member. Executar calls it without testing it, so
    // this method must run first.
    CalcularJuro = [](const QDate& dataNegociacao, const QDate& vencimento, const Decimal& base, const Decimal& taxa) {
        return TnNegociacao::CalcularJuro(dataNegociacao, vencimento, base, taxa);
    };
}

void TnDovraDPNegociacaoTitulo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FNegociacao = &TnNegociacao::GetInstance();
    const TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    Param(pCodigoEscritNegTitulo).SetValue(t.CodigoEscrit);
    Param(pCodigoPessoaFinNegTitulo).SetValue(t.CodigoPessoaFin);
    // A title without an account leaves the parameter unset instead of showing 0.
    if (t.CodigoConta > 0) Param(pCodigoContaNegTitulo).SetValue(t.CodigoConta);
    Param(pValorNegociarNegTitulo).SetValue(dec(t.ValorNominal));
    Param(pDataVenctoNegTitulo).SetValue(data(t.DataVencimento));
    Param(pDataNegociacao).SetValue(data(FNegociacao->DataNegociacao));
    Param(pMulta).SetValue(dec(t.Multa));
    Param(pTaxaJuroNegTitulo).SetValue(dec(t.TaxaJuro));
    Param(pDesconto).SetValue(dec(t.Desconto));
    Param(pValorTotalNegTitulo).SetValue(dec(t.ValorTotal));
    Param(pDiferencaNegTitulo).SetValue(dec(t.ValorTotal - t.ValorNominal));
    Param(pValorJuro).SetValue(dec(t.Juro));
    // The user may change the fine, the rate and the discount; the values that identify the title
    // or are computed from it are locked.
    for (const QString& n : {pCodigoPessoaFinNegTitulo, pCodigoContaNegTitulo, pValorNegociarNegTitulo, pDataVenctoNegTitulo, pDataNegociacao, pValorTotalNegTitulo,
                             pDiferencaNegTitulo, pValorJuro})
        Param(n).Enabled = false;
    if (form) form->AtualizarParametros();
}

void TnDovraDPNegociacaoTitulo::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    // The entries are references, which is sound because the strings they name have static
    // lifetime.
    const struct {
        const QString& nome;
        const QString& mensagem;
    } checagens[] = {{pMulta, nDovraSMultaNegativa}, {pTaxaJuroNegTitulo, nDovraSTaxaJurosNegativa}, {pDesconto, nDovraSDescontoNegativo}};
    // Rounding comes before the sign test, so a tiny negative amount that rounds to zero passes
    // while -0,01 throws.
    for (const auto& c : checagens)
        if (RoundValor(Param(c.nome).GetAsDecimal(), 2).sign() < 0) throw EnParam(c.nome, c.mensagem);
}

void TnDovraDPNegociacaoTitulo::Executar()
{
    TnDMPowerParam::Executar();
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    const TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    const Decimal nominal = RoundValor(t.ValorNominal, 2);
    // The fine joins the base, so interest is charged on it too. With nominal 100,00, fine 2,00,
    // interest 1,02 and discount 1,00, the base is 102,00, the total 102,02 and the difference
    // 2,02.
    const Decimal base = nominal + RoundValor(Param(pMulta).GetAsDecimal(), 2);
    const Decimal juro =
        RoundValor(CalcularJuro(FNegociacao->DataNegociacao, t.DataVencimento, base, Param(pTaxaJuroNegTitulo).GetAsDecimal()), 2);
    const Decimal total = RoundValor(base + juro, 2) - RoundValor(Param(pDesconto).GetAsDecimal(), 2);
    Param(pValorJuro).SetValue(FormatarValor(juro));
    Param(pValorTotalNegTitulo).SetValue(FormatarValor(RoundValor(total, 2)));
    Param(pDiferencaNegTitulo).SetValue(FormatarValor(RoundValor(total - nominal, 2)));
    if (Form()) {
        Form()->AtualizarParametros();
        // Closing comes last, since doClose saves whatever the parameters hold at that moment.
        Form()->Fechar();
    }
}

// Reads interest and total from the parameters without recomputing them, so a close without a run
// stores the figures last shown.
void TnDovraDPNegociacaoTitulo::doClose()
{
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    const auto valor = [this](const QString& n) { return RoundValor(Param(n).GetAsDecimal(), 2); };
    t.CodigoEscrit = Param(pCodigoEscritNegTitulo).GetAsInteger();
    t.CodigoPessoaFin = Param(pCodigoPessoaFinNegTitulo).GetAsInteger();
    t.CodigoConta = Param(pCodigoContaNegTitulo).GetAsInteger();
    t.ValorNominal = valor(pValorNegociarNegTitulo);
    t.DataVencimento = Param(pDataVenctoNegTitulo).GetAsDate();
    t.Multa = valor(pMulta);
    t.TaxaJuro = valor(pTaxaJuroNegTitulo);
    t.Juro = valor(pValorJuro);
    t.Desconto = valor(pDesconto);
    t.ValorTotal = valor(pValorTotalNegTitulo);
}
