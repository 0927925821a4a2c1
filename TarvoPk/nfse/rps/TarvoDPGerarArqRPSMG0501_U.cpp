/*
 * Turns the notes of a lot into fixed-width text lines, with one table of fields for each kind of
 * line. A table gives the width, the type and a lambda that reads the value from the generator,
 * and EscreverLinha is handed both the generator and the table. Values that belong to one line or
 * note are first put into members such as FDocumentoTomador or FLinhaObservacao, so these must be
 * set before the line is written. FCountRegArq is shared by all lines: the header starts it at 1
 * and every later record raises it by one before writing.
 */
#include "nfse/rps/TarvoDPGerarArqRPSMG0501_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSMG0501);

namespace {

using GerMG0501 = TTarvoDPGerarArqRPSMG0501;
using TipoMG0501 = TnTipoCampoRps;

// The running number that ends every line.
TnCampoRps<GerMG0501> linhaMG0501() { return {QStringLiteral("número da linha"), 8, TipoMG0501::Inteiro, [](GerMG0501& g) -> TnValorCampoRps {
                                          return qint64(g.FCountRegArq); }}; }
// Ties records 2 to 5 to their RPS: the same 20-wide number is the second field of each.
TnCampoRps<GerMG0501> numeroRpsMG0501() { return {QStringLiteral("número do RPS"), 20, TipoMG0501::Inteiro, [](GerMG0501& g) -> TnValorCampoRps {
                                              return qint64(g.Nota().Numero.Valor); }}; }

// The table is a function-local static, built at the first call and shared by all generators,
// which is why the lambdas take the generator as an argument and capture nothing. The widths must
// add up to 399: the named fields take 67, the blanks 324 and the line number 8.
const TnRegistroRps<GerMG0501>& cabecalhoMG0501()
{
    static const TnRegistroRps<GerMG0501> r(QStringLiteral("MG0501"), QStringLiteral("1"), 399, {
        {QStringLiteral("tipo do registro"), 1, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("1")},
        {QStringLiteral("versão do leiaute"), 3, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("107")},
        {QStringLiteral("inscrição municipal do prestador"), 26, TipoMG0501::Texto,
         [](GerMG0501& g) -> TnValorCampoRps { return g.FInscrMunicCabecalho; }},
        {QStringLiteral("tipo da inscrição do prestador"), 1, TipoMG0501::Numerico,
         [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TipoInscrEstab.Texto(); }},
        {QStringLiteral("CPF/CNPJ do prestador"), 14, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.FInscrFederalEscrit; }},
        {QStringLiteral("situação"), 1, TipoMG0501::Numerico, [](GerMG0501& g) -> TnValorCampoRps {
             // The situation comes from the first complement row, so the cursor is moved there
             // before the read, and it stays there afterwards.
             g.curSERVICONOTACOMPLEM->First();
             return g.Complemento().SituacaoTributariaIpm.Texto(); }},
        {QStringLiteral("data inicial"), 8, TipoMG0501::Data, [](GerMG0501& g) -> TnValorCampoRps { return g.FDataInicialLote; }},
        {QStringLiteral("data final"), 8, TipoMG0501::Data, [](GerMG0501& g) -> TnValorCampoRps { return g.FDataFinalLote; }},
        {QStringLiteral("quantidade de notas"), 5, TipoMG0501::Inteiro,
         [](GerMG0501& g) -> TnValorCampoRps { return qint64(g.curCFGESCRITORIO->RecordCount()); }},
        {QString(), 324, TipoMG0501::Brancos, {}},
        linhaMG0501(),
    });
    return r;
}

