/*
 * Takes an instalment plan as parameters, checks it and passes it to the shared TnNegociacao
 * object, whose resulting instalments are shown in an in-memory grid. DataModuleCreate has to run
 * first, because it builds the grid's dataset; DepoisConfigurar then fills the parameters from the
 * negotiation. Executar copies the parameters into the negotiation, has it generate the
 * instalments and ends in CarregarParcelas, which lists them and shows the totals. ValidarDado
 * throws on the first bad parameter and runs again when the form closes. The result stays in the
 * negotiation object, where the screen that opened the dialog picks it up.
 */
#include "nDovraDPNegociacaoDetalhamento_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nSQLDataSet.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/Negociacao.h"
#include "campos/DOVRACONTA.h"

// Fields of the list of the negotiation's instalments (made in DataModuleCreate).
namespace campos::nDovraDPNegociacaoDetalhamento {
const QString PARCELA = QStringLiteral("PARCELA");
const QString VALORNOMINAL = QStringLiteral("VALORNOMINAL");
const QString JURO = QStringLiteral("JURO");
const QString MULTA = QStringLiteral("MULTA");
const QString DESCONTO = QStringLiteral("DESCONTO");
const QString TARIFA = QStringLiteral("TARIFA");
const QString VALORTOTAL = QStringLiteral("VALORTOTAL");
const QString DTLCTO = QStringLiteral("DTLCTO");
const QString DTVENCTO = QStringLiteral("DTVENCTO");
} // namespace campos::nDovraDPNegociacaoDetalhamento

// The negotiation screen creates this dialog from its class name as text, so renaming the class
// means changing that text too.
N_REGISTRAR_CLASSE(TnDovraDPNegociacaoDetalhamento);

namespace {

// The opener sets the office under this same name, so the two spellings have to stay in step.
const QString pCodigoEscrit = QStringLiteral("pCODIGOESCRIT");
const QString pCodigoPessoaFin = QStringLiteral("pCODIGOPESSOAFIN");
const QString pCodigoConta = QStringLiteral("pCodigoConta");
const QString pConfiguracaoBoleto = QStringLiteral("pConfiguracaoBoleto");
const QString pComplemento = QStringLiteral("pComplemento");
const QString pValorNegociar = QStringLiteral("pValorNegociar");
const QString pDataVencto = QStringLiteral("pDataVencto");
const QString pParcela = QStringLiteral("pParcela");
const QString pTaxaJuro = QStringLiteral("pTaxaJuro");
const QString pTarifa = QStringLiteral("pTarifa");
const QString pTipoVencimento = QStringLiteral("pTipoVencimento");
const QString pPrazo = QStringLiteral("pPrazo");
const QString pValorTotal = QStringLiteral("pValorTotal");
const QString pDiferenca = QStringLiteral("pDiferenca");

// Zero in the text form the amount parameters show, with a decimal comma.
const QString kZero = QStringLiteral("0,00");

// The boleto configuration chosen: exactly one code; 0 when none is given.
// More than one, or a text that is no code, names no configuration.
int configuracaoEscolhida(const TnParamItem& p, bool& valida)
{
    const QStringList lista = p.GetAsLista();
    valida = true;
    if (lista.isEmpty()) return 0;
    bool ok = false;
    // Only a list of one entry is parsed, so with two entries ok stays false and the choice is
    // invalid. " 12 " gives 12; "0" parses but fails the test for a positive code.
    const int codigo = lista.size() == 1 ? lista.first().trimmed().toInt(&ok) : 0;
    valida = ok && codigo > 0;
    return valida ? codigo : 0;
}

} // namespace

TnDovraDPNegociacaoDetalhamento::TnDovraDPNegociacaoDetalhamento() = default;
// Defined here and not in the header, where TnClientDataSet is merely declared: the unique_ptr
// needs the complete type to delete it.
TnDovraDPNegociacaoDetalhamento::~TnDovraDPNegociacaoDetalhamento() = default;

