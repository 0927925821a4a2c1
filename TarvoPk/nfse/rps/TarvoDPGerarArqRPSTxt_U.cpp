/*
 * Builds a fixed-width RPS lot from the invoices of a range and puts it in place as one text file.
 * Executar runs GerarPassagem, which opens the cursors and writes header, details and trailer, and
 * then FinalizarGeracao, which chooses between a warning and the finished file. Record text
 * gathers in FLote, is converted into FBytesLote and goes from there to a temporary file. The
 * record tables call the getters as each line is written, so bad data are reported in the middle
 * of the pass and the pass goes on. FOcorreramErros, FExistemRPS and FQtdeRPSGerados carry the
 * result to the end of the run.
 */
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "larguraFixa/nLarguraFixa.h"
#include "data/nClientDataSet.h"
#include "registration/nFormResource.h"
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <filesystem>
#include <system_error>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSTxt);

namespace {

using GerTxt = TTarvoDPGerarArqRPSTxt;
using TipoTxt = TnTipoCampoRps;

// The letters and digits of `s` ("0" when none).
QString letrasEDigitosTxt(const QString& s)
{
    const auto letraOuDigito = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    // QChar and char16_t have the same size and layout, so the text can be scanned as plain code
    // units.
    const char16_t* const u = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && letraOuDigito(u[i])) ++i;
    // Letters and digits alone, as most are: the text itself.
    if (i == n) return n ? s : QStringLiteral("0");
    // ASCII: the others dropped; a text with accents takes the general rule.
    QString r(n, Qt::Uninitialized);
    // The kept characters are written through a raw pointer into room for all n, which suffices
    // because characters are only dropped. With "88.010-000" the first loop stops at i = 2, "88"
    // is copied, and the loop below adds "010" and "000", giving "88010000".
    char16_t* const inicio = reinterpret_cast<char16_t*>(r.data());
    char16_t* p = std::copy(u, u + i, inicio);
    for (; i < n; ++i) {
        // One character beyond ASCII abandons what was gathered so far: the general routine starts
        // again from the whole of `s`.
        if (u[i] >= 0x80) return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString());
        if (letraOuDigito(u[i])) *p++ = u[i];
    }
    // Text made only of punctuation, such as "--", ends here, so it gives the same "0" as an empty
    // one.
    if (p == inicio) return QStringLiteral("0");
    r.truncate(p - inicio);
    return r;
}

// Turns a situation code from 0 to 4 into its letter: "0" gives T, "1" I, "2" F, "3" C and "4" J.
// Spaces around the number are ignored, so " 2 " gives F. A null, non-numeric or out-of-range code
// falls back to T without any report.
QString situacaoTxt(const TnValorRps<QString>& situacao)
{
    bool ok = false;
    // A null value leaves `ok` false, which is what sends it to the fallback letter despite the 0
    // stored here.
    const int s = situacao.Nulo ? 0 : QStringView(situacao.Valor).trimmed().toInt(&ok);
    static const QString letras[] = {QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("F"), QStringLiteral("C"),
                                     QStringLiteral("J")};
    return ok && s >= 0 && s <= 4 ? letras[s] : letras[0];
}

