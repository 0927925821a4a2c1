/*
 * Writes each RPS as one fixed-width line of text. GerarLote walks the invoices, and for each of
 * them GerarRPS has the field table in linhaGeisWeb call back into the generator for the values
 * and append them through FTexto, which writes into FLote. GravarLoteEmArquivo saves the collected
 * text at the end. FLote therefore has to be empty when a run starts.
 */
#include "nfse/rps/TarvoDPGerarArqRPSGeisWeb_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSGeisWeb);

namespace {

using GerGeisWeb = TTarvoDPGerarArqRPSGeisWeb;
using TipoGeisWeb = TnTipoCampoRps;

// 12.5 is rounded and written as "12.50", then loses its separator and becomes "1250".
QString centavosGeisWeb(const Decimal& v) { return LimparStrToInteger(v.round(2).toString(2), QStringLiteral("0")); }

const TnRegistroRps<GerGeisWeb>& linhaGeisWeb()
{
    // Built on the first call and shared by all generators, which is why each field receives the
    // generator as an argument and captures nothing. The order of the entries is the order in the
    // line. Their widths, 14+5+2+8+4+1+8+14+14+14+50+14+500+100, add up to the 748 declared here,
    // so a changed width must be matched in that total.
    static const TnRegistroRps<GerGeisWeb> r(QStringLiteral("GeisWeb"), QStringLiteral("RPS"), 748, {
        {QStringLiteral("CNPJ/CPF do prestador"), 14, TipoGeisWeb::Numerico, [](GerGeisWeb& g) -> TnValorCampoRps { return g.PegarInscrFederalEscrit(); }},
        {QStringLiteral("tipo do documento"), 5, TipoGeisWeb::Texto, ConstanteRps<GerGeisWeb>("RPS")},
        {QStringLiteral("série"), 2, TipoGeisWeb::Texto, ConstanteRps<GerGeisWeb>("U")},
        {QStringLiteral("número do RPS"), 8, TipoGeisWeb::Numerico, [](GerGeisWeb& g) -> TnValorCampoRps { return g.Nota().Numero.Texto(); }},
        {QStringLiteral("código do serviço"), 4, TipoGeisWeb::Numerico, [](GerGeisWeb& g) -> TnValorCampoRps {
             return LimparStrToAlphaNumeric(g.PegarCodigoMunicipalValidar(), QStringLiteral("0"), false, QString()); }},
        {QStringLiteral("natureza da operação"), 1, TipoGeisWeb::Texto, [](GerGeisWeb& g) -> TnValorCampoRps { return g.PegarNaturezaOperacao(); }},
        {QStringLiteral("data de emissão"), 8, TipoGeisWeb::Data, [](GerGeisWeb& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }},
        {QStringLiteral("valor da nota"), 14, TipoGeisWeb::Valor, [](GerGeisWeb& g) -> TnValorCampoRps { return g.CalcularValorTotalNota(); }},
        {QStringLiteral("valor repetido"), 14, TipoGeisWeb::Valor, [](GerGeisWeb& g) -> TnValorCampoRps { return g.CalcularValorTotalNota(); }},
        {QStringLiteral("CNPJ/CPF do tomador"), 14, TipoGeisWeb::TextoDireita,
         [](GerGeisWeb& g) -> TnValorCampoRps { return g.PegarInscrFederalTomador(); }},
        {QStringLiteral("município do tomador"), 50, TipoGeisWeb::Texto,
         [](GerGeisWeb& g) -> TnValorCampoRps { return LimparAcentuacao(TarvoTextosNfse::CortarCaracteres(g.Nota().TomadorNomeMunic.Texto(), 50)).toUpper(); }},
        {QStringLiteral("data e hora da geração"), 14, TipoGeisWeb::DataHora, [](GerGeisWeb& g) -> TnValorCampoRps { return g.Agora(); }},
        {QStringLiteral("discriminação"), 500, TipoGeisWeb::TextoSemAparar,
         [](GerGeisWeb& g) -> TnValorCampoRps { return g.MontarDiscriminacao().replace(QStringLiteral("\r"), QStringLiteral("\\r\\n")); }},
        {QStringLiteral("retenções"), 100, TipoGeisWeb::TextoSemAparar, [](GerGeisWeb& g) -> TnValorCampoRps { return g.PegarRetencoes(); }},
    });
    return r;
}

} // namespace

void TTarvoDPGerarArqRPSGeisWeb::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasf::InicializarVariaveis();
    // FTexto is bound to this same string, so it is emptied in place; otherwise lines of an
    // earlier run would be saved again.
    FLote.clear();
}

void TTarvoDPGerarArqRPSGeisWeb::GerarLote() { PercorrerNotasGerarRps(); }

void TTarvoDPGerarArqRPSGeisWeb::GerarRPS()
{
    linhaGeisWeb().Escrever(*this, FTexto);
    // The record holds the fields alone; the line end is added here, outside the 748 characters.
    FTexto.NovaLinha();
}

void TTarvoDPGerarArqRPSGeisWeb::GravarLoteEmArquivo() { GravarArquivoTextoRps(FLote, FNomeArquivoLoteRPS); }

QString TTarvoDPGerarArqRPSGeisWeb::PegarExtensaoArquivoLote() { return QStringLiteral("txt"); }

QString TTarvoDPGerarArqRPSGeisWeb::PegarNaturezaOperacao()
{
    const int natureza = Complemento().NaturezaOperacaoNota.Valor;
    static const char* const letras[] = {"N", "T", "P", "R"};
    // The range test also guards the array index: nature 3 reads position 2, "P", while 0 or 5
    // goes on to the report below.
    if (natureza >= 1 && natureza <= 4) return QString::fromLatin1(letras[natureza - 1]);
    RelatarProblemaGeracaoRPS(QStringLiteral("Natureza da operação %1 não é aceita no arquivo (de 1 a 4).")
                                  .arg(Complemento().NaturezaOperacaoNota.Texto()),
                              true);
    return QString();
}

QString TTarvoDPGerarArqRPSGeisWeb::PegarRetencoes()
{
    QStringList partes;
    const TnNotaRps& n = Nota();
    // The position tells the taxes apart, so a tax without a value still takes its place. PIS 6.50
    // and COFINS 30.00 alone give "650|3000|0|0|0"; a negative value also gives "0".
    for (const Decimal& v : {n.ValorPis.Valor, n.ValorCofins.Valor, n.ValorCsll.Valor, n.ValorIrrf.Valor, n.ValorInss.Valor})
        partes << (v > Decimal(0) ? centavosGeisWeb(v) : QStringLiteral("0"));
    return partes.join(u'|');
}
