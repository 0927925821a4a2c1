/*
 * Writes the Smarapd lot from tables that describe each record field by field. Each table is built
 * once, and its small functions fetch the values from the generator at the moment EscreverLinha
 * writes a line. GerarRPS therefore has to fill FValorServicosRps and FDocumentoTomador, and have
 * the right invoice and item current, before it writes. The totals grow with each record "1" and
 * come out in the trailer.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSmarapd_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nSQLDataSet.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSmarapd);

namespace {

using GerSmarapd = TTarvoDPGerarArqRPSSmarapd;
using TipoSmarapd = TnTipoCampoRps;

// Records "1", "2" and "3" of one invoice carry the same sequence, which ties them together. The
// counter still holds the invoices finished before this one, hence the + 1: the first invoice,
// with the counter at 0, gets 1. Counting the invoice before its last record is written would
// split the group.
TnCampoRps<GerSmarapd> sequenciaSmarapd()
{
    return {QStringLiteral("sequência do RPS"), 8, TipoSmarapd::Inteiro,
            [](GerSmarapd& g) -> TnValorCampoRps { return qint64(g.FQtdeRPSGerados + 1); }};
}
// The value is captured by copy because the function lives on in a static table long after this
// call has returned.
TnCampoRps<GerSmarapd> inteiroSmarapd(const char* nome, int tamanho, qint64 valor)
{
    return {QString::fromUtf8(nome), tamanho, TipoSmarapd::Inteiro, [valor](GerSmarapd&) -> TnValorCampoRps { return valor; }};
}
// An amount field of 14 positions whose value is zero for each invoice, whatever the invoice
// holds.
TnCampoRps<GerSmarapd> zeroSmarapd(const char* nome)
{
    return {QString::fromUtf8(nome), 14, TipoSmarapd::Valor, [](GerSmarapd&) -> TnValorCampoRps { return Decimal(); }};
}
// `fonte` is copied into the stored function, so a caller may pass a temporary lambda. It runs
// once per line written, not when the table is built.
TnCampoRps<GerSmarapd> valorSmarapd(const char* nome, int tamanho, std::function<Decimal(GerSmarapd&)> fonte)
{
    return {QString::fromUtf8(nome), tamanho, TipoSmarapd::Valor,
            [fonte](GerSmarapd& g) -> TnValorCampoRps { return fonte(g); }};
}
TnCampoRps<GerSmarapd> textoSmarapd(const char* nome, int tamanho, std::function<QString(GerSmarapd&)> fonte)
{
    return {QString::fromUtf8(nome), tamanho, TipoSmarapd::Texto,
            [fonte](GerSmarapd& g) -> TnValorCampoRps { return fonte(g); }};
}
// A field made from the invoice's issue date without its time. One source serves several layouts:
// 5 March 2024 gives "05032024" with "ddMMyyyy" and "032024" with "MMyyyy". `tamanho` has to match
// the length of the format.
TnCampoRps<GerSmarapd> emissaoSmarapd(const char* nome, int tamanho, const char* formato)
{
    return {QString::fromUtf8(nome), tamanho, TipoSmarapd::Data,
            [](GerSmarapd& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }, 2, formato};
}
TnCampoRps<GerSmarapd> brancosSmarapd(int tamanho) { return {QString(), tamanho, TipoSmarapd::Brancos, {}}; }

const TnRegistroRps<GerSmarapd>& cabecalhoSmarapd()
{
    // The widths have to add up to the record's length given here: 1 + 1 + 14 + 8 + 2 + 124 = 150.
    // The table is static and shared by all generators, so its functions may depend only on the
    // generator passed to them.
    static const TnRegistroRps<GerSmarapd> r(QStringLiteral("Smarapd"), QStringLiteral("0"), 150, {
        {QStringLiteral("tipo do registro"), 1, TipoSmarapd::Numerico, ConstanteRps<GerSmarapd>("0")},
        {QStringLiteral("tipo da inscrição do prestador"), 1, TipoSmarapd::Numerico,
         [](GerSmarapd& g) -> TnValorCampoRps { return QString::fromLatin1(g.Nota().TipoInscrEstab.Valor == 1 ? "2" : "1"); }},
        {QStringLiteral("CPF/CNPJ do prestador"), 14, TipoSmarapd::Numerico,
         [](GerSmarapd& g) -> TnValorCampoRps { return g.PegarInscrFederalEscrit(); }},
        {QStringLiteral("inscrição municipal do prestador"), 8, TipoSmarapd::Numerico,
         [](GerSmarapd& g) -> TnValorCampoRps { return g.FInscrMunicCabecalho; }},
        {QStringLiteral("versão do leiaute"), 2, TipoSmarapd::Numerico, [](GerSmarapd& g) -> TnValorCampoRps { return g.FVersaoArquivo; }},
        brancosSmarapd(124),
    });
    return r;
}

const TnRegistroRps<GerSmarapd>& rpsSmarapd()
{
    // These sources serve two fields each, so the repeated fields cannot drift apart: the service
    // value is also the calculation base, and the ISS and the rate return near the end of the
    // record.
    const auto servicos = [](GerSmarapd& g) { return g.FValorServicosRps; };
    const auto iss = [](GerSmarapd& g) { return g.PegarValorIssSmarapd(); };
    const auto aliquota = [](GerSmarapd& g) { return g.PegarAliquota(); };
    // The widths add up to 1800. The numbers in names such as "valor zero 1503" are the field's
    // first position, counted from 1: the fields before that one take 1502 characters. A width
    // changed further up shifts all that follows and makes these names false.
    static const TnRegistroRps<GerSmarapd> r(QStringLiteral("Smarapd"), QStringLiteral("1"), 1800, {
        {QStringLiteral("tipo do registro"), 1, TipoSmarapd::Numerico, ConstanteRps<GerSmarapd>("1")},
        sequenciaSmarapd(),
        inteiroSmarapd("zero", 8, 0),
        inteiroSmarapd("um", 1, 1),
        emissaoSmarapd("data de emissão", 8, "ddMMyyyy"),
        {QStringLiteral("código de tributação"), 6, TipoSmarapd::Numerico, [](GerSmarapd& g) -> TnValorCampoRps {
             return LimparStrToAlphaNumeric(g.PegarCodigoTributacaoMunicipio(true), QStringLiteral("0"), false, QString()); }},
        inteiroSmarapd("511", 3, 511),
        inteiroSmarapd("17", 2, 17),
        {QStringLiteral("CPF/CNPJ do tomador"), 14, TipoSmarapd::Numerico,
         [](GerSmarapd& g) -> TnValorCampoRps { return g.FDocumentoTomador; }},
        textoSmarapd("nome do tomador", 100, [](GerSmarapd& g) { return g.Nota().TomadorRazao.Texto(); }),
        {QStringLiteral("CEP"), 8, TipoSmarapd::Numerico, [](GerSmarapd& g) -> TnValorCampoRps { return g.PegarCEPTomador(); }},
        textoSmarapd("logradouro", 100, [](GerSmarapd& g) { return g.PegarRuaTomador(); }),
        textoSmarapd("bairro", 50, [](GerSmarapd& g) { return g.Nota().TomadorBairro.Texto(); }),
        textoSmarapd("cidade", 60, [](GerSmarapd& g) { return g.Nota().TomadorNomeMunic.Texto(); }),
        textoSmarapd("UF", 2, [](GerSmarapd& g) { return g.Nota().TomadorUf.Texto(); }),
        textoSmarapd("logradouro de cobrança", 100, [](GerSmarapd& g) { return g.PegarRuaTomador(); }),
        {QStringLiteral("e-mail"), 80, TipoSmarapd::Emails, [](GerSmarapd& g) -> TnValorCampoRps { return g.Nota().TomadorEmail.Texto(); }},
        {QStringLiteral("S"), 1, TipoSmarapd::Texto, ConstanteRps<GerSmarapd>("S")},
        textoSmarapd("ISS retido", 1, [](GerSmarapd& g) { return QString::fromLatin1(g.TemIssRetidoSmarapd() ? "S" : "N"); }),
        valorSmarapd("valor dos serviços", 14, servicos),
        zeroSmarapd("valor das deduções"),
        valorSmarapd("valor do ISS", 14, iss),
        valorSmarapd("alíquota", 5, aliquota),
        valorSmarapd("base de cálculo", 14, servicos),
        valorSmarapd("valor do COFINS", 14, [](GerSmarapd& g) { return g.Nota().ValorCofins.Valor; }),
        valorSmarapd("valor do PIS", 14, [](GerSmarapd& g) { return g.Nota().ValorPis.Valor; }),
        valorSmarapd("valor do IRRF", 14, [](GerSmarapd& g) { return g.Nota().ValorIrrf.Valor; }),
        valorSmarapd("valor do INSS", 14, [](GerSmarapd& g) { return g.Nota().ValorInss.Valor; }),
        valorSmarapd("valor da CSLL", 14, [](GerSmarapd& g) { return g.Nota().ValorCsll.Valor; }),
        {QStringLiteral("número do RPS"), 8, TipoSmarapd::Numerico, [](GerSmarapd& g) -> TnValorCampoRps { return g.PegarNumeroRPS(); }},
        {QStringLiteral("S de novo"), 1, TipoSmarapd::Texto, ConstanteRps<GerSmarapd>("S")},
        textoSmarapd("observação", 255, [](GerSmarapd& g) { return g.Nota().Observacao.Texto() + QStringLiteral(" ") + g.FParObservacao; }),
        emissaoSmarapd("data da competência", 8, "ddMMyyyy"),
        textoSmarapd("tipo de pessoa", 1, [](GerSmarapd& g) {
            // Type 1 gives "F", type 2 gives "J", and any other value, zero included, falls to
            // "O".
            const int tipo = g.Nota().TomadorTipoInscr.Valor;
            return QString::fromLatin1(tipo == 1 ? "F" : (tipo == 2 ? "J" : "O")); }),
        textoSmarapd("CPF ou inscrição estadual", 20, [](GerSmarapd& g) {
            // For type 1 the taker's document is repeated here; the other types get the state
            // registration instead.
            return g.Nota().TomadorTipoInscr.Valor == 1 ? g.FDocumentoTomador : g.PegarInscrEstadTomador(); }),
        brancosSmarapd(150),
        brancosSmarapd(20),
        brancosSmarapd(255),
        brancosSmarapd(100),
        zeroSmarapd("valor zero 1503"),
        brancosSmarapd(50),
        zeroSmarapd("valor zero 1567"),
        zeroSmarapd("valor zero 1581"),
        inteiroSmarapd("dois 1595", 1, 2),
        inteiroSmarapd("dois 1596", 1, 2),
        zeroSmarapd("valor zero 1597"),
        inteiroSmarapd("zero 1611", 20, 0),
        textoSmarapd("município da prestação", 100, [](GerSmarapd& g) { return g.Nota().TomadorNomeMunic.Texto(); }),
        textoSmarapd("UF da prestação", 2, [](GerSmarapd& g) { return g.Nota().TomadorUf.Texto(); }),
        valorSmarapd("valor do ISS de novo", 14, iss),
        valorSmarapd("alíquota de novo", 5, aliquota),
        brancosSmarapd(10),
        emissaoSmarapd("mês e ano da emissão", 6, "MMyyyy"),
        brancosSmarapd(33),
    });
    return r;
}

const TnRegistroRps<GerSmarapd>& itemSmarapd()
{
    // Reads the item on which curSERVICONOTAITEM stands, so it is only to be written from inside
    // the loop over that cursor. The position is the cursor's record number. The widths add up to
    // 1 + 8 + 8 + 14 + 2 + 19 + 19 + 911 + 118 = 1100.
    static const TnRegistroRps<GerSmarapd> r(QStringLiteral("Smarapd"), QStringLiteral("2"), 1100, {
        {QStringLiteral("tipo do registro"), 1, TipoSmarapd::Numerico, ConstanteRps<GerSmarapd>("2")},
        sequenciaSmarapd(),
        {QStringLiteral("posição do item"), 8, TipoSmarapd::Inteiro,
         [](GerSmarapd& g) -> TnValorCampoRps { return qint64(g.curSERVICONOTAITEM->RecNo()); }},
        {QStringLiteral("quantidade"), 14, TipoSmarapd::Valor, [](GerSmarapd& g) -> TnValorCampoRps { return g.Item().Quantidade.Valor; }, 4},
        {QStringLiteral("unidade"), 2, TipoSmarapd::Texto, ConstanteRps<GerSmarapd>("UN")},
        {QStringLiteral("valor unitário"), 19, TipoSmarapd::Valor,
         [](GerSmarapd& g) -> TnValorCampoRps { return g.Item().ValorUnitario.Valor; }, 9},
        {QStringLiteral("valor total"), 19, TipoSmarapd::Valor, [](GerSmarapd& g) -> TnValorCampoRps { return g.Item().ValorTotal.Valor; }, 9},
        textoSmarapd("descrição", 911, [](GerSmarapd& g) { return g.Item().DescrServico.Texto() + QStringLiteral(" ") + g.Item().Observacao.Texto(); }),
        brancosSmarapd(118),
    });
    return r;
}

const TnRegistroRps<GerSmarapd>& parcelaSmarapd()
{
    // One instalment stands for the whole invoice: its number is fixed at 1 and its value is the
    // full service value, however many instalments Parcelas holds. Only the due date comes from
    // them. The widths add up to 1 + 8 + 2 + 8 + 14 = 33.
    static const TnRegistroRps<GerSmarapd> r(QStringLiteral("Smarapd"), QStringLiteral("3"), 33, {
        {QStringLiteral("tipo do registro"), 1, TipoSmarapd::Numerico, ConstanteRps<GerSmarapd>("3")},
        sequenciaSmarapd(),
        inteiroSmarapd("parcela", 2, 1),
        {QStringLiteral("vencimento"), 8, TipoSmarapd::Data, [](GerSmarapd& g) -> TnValorCampoRps { return g.PegarVencimento(); }, 2,
         "ddMMyyyy"},
        valorSmarapd("valor da parcela", 14, [](GerSmarapd& g) { return g.FValorServicosRps; }),
    });
    return r;
}

const TnRegistroRps<GerSmarapd>& rodapeSmarapd()
{
    // The count goes out without the + 1 of the sequence, because by the trailer the last invoice
    // has been counted: three invoices numbered 1 to 3 give 3. The widths are 1 + 4 + 3 × 14 = 47.
    static const TnRegistroRps<GerSmarapd> r(QStringLiteral("Smarapd"), QStringLiteral("9"), 47, {
        {QStringLiteral("tipo do registro"), 1, TipoSmarapd::Numerico, ConstanteRps<GerSmarapd>("9")},
        {QStringLiteral("quantidade de RPS"), 4, TipoSmarapd::Inteiro, [](GerSmarapd& g) -> TnValorCampoRps { return qint64(g.FQtdeRPSGerados); }},
        valorSmarapd("total dos serviços", 14, [](GerSmarapd& g) { return g.FValorTotalServicos; }),
        valorSmarapd("total das deduções", 14, [](GerSmarapd& g) { return g.FValorTotalDeducoes; }),
        valorSmarapd("total do ISS", 14, [](GerSmarapd& g) { return g.FValorTotalISS; }),
    });
    return r;
}

} // namespace

void TTarvoDPGerarArqRPSSmarapd::InicializarVariaveis()
{
    // The base class initialises first, so that nothing it sets can replace the values given
    // below.
    TTarvoDPGerarArqRPSTxt::InicializarVariaveis();
    FVersaoArquivo = QStringLiteral("10");
    FTamInscrMunicPrestador = 8;
    FValorTotalISS = Decimal();
    // One cursor covers the whole range of invoices; PegarVencimento picks out the rows of the
    // current one.
    AbrirCursorParcelas(FParCodigoEscrit, FParSerieNF, FParNumNotaInicio, FParNumNotaFinal);
}

void TTarvoDPGerarArqRPSSmarapd::GerarCabecalho()
{
    // The table fetches FInscrMunicCabecalho and the other values while the line is being written,
    // so the preparation has to come before it.
    PrepararCabecalho();
    EscreverLinha(*this, cabecalhoSmarapd());
}

void TTarvoDPGerarArqRPSSmarapd::GerarRPS()
{
    // Both values are worked out once per invoice and kept, since records "1" and "3" and the
    // totals read them. Left from the invoice before, they would put its amount and document in
    // this one's lines.
    FValorServicosRps = PegarValorServicos();
    FDocumentoTomador = PegarDocumentoTomador();
    GerarRegistroRPS();
    // An invoice without items gets no record "2" but still its "1" and "3". The loop leaves the
    // item cursor at its end, so what follows must not read Item().
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) GerarRegistroItem();
    GerarRegistroParcela();
}

void TTarvoDPGerarArqRPSSmarapd::GerarRegistroRPS()
{
    // The totals take the same values the record is about to show, so the trailer equals the sum
    // of the records "1".
    FValorTotalServicos += FValorServicosRps;
    FValorTotalISS += PegarValorIssSmarapd();
    EscreverLinha(*this, rpsSmarapd());
}

void TTarvoDPGerarArqRPSSmarapd::GerarRegistroItem() { EscreverLinha(*this, itemSmarapd()); }

void TTarvoDPGerarArqRPSSmarapd::GerarRegistroParcela() { EscreverLinha(*this, parcelaSmarapd()); }

void TTarvoDPGerarArqRPSSmarapd::GerarRodape() { EscreverLinha(*this, rodapeSmarapd()); }

void TTarvoDPGerarArqRPSSmarapd::FinalizarGeracao()
{
    TTarvoDPGerarArqRPSTxt::FinalizarGeracao();
    // The instalment cursor belongs to this class and is destroyed after the base class has
    // finished. Clearing the pointer makes a second call harmless to it.
    if (CurCONDICAOPAGAMENTO) {
        nDMSQLDataSet().DestruirSQL(CurCONDICAOPAGAMENTO);
        CurCONDICAOPAGAMENTO = nullptr;
    }
}

// Zero or a negative amount counts as not withheld.
bool TTarvoDPGerarArqRPSSmarapd::TemIssRetidoSmarapd() { return Nota().ValorIssRetido.Valor > Decimal(0); }

// The withheld ISS takes the place of the invoice's own and is not added to it. With 50 withheld
// the result is 50 and the record says "S"; with 0 withheld and an ISS of 30 it is 30 and the
// record says "N".
Decimal TTarvoDPGerarArqRPSSmarapd::PegarValorIssSmarapd()
{
    return TemIssRetidoSmarapd() ? Nota().ValorIssRetido.Valor : Nota().ValorIss.Valor;
}

// The blank is put in unconditionally, so an empty street type leaves the address starting with
// it.
QString TTarvoDPGerarArqRPSSmarapd::PegarRuaTomador()
{
    return PegarTipoLogradouro(Nota().TomadorLogradouro.Texto()) + QStringLiteral(" ") + Nota().TomadorEndereco.Texto();
}

// Goes through the instalments of the whole range, skips other invoices and invalid dates, and
// keeps the earliest. Due dates of 10 May and 10 April give 10 April, whatever their order in the
// cursor.
QDate TTarvoDPGerarArqRPSSmarapd::PegarVencimento()
{
    QDate primeiro;
    for (const TnParcelaRps& p : Parcelas())
        if (p.NumeroNota.Valor == Nota().Numero.Valor && p.DataVencimento.Valor.isValid() &&
            (!primeiro.isValid() || p.DataVencimento.Valor < primeiro))
            primeiro = p.DataVencimento.Valor;
    return primeiro.isValid() ? primeiro : Nota().DataEmissao.Valor.date();
}
