#include "nDovraDPNegociacaoTitulo_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/Negociacao.h"

N_REGISTRAR_CLASSE(TnDovraDPNegociacaoTitulo);

namespace {

const QString pCodigoEscrit = QStringLiteral("pCODIGOESCRIT");
const QString pCodigoPessoaFin = QStringLiteral("pCODIGOPESSOAFIN");
const QString pCodigoConta = QStringLiteral("pCodigoConta");
const QString pValorNegociar = QStringLiteral("pValorNegociar");
const QString pDataVencto = QStringLiteral("pDataVencto");
const QString pDataNegociacao = QStringLiteral("pDataNegociacao");
const QString pMulta = QStringLiteral("pMulta");
const QString pTaxaJuro = QStringLiteral("pTaxaJuro");
const QString pDesconto = QStringLiteral("pDesconto");
const QString pValorTotal = QStringLiteral("pValorTotal");
const QString pValorJuro = QStringLiteral("pValorJuro");
const QString pDiferenca = QStringLiteral("pDiferenca");

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

void TnDovraDPNegociacaoTitulo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    CalcularJuro = [](const QDate& dataNegociacao, const QDate& vencimento, const Decimal& base, const Decimal& taxa) {
        return TnNegociacao::CalcularJuro(dataNegociacao, vencimento, base, taxa);
    };
}

void TnDovraDPNegociacaoTitulo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FNegociacao = &TnNegociacao::GetInstance();
    const TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    Param(pCodigoEscrit).SetValue(t.CodigoEscrit);
    Param(pCodigoPessoaFin).SetValue(t.CodigoPessoaFin);
    if (t.CodigoConta > 0) Param(pCodigoConta).SetValue(t.CodigoConta);
    Param(pValorNegociar).SetValue(dec(t.ValorNominal));
    Param(pDataVencto).SetValue(data(t.DataVencimento));
    Param(pDataNegociacao).SetValue(data(FNegociacao->DataNegociacao));
    Param(pMulta).SetValue(dec(t.Multa));
    Param(pTaxaJuro).SetValue(dec(t.TaxaJuro));
    Param(pDesconto).SetValue(dec(t.Desconto));
    Param(pValorTotal).SetValue(dec(t.ValorTotal));
    Param(pDiferenca).SetValue(dec(t.ValorTotal - t.ValorNominal));
    Param(pValorJuro).SetValue(dec(t.Juro));
    for (const QString& n : {pCodigoPessoaFin, pCodigoConta, pValorNegociar, pDataVencto, pDataNegociacao, pValorTotal,
                             pDiferenca, pValorJuro})
        Param(n).Enabled = false;
    if (form) form->AtualizarParametros();
}

void TnDovraDPNegociacaoTitulo::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    const struct {
        const QString& nome;
        const QString& mensagem;
    } checagens[] = {{pMulta, nDovraSMultaNegativa}, {pTaxaJuro, nDovraSTaxaJurosNegativa}, {pDesconto, nDovraSDescontoNegativo}};
    for (const auto& c : checagens)
        if (RoundValor(Param(c.nome).GetAsDecimal(), 2).sign() < 0) throw EnParam(c.nome, c.mensagem);
}

void TnDovraDPNegociacaoTitulo::Executar()
{
    TnDMPowerParam::Executar();
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    const TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    const Decimal nominal = RoundValor(t.ValorNominal, 2);
    const Decimal base = nominal + RoundValor(Param(pMulta).GetAsDecimal(), 2);
    const Decimal juro =
        RoundValor(CalcularJuro(FNegociacao->DataNegociacao, t.DataVencimento, base, Param(pTaxaJuro).GetAsDecimal()), 2);
    const Decimal total = RoundValor(base + juro, 2) - RoundValor(Param(pDesconto).GetAsDecimal(), 2);
    Param(pValorJuro).SetValue(FormatarValor(juro));
    Param(pValorTotal).SetValue(FormatarValor(RoundValor(total, 2)));
    Param(pDiferenca).SetValue(FormatarValor(RoundValor(total - nominal, 2)));
    if (Form()) {
        Form()->AtualizarParametros();
        Form()->Fechar();
    }
}

void TnDovraDPNegociacaoTitulo::doClose()
{
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    const auto valor = [this](const QString& n) { return RoundValor(Param(n).GetAsDecimal(), 2); };
    t.CodigoEscrit = Param(pCodigoEscrit).GetAsInteger();
    t.CodigoPessoaFin = Param(pCodigoPessoaFin).GetAsInteger();
    t.CodigoConta = Param(pCodigoConta).GetAsInteger();
    t.ValorNominal = valor(pValorNegociar);
    t.DataVencimento = Param(pDataVencto).GetAsDate();
    t.Multa = valor(pMulta);
    t.TaxaJuro = valor(pTaxaJuro);
    t.Juro = valor(pValorJuro);
    t.Desconto = valor(pDesconto);
    t.ValorTotal = valor(pValorTotal);
}