// The detail record as a table built once and shared by every run. That works because each lambda
// reads the current invoice through `g` when the line is written; a value captured at construction
// would be repeated in all later lots.
const TnRegistroRps<GerTxt>& detalheTxt()
{
    // 4695 is the sum of the field widths below (695 for the fields up to the PIS value, plus 4000
    // for the description), so adding or resizing a field means changing it too.
    static const TnRegistroRps<GerTxt> r(QStringLiteral("RPS TXT"), QStringLiteral("2"), 4695, {
        {QStringLiteral("tipo do registro"), 1, TipoTxt::Numerico, ConstanteRps<GerTxt>("2")},
        {QStringLiteral("tipo do RPS"), 1, TipoTxt::Numerico, ConstanteRps<GerTxt>("0")},
        {QStringLiteral("série do RPS"), 5, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps {
             // The series falls back to the run's FParSerieNF, not to the invoice's own series. It
             // is decided separately from the number, which PegarNumeroRPS takes from its own
             // complement field.
             return g.Complemento().SerieRpsSubstituido.Nulo ? g.FParSerieNF : g.Complemento().SerieRpsSubstituido.Valor; }},
        {QStringLiteral("número do RPS"), 15, TipoTxt::Numerico, [](GerTxt& g) -> TnValorCampoRps { return g.PegarNumeroRPS(); }},
        {QStringLiteral("data de emissão"), 8, TipoTxt::Data, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }},
        {QStringLiteral("situação do RPS"), 1, TipoTxt::Texto,
         [](GerTxt& g) -> TnValorCampoRps { return situacaoTxt(g.Complemento().SituacaoTributariaIpm); }},
        {QStringLiteral("valor dos serviços"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.PegarValorServicos(); }},
        {QStringLiteral("valor das deduções"), 15, TipoTxt::Valor, [](GerTxt&) -> TnValorCampoRps { return Decimal(); }},
        {QStringLiteral("código do serviço"), 8, TipoTxt::Numerico,
         [](GerTxt& g) -> TnValorCampoRps { return qint64(g.PegarCodigoCnae()); }},
        {QStringLiteral("alíquota"), 5, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.PegarAliquota(); }},
        {QStringLiteral("ISS retido"), 1, TipoTxt::Numerico,
         [](GerTxt& g) -> TnValorCampoRps { return g.TemIssRetido() ? QStringLiteral("1") : QStringLiteral("0"); }},
        {QStringLiteral("tipo do documento do tomador"), 1, TipoTxt::Numerico,
         [](GerTxt& g) -> TnValorCampoRps { return g.PegarTipoDocumentoTomador(); }},
        {QStringLiteral("CPF/CNPJ do tomador"), 14, TipoTxt::Numerico, [](GerTxt& g) -> TnValorCampoRps { return g.PegarDocumentoTomador(); }},
        {QStringLiteral("inscrição municipal do tomador"), 15, TipoTxt::Numerico,
         [](GerTxt& g) -> TnValorCampoRps { return g.PegarInscrMunicTomador(); }},
        {QStringLiteral("inscrição estadual do tomador"), 15, TipoTxt::Numerico,
         [](GerTxt& g) -> TnValorCampoRps { return g.PegarInscrEstadTomador(); }},
        {QStringLiteral("nome do tomador"), 115, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorRazao.Texto(); }},
        {QStringLiteral("tipo do logradouro"), 3, TipoTxt::Texto,
         [](GerTxt& g) -> TnValorCampoRps { return GerTxt::PegarTipoLogradouro(g.Nota().TomadorLogradouro.Texto()); }},
        {QStringLiteral("logradouro"), 100, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorEndereco.Texto(); }},
        {QStringLiteral("número do endereço"), 10, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorNumero.Texto(); }},
        {QStringLiteral("complemento do endereço"), 60, TipoTxt::Texto,
         [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorComplemento.Texto(); }},
        {QStringLiteral("bairro"), 72, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorBairro.Texto(); }},
        {QStringLiteral("cidade"), 50, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorNomeMunic.Texto(); }},
        {QStringLiteral("UF"), 2, TipoTxt::Texto, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorUf.Texto(); }},
        {QStringLiteral("CEP"), 8, TipoTxt::Numerico, [](GerTxt& g) -> TnValorCampoRps { return g.PegarCEPTomador(); }},
        {QStringLiteral("e-mail"), 80, TipoTxt::Emails, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().TomadorEmail.Texto(); }},
        {QStringLiteral("valor do COFINS"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().ValorCofins.Valor; }},
        {QStringLiteral("valor da CSLL"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().ValorCsll.Valor; }},
        {QStringLiteral("valor do INSS"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().ValorInss.Valor; }},
        {QStringLiteral("valor do IRRF"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().ValorIrrf.Valor; }},
        {QStringLiteral("valor do PIS"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.Nota().ValorPis.Valor; }},
        {QStringLiteral("discriminação dos serviços"), 4000, TipoTxt::Texto,
         [](GerTxt& g) -> TnValorCampoRps { return g.MontarDiscriminacao().replace(u'\r', u'|'); }},
    });
    return r;
}