// Builds the grid's dataset field by field and hooks the parameter handler. The other methods use
// m_cdsParcela without a null test, so nothing else may run before this.
void TnDovraDPNegociacaoDetalhamento::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cdsParcela = std::make_unique<TnClientDataSet>();
    m_cdsParcela->Name = QStringLiteral("CdsParcela");
    TnClientDataSet& c = *m_cdsParcela;
    const auto campo = [&c](const char* nome, TnFieldType tipo, const QString& rotulo, int largura) {
        // Decimal fields take two extra arguments, size 2 and precision 15; the other types are
        // added without them.
        TnField* f = tipo == TnFieldType::Decimal ? c.AddField(QString::fromLatin1(nome), tipo, 2, 15)
                                                  : c.AddField(QString::fromLatin1(nome), tipo);
        f->DisplayLabel = rotulo;
        if (tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
        f->Definicao.DisplayWidth = largura;
        return f;
    };
    campo("PARCELA", TnFieldType::Integer, QStringLiteral("Parcela"), 0);
    campo("DTLCTO", TnFieldType::Date, QStringLiteral("Lançamento"), 15);
    campo("DTVENCTO", TnFieldType::Date, QStringLiteral("Vencimento"), 15);
    campo("VALORNOMINAL", TnFieldType::Decimal, QStringLiteral("Vlr Nominal"), 10);
    campo("JURO", TnFieldType::Decimal, QStringLiteral("Vlr Juro"), 10);
    campo("MULTA", TnFieldType::Decimal, QStringLiteral("Vlr Multa"), 10);
    campo("DESCONTO", TnFieldType::Decimal, QStringLiteral("Vlr Desconto"), 10);
    campo("TARIFA", TnFieldType::Decimal, QStringLiteral("Vlr Tarifa"), 0);
    campo("VALORTOTAL", TnFieldType::Decimal, QStringLiteral("Vlr Total"), 10);
    // The rows are a display copy that CarregarParcelas rebuilds from the negotiation; nothing
    // here writes them back.
    c.LogChanges = false;
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

// Matches the name without regard to case and gives nullptr for another name. The dataset still
// belongs to this object, so the caller must not delete it.
TnClientDataSet* TnDovraDPNegociacaoDetalhamento::FindDataSet(const QString& nome)
{
    return nome.compare(m_cdsParcela->Name, Qt::CaseInsensitive) == 0 ? m_cdsParcela.get() : nullptr;
}

// Keeps the days-between-instalments field in step with the due-date type. Changes of other
// parameters leave at the first line.
void TnDovraDPNegociacaoDetalhamento::npqPowerParamParamChange(TnParamItem& p)
{
    if (p.Nome.compare(pTipoVencimento, Qt::CaseInsensitive) != 0) return;
    // Type 1 is the case in which ValidarDado demands a positive pPrazo, so the field has to be
    // editable then.
    Param(pPrazo).Enabled = p.GetAsInteger() == 1 && !p.IsNull();
    if (Form()) Form()->AtualizarParametros();
}

// Resets the dialog to the negotiation's present state: an empty grid, zero rate, tariff and
// totals, and the client and amount already known. A plan stored earlier in the negotiation is not
// read back into the parameters.
void TnDovraDPNegociacaoDetalhamento::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FNegociacao = &TnNegociacao::GetInstance();
    // A dataset left open by an earlier configuration is closed so that CreateDataSet starts with
    // no rows.
    if (m_cdsParcela->Active()) m_cdsParcela->Close();
    m_cdsParcela->CreateDataSet();
    Param(pCodigoPessoaFin).SetValue(FNegociacao->CodigoPessoaFin);
    Param(pValorTotal).SetValue(kZero);
    Param(pDiferenca).SetValue(kZero);
    // The total of the picked origins as it stands when the dialog opens; this class does not
    // refresh it later.
    Param(pValorNegociar).SetValue(FormatarValor(FNegociacao->GetTotalEntrada()));
    Param(pTaxaJuro).SetValue(kZero);
    Param(pTarifa).SetValue(kZero);
    Param(pPrazo).SetValue(0);
    // These three are computed, so the user may not type in them.
    for (const QString& n : {pValorNegociar, pValorTotal, pDiferenca}) Param(n).Enabled = false;
    // The change handler reacts to a change of the type, so the starting state of pPrazo has to be
    // set here by the same rule.
    Param(pPrazo).Enabled = Param(pTipoVencimento).GetAsInteger() == 1 && !Param(pTipoVencimento).IsNull();
    if (form) {
        form->CriarGrade(m_cdsParcela.get(), QString(), {});
        form->AdicionarAtalhoFechar(QStringLiteral("Esc"));
        form->AtualizarParametros();
    }
}

// Checks run in a fixed order and the first failure throws an EnParam naming the parameter at
// fault. The negotiation is not changed, so a failed check leaves the last generated plan in
// place.
void TnDovraDPNegociacaoDetalhamento::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    const int pessoa = Param(pCodigoPessoaFin).GetAsInteger();
    if (!PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {pessoa})))
        throw EnParam(pCodigoPessoaFin, TDovraMensagens::ClienteFornecedorNaoLocalizada());
    // A null result covers an unknown account code, so the same call serves the existence check
    // and the type check below.
    const QVariant tipoConta = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                               TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Param(pCodigoConta).GetAsInteger()}));
    if (tipoConta.isNull()) throw EnParam(pCodigoConta, TDovraMensagens::ContaNaoLocalizada());
    // Type 2 is the one account type accepted for the instalments.
    if (tipoConta.toInt() != 2) throw EnParam(pCodigoConta, TDovraMensagens::ContaAnalitica());
    // The configuration is optional; it is checked when something was given.
    if (!Param(pConfiguracaoBoleto).IsNull()) {
        bool valida = false;
        const int cfg = configuracaoEscolhida(Param(pConfiguracaoBoleto), valida);
        // The lookup is skipped when no single code could be read. The office is part of the
        // condition, so a configuration of another office is refused.
        if (!valida || !PegarTemRegistro(QStringLiteral("EMPRESACFGBOLETO"),
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOEMPRESACFGBOLETO = ?"),
                                                    {Param(pCodigoEscrit).GetAsInteger(), cfg})))
            throw EnParam(pConfiguracaoBoleto, nDovraSConfiguracaoBoletoNaoLocalizada);
    }
    // The first due date may equal the negotiation date: for a negotiation on the 10th, the 10th
    // passes and the 9th throws.
    if (Param(pDataVencto).GetAsDate() < FNegociacao->DataNegociacao)
        throw EnParam(pDataVencto, nDovraSPrimeiroVenctoMenorNegociacao);
    if (Param(pParcela).GetAsInteger() <= 0) throw EnParam(pParcela, nDovraSParcelasMaiorQueZero);
    if (Param(pTaxaJuro).GetAsDecimal().sign() < 0) throw EnParam(pTaxaJuro, nDovraSPercentualJurosNegativo);
    if (Param(pTarifa).GetAsDecimal().sign() < 0) throw EnParam(pTarifa, nDovraSTarifaNegativa);
    // The interval matters for type 1 alone; with another type a pPrazo of 0 is accepted.
    if (Param(pTipoVencimento).GetAsInteger() == 1 && Param(pPrazo).GetAsInteger() <= 0)
        throw EnParam(pPrazo, nDovraSPrazoParcelasMaiorQueZero);
}

