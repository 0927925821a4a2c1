/*
 * Builds each line of the lot from a static table of fields, which EscreverLinha fills from the
 * generator object. The tables hold no invoice data: their functions read the current invoice, the
 * current item and the generator's members when a line is written. GerarRPS therefore stores the
 * values that several records repeat before it writes the invoice, item and taker lines.
 * GerarCabecalho has to run before the first invoice because it zeroes the record count, and
 * GerarRodape after the last because it writes that count.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSP0529_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSP0529);

namespace {

using GerSP0529 = TTarvoDPGerarArqRPSSP0529;
using TipoSP0529 = TnTipoCampoRps;

// Shared by records "2", "3" and "4", so the number that ties them together has one width and one
// source. It reads the copy that GerarRPS stored, not PegarNumeroRPS.
TnCampoRps<GerSP0529> numeroRpsSP0529()
{
    return {QStringLiteral("número do RPS"), 12, TipoSP0529::Texto, [](GerSP0529& g) -> TnValorCampoRps { return g.FNumeroRps; }};
}
// Used in records "2" and "4", which must show the same document for one invoice; both read the
// copy stored by GerarRPS.
TnCampoRps<GerSP0529> documentoSP0529()
{
    return {QStringLiteral("CPF/CNPJ do tomador"), 14, TipoSP0529::Texto,
            [](GerSP0529& g) -> TnValorCampoRps { return g.FDocumentoTomador; }};
}
// An amount of the invoice with two decimals and no separator.
TnCampoRps<GerSP0529> valorSP0529(const char* nome, TnValorRps<Decimal> TnNotaRps::*coluna)
{
    // The pointer to member fixes the column when the table is built, while the invoice is read
    // only when a line is written. An amount of 1234.50 gives the digits 123450.
    return {QString::fromUtf8(nome), 15, TipoSP0529::Decimal,
            [coluna](GerSP0529& g) -> TnValorCampoRps { return (g.Nota().*coluna).Valor; }};
}

// The invoice's observation and the run's, each trimmed, the run's after a
// line break when it has any text; the field keeps these breaks and those
// typed in the observations.
TnValorCampoRps descricaoSP0529(GerSP0529& g)
{
    const TnValorRps<QString>& observacao = g.Nota().Observacao;
    // A null observation counts as empty text, so the run's observation can still fill the field
    // alone.
    QString r = observacao.Nulo ? QString() : observacao.Valor.trimmed();
    const QStringView doLote = QStringView(g.FParObservacao).trimmed();
    // "Pago" with a run text of "Lote 7" gives both, parted by one line break. A run text of
    // blanks only adds nothing, not even the break.
    if (!doLote.isEmpty()) {
        r += u"\r\n";
        r += doLote;
    }
    return r;
}

const TnRegistroRps<GerSP0529>& rpsSP0529()
{
    // Built at the first call and kept for the whole program, so its functions must take
    // everything from the g they receive and never capture an object. The 443 is the sum of the
    // field widths; a changed width has to be matched there.
    static const TnRegistroRps<GerSP0529> r(QStringLiteral("SP0529"), QStringLiteral("2"), 443, {
        {QStringLiteral("tipo do registro"), 1, TipoSP0529::Numerico, ConstanteRps<GerSP0529>("2")},
        numeroRpsSP0529(),
        {QStringLiteral("data de emissão"), 8, TipoSP0529::Data, [](GerSP0529& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }},
        {QStringLiteral("indicador do município"), 1, TipoSP0529::Numerico,
         [](GerSP0529& g) -> TnValorCampoRps { return g.PegarIndicadorMunicipio(); }},
        {QStringLiteral("valor dos serviços"), 15, TipoSP0529::Decimal, [](GerSP0529& g) -> TnValorCampoRps { return g.PegarValorServicos(); }},
        {QStringLiteral("código do serviço"), 5, TipoSP0529::Texto,
         [](GerSP0529& g) -> TnValorCampoRps { return g.PegarCodigoMunicipal(false); }},
        {QStringLiteral("alíquota"), 4, TipoSP0529::Decimal, [](GerSP0529& g) -> TnValorCampoRps { return g.PegarAliquotaSP0529(); }},
        valorSP0529("ISS retido", &TnNotaRps::ValorIssRetido),
        valorSP0529("IRRF", &TnNotaRps::ValorIrrf),
        valorSP0529("PIS", &TnNotaRps::ValorPis),
        valorSP0529("COFINS", &TnNotaRps::ValorCofins),
        valorSP0529("CSLL", &TnNotaRps::ValorCsll),
        valorSP0529("INSS", &TnNotaRps::ValorInss),
        documentoSP0529(),
        {QStringLiteral("data do pagamento"), 8, TipoSP0529::Data, [](GerSP0529& g) -> TnValorCampoRps { return g.PegarDataPagamento(); }},
        {QStringLiteral("descrição"), 255, TipoSP0529::TextoComQuebras, descricaoSP0529},
        {QStringLiteral("valor zero"), 15, TipoSP0529::Decimal, [](GerSP0529&) -> TnValorCampoRps { return Decimal(); }},
        {QStringLiteral("quantidade de parcelas"), 3, TipoSP0529::Numerico, ConstanteRps<GerSP0529>("1")},
        {QString(), 12, TipoSP0529::Brancos, {}},
    });
    return r;
}

const TnRegistroRps<GerSP0529>& itemSP0529()
{
    // The widths add up to 303. The closing 4 on quantity and unit price asks for four decimals
    // instead of two, so a quantity of 2.5 gives the digits 25000.
    static const TnRegistroRps<GerSP0529> r(QStringLiteral("SP0529"), QStringLiteral("3"), 303, {
        {QStringLiteral("tipo do registro"), 1, TipoSP0529::Numerico, ConstanteRps<GerSP0529>("3")},
        numeroRpsSP0529(),
        {QStringLiteral("quantidade"), 15, TipoSP0529::Decimal, [](GerSP0529& g) -> TnValorCampoRps { return g.Item().Quantidade.Valor; }, 4},
        {QStringLiteral("unidade"), 5, TipoSP0529::Texto, ConstanteRps<GerSP0529>("UM")},
        {QStringLiteral("descrição do serviço"), 255, TipoSP0529::Texto,
         [](GerSP0529& g) -> TnValorCampoRps { return g.Item().DescrServico.Texto(); }},
        {QStringLiteral("valor unitário"), 15, TipoSP0529::Decimal,
         [](GerSP0529& g) -> TnValorCampoRps { return g.Item().ValorUnitario.Valor; }, 4},
    });
    return r;
}

const TnRegistroRps<GerSP0529>& tomadorSP0529()
{
    // The widths add up to 327, with the last 50 left blank. Document and RPS number repeat those
    // of record "2", here with the document first.
    static const TnRegistroRps<GerSP0529> r(QStringLiteral("SP0529"), QStringLiteral("4"), 327, {
        {QStringLiteral("tipo do registro"), 1, TipoSP0529::Numerico, ConstanteRps<GerSP0529>("4")},
        documentoSP0529(),
        numeroRpsSP0529(),
        {QStringLiteral("nome do tomador"), 50, TipoSP0529::Texto, [](GerSP0529& g) -> TnValorCampoRps { return g.Nota().TomadorRazao.Texto(); }},
        {QStringLiteral("inscrição municipal do tomador"), 20, TipoSP0529::Texto,
         [](GerSP0529& g) -> TnValorCampoRps { return g.PegarInscrMunicTomador(); }},
        {QStringLiteral("inscrição estadual do tomador"), 20, TipoSP0529::Texto,
         [](GerSP0529& g) -> TnValorCampoRps { return g.PegarInscrEstadTomador(); }},
        {QStringLiteral("endereço"), 50, TipoSP0529::Texto, [](GerSP0529& g) -> TnValorCampoRps { return g.Nota().TomadorEndereco.Texto(); }},
        {QStringLiteral("cidade"), 50, TipoSP0529::Texto, [](GerSP0529& g) -> TnValorCampoRps { return g.Nota().TomadorNomeMunic.Texto(); }},
        {QStringLiteral("UF"), 2, TipoSP0529::Texto, [](GerSP0529& g) -> TnValorCampoRps { return g.Nota().TomadorUf.Texto(); }},
        {QStringLiteral("CEP"), 8, TipoSP0529::Numerico, [](GerSP0529& g) -> TnValorCampoRps { return g.PegarCEPTomador(); }},
        {QStringLiteral("e-mail"), 50, TipoSP0529::Emails, [](GerSP0529& g) -> TnValorCampoRps { return g.Nota().TomadorEmail.Texto(); }},
        {QString(), 50, TipoSP0529::Brancos, {}},
    });
    return r;
}

const TnRegistroRps<GerSP0529>& rodapeSP0529()
{
    // The count is read when the line is written, so this record is right only after the last
    // invoice.
    static const TnRegistroRps<GerSP0529> r(QStringLiteral("SP0529"), QStringLiteral("9"), 8, {
        {QStringLiteral("tipo do registro"), 1, TipoSP0529::Numerico, ConstanteRps<GerSP0529>("9")},
        {QStringLiteral("quantidade de registros"), 7, TipoSP0529::Inteiro,
         [](GerSP0529& g) -> TnValorCampoRps { return qint64(g.FCountRegistro); }},
    });
    return r;
}

} // namespace

void TTarvoDPGerarArqRPSSP0529::GerarCabecalho()
{
    // Starts the count again for each file, so that a second run on the same object does not add
    // to the first. The header line itself is not counted.
    FCountRegistro = 0;
    // Version and registration width are set before the base method runs, since it is the one that
    // writes the header with them.
    FVersaoArquivo = QStringLiteral("1");
    FTamInscrMunicPrestador = 8;
    TTarvoDPGerarArqRPSTxt::GerarCabecalho();
}

void TTarvoDPGerarArqRPSSP0529::GerarRPS()
{
    // Both values must be stored before any record is written, or the lines would carry those of
    // the previous invoice.
    FNumeroRps = PegarNumeroRPS();
    FDocumentoTomador = PegarDocumentoTomador();
    GerarRegistroRPS();
    // An invoice without items gives no record "3", only "2" and "4". With three items it gives
    // five lines and adds 5 to the count.
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) GerarRegistroItem();
    GerarRegistroTomador();
}

void TTarvoDPGerarArqRPSSP0529::GerarRegistroRPS()
{
    ++FCountRegistro;
    EscreverLinha(*this, rpsSP0529());
}

void TTarvoDPGerarArqRPSSP0529::GerarRegistroItem()
{
    ++FCountRegistro;
    EscreverLinha(*this, itemSP0529());
}

void TTarvoDPGerarArqRPSSP0529::GerarRegistroTomador()
{
    ++FCountRegistro;
    EscreverLinha(*this, tomadorSP0529());
}

// Does not raise FCountRegistro, so the trailer leaves itself out of its own total.
void TTarvoDPGerarArqRPSSP0529::GerarRodape() { EscreverLinha(*this, rodapeSP0529()); }

namespace {
// Whether the taker's or the office's municipality is unknown, or both are the same.
bool mesmoMunicipioSP0529(const TnNotaRps& n)
{
    // The null tests come first, so the codes are compared only when both are known.
    return n.TomadorCodigoMunic.Nulo || n.CodigoMunicEscrit.Nulo || n.TomadorCodigoMunic.Valor == n.CodigoMunicEscrit.Valor;
}
} // namespace

QString TTarvoDPGerarArqRPSSP0529::PegarIndicadorMunicipio()
{
    return mesmoMunicipioSP0529(Nota()) ? QStringLiteral("1") : QStringLiteral("2");
}

// Gives zero for an office under Simples Nacional and whenever PegarIndicadorMunicipio answers
// "1"; both methods use the same test, so indicator and rate cannot disagree. Only the remaining
// invoices get the base's rate.
Decimal TTarvoDPGerarArqRPSSP0529::PegarAliquotaSP0529()
{
    // "1" and "0" (or nothing), as the flag is kept, read at once.
    const QString flag = Complemento().OptanteSimplesNacional.Texto();
    // Text other than "1", "0" or nothing is converted to a number and counts only when that
    // number is 1; what cannot be converted becomes 0, that is, not opting.
    const bool optante = flag == u"1" || (!flag.isEmpty() && flag != u"0" && VarToIntDef(flag, 0) == 1);
    if (optante || mesmoMunicipioSP0529(Nota())) return Decimal();
    return PegarAliquota();
}

QDate TTarvoDPGerarArqRPSSP0529::PegarDataPagamento()
{
    const QDate emissao = Nota().DataEmissao.Valor.date();
    // Only the value 1 skips the search for a due date. Other values look it up by office, invoice
    // number and series, and fall back to the issue date when no valid date is found.
    if (Nota().VistaPrazo.Valor == 1) return emissao;
    const QDate vencimento = PegarDataVencimentoNF(FParCodigoEscrit, Nota().Numero.Valor, FParSerieNF);
    return vencimento.isValid() ? vencimento : emissao;
}