// The trailer record, 113 wide: 1 for the type, 7 for the count and seven totals of 15. It reads
// the run's counters at the moment of writing, so it is right only after GerarDetalhes has gone
// through the whole range.
const TnRegistroRps<GerTxt>& rodapeTxt()
{
    static const TnRegistroRps<GerTxt> r(QStringLiteral("RPS TXT"), QStringLiteral("9"), 113, {
        {QStringLiteral("tipo do registro"), 1, TipoTxt::Numerico, ConstanteRps<GerTxt>("9")},
        {QStringLiteral("quantidade de RPS"), 7, TipoTxt::Inteiro, [](GerTxt& g) -> TnValorCampoRps { return qint64(g.FQtdeRPSGerados); }},
        {QStringLiteral("total dos serviços"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalServicos; }},
        {QStringLiteral("total das deduções"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalDeducoes; }},
        {QStringLiteral("total do COFINS"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalCofins; }},
        {QStringLiteral("total da CSLL"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalCsll; }},
        {QStringLiteral("total do INSS"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalInss; }},
        {QStringLiteral("total do IRRF"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalIrpj; }},
        {QStringLiteral("total do PIS"), 15, TipoTxt::Valor, [](GerTxt& g) -> TnValorCampoRps { return g.FValorTotalPis; }},
    });
    return r;
}

} // namespace

TTarvoDPGerarArqRPSTxt::TTarvoDPGerarArqRPSTxt() = default;

QString TTarvoDPGerarArqRPSTxt::CaminhoRecurso() const
{
    // A derived layout without a resource file of its own falls back to the one of this class.
    const QString proprio = TnDMPowerParam::CaminhoRecurso();
    if (QFile::exists(proprio)) return proprio;
    return nCaminhoFormResource(QStringLiteral("TTarvoDPGerarArqRPSTxt"));
}

void TTarvoDPGerarArqRPSTxt::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    // The qualified call goes straight to TnDMPowerParam's version, passing over any override in
    // the classes between.
    TnDMPowerParam::GerarPrincAction(lista, handler, modulos);
}

void TTarvoDPGerarArqRPSTxt::Executar()
{
    // A lot not written leaves no temporary file behind.
    auto descartar = qScopeGuard([this] {
        // This also runs when an exception leaves Executar. After a successful write there is no
        // file left to drop, since GravarArquivoLote has already taken it over.
        FArquivoParcial.reset();
        FBytesLote.resize(0);
    });
    GerarPassagem();
    FinalizarGeracao();
}

void TTarvoDPGerarArqRPSTxt::LimparLote()
{
    FLote.clear();
    // Destroying the QTemporaryFile deletes it from the disk, as its automatic removal is still
    // on.
    FArquivoParcial.reset();
    FBytesLote.resize(0);
}

namespace {
// The bytes gathered before they go to the file: every write costs the
// system a fixed amount of work, which writing an RPS at a time (some
// kilobytes) paid thousands of times in a large lot. Room much larger
// would come from pages the system gives (and clears) anew at every lot.
constexpr qsizetype kBytesPorEscrita = qsizetype(64) << 10;
} // namespace

void TTarvoDPGerarArqRPSTxt::descarregarLote(bool ateOFim)
{
    if (!FLote.isEmpty()) {
        if (!FArquivoParcial) {
            // Made in the lot's own folder so that the final rename stays within one file system,
            // where it can replace the target in one step.
            FArquivoParcial = std::make_unique<QTemporaryFile>(QDir(FParPath).filePath(QStringLiteral(".Lote_RPS_XXXXXX")));
            if (!FArquivoParcial->open())
                throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(FArquivoParcial->fileTemplate(), FArquivoParcial->errorString()));
        }
        // The bytes in one pass, after those not written yet.
        larguraFixa::ParaWindows1252(FLote, FBytesLote);
        // The text's room is kept for the next RPS.
        FLote.resize(0);
    }
    if (FBytesLote.isEmpty() || (!ateOFim && FBytesLote.size() < kBytesPorEscrita)) return;
    // The file exists whenever there are bytes here, because bytes are added only after it has
    // been opened. A short write counts as a failure, since going on would leave a hole in the
    // lot.
    if (FArquivoParcial->write(FBytesLote) != FBytesLote.size())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(FArquivoParcial->fileName(), FArquivoParcial->errorString()));
    // The room is kept for the next bytes.
    FBytesLote.resize(0);
}