// The fields before the blanks take 208 characters; 183 blanks and the 8 of the line number
// complete the 399. A field that is added or widened must have its characters taken from the
// blanks.
const TnRegistroRps<GerMG0501>& rpsMG0501()
{
    static const TnRegistroRps<GerMG0501> r(QStringLiteral("MG0501"), QStringLiteral("2"), 399, {
        {QStringLiteral("tipo do registro"), 1, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("2")},
        numeroRpsMG0501(),
        {QStringLiteral("data e hora de emissão"), 14, TipoMG0501::DataHora,
         [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor; }},
        {QStringLiteral("ISS retido"), 1, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarIssRetidoLetra(); }},
        {QStringLiteral("situação do RPS"), 1, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarSituacaoRPS(); }},
        {QStringLiteral("data do cancelamento"), 8, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarDataCancelamento(); }},
        {QStringLiteral("município da prestação"), 7, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("3143401")},
        {QStringLiteral("valor dos serviços"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarValorServicosRPS(); }},
        {QStringLiteral("valor das deduções"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarValorDeducoes(); }},
        {QStringLiteral("valor do PIS"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorPis.Valor; }},
        {QStringLiteral("valor do COFINS"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorCofins.Valor; }},
        {QStringLiteral("valor do INSS"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorInss.Valor; }},
        {QStringLiteral("valor do IRRF"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorIrrf.Valor; }},
        {QStringLiteral("valor da CSLL"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorCsll.Valor; }},
        {QStringLiteral("valor do ISS"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorIss.Valor; }},
        {QStringLiteral("letra fixa"), 1, TipoMG0501::Texto, ConstanteRps<GerMG0501>("M")},
        {QStringLiteral("número do RPS substituído"), 20, TipoMG0501::Numerico,
         [](GerMG0501& g) -> TnValorCampoRps { return g.Complemento().NumeroRpsSubstituido.Texto(); }},
        {QStringLiteral("desconto incondicionado"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().ValorBonif.Valor; }},
        {QString(), 183, TipoMG0501::Brancos, {}},
        linhaMG0501(),
    });
    return r;
}

// Reads FDocumentoTomador, which GerarRegistroTomador fills just before. The document type follows
// from its length: 14 characters give 2, 11 give 1, and an empty document gives 1 as well. The
// fields take 369 characters, the blanks 22 and the line number 8.
const TnRegistroRps<GerMG0501>& tomadorMG0501()
{
    static const TnRegistroRps<GerMG0501> r(QStringLiteral("MG0501"), QStringLiteral("3"), 399, {
        {QStringLiteral("tipo do registro"), 1, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("3")},
        numeroRpsMG0501(),
        {QStringLiteral("tipo do documento do tomador"), 1, TipoMG0501::Inteiro,
         [](GerMG0501& g) -> TnValorCampoRps { return qint64(g.FDocumentoTomador.size() > 11 ? 2 : 1); }},
        {QStringLiteral("CPF/CNPJ do tomador"), 14, TipoMG0501::Texto,
         [](GerMG0501& g) -> TnValorCampoRps { return LimparStrToInteger(g.FDocumentoTomador, QString()); }},
        {QStringLiteral("nome do tomador"), 50, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorRazao.Texto(); }},
        {QStringLiteral("nome fantasia do tomador"), 50, TipoMG0501::Texto,
         [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorFantasia.Texto(); }},
        {QStringLiteral("tipo do logradouro"), 3, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorLogradouro.Texto(); }},
        {QStringLiteral("logradouro"), 50, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorEndereco.Texto(); }},
        {QStringLiteral("número do endereço"), 10, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorNumero.Texto(); }},
        {QStringLiteral("complemento do endereço"), 20, TipoMG0501::Texto,
         [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorComplemento.Texto(); }},
        {QStringLiteral("bairro"), 30, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorBairro.Texto(); }},
        {QStringLiteral("cidade"), 50, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorNomeMunic.Texto(); }},
        {QStringLiteral("UF"), 2, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.Nota().TomadorUf.Texto(); }},
        {QStringLiteral("CEP"), 8, TipoMG0501::Texto,
         [](GerMG0501& g) -> TnValorCampoRps { return LimparStrToInteger(g.Nota().TomadorCep.Texto(), QStringLiteral("0")); }},
        {QStringLiteral("e-mail"), 60, TipoMG0501::Emails, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarEmailTomadorUnico(); }},
        {QString(), 22, TipoMG0501::Brancos, {}},
        linhaMG0501(),
    });
    return r;
}

// The 255 of the text field is also the length GerarRegistrosObservacao passes to QuebrarLinhas,
// so the two must change together. Widths: 1 + 20 + 255 + 115 + 8 = 399.
const TnRegistroRps<GerMG0501>& observacaoMG0501()
{
    static const TnRegistroRps<GerMG0501> r(QStringLiteral("MG0501"), QStringLiteral("4"), 399, {
        {QStringLiteral("tipo do registro"), 1, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("4")},
        numeroRpsMG0501(),
        {QStringLiteral("observação"), 255, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.FLinhaObservacao; }},
        {QString(), 115, TipoMG0501::Brancos, {}},
        linhaMG0501(),
    });
    return r;
}

