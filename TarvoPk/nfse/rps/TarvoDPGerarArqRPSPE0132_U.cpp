/*
 * Writes a lot of RPS as text lines of fixed width: a header of type 10, one detail of type 20 per
 * RPS and a footer of type 90. Three tables describe the lines, giving each field a name, a width,
 * a kind and a function that gets its value from the generator. The Gerar methods prepare the
 * fields of the object and then pass the matching table to EscreverLinha. The order matters: the
 * header needs its prepared data, and the footer needs the total that GerarRPS builds up detail by
 * detail.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPE0132_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPE0132);

namespace {

using GerPE0132 = TTarvoDPGerarArqRPSPE0132;
using TipoPE0132 = TnTipoCampoRps;

// Has the signature of the other field functions, so it can stand in the tables for amounts sent
// as zero: deductions, both kinds of discount and other withholdings. The generator is not needed,
// hence the unnamed parameter.
TnValorCampoRps zeroPE0132(GerPE0132&) { return Decimal(); }

// A whole number of the rows for a numeric field: none is an empty text.
TnValorCampoRps numeroPE0132(const TnValorRps<int>& v)
{
    // Keeps a missing number apart from a real 0: a null gives an empty text, while 0 and 123 are
    // passed on as whole numbers. Both branches name the type because the conditional operator
    // needs a common one.
    return v.Nulo ? TnValorCampoRps(QString()) : TnValorCampoRps(qint64(v.Valor));
}

// A flag kept as text read as a whole number (blanks around it dropped);
// none, or any other text, is 0.
int inteiroPE0132(const TnValorRps<QString>& t)
{
    // With the blanks dropped, " 1 " gives 1. "S", "1.5" and a number too large for an int fail
    // the conversion and give 0.
    if (t.Nulo) return 0;
    bool ok = false;
    const int v = QStringView(t.Valor).trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

// The order of the entries is the order of the columns, so a change of width or an inserted field
// moves everything after it. The widths must add up to the length given at the top: the fields
// before the service description take 954, and its 4000 make 4954. Entries without a name are
// blank filler and count as well. In the description, carriage returns become vertical bars, so A,
// a carriage return and B give A|B.
const TnRegistroRps<GerPE0132>& detalhePE0132()
{
    // Built once, on the first call, and shared by all generators of this class. For that reason
    // the functions capture nothing and receive the generator as an argument.
    static const TnRegistroRps<GerPE0132> r(QStringLiteral("PE0132"), QStringLiteral("20"), 4954, {
        {QStringLiteral("tipo do registro"), 2, TipoPE0132::Numerico, ConstanteRps<GerPE0132>("20")},
        {QStringLiteral("tipo do RPS"), 1, TipoPE0132::Numerico, ConstanteRps<GerPE0132>("0")},
        {QStringLiteral("série do RPS"), 5, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps {
             return g.FSubstituto ? g.Complemento().SerieRpsSubstituido.Texto() : g.FParSerieNF; }},
        {QStringLiteral("número do RPS"), 15, TipoPE0132::Numerico, [](GerPE0132& g) -> TnValorCampoRps {
             // The explicit conversion is needed because one branch is a text and the other is
             // already a field value.
             return g.FSubstituto ? TnValorCampoRps(g.Complemento().NumeroRpsSubstituido.Texto()) : numeroPE0132(g.Nota().Numero); }},
        {QStringLiteral("data de emissão"), 8, TipoPE0132::Data, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }},
        {QStringLiteral("situação do RPS"), 1, TipoPE0132::Texto, ConstanteRps<GerPE0132>("1")},
        {QStringLiteral("tipo do documento do tomador"), 1, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.PegarTipoDocumentoTomador(); }},
        {QStringLiteral("CPF/CNPJ do tomador"), 14, TipoPE0132::Numerico, [](GerPE0132& g) -> TnValorCampoRps { return g.PegarDocumentoTomador(); }},
        {QStringLiteral("inscrição municipal do tomador"), 15, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.PegarInscrMunicTomador(); }},
        {QStringLiteral("inscrição estadual do tomador"), 15, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.PegarInscrEstadTomador(); }},
        {QStringLiteral("nome do tomador"), 115, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorRazao.Texto(); }},
        {QStringLiteral("tipo do logradouro"), 3, TipoPE0132::Texto,
         [](GerPE0132& g) -> TnValorCampoRps { return GerPE0132::PegarTipoLogradouro(g.Nota().TomadorLogradouro.Texto()); }},
        {QStringLiteral("logradouro"), 125, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorEndereco.Texto(); }},
        {QStringLiteral("número do endereço"), 10, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorNumero.Texto(); }},
        {QStringLiteral("complemento do endereço"), 60, TipoPE0132::Texto,
         [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorComplemento.Texto(); }},
        {QStringLiteral("bairro"), 72, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorBairro.Texto(); }},
        {QStringLiteral("cidade"), 50, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorNomeMunic.Texto(); }},
        {QStringLiteral("UF"), 2, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorUf.Texto(); }},
        {QStringLiteral("CEP"), 8, TipoPE0132::Numerico, [](GerPE0132& g) -> TnValorCampoRps { return g.PegarCEPTomador(); }},
        {QString(), 11, TipoPE0132::Brancos, {}},
        {QStringLiteral("e-mail"), 80, TipoPE0132::Emails, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TomadorEmail.Texto(); }},
        {QStringLiteral("natureza da operação"), 2, TipoPE0132::Inteiro,
         [](GerPE0132& g) -> TnValorCampoRps { return qint64(g.Complemento().NaturezaOperacao.Valor); }},
        {QStringLiteral("município da prestação"), 50, TipoPE0132::Texto,
         [](GerPE0132& g) -> TnValorCampoRps { return g.Complemento().NomeMunicLocalPrest.Texto(); }},
        {QStringLiteral("UF da prestação"), 2, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.Complemento().UfLocalPrest.Texto(); }},
        {QStringLiteral("regime especial de tributação"), 2, TipoPE0132::Inteiro,
         [](GerPE0132& g) -> TnValorCampoRps { return qint64(g.Complemento().RegimeEspecialTributacao.Valor); }},
        {QStringLiteral("optante pelo Simples Nacional"), 1, TipoPE0132::Inteiro,
         [](GerPE0132& g) -> TnValorCampoRps { return qint64(inteiroPE0132(g.Complemento().OptanteSimplesNacional)); }},
        {QStringLiteral("incentivador cultural"), 1, TipoPE0132::Numerico, ConstanteRps<GerPE0132>("0")},
        {QStringLiteral("código do serviço"), 4, TipoPE0132::Texto, [](GerPE0132& g) -> TnValorCampoRps { return g.PegarCodigoServico(); }},
        {QStringLiteral("código CNAE"), 20, TipoPE0132::Numerico, [](GerPE0132& g) -> TnValorCampoRps { return qint64(g.PegarCodigoCnae()); }},
        {QStringLiteral("alíquota"), 5, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.PegarAliquota(); }},
        {QStringLiteral("valor dos serviços"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.PegarValorServicos(); }},
        {QStringLiteral("valor das deduções"), 15, TipoPE0132::Valor, zeroPE0132},
        {QStringLiteral("desconto condicionado"), 15, TipoPE0132::Valor, zeroPE0132},
        {QStringLiteral("desconto incondicionado"), 15, TipoPE0132::Valor, zeroPE0132},
        {QStringLiteral("valor do COFINS"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().ValorCofins.Valor; }},
        {QStringLiteral("valor da CSLL"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().ValorCsll.Valor; }},
        {QStringLiteral("valor do INSS"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().ValorInss.Valor; }},
        {QStringLiteral("valor do IRRF"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().ValorIrrf.Valor; }},
        {QStringLiteral("valor do PIS"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().ValorPis.Valor; }},
        {QStringLiteral("outras retenções"), 15, TipoPE0132::Valor, zeroPE0132},
        {QStringLiteral("valor do ISS"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().ValorIss.Valor; }},
        {QStringLiteral("ISS retido"), 1, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.TemIssRetido() ? QStringLiteral("1") : QStringLiteral("0"); }},
        {QStringLiteral("data da competência"), 8, TipoPE0132::Data, [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }},
        {QStringLiteral("código da obra"), 15, TipoPE0132::Texto,
         [](GerPE0132& g) -> TnValorCampoRps { return g.Complemento().CodigoObraConstrucaoCivil.Texto(); }},
        {QString(), 15, TipoPE0132::Brancos, {}},
        {QStringLiteral("série do RPS substituído"), 5, TipoPE0132::Texto,
         [](GerPE0132& g) -> TnValorCampoRps { return g.FSubstituto ? g.FParSerieNF : QString(); }},
        {QStringLiteral("número do RPS substituído"), 15, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.FSubstituto ? numeroPE0132(g.Nota().Numero) : TnValorCampoRps(qint64(0)); }},
        {QString(), 30, TipoPE0132::Brancos, {}},
        {QStringLiteral("discriminação dos serviços"), 4000, TipoPE0132::Texto,
         [](GerPE0132& g) -> TnValorCampoRps { return g.MontarDiscriminacao().replace(u'\r', u'|'); }},
    });
    // The table is static, so the reference stays valid after the return.
    return r;
}

const TnRegistroRps<GerPE0132>& cabecalhoPE0132()
{
    // The widths are 2, 3, 1, 14, 15, 8 and 8, which add up to the 51 given as the length. The
    // registration and the two dates come from fields of the generator, not from the current note,
    // so they must be set before the line is written.
    static const TnRegistroRps<GerPE0132> r(QStringLiteral("PE0132"), QStringLiteral("10"), 51, {
        {QStringLiteral("tipo do registro"), 2, TipoPE0132::Numerico, ConstanteRps<GerPE0132>("10")},
        {QStringLiteral("versão do leiaute"), 3, TipoPE0132::Numerico, ConstanteRps<GerPE0132>("003")},
        {QStringLiteral("tipo da inscrição do prestador"), 1, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.Nota().TipoInscrEstab.Texto(); }},
        {QStringLiteral("CPF/CNPJ do prestador"), 14, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.PegarInscrFederalEscrit(); }},
        {QStringLiteral("inscrição municipal do prestador"), 15, TipoPE0132::Numerico,
         [](GerPE0132& g) -> TnValorCampoRps { return g.FInscrMunicCabecalho; }},
        {QStringLiteral("data inicial"), 8, TipoPE0132::Data, [](GerPE0132& g) -> TnValorCampoRps { return g.FDataInicialLote; }},
        {QStringLiteral("data final"), 8, TipoPE0132::Data, [](GerPE0132& g) -> TnValorCampoRps { return g.FDataFinalLote; }},
    });
    return r;
}

const TnRegistroRps<GerPE0132>& rodapePE0132()
{
    // The length of 70 is 2 for the type, 8 for the count and four amounts of 15. The discounts
    // are zero here just as they are in the details, so the footer agrees with the lines above it.
    static const TnRegistroRps<GerPE0132> r(QStringLiteral("PE0132"), QStringLiteral("90"), 70, {
        {QStringLiteral("tipo do registro"), 2, TipoPE0132::Numerico, ConstanteRps<GerPE0132>("90")},
        {QStringLiteral("quantidade de RPS"), 8, TipoPE0132::Inteiro, [](GerPE0132& g) -> TnValorCampoRps { return qint64(g.FQtdeRPSGerados); }},
        {QStringLiteral("total dos serviços"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.FValorTotalServicos; }},
        {QStringLiteral("total das deduções"), 15, TipoPE0132::Valor, [](GerPE0132& g) -> TnValorCampoRps { return g.FValorTotalDeducoes; }},
        {QStringLiteral("total dos descontos condicionados"), 15, TipoPE0132::Valor, zeroPE0132},
        {QStringLiteral("total dos descontos incondicionados"), 15, TipoPE0132::Valor, zeroPE0132},
    });
    return r;
}

} // namespace

// Any whole number other than 0 marks a substitute, so "1" and "2" both do. An empty flag or one
// that is not a number means that the RPS replaces nothing.
bool TTarvoDPGerarArqRPSPE0132::EhSubstituto() { return inteiroPE0132(Complemento().RpsSubstituido) != 0; }

// The field is 4 characters wide and takes the code without its dots: "14.01" becomes "1401".
QString TTarvoDPGerarArqRPSPE0132::PegarCodigoServico() { return PegarCodigoMunicipal(false).remove(u'.'); }

void TTarvoDPGerarArqRPSPE0132::GerarCabecalho()
{
    // Comes before the write because the header's table reads the lot's registration and dates
    // from this object at the moment the line is built.
    PrepararCabecalho();
    EscreverLinha(*this, cabecalhoPE0132());
}

void TTarvoDPGerarArqRPSPE0132::GerarRPS()
{
    // Must be set again for each note before the line is written. Four fields of the detail read
    // it, the series and number near the start and the pair near the end, and a value left from
    // the note before would fill them wrongly.
    FSubstituto = EhSubstituto();
    // The total uses the same method as the amount in the detail, so the footer's sum matches the
    // lines. Details of 100.00 and 50.50 give 150.50.
    FValorTotalServicos += PegarValorServicos();
    EscreverLinha(*this, detalhePE0132());
}

// Has to follow the last GerarRPS, because the count and the totals are read when the line is
// written.
void TTarvoDPGerarArqRPSPE0132::GerarRodape() { EscreverLinha(*this, rodapePE0132()); }