// One complete build of the lot, without deciding its fate. The cursors are gone when it returns,
// so FinalizarGeracao can rely only on the fields of the run, not on Nota() or Complemento().
void TTarvoDPGerarArqRPSTxt::GerarPassagem()
{
    // Parameters come first because InicializarVariaveis takes the lot number from FParLote.
    ValidarCarregarParametros();
    InicializarVariaveis();
    // The cursors go with the pass, whatever ends it.
    auto liberar = qScopeGuard([this] { DestruirCursores(); });
    AbrirCursorNotas();
    // Set before the early return, so that an empty range reaches FinalizarGeracao as false and
    // gets its own message.
    FExistemRPS = !curCFGESCRITORIO->IsEmpty();
    if (!FExistemRPS) return;
    curCFGESCRITORIO->First();
    CarregarCfgEscritorio();
    AbrirCursorServicoNotaComplem();
    GerarLote();
}

// Puts the run back to zero. A layout that runs the pass twice depends on this: without it the
// second pass would add to the totals, the count and the text of the first. Problems found by the
// first pass are forgotten too, so the last pass must meet them again.
void TTarvoDPGerarArqRPSTxt::InicializarVariaveis()
{
    FNumeroLote = QString::number(FParLote);
    FOcorreramErros = false;
    FQtdeRPSGerados = 0;
    for (Decimal* t : {&FValorTotalServicos, &FValorTotalDeducoes, &FValorTotalCofins, &FValorTotalCsll, &FValorTotalInss,
                       &FValorTotalIrpj, &FValorTotalPis})
        *t = Decimal();
    FVersaoArquivo = QStringLiteral("2");
    // Sets the width of the registration field in the header; a layout needing another must change
    // it after this and before GerarCabecalho.
    FTamInscrMunicPrestador = 15;
    LimparLote();
}

void TTarvoDPGerarArqRPSTxt::GerarLote()
{
    GerarCabecalho();
    GerarDetalhes();
    GerarRodape();
}

// Goes through the range and writes a record for each invoice that passes three tests:
// DeveGerarRPS, which skips silently, then having items, then having a complement, both of which
// report the invoice. Only records written are counted, so FQtdeRPSGerados can be lower than the
// number of invoices.
void TTarvoDPGerarArqRPSTxt::GerarDetalhes()
{
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        if (!DeveGerarRPS()) continue;
        const QString serie = Nota().Serie.Texto();
        const int numero = Nota().Numero.Valor;
        AbrirCursorItensNota(Nota().CodigoEscrit.Valor, serie, numero);
        // An invoice without items is taken as cancelled.
        if (curSERVICONOTAITEM->IsEmpty()) {
            RelatarProblemaGeracaoRPS(QStringLiteral("Não foi possível incluir o RPS no lote pois já está cancelado."), false);
        } else if (LocalizarComplementoDaNota()) {
            // GerarRPS and its getters read current rows, so the item cursor has to be placed
            // before the call.
            curSERVICONOTAITEM->First();
            GerarRPS();
            ++FQtdeRPSGerados;
            // The header stays in FLote until this first call and leaves along with the first RPS.
            // With FGravarAoGerar off, the text simply keeps growing in FLote.
            if (FGravarAoGerar) descarregarLote();
        } else {
            RelatarProblemaGeracaoRPS(QStringLiteral("RPS não foi incluído no lote pois não possui complemento cadastrado."),
                                      false);
        }
    }
}

void TTarvoDPGerarArqRPSTxt::PrepararCabecalho()
{
    curCFGESCRITORIO->First();
    FInscrMunicCabecalho = PegarInscrMunicPrestador();
    PegarDatasInicialFinalNF(FDataInicialLote, FDataFinalLote);
    // Placed again after the date search, so that whatever reads Nota() next sees the first
    // invoice.
    curCFGESCRITORIO->First();
}