// Written with the item cursor on the row to export, since the quantity, the value and the
// description are read from the current Item(). The service code is the exception: it is found
// once per note and kept in FCodigoMunicipalNota. Two runs of blanks, 20 and 29, bring the line to
// 399.
const TnRegistroRps<GerMG0501>& servicoMG0501()
{
    static const TnRegistroRps<GerMG0501> r(QStringLiteral("MG0501"), QStringLiteral("5"), 399, {
        {QStringLiteral("tipo do registro"), 1, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("5")},
        numeroRpsMG0501(),
        {QStringLiteral("código do serviço"), 4, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.FCodigoMunicipalNota; }},
        {QStringLiteral("código de tributação"), 20, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarCodigoTributacao(); }},
        {QStringLiteral("valor do item"), 15, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarValorItem(); }},
        {QStringLiteral("valor zero"), 15, TipoMG0501::Valor, [](GerMG0501&) -> TnValorCampoRps { return Decimal(); }},
        {QStringLiteral("alíquota"), 4, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarAliquota(); }},
        {QString(), 20, TipoMG0501::Brancos, {}},
        {QStringLiteral("quantidade"), 8, TipoMG0501::Valor, [](GerMG0501& g) -> TnValorCampoRps { return g.Item().Quantidade.Valor; }},
        {QStringLiteral("descrição"), 255, TipoMG0501::Texto, [](GerMG0501& g) -> TnValorCampoRps { return g.PegarDescricaoItem(); }},
        {QString(), 29, TipoMG0501::Brancos, {}},
        linhaMG0501(),
    });
    return r;
}

// The trailer carries no totals, only its type, 390 blanks and the line number, which is therefore
// also the number of lines in the file.
const TnRegistroRps<GerMG0501>& rodapeMG0501()
{
    static const TnRegistroRps<GerMG0501> r(QStringLiteral("MG0501"), QStringLiteral("6"), 399, {
        {QStringLiteral("tipo do registro"), 1, TipoMG0501::Numerico, ConstanteRps<GerMG0501>("6")},
        {QString(), 390, TipoMG0501::Brancos, {}},
        linhaMG0501(),
    });
    return r;
}

} // namespace

// Raises the count before writing, because the last field of the table reads FCountRegArq while
// the line is being built; the other way round the record would repeat the number of the line
// before it.
template <class R>
void TTarvoDPGerarArqRPSMG0501::escrever(const R& registro)
{
    ++FCountRegArq;
    EscreverLinha(*this, registro);
}

// Restarts the count at 1, so a generator used again does not go on from the previous file. The
// provider's document is stripped to its digits before the line is written, as the header table
// reads it, and PegarNomeArquivoLote uses the same member later.
void TTarvoDPGerarArqRPSMG0501::GerarCabecalho()
{
    FCountRegArq = 1;
    PrepararCabecalho();
    FInscrFederalEscrit = LimparStrToInteger(Nota().InscrFederalEstab.Texto(), QString());
    EscreverLinha(*this, cabecalhoMG0501());
}

void TTarvoDPGerarArqRPSMG0501::GerarRPS()
{
    GerarRegistroRPS();
    GerarRegistroTomador();
    GerarRegistrosObservacao();
    GerarRegistrosServico();
}

void TTarvoDPGerarArqRPSMG0501::GerarRegistroRPS() { escrever(rpsMG0501()); }

void TTarvoDPGerarArqRPSMG0501::GerarRegistroTomador()
{
    // Kept in a member because two fields of the taker's record need it, the type and the number.
    FDocumentoTomador = PegarDocumentoTomador();
    escrever(tomadorMG0501());
}

// Joins the note's own observation and the one given for the run with "|" and writes one record
// per piece. An empty text gives no pieces and so no record 4.
void TTarvoDPGerarArqRPSMG0501::GerarRegistrosObservacao()
{
    const QString obs = IntercalarStringsComSeparador({Nota().Observacao.Variante(), FParObservacao}, QStringLiteral("|"));
    for (const QString& linha : QuebrarLinhas(obs, 255)) {
        FLinhaObservacao = linha;
        escrever(observacaoMG0501());
    }
}

void TTarvoDPGerarArqRPSMG0501::GerarRegistrosServico()
{
    // Found once before the loop, as it holds for the whole note and every record 5 repeats it.
    FCodigoMunicipalNota = PegarCodigoMunicipalNumeric();
    // Items whose TipoServico is zero or less get no record and use up no line number, so the
    // numbering has no gaps.
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        if (Item().TipoServico.Valor > 0) escrever(servicoMG0501());
}

void TTarvoDPGerarArqRPSMG0501::GerarRodape()
{
    ++FCountRegArq;
    EscreverLinha(*this, rodapeMG0501());
}

// Needs GerarCabecalho to have run, since that is where FInscrFederalEscrit is filled. Document
// and lot are joined without a separator: "123" and lot "7" give "envio_1237.txt".
QString TTarvoDPGerarArqRPSMG0501::PegarNomeArquivoLote()
{
    return QDir(FParPath).filePath(QStringLiteral("envio_") + FInscrFederalEscrit + FNumeroLote + QStringLiteral(".txt"));
}

