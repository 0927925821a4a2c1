/*
 * Runs the base's generation twice over the invoices, once for each layout, and splits them by
 * issue date. FVersao2 tells the current pass and steers the choice of invoices, the header
 * version, the situation code and the record table. After the first pass FinalizarGeracao only
 * saves the results in the members ending in Versao1 and takes the next lot number; after the
 * second it writes the files, reports the outcome and settles the lot number. The passes must run
 * in this order, because the second call relies on what the first one saved.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSP0563_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSP0563);

namespace {

using GerSP0563 = TTarvoDPGerarArqRPSSP0563;
using TipoSP0563 = TnTipoCampoRps;

// Serves the documents of takers outside Brazil, see PegarDocumentoTomador.
QString letrasEDigitosSP0563(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

// The RPS record of a layout: the fields of both, those of layout 2 only,
// and the discrimination that closes both.
QList<TnCampoRps<GerSP0563>> camposRpsSP0563(bool versao2)
{
    // These shared fields take 440 characters in both layouts. Layout 2 adds 346 after them and
    // the discrimination closes with 1000, which gives the 1440 and 1786 declared in rpsSP0563.
    QList<TnCampoRps<GerSP0563>> c{
        {QStringLiteral("tipo do registro"), 1, TipoSP0563::Numerico, ConstanteRps<GerSP0563>(versao2 ? "6" : "2")},
        {QStringLiteral("tipo do documento"), 5, TipoSP0563::Texto, ConstanteRps<GerSP0563>("RPS")},
        {QStringLiteral("série do RPS"), 5, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps {
             // The test is for null, not for empty text: a series stored in the invoice's
             // complement wins even when it is empty, and the run's series is used only when none
             // is stored.
             return g.Complemento().SerieRpsSubstituido.Nulo ? g.FParSerieNF : g.Complemento().SerieRpsSubstituido.Valor; }},
        {QStringLiteral("número do RPS"), 12, TipoSP0563::Numerico, [](GerSP0563& g) -> TnValorCampoRps { return g.PegarNumeroRPS(); }},
        {QStringLiteral("data de emissão"), 8, TipoSP0563::Data, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().DataEmissao.Valor.date(); }},
        {QStringLiteral("situação do RPS"), 1, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.PegarSituacao(); }},
        {QStringLiteral("valor dos serviços"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.PegarValorServicos(); }},
        {QStringLiteral("valor das deduções"), 15, TipoSP0563::Valor, [](GerSP0563&) -> TnValorCampoRps { return Decimal(); }},
        {QStringLiteral("código do serviço"), 5, TipoSP0563::Numerico,
         [](GerSP0563& g) -> TnValorCampoRps { return g.PegarCodigoMunicipal(false).remove(u'.'); }},
        {QStringLiteral("alíquota"), 4, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.PegarAliquota(); }},
        {QStringLiteral("ISS retido"), 1, TipoSP0563::Numerico, [](GerSP0563& g) -> TnValorCampoRps {
             // Decided by the first item alone: a retained ISS of 12.50 there gives "1", zero
             // gives "2". The isEmpty test must come first, since first() may not be called on an
             // empty list; an invoice without items gives "2".
             return QString::fromLatin1(!g.Itens().isEmpty() && g.Itens().first().ValorIssRetido.Valor > Decimal(0) ? "1" : "2"); }},
        {QStringLiteral("tipo do documento do tomador"), 1, TipoSP0563::Numerico,
         [](GerSP0563& g) -> TnValorCampoRps { return g.PegarTipoDocumentoTomador(); }},
        {QStringLiteral("CPF/CNPJ do tomador"), 14, TipoSP0563::Numerico, [](GerSP0563& g) -> TnValorCampoRps { return g.PegarDocumentoTomador(); }},
        {QStringLiteral("inscrição municipal do tomador"), 8, TipoSP0563::Numerico,
         [](GerSP0563& g) -> TnValorCampoRps { return g.PegarInscrMunicTomador(); }},
        {QStringLiteral("inscrição estadual do tomador"), 12, TipoSP0563::Texto,
         [](GerSP0563& g) -> TnValorCampoRps { return g.PegarInscrEstadTomador(); }},
        {QStringLiteral("nome do tomador"), 75, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorRazao.Texto(); }},
        {QStringLiteral("tipo do logradouro"), 3, TipoSP0563::Texto,
         [](GerSP0563& g) -> TnValorCampoRps { return GerSP0563::PegarTipoLogradouro(g.Nota().TomadorLogradouro.Texto()); }},
        {QStringLiteral("logradouro"), 50, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorEndereco.Texto(); }},
        {QStringLiteral("número do endereço"), 10, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorNumero.Texto(); }},
        {QStringLiteral("complemento do endereço"), 30, TipoSP0563::Texto,
         [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorComplemento.Texto(); }},
        {QStringLiteral("bairro"), 30, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorBairro.Texto(); }},
        {QStringLiteral("cidade"), 50, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorNomeMunic.Texto(); }},
        {QStringLiteral("UF"), 2, TipoSP0563::Texto, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorUf.Texto(); }},
        {QStringLiteral("CEP"), 8, TipoSP0563::Numerico, [](GerSP0563& g) -> TnValorCampoRps { return g.PegarCEPTomador(); }},
        {QStringLiteral("e-mail"), 75, TipoSP0563::Emails, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().TomadorEmail.Texto(); }},
    };
    // The extra fields have to be added here, between the e-mail and the discrimination, because
    // the position of a field in the line follows from its order in the list.
    if (versao2) {
        c << TnCampoRps<GerSP0563>{QStringLiteral("valor do PIS"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().ValorPis.Valor; }}
          << TnCampoRps<GerSP0563>{QStringLiteral("valor do COFINS"), 15, TipoSP0563::Valor,
                           [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().ValorCofins.Valor; }}
          << TnCampoRps<GerSP0563>{QStringLiteral("valor do INSS"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().ValorInss.Valor; }}
          << TnCampoRps<GerSP0563>{QStringLiteral("valor do IRRF"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().ValorIrrf.Valor; }}
          << TnCampoRps<GerSP0563>{QStringLiteral("valor da CSLL"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.Nota().ValorCsll.Valor; }}
          << TnCampoRps<GerSP0563>{QStringLiteral("total das retenções"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps {
                 // Adds the five amounts of the fields just before it and leaves ISS out. PIS
                 // 6.50, COFINS 30.00, INSS 0, IRRF 15.00 and CSLL 10.00 give 61.50.
                 const TnNotaRps& n = g.Nota();
                 return n.ValorPis.Valor + n.ValorCofins.Valor + n.ValorInss.Valor + n.ValorIrrf.Valor + n.ValorCsll.Valor; }}
          << TnCampoRps<GerSP0563>{QStringLiteral("carga tributária"), 5, TipoSP0563::Valor, [](GerSP0563&) -> TnValorCampoRps { return Decimal(); }}
          << TnCampoRps<GerSP0563>{QString(), 10, TipoSP0563::Brancos, {}}
          << TnCampoRps<GerSP0563>{QStringLiteral("valor da carga tributária"), 12, TipoSP0563::Valor, [](GerSP0563&) -> TnValorCampoRps { return Decimal(); }}
          << TnCampoRps<GerSP0563>{QStringLiteral("valor aproximado dos tributos"), 12, TipoSP0563::Valor,
                           [](GerSP0563&) -> TnValorCampoRps { return Decimal(); }}
          << TnCampoRps<GerSP0563>{QStringLiteral("município da prestação"), 7, TipoSP0563::Numerico, [](GerSP0563& g) -> TnValorCampoRps {
                 // The match is exact, and in this layout PegarSituacao returns the stored text as
                 // it is, so "f" or "F" with a blank does not match.
                 static const QStringList foraDoMunicipio{QStringLiteral("F"), QStringLiteral("B"), QStringLiteral("N"),
                                                          QStringLiteral("V")};
                 // For a listed situation the code of the municipality where the service was
                 // provided is written; "T", for one, gives "0".
                 return foraDoMunicipio.contains(g.PegarSituacao()) ? QString::number(g.PegarCodigoMunicipioPrestacaoServico())
                                                                   : QStringLiteral("0"); }}
          << TnCampoRps<GerSP0563>{QString(), 210, TipoSP0563::Brancos, {}};
    }
    // Each carriage return becomes a bar, which keeps the place of the line breaks visible in a
    // record that has to stay on one line. Line feeds are not touched here.
    c << TnCampoRps<GerSP0563>{QStringLiteral("discriminação dos serviços"), 1000, TipoSP0563::Texto,
                       [](GerSP0563& g) -> TnValorCampoRps { return g.MontarDiscriminacao().replace(u'\r', u'|'); }};
    return c;
}

const TnRegistroRps<GerSP0563>& rpsSP0563(bool versao2)
{
    // Both tables are built once, at the first call, whichever layout is asked for. The record
    // type given here, "2" or "6", has to agree with the constant that opens the field list.
    static const TnRegistroRps<GerSP0563> layout1(QStringLiteral("SP0563 layout 1"), QStringLiteral("2"), 1440, camposRpsSP0563(false));
    static const TnRegistroRps<GerSP0563> layout2(QStringLiteral("SP0563 layout 2"), QStringLiteral("6"), 1786, camposRpsSP0563(true));
    return versao2 ? layout2 : layout1;
}

const TnRegistroRps<GerSP0563>& cabecalhoSP0563()
{
    // The table is shared by both passes; the version is read from FVersao2 when the line is
    // written, so only that field tells the two headers' layouts apart.
    static const TnRegistroRps<GerSP0563> r(QStringLiteral("SP0563"), QStringLiteral("1"), 28, {
        {QStringLiteral("tipo do registro"), 1, TipoSP0563::Numerico, ConstanteRps<GerSP0563>("1")},
        {QStringLiteral("versão do leiaute"), 3, TipoSP0563::Numerico,
         [](GerSP0563& g) -> TnValorCampoRps { return QString::fromLatin1(g.FVersao2 ? "2" : "1"); }},
        {QStringLiteral("inscrição municipal do prestador"), 8, TipoSP0563::Numerico,
         [](GerSP0563& g) -> TnValorCampoRps { return g.FInscrMunicCabecalho; }},
        {QStringLiteral("data inicial"), 8, TipoSP0563::Data, [](GerSP0563& g) -> TnValorCampoRps { return g.FDataInicialLote; }},
        {QStringLiteral("data final"), 8, TipoSP0563::Data, [](GerSP0563& g) -> TnValorCampoRps { return g.FDataFinalLote; }},
    });
    return r;
}

const TnRegistroRps<GerSP0563>& rodapeSP0563()
{
    // Counts RPS, not lines, unlike a count of records. The quantity and both totals are read from
    // the generator at the moment of writing.
    static const TnRegistroRps<GerSP0563> r(QStringLiteral("SP0563"), QStringLiteral("9"), 38, {
        {QStringLiteral("tipo do registro"), 1, TipoSP0563::Numerico, ConstanteRps<GerSP0563>("9")},
        {QStringLiteral("quantidade de RPS"), 7, TipoSP0563::Inteiro, [](GerSP0563& g) -> TnValorCampoRps { return qint64(g.FQtdeRPSGerados); }},
        {QStringLiteral("total dos serviços"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.FValorTotalServicos; }},
        {QStringLiteral("total das deduções"), 15, TipoSP0563::Valor, [](GerSP0563& g) -> TnValorCampoRps { return g.FValorTotalDeducoes; }},
    });
    return r;
}

} // namespace

void TTarvoDPGerarArqRPSSP0563::Executar()
{
    // The flag has to be set before each pass, because the selection of invoices and every layout
    // choice read it, and FinalizarGeracao uses it to know which pass has ended.
    FVersao2 = false;
    GerarPassagem();
    FinalizarGeracao();
    // FinalizarGeracao has just moved FNumeroLote to the next number; the parameter is brought in
    // line with it before the second pass begins.
    Param(QStringLiteral("pLote")).SetValue(FNumeroLote);
    FVersao2 = true;
    GerarPassagem();
    FinalizarGeracao();
}

// Puts each invoice in exactly one of the passes. If layout 2 starts on 1 March, an invoice of 28
// February passes only while FVersao2 is false and one of 1 March only while it is true.
bool TTarvoDPGerarArqRPSSP0563::DeveGerarRPS() { return (Nota().DataEmissao.Valor.date() >= InicioLayout2()) == FVersao2; }

// Layout 2 takes the stored situation as it is; layout 1 turns its number into a letter.
QString TTarvoDPGerarArqRPSSP0563::PegarSituacao()
{
    const QString s = Complemento().SituacaoTributariaIpm.Texto();
    if (FVersao2) return s;
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    static const char* const letras[] = {"T", "I", "F", "C", "J", "E"};
    // "2" gives "F" and "5" gives "E". Empty text, text that is not a number and numbers outside 0
    // to 5 give "T". The upper limit must follow the size of the array, or the index would run
    // past its end.
    return QString::fromLatin1(ok && n >= 0 && n <= 5 ? letras[n] : "T");
}

QString TTarvoDPGerarArqRPSSP0563::PegarDocumentoTomador()
{
    // The base's treatment is kept for takers in Brazil. Foreign documents may contain letters, so
    // they go through the alphanumeric cleaning instead.
    if (TomadorEhDoBrasil()) return TTarvoDPGerarArqRPSTxt::PegarDocumentoTomador();
    return letrasEDigitosSP0563(Nota().TomadorDoc.Texto());
}

void TTarvoDPGerarArqRPSSP0563::GerarCabecalho()
{
    // Comes before the line is written, since the header's fields are read from the generator's
    // members.
    PrepararCabecalho();
    EscreverLinha(*this, cabecalhoSP0563());
}

void TTarvoDPGerarArqRPSSP0563::GerarRPS()
{
    // Adds up the services for the trailer, with the same PegarValorServicos that fills the
    // record, so the total matches the lines.
    FValorTotalServicos += PegarValorServicos();
    EscreverLinha(*this, rpsSP0563(FVersao2));
}

// Has to follow the last RPS of the pass, because the total is built up in GerarRPS.
void TTarvoDPGerarArqRPSSP0563::GerarRodape() { EscreverLinha(*this, rodapeSP0563()); }

void TTarvoDPGerarArqRPSSP0563::FinalizarGeracao()
{
    // End of the first pass: copies count, error flag, lot number, text and existence flag, since
    // the second pass works in the same members. Nothing is written or reported yet.
    if (!FVersao2) {
        FQtdeRPSGeradosVersao1 = FQtdeRPSGerados;
        FOcorreramErrosVersao1 = FOcorreramErros;
        FNumeroLoteVersao1 = FNumeroLote;
        FLoteVersao1 = FLote;
        // A lot counts as generated only with at least one RPS and no error in its pass; one
        // refused RPS is enough to hold the file back.
        FGerouLoteVersao1 = FQtdeRPSGeradosVersao1 >= 1 && !FOcorreramErrosVersao1;
        FExistemRPSLote1 = FExistemRPS;
        // The second pass takes the next number; the office's last lot is
        // stored once, after the files.
        FNumeroLote = QString::number(FNumeroLote.toLongLong() + 1);
        return;
    }
    FGerouLoteVersao2 = FQtdeRPSGerados >= 1 && !FOcorreramErros && FExistemRPS;
    const int total = FQtdeRPSGeradosVersao1 + FQtdeRPSGerados;
    // Both passes must have found RPS to go on. The checks from here to the first file go from the
    // general to the particular, and each gives one message and ends the run.
    if (!(FExistemRPSLote1 && FExistemRPS)) {
        Msg(ntMsgAviso, MsgSemNotas());
        return;
    }
    // RPS were found but neither pass generated one.
    if (total == 0) {
        Msg(ntMsgAviso, MsgTodosCancelados());
        return;
    }
    // When both layouts failed, one message without a layout name stands for both. With errors in
    // only one, the other layout's file can still be written below.
    if (FOcorreramErrosVersao1 && FOcorreramErros) {
        Msg(ntMsgAviso, MsgLoteNaoGerado());
        return;
    }
    // Layout 2 uses the live FLote and FNumeroLote, which still belong to the second pass. A
    // layout with no RPS and no errors gets neither a file nor a message.
    if (FGerouLoteVersao2) {
        const QString nome = QDir(FParPath).filePath(QStringLiteral("Lote_RPS_") + FNumeroLote + QStringLiteral("_layout_2.txt"));
        GravarArquivoTextoRps(FLote, nome);
        Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + nome);
    } else if (FOcorreramErros) {
        Msg(ntMsgAviso, MsgLoteNaoGerado() + QStringLiteral(" Layout 2."));
    }
    if (FGerouLoteVersao1) {
        // Passing the number through toLongLong drops leading zeros, as the increment did for the
        // second lot: starting from "007", the files are Lote_RPS_7.txt and
        // Lote_RPS_8_layout_2.txt.
        const QString nome = QDir(FParPath).filePath(QStringLiteral("Lote_RPS_") + QString::number(FNumeroLoteVersao1.toLongLong()) +
                                                     QStringLiteral(".txt"));
        // Writes the text saved after the first pass; FLote now holds that of the second.
        GravarArquivoTextoRps(FLoteVersao1, nome);
        Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + nome);
    } else if (FOcorreramErrosVersao1) {
        Msg(ntMsgAviso, MsgLoteNaoGerado() + QStringLiteral(" Layout 1."));
    }
    // The last number the run used for a file.
    if (!FGerouLoteVersao1 && !FGerouLoteVersao2) return;
    // Starting from lot 41, the number stays 42 if the layout 2 file was written, even when layout
    // 1 gave none, and goes back to 41 if only layout 1 was.
    if (!FGerouLoteVersao2) FNumeroLote = FNumeroLoteVersao1;
    // Reached only when at least one file was generated, and called once for the run, so a run
    // without files leaves the lot number alone.
    IncrementarNumeroLote();
}