void TTarvoDPGerarArqRPSTxt::GerarCabecalho()
{
    PrepararCabecalho();
    // Built anew on each call, unlike the other two tables, because its width depends on the
    // layout: with a registration of 15 it is 1 + 3 + 15 + 8 + 8 = 35. A static table would keep
    // the width of whichever layout came first.
    const TnRegistroRps<GerTxt> cabecalho(QStringLiteral("RPS TXT"), QStringLiteral("1"), 20 + FTamInscrMunicPrestador, {
        {QStringLiteral("tipo do registro"), 1, TipoTxt::Numerico, ConstanteRps<GerTxt>("1")},
        {QStringLiteral("versão do leiaute"), 3, TipoTxt::Numerico, [](GerTxt& g) -> TnValorCampoRps { return g.FVersaoArquivo; }},
        {QStringLiteral("inscrição municipal do prestador"), FTamInscrMunicPrestador, TipoTxt::Numerico,
         [](GerTxt& g) -> TnValorCampoRps { return g.FInscrMunicCabecalho; }},
        {QStringLiteral("data inicial"), 8, TipoTxt::Data, [](GerTxt& g) -> TnValorCampoRps { return g.FDataInicialLote; }},
        {QStringLiteral("data final"), 8, TipoTxt::Data, [](GerTxt& g) -> TnValorCampoRps { return g.FDataFinalLote; }},
    });
    EscreverLinha(*this, cabecalho);
}

// Adds the current invoice to the totals and writes its detail line. GerarDetalhes looks after the
// count alone, so a layout that replaces this method must add up the totals its trailer needs.
// FValorTotalDeducoes is left at zero, in line with the zero deductions of the detail record.
void TTarvoDPGerarArqRPSTxt::GerarRPS()
{
    FValorTotalServicos += PegarValorServicos();
    FValorTotalCofins += Nota().ValorCofins.Valor;
    FValorTotalCsll += Nota().ValorCsll.Valor;
    FValorTotalInss += Nota().ValorInss.Valor;
    FValorTotalIrpj += Nota().ValorIrrf.Valor;
    FValorTotalPis += Nota().ValorPis.Valor;
    EscreverLinha(*this, detalheTxt());
}

void TTarvoDPGerarArqRPSTxt::GerarRodape() { EscreverLinha(*this, rodapeTxt()); }

QString TTarvoDPGerarArqRPSTxt::PegarNomeArquivoLote()
{
    return QDir(FParPath).filePath(QStringLiteral("Lote_RPS_") + FNumeroLote + QStringLiteral(".txt"));
}

// The order of the tests decides the message: an empty range first, then no record written, and
// only then reported errors. A lot with errors is built to the end but gets no final file.
void TTarvoDPGerarArqRPSTxt::FinalizarGeracao()
{
    if (!FExistemRPS) {
        Msg(ntMsgAviso, MsgSemNotas());
    } else if (FQtdeRPSGerados == 0) {
        Msg(ntMsgAviso, MsgTodosCancelados());
    } else if (FOcorreramErros) {
        Msg(ntMsgAviso, MsgLoteNaoGerado());
    } else {
        // The lot number moves on only once the file is in place. If the writing throws, neither
        // the message nor the increment happens and the same number serves the next attempt.
        const QString nome = GravarArquivoLote();
        Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + nome);
        IncrementarNumeroLote();
    }
}

QString TTarvoDPGerarArqRPSTxt::GravarArquivoLote()
{
    const QString nome = PegarNomeArquivoLote();
    // Without a temporary file nothing has left FLote, as when FGravarAoGerar is off, so the whole
    // lot is written from there.
    if (!FArquivoParcial) {
        GravarArquivoTextoRps(FLote, nome);
        return nome;
    }
    // Forces out the trailer, still in FLote, and the bytes below the 64 KB mark.
    descarregarLote(true);
    // Ownership moves to a local, so any throw below destroys the object and deletes the temporary
    // file.
    std::unique_ptr<QTemporaryFile> parcial = std::move(FArquivoParcial);
    const auto falha = [&nome](const QString& motivo) {
        return EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, motivo));
    };
    // Buffered data may fail to reach the disk only now, so this is checked before the file takes
    // the lot's name.
    if (!parcial->flush()) throw falha(parcial->errorString());
    // QTemporaryFile creates files only their owner can access; this gives the lot the usual read
    // access for group and others, which the rename preserves.
    parcial->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    parcial->close();
    // Replaces a file of the lot's name at once, as the one writing of the
    // whole lot did.
    std::error_code erro;
    std::filesystem::rename(QFile::encodeName(parcial->fileName()).toStdString(),
                            QFile::encodeName(nome).toStdString(), erro);
    if (erro) throw falha(QString::fromStdString(erro.message()));
    // Turned off only after the rename has succeeded; until then a failure must still remove the
    // temporary file.
    parcial->setAutoRemove(false);
    return nome;
}