QString TTarvoDPGerarArqRPSMG0501::PegarIssRetidoLetra() { return QString::fromLatin1(TemIssRetido() ? "R" : "N"); }

// A non-zero Operacao wins over everything and gives "C"; text that is not a number counts as 0.
// Otherwise NaturezaOperacao 1 to 6 picks the letter at its place less one, so 2 gives "I" and 5
// gives "E". A value outside that range gives an empty text, which also keeps the index inside the
// array.
QString TTarvoDPGerarArqRPSMG0501::PegarSituacaoRPS()
{
    if (VarToIntDef(Nota().Operacao.Texto(), 0) != 0) return QStringLiteral("C");
    static const char* const letras[] = {"T", "I", "F", "C", "E", "J"};
    const int natureza = Complemento().NaturezaOperacao.Valor;
    return natureza >= 1 && natureza <= 6 ? QString::fromLatin1(letras[natureza - 1]) : QString();
}

QString TTarvoDPGerarArqRPSMG0501::PegarDataCancelamento()
{
    if (VarToIntDef(Nota().Operacao.Texto(), 0) == 0) return QString();
    return Nota().DataEmissao.Valor.toString(QStringLiteral("yyyyMMdd"));
}

// Tests the letter and not Operacao, so a note with NaturezaOperacao 4 ("C") counts here too, like
// one with 5 ("E"). The RPS value and the item values both go through this test and become zero
// together.
bool TTarvoDPGerarArqRPSMG0501::EhCanceladaOuIsenta()
{
    const QString s = PegarSituacaoRPS();
    return s == QLatin1String("C") || s == QLatin1String("E");
}

Decimal TTarvoDPGerarArqRPSMG0501::PegarValorServicosRPS() { return EhCanceladaOuIsenta() ? Decimal() : PegarValorServicos(); }

// The deduction is what the ISS base lacks to reach the service value: a service of 1000.00 with a
// base of 800.00 gives 200.00. A base of zero, or one equal to or above the service value, gives
// zero, so the result is never negative.
Decimal TTarvoDPGerarArqRPSMG0501::PegarValorDeducoes()
{
    const Decimal base = Nota().BaseIss.Valor, servico = Nota().ValorServico.Valor;
    return base > Decimal(0) && base < servico ? (servico - base).round(2) : Decimal();
}

Decimal TTarvoDPGerarArqRPSMG0501::PegarValorItem() { return EhCanceladaOuIsenta() ? Decimal() : Item().ValorTotal.Valor; }

// A default description set for the office replaces the text of every item; without one, the
// item's description and its observation are joined by a blank.
QString TTarvoDPGerarArqRPSMG0501::PegarDescricaoItem()
{
    if (!FCfgEscritorio.DescrPadraoServicos.isEmpty()) return FCfgEscritorio.DescrPadraoServicos;
    return Item().DescrServico.Texto() + QStringLiteral(" ") + Item().Observacao.Texto();
}

// A code that is empty or only blanks is sent as "XXXX"; any other is returned as stored, outer
// blanks included.
QString TTarvoDPGerarArqRPSMG0501::PegarCodigoTributacao()
{
    const QString c = Complemento().CodigoTribMunicServico.Texto();
    return c.trimmed().isEmpty() ? QStringLiteral("XXXX") : c;
}

// Cuts from the front until the rest fits in one line. Each pass takes at least one character off
// the rest, so the loop ends for any positive length; a length of zero would never finish.
QStringList TTarvoDPGerarArqRPSMG0501::QuebrarLinhas(const QString& texto, int tamanho)
{
    QStringList linhas;
    QString resto = texto;
    while (!resto.isEmpty()) {
        if (resto.size() <= tamanho) {
            linhas << resto;
            break;
        }
        // The search starts at index `tamanho`, one past the last character that fits, so a word
        // ending exactly at the limit stays whole: with 5, "abcde fgh" has its blank at 5 and
        // gives "abcde" and "fgh".
        qsizetype corte = resto.lastIndexOf(u' ', tamanho);
        // No blank gives -1 and a leading blank gives 0; both fall back to a hard cut at full
        // length, since a cut at 0 would add an empty line. A text of 300 characters without
        // blanks gives 255 and 45.
        if (corte <= 0) corte = tamanho;
        linhas << resto.left(corte);
        // The trim drops the blank at the cut, which would otherwise lead the next line.
        resto = resto.mid(corte).trimmed();
    }
    return linhas;
}
