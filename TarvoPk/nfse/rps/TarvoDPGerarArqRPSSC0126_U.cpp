/*
 * Turns the chosen invoices into one RPS lot document, saves it and hands it to the web-service
 * level for sending. CriarDocumento opens the document and keeps the provider's CNPJ and municipal
 * registration, which GerarRps repeats in each RPS and GravarLote uses in the file name. GerarRps
 * adds one InfRps per call and counts it in FQtdeRps, and ConcluirDocumento writes that count into
 * the lot header. GravarLote must follow, because it serialises the finished tree and sets the
 * path that Transmitir passes on.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSC0126_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoXMLRPSBetha_U.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSC0126);

namespace {
// Passed as the default when the namespace setting is read in GravarLote; the value ends up both
// in xmlns and in xsi:schemaLocation.
const QString kNamespaceLotePadraoSC0126 = QStringLiteral("http://nfse.sc0126.invalid/lote");
const QString kSubSC0126 = QStringLiteral("{sub}");
} // namespace

void TTarvoDPGerarArqRPSSC0126::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    // Calls TTarvoGerarArqRPS directly and so passes over the immediate base, the web-service
    // level, which adds no menu entry. Calling the immediate base here would lose the entry.
    TTarvoGerarArqRPS::GerarPrincAction(lista, handler, modulos);
}

QString TTarvoDPGerarArqRPSSC0126::NaturezaOperacaoSC0126(int ANatureza)
{
    // The position in this table is the nature's code less one: 1 gives "101", 6 gives "501" and
    // 11 gives "701", while 0 or 12 falls outside and gives "0". GerarRps compares these texts
    // with its own list of simple-national natures, so a change here has to be matched there.
    static const char* const naturezas[] = {"101", "111", "121", "201", "301", "501", "511", "541", "551", "601", "701"};
    return ANatureza >= 1 && ANatureza <= 11 ? QString::fromLatin1(naturezas[ANatureza - 1]) : QStringLiteral("0");
}

void TTarvoDPGerarArqRPSSC0126::VerificarPrestador()
{
    // The test is for a null registration. The flag raised below tells the run to end, as a lot
    // without the provider's registration cannot be identified.
    if (!Nota().InscrMunicEstab.Nulo) return;
    Msg(ntMsgAviso, QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."));
    Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado"));
    FEncerrarRun = true;
}

void TTarvoDPGerarArqRPSSC0126::CriarDocumento()
{
    // Forgets the path of an earlier run, so that it cannot be taken for this run's file before
    // GravarLote sets a new one.
    FPathArquivoGerado.clear();
    FDocumento = GetEnviarLoteRpsEnvio(QString());
    // This encoding does not reach the file: GravarLote passes the serialised text through
    // DeclararUtf8 before saving it as UTF-8.
    FDocumento.Documento().SetEncoding(QStringLiteral("UTF-16"));
    const TnNotaRps& nota = Nota();
    // Padded on the left with zeros to 14 characters, so an 11-character number gains three. The
    // file name counts on this fixed width.
    FCnpjPrestador = LimparStrToAlphaNumeric(nota.InscrFederalEstab.Texto(), QStringLiteral("0"), false, QString())
                         .rightJustified(14, u'0');
    FInscricaoPrestador = LimparStrToInteger(nota.InscrMunicEstab.Texto());
    const TnXmlNoTipado lote = FDocumento.Filho(QStringLiteral("LoteRps"));
    lote.DefinirTexto(QStringLiteral("NumeroLote"), FNumeroLote);
    lote.DefinirTexto(QStringLiteral("Cnpj"), FCnpjPrestador);
    lote.DefinirTexto(QStringLiteral("InscricaoMunicipal"), FInscricaoPrestador);
    TnXmlNode no = lote.No();
    no.SetAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    no.SetAttribute(QStringLiteral("id"), QStringLiteral("InfRps1"));
    // Still without a value, since the number of invoices is not known yet; ConcluirDocumento
    // fills it in.
    lote.DefinirTexto(QStringLiteral("QuantidadeRps"), QString());
    lote.Filho(QStringLiteral("ListaRps"));
}

void TTarvoDPGerarArqRPSSC0126::GerarRps()
{
    const TnNotaRps& nota = Nota();
    // Has to run before the complement is read: it looks up the complement of the current invoice,
    // and its result decides whether the fields of Complemento() may be used below.
    const bool temComplemento = LocalizarComplementoRps();
    const TnComplementoRps& complemento = Complemento();

    // ---- the invoice's values, checked in this order
    const TTomadorRps tomadorRps = VerificarTomadorRps([this](const QString& m) { RelatarProblema(m); }, false);
    const QString discriminacao = MontarDiscriminacaoLinhas([this](const TnItemRps& i) { return ItemListadoRps(i); }, false);
    const TServicoRps s = BuscarServicoRps();
    const TValoresRps valor = CalcularValoresRps(s.Item, FDeduzirRessarcimentos, FSomarDescontos);

    // Counted once the invoice's values have been worked out; the total becomes QuantidadeRps and
    // is also handed to the sending.
    ++FQtdeRps;
    const TnXmlNoTipado inf = FDocumento.Filho(QStringLiteral("LoteRps")).Filho(QStringLiteral("ListaRps")).Adicionar().Filho(QStringLiteral("InfRps"));
    EscreverIdentificacaoInfRps(inf, temComplemento);
    const QString serieRps = nota.SerieRps.Texto();
    // Comes after the shared identification has been written, so a series that is not blank takes
    // the place of what stands there. The trim serves the test alone: the series is written with
    // its spaces.
    if (!serieRps.trimmed().isEmpty()) inf.Filho(QStringLiteral("IdentificacaoRps")).DefinirTexto(QStringLiteral("Serie"), serieRps);
    if (temComplemento) {
        const QString natureza = NaturezaOperacaoSC0126(complemento.NaturezaOperacao.Valor);
        inf.DefinirTexto(QStringLiteral("NaturezaOperacao"), natureza);
        // The lot carries no special regime; the simple-national flag follows the nature.
        inf.DefinirTexto(QStringLiteral("RegimeEspecialTributacao"), QString());
        // These are natures 6 to 11 of the table. Nature 7 gives "511" and so "1", while nature 3
        // gives "121" and so "2"; an unknown nature, "0", also gives "2".
        static const QStringList simples{QStringLiteral("501"), QStringLiteral("511"), QStringLiteral("541"),
                                         QStringLiteral("551"), QStringLiteral("601"), QStringLiteral("701")};
        inf.DefinirTexto(QStringLiteral("OptanteSimplesNacional"),
                         simples.contains(inf.Texto(QStringLiteral("NaturezaOperacao"))) ? QStringLiteral("1") : QStringLiteral("2"));
    }

    const TnXmlNoTipado servico = inf.Filho(QStringLiteral("Servico"));
    const TnXmlNoTipado v = servico.Filho(QStringLiteral("Valores"));
    v.DefinirTexto(QStringLiteral("ValorServicos"), valor.Servicos.sign() > 0 ? IntFormatFloat(valor.Servicos, 2) : kSubSC0126);
    v.DefinirTexto(QStringLiteral("ValorDeducoes"), kSubSC0126);
    // Each table row pairs an element name with a pointer to a member of the item, so the loop
    // writes one element per withheld tax without naming any of them here.
    for (const TRetencaoRps& t : kRetencoesRps)
        v.DefinirTexto(QString::fromLatin1(t.Elemento), IntFormatFloatForcarZerado((s.Item.*t.Valor).Valor));
    v.DefinirTexto(QStringLiteral("IssRetido"), valor.IssRetido ? QStringLiteral("1") : QStringLiteral("2"));
    v.DefinirTexto(QStringLiteral("ValorIss"), IntFormatFloatForcarZerado(valor.Iss));
    v.DefinirTexto(QStringLiteral("ValorIssRetido"), IntFormatFloat(valor.Retido, 2));
    v.DefinirTexto(QStringLiteral("BaseCalculo"), IntFormatFloat(valor.Servicos, 2));
    // The service's rate is a percentage and the lot takes a fraction: 2.75 becomes 0.0275, which
    // is why four decimals are kept instead of two. A zero rate writes no element.
    const Decimal aliquota = s.Aliquota / Decimal(100);
    if (aliquota.sign() > 0) v.DefinirTexto(QStringLiteral("Aliquota"), IntFormatFloat(aliquota, 4));
    v.DefinirTexto(QStringLiteral("ValorLiquidoNfse"), IntFormatFloat(valor.Liquido, 2));
    v.DefinirTexto(QStringLiteral("DescontoIncondicionado"), kSubSC0126);
    v.DefinirTexto(QStringLiteral("DescontoCondicionado"), kSubSC0126);
    // A code that lost its leading zero gets it back: "702" becomes "0702", while "1401" already
    // has four characters and stays.
    servico.DefinirTexto(QStringLiteral("ItemListaServico"), s.Codigo.size() < 4 ? QStringLiteral("0") + s.Codigo : s.Codigo);
    EscreverServicoInfRps(servico, temComplemento, discriminacao);
    // Neither the CNAE nor the municipal taxation code goes in this lot.
    servico.DefinirTexto(QStringLiteral("CodigoCnae"), QString());
    servico.DefinirTexto(QStringLiteral("CodigoTributacaoMunicipio"), QString());

    const TnXmlNoTipado prestador = inf.Filho(QStringLiteral("Prestador"));
    prestador.DefinirTexto(QStringLiteral("Cnpj"), FCnpjPrestador);
    prestador.DefinirTexto(QStringLiteral("InscricaoMunicipal"), FInscricaoPrestador);

    const TnXmlNoTipado tomador = inf.Filho(QStringLiteral("Tomador"));
    EscreverTomadorInfRps(tomador, tomadorRps, nota.TomadorInscrMunic.Texto());
    // Must come after the taker has been written, so that "SN" is the number that remains when the
    // invoice has none or has just zeros.
    if (nota.TomadorNumero.Nulo || EhZeros(nota.TomadorNumero.Texto()))
        tomador.Filho(QStringLiteral("Endereco")).DefinirTexto(QStringLiteral("Numero"), QStringLiteral("SN"));
    EscreverIntermediarioEObraInfRps(inf, temComplemento, false);
}

void TTarvoDPGerarArqRPSSC0126::ConcluirDocumento()
{
    // A range whose every invoice was left out writes nothing; only the
    // closing "Lote RPS não gerado" says so.
    if (FQtdeRps < 1) FOcorreramErros = true;
    // Relies on GerarRps having run for the whole range; an earlier call would record too low a
    // count.
    FDocumento.Filho(QStringLiteral("LoteRps")).DefinirTexto(QStringLiteral("QuantidadeRps"), QString::number(FQtdeRps));
}

void TTarvoDPGerarArqRPSSC0126::GravarLote()
{
    // Clears out the elements left empty, such as CodigoCnae and RegimeEspecialTributacao, before
    // the tree becomes text.
    TnXmlUtils::LimparNoVazio(FDocumento.No());
    const QString ns = ConfiguracaoServicoNfse(SnChaveSC0126NamespaceLote, kNamespaceLotePadraoSC0126);
    const QString raiz = QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"") + ns + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi +
                         QStringLiteral("\" xsi:schemaLocation=\"") + ns + QStringLiteral(" schema_nfse_v02.xsd\">");
    // The namespaces are put in as text because the tree is built without them. The search is for
    // the bare root tag, so an attribute set on the root in the document would keep it from
    // matching and the file would lack its namespace.
    const QString texto = TrocarPrimeiro(DeclararUtf8(FDocumento.Documento().XML()), QStringLiteral("<EnviarLoteRpsEnvio>"), raiz);
    // For lot 42 on 5 March 2024 the name is "20240305", the 14 characters of the CNPJ,
    // "0000000042" and "rps.xml". The same lot on the same day gives the same name.
    const QString nome = Date().toString(QStringLiteral("yyyyMMdd")) + FCnpjPrestador +
                         FNumeroLote.rightJustified(10, u'0') + QStringLiteral("rps.xml");
    FPathArquivoGerado = QDir(FParPath).filePath(nome);
    TnUtilNFSE::SalvarArquivoComoUTF8(texto, FPathArquivoGerado);
    FArquivoLote = FPathArquivoGerado;
}

void TTarvoDPGerarArqRPSSC0126::Transmitir()
{
    // The sending level works from its own fields, so the count and the path have to be copied
    // before GerarNFSe starts.
    FQtdeRPSGerados = FQtdeRps;
    FNomeArquivoLoteRPS = FPathArquivoGerado;
    FPref = QStringLiteral("Rps");
    GerarNFSe();
}

QString TTarvoDPGerarArqRPSSC0126::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    return AssinarLote(ALote, ACertificado, true, QString());
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSSC0126::CriarWsdlServicoEnviar()
{
    return std::make_unique<TWsdlServicoEnviarSC0126>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                      QStringLiteral("Envio_Lote_") + FNumeroLote, FParPath);
}