// Copies the whole plan before GerarParcelamento, so the instalments come from the values now on
// the screen. CarregarParcelas must follow, because it reads the list that call produces.
void TnDovraDPNegociacaoDetalhamento::Executar()
{
    TnDMPowerParam::Executar();
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    TnNegociacao& n = *FNegociacao;
    bool valida = false;
    n.CodigoPessoaFin = Param(pCodigoPessoaFin).GetAsInteger();
    n.CodigoConta = Param(pCodigoConta).GetAsInteger();
    n.DataVencto = Param(pDataVencto).GetAsDate();
    n.Parcelas = Param(pParcela).GetAsInteger();
    n.TaxaJuro = Param(pTaxaJuro).GetAsDecimal();
    n.Tarifa = Param(pTarifa).GetAsDecimal();
    n.TipoVencto = Param(pTipoVencimento).GetAsInteger();
    n.DiasVencto = Param(pPrazo).GetAsInteger();
    // The valida flag is ignored here: an unusable choice comes back as 0, and rejecting it is the
    // job of ValidarDado.
    n.CodigoEmpresaCfgBoleto = configuracaoEscolhida(Param(pConfiguracaoBoleto), valida);
    n.Complemento = Param(pComplemento).GetAsString();
    n.GerarParcelamento();
    CarregarParcelas();
}

void TnDovraDPNegociacaoDetalhamento::CarregarParcelas()
{
    if (!FNegociacao) FNegociacao = &TnNegociacao::GetInstance();
    TnNegociacao& n = *FNegociacao;
    // A reference to the negotiation's own list, not a copy, so the loop must not add or remove
    // destinations.
    const QList<TnNegociacaoTitulos>& saida = n.Saidas();
    ConfigurarProgressoParcial(int(saida.size()),
                               QStringLiteral("Processando parcelas: ") + FormatarValor(Decimal(int(saida.size())), QStringLiteral("#,##0")));
    TnClientDataSet& c = *m_cdsParcela;
    // Screen updates are held back during the refill; both the normal path and the catch block
    // have to turn them on again.
    c.DisableControls();
    Decimal total;
    try {
        if (c.Active()) c.Close();
        c.CreateDataSet();
        for (const TnNegociacaoTitulos& t : saida) {
            c.Append();
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::PARCELA)->SetValue(t.Parcela);
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::VALORNOMINAL)->SetValue(QVariant::fromValue(t.ValorNominal));
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::JURO)->SetValue(QVariant::fromValue(t.Juro));
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::MULTA)->SetValue(QVariant::fromValue(t.Multa));
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::DESCONTO)->SetValue(QVariant::fromValue(t.Desconto));
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::TARIFA)->SetValue(QVariant::fromValue(t.Tarifa));
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::VALORTOTAL)->SetValue(QVariant::fromValue(t.ValorTotal));
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::DTLCTO)->SetValue(t.DataLancamento);
            c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::DTVENCTO)->SetValue(t.DataVencimento);
            c.Post();
            // Read back from the field, so the total adds up what the grid holds.
            total += c.FieldByName(campos::nDovraDPNegociacaoDetalhamento::VALORTOTAL)->AsDecimal();
            IncProgressoParcial();
        }
        c.First();
    } catch (...) {
        c.EnableControls();
        ConfigurarProgressoParcial(0, QString());
        throw;
    }
    c.EnableControls();
    Param(pValorTotal).SetValue(FormatarValor(total));
    // What comes out minus what went in: 1.000,00 of origins and 1.050,00 of instalments show
    // 50,00, and a negative figure means the instalments add up to less.
    Param(pDiferenca).SetValue(FormatarValor(n.GetTotalSaida() - n.GetTotalEntrada()));
    ConfigurarProgressoParcial(0, QString());
    if (Form()) Form()->AtualizarParametros();
}

// The check throws to stop the close. Nothing is copied here, so values typed after the last run
// are checked but reach the negotiation only through another Executar.
void TnDovraDPNegociacaoDetalhamento::doClose()
{
    ValidarDado();
}