// ---- the getters

QString TTarvoDPGerarArqRPSTxt::PegarNumeroRPS()
{
    // A substituted number in the complement wins over the invoice's own: invoice 120 with a
    // substituted number of 45 goes out as 45.
    return Complemento().NumeroRpsSubstituido.Nulo ? Nota().Numero.Texto() : Complemento().NumeroRpsSubstituido.Texto();
}

QString TTarvoDPGerarArqRPSTxt::PegarInscrMunicPrestador()
{
    const QString r = LimparStrToInteger(Nota().InscrMunicEstab.Texto(), QStringLiteral("0"));
    if (r == QLatin1String("0")) {
        Msg(ntMsgAviso, QStringLiteral("Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."));
        // Set directly, so the pass continues and can show further problems, while
        // FinalizarGeracao will refuse to write the file.
        FOcorreramErros = true;
    }
    return r;
}

QString TTarvoDPGerarArqRPSTxt::PegarInscrMunicTomador()
{
    const TnNotaRps& n = Nota();
    // The taker's registration goes out only when its RAIS code equals CodigoRaisEscrit. A null
    // code counts as different, and "0" is written instead.
    if (n.TomadorCodigoRais.Nulo || n.TomadorCodigoRais.Valor != n.CodigoRaisEscrit.Valor) return QStringLiteral("0");
    return letrasEDigitosTxt(n.TomadorInscrMunic.Texto());
}

QString TTarvoDPGerarArqRPSTxt::PegarInscrEstadTomador() { return letrasEDigitosTxt(Nota().TomadorInscrEstad.Texto()); }

QString TTarvoDPGerarArqRPSTxt::PegarCEPTomador() { return letrasEDigitosTxt(Nota().TomadorCep.Texto()); }

int TTarvoDPGerarArqRPSTxt::PegarCodigoCnae()
{
    if (Complemento().CodigoCnaeServico.Nulo) {
        RelatarProblemaGeracaoRPS(QStringLiteral("Complemento do RPS não possui CÓDIGO CNAE cadastrado."), true);
        // The 0 only lets the record be completed after the report, so the remaining fields are
        // still checked.
        return 0;
    }
    return Complemento().CodigoCnaeServico.Valor;
}

bool TTarvoDPGerarArqRPSTxt::TemIssRetido() { return Nota().ValorIssRetido.Valor > Decimal(0); }

// Whatever is not "1" counts as abroad, which makes PegarTipoDocumentoTomador answer "3".
bool TTarvoDPGerarArqRPSTxt::TomadorEhDoBrasil() { return Nota().TomadorEstadoBrasil.Texto().trimmed() == QLatin1String("1"); }

Decimal TTarvoDPGerarArqRPSTxt::PegarValorServicos() { return CalcularValorTotalNota(); }

QString TTarvoDPGerarArqRPSTxt::PegarTipoDocumentoTomador()
{
    // Tested first, so a taker abroad is never reported for its registration type.
    if (!TomadorEhDoBrasil()) return QStringLiteral("3");
    const TnValorRps<int>& tipo = Nota().TomadorTipoInscr;
    if (!tipo.Nulo && tipo.Valor == 1) return QStringLiteral("1");
    if (!tipo.Nulo && tipo.Valor == 2) return QStringLiteral("2");
    RelatarProblemaGeracaoRPS(QStringLiteral("Tipo Inscrição Federal do tomador é inválida."), true);
    // Returns the unaccepted value as it stands, after the report, so that the line can be
    // finished.
    return tipo.Texto();
}

// Checks the cleaned document but quotes the stored text in the message, so the user sees what is
// registered for the client. The cleaned value is returned even when invalid.
QString TTarvoDPGerarArqRPSTxt::PegarDocumentoTomador()
{
    const QString guardado = Nota().TomadorDoc.Texto();
    const QString r = letrasEDigitosTxt(guardado);
    if (!ValidarInscrFederal(r))
        RelatarProblemaGeracaoRPS(QStringLiteral("Cliente ") + Nota().CodigoCliente.Texto() +
                                      QStringLiteral(" com CPF/CNPJ inválido:") + guardado,
                                  true);
    return r;
}
