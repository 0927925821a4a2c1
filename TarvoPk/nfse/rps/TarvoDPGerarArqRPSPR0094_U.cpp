/*
 * Builds an RPS lot as XML, writes it to a file, then signs and sends what that file holds. The
 * lot's frame lives in a document tree, while the RPS gather as UTF-8 bytes in FListaRps; the two
 * meet only when the file is written. VerificarPrestador has to run before CriarDocumento and
 * GerarRps, which copy the provider's ids it stores, and ConcluirDocumento before GravarLote,
 * since it sets the final count. GravarLote leaves the path in FArquivoLote for Transmitir, and
 * signing works on the text read back from disk, not on the trees.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPR0094_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nArquivoXml.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPR0094);

namespace {

const QString kNsXsiPR0094 = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

QString DoisDecimaisPR0094(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

QString LetrasEDigitosPR0094(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

// Reaches the child by its name, so a second call replaces the text: QuantidadeRps starts as 0 and
// gets its count this way at the end.
void DefinirPR0094(const TnXmlNode& pai, const QString& nome, const QString& valor) { pai.ChildNodes(nome).SetText(valor); }

// `texto` with the span from the first `<nome` to the end of the first `</nome>` replaced by `por`.
QString TrocarElementoPR0094(const QString& texto, const QString& nome, const QString& por)
{
    const QString fim = QStringLiteral("</") + nome + QStringLiteral(">");
    // The opening is sought without its ">" so that an element with attributes is found too. The
    // first opening is paired with the first closing tag without counting depth, so the element
    // must not hold another of the same name.
    const qsizetype i = texto.indexOf(QStringLiteral("<") + nome);
    const qsizetype f = texto.indexOf(fim);
    // A missing closing tag gives f = -1, which is below i and is caught by the same test.
    if (i < 0 || f < i) throw EnException(QStringLiteral("O lote RPS não contém o elemento %1.").arg(nome));
    QString r = texto;
    // For nome "b" in "<a><b>x</b></a>", i is 3, f is 7 and fim has 4 characters, so 8 characters
    // from position 3 give way, both tags included.
    r.replace(i, f + fim.size() - i, por);
    return r;
}

} // namespace

TTarvoDPGerarArqRPSPR0094::TTarvoDPGerarArqRPSPR0094() = default;
TTarvoDPGerarArqRPSPR0094::~TTarvoDPGerarArqRPSPR0094() = default;

void TTarvoDPGerarArqRPSPR0094::VerificarPrestador()
{
    FCnpjPrestador = LetrasEDigitosPR0094(Nota().InscrFederalEstab.Texto());
    FInscricaoPrestador = LimparStrToInteger(Nota().InscrMunicEstab.Texto());
    // Both tests look at the cleaned registration, the same text that goes into the lot.
    if (FInscricaoPrestador.trimmed().isEmpty())
        RelatarProblema(QStringLiteral("Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."));
    else if (FInscricaoPrestador.size() > 15)
        RelatarProblema(QStringLiteral(
            "Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma deve ter no máximo 15 dígitos."));
}

void TTarvoDPGerarArqRPSPR0094::CriarDocumento()
{
    const QString ns = TWebServicePR0094::NamespaceSchema();
    FDocumento = std::make_unique<TnXMLDocument>();
    FDocumento->SetNome(QStringLiteral("Lote RPS"));
    FDocumento->SetVersion(QStringLiteral("1.0"));
    // Holds only for the document in memory; GravarLote passes the text through DeclararUtf8
    // before turning it into bytes.
    FDocumento->SetEncoding(QStringLiteral("UTF-16"));
    TnXmlNode raiz = FDocumento->AddChild(QStringLiteral("EnviarLoteRpsEnvio"), ns);
    raiz.DeclareNamespace(QStringLiteral("xsi"), kNsXsiPR0094);
    raiz.SetAttribute(QStringLiteral("xsi:schemaLocation"), ns);
    FLoteRps = raiz.AddChild(QStringLiteral("LoteRps"));
    FLoteRps.SetAttribute(QStringLiteral("id"), QStringLiteral("lote1"));
    // The order of these four children is fixed: AssinarLoteRps finds ListaRps by its position,
    // index 4, right behind them.
    DefinirPR0094(FLoteRps, QStringLiteral("NumeroLote"), QString::number(FParLote));
    DefinirPR0094(FLoteRps, QStringLiteral("Cnpj"), FCnpjPrestador);
    DefinirPR0094(FLoteRps, QStringLiteral("InscricaoMunicipal"), FInscricaoPrestador);
    // Keeps the element's place ahead of the list; the number is known only once the last RPS is
    // built.
    DefinirPR0094(FLoteRps, QStringLiteral("QuantidadeRps"), QStringLiteral("0"));
    // GerarRps only appends, so RPS of an earlier run would otherwise stay in the new lot.
    FListaRps.clear();
}

void TTarvoDPGerarArqRPSPR0094::GerarRps()
{
    // Raised before anything else because the count also makes the id: the first RPS becomes
    // "rps1". Its last value is the lot's QuantidadeRps.
    ++FQtdeRps;
    const TnNotaRps& nota = Nota();
    const TnComplementoRps& complemento = Complemento();
    // The invoice's values come with every item row.
    const TnItemRps valores = Item();
    // The client's code is written only in a problem's message.
    const auto codigoCliente = [&nota] { return nota.CodigoCliente.Texto(); };

    TnArvoreXmlLeve& f = FRps;
    f.Iniciar("Rps");
    const auto definir = [&f](TNo pai, std::initializer_list<const char*> nomes, const QString& texto) {
        f.Definir(pai, nomes, texto);
    };
    const TNo inf = f.Filho(TnArvoreXmlLeve::Raiz, "InfRps");
    const TNo ident = f.Filho(inf, "IdentificacaoRps");
    definir(ident, {"Numero"}, nota.Numero.Texto().trimmed());
    definir(ident, {"Serie"}, FParSerieNF);
    definir(ident, {"Tipo"}, QStringLiteral("1"));
    definir(inf, {"DataEmissao"}, DataHoraRps(nota.DataEmissao.Valor));
    definir(inf, {"NaturezaOperacao"}, complemento.NaturezaOperacao.Texto());
    definir(inf, {"RegimeEspecialTributacao"}, complemento.RegimeEspecialTributacao.Texto());
    // Anything other than "1", an empty text included, comes out as "2".
    const auto umOuDois = [](const QString& v) { return v == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"); };
    definir(inf, {"OptanteSimplesNacional"}, umOuDois(complemento.OptanteSimplesNacional.Texto()));
    definir(inf, {"IncentivadorCultural"}, umOuDois(complemento.IncentivadorCultural.Texto()));
    // Only operation "0" gives status 1; an empty or other operation gives 2.
    definir(inf, {"Status"}, nota.Operacao.Texto() == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("2"));

    const TValoresRps valor = CalcularValoresRps(valores, FCfgEscritorio.DeduzirRessarcimentos, FCfgEscritorio.SomarTroco);
    const TNo servico = f.Filho(inf, "Servico");
    const TNo v = f.Filho(servico, "Valores");
    // The base of the tax is the services' value.
    const QString servicos = DoisDecimaisPR0094(valor.Servicos);
    definir(v, {"ValorServicos"}, servicos);
    // Each entry of the table pairs an element name with a pointer to a member of the item, so the
    // table's order is the order of these elements in the file.
    for (const TRetencaoRps& t : kRetencoesRps) definir(v, {t.Elemento}, DoisDecimaisPR0094((valores.*t.Valor).Valor));
    definir(v, {"IssRetido"}, valor.IssRetido ? QStringLiteral("1") : QStringLiteral("2"));
    definir(v, {"ValorIss"}, DoisDecimaisPR0094(valor.Iss));
    if (valor.IssRetido) definir(v, {"ValorIssRetido"}, DoisDecimaisPR0094(valor.Retido));
    definir(v, {"BaseCalculo"}, servicos);
    // The rate is held as a percentage and written as a fraction: 2.79 becomes 0.0279. Four places
    // keep two decimals of the percentage.
    definir(v, {"Aliquota"}, IntFormatFloat(PegarAliquota() / Decimal(100), 4));
    definir(v, {"ValorLiquidoNfse"}, DoisDecimaisPR0094(valor.Liquido));

    // The search moves the item cursor. The amounts above came from the item object taken at the
    // start, so they do not depend on where the cursor stops.
    const QString codigo = PegarCodigoMunicipal(false);
    if (codigo.trimmed().isEmpty()) {
        // The item at which the search stopped, the last one when none carries a code.
        if (curSERVICONOTAITEM->Eof()) curSERVICONOTAITEM->Last();
        RelatarProblema(QStringLiteral("Serviço ") + Item().CodigoServico.Texto() + QStringLiteral(" não possui código municipal"));
    }
    definir(servico, {"ItemListaServico"}, CodigoSemPrimeiroPonto(codigo));
    definir(servico, {"CodigoCnae"}, complemento.CodigoCnaeServico.Texto());
    definir(servico, {"CodigoTributacaoMunicipio"}, complemento.CodigoTribMunicServico.Texto());
    definir(servico, {"Discriminacao"}, MontarDiscriminacao());
    definir(servico, {"CodigoMunicipio"}, QString::number(PegarCodigoMunicipioPrestacaoServico()));

    const TNo prestador = f.Filho(inf, "Prestador");
    definir(prestador, {"Cnpj"}, FCnpjPrestador);
    definir(prestador, {"InscricaoMunicipal"}, FInscricaoPrestador);

    const TNo tomador = f.Filho(inf, "Tomador");
    const QString doc = LetrasEDigitosPR0094(nota.TomadorDoc.Texto());
    // The cleaned document is what is tested and written, while the message quotes the text as
    // recorded.
    if (!ValidarInscrFederal(doc))
        RelatarProblema(QStringLiteral("Cliente ") + codigoCliente() + QStringLiteral(" com CPF/CNPJ inválido:") + nota.TomadorDoc.Texto());
    // The list of names is a path of nested elements. Type 2 leads to Cnpj, every other type to
    // Cpf.
    definir(tomador, {"IdentificacaoTomador", "CpfCnpj", nota.TomadorTipoInscr.Valor == 2 ? "Cnpj" : "Cpf"}, doc);
    if (nota.TomadorRazao.Nulo) RelatarProblema(QStringLiteral("Cliente não possui RAZAO SOCIAL."));
    definir(tomador, {"RazaoSocial"}, Cortar(nota.TomadorRazao.Texto(), 115));
    const TNo endereco = f.Filho(tomador, "Endereco");
    // RazaoSocial, Logradouro and Numero are reported when null, Bairro when its text is empty.
    if (nota.TomadorLogradouro.Nulo) RelatarProblema(QStringLiteral("Cliente não possui LOGRADOURO"));
    // The limit falls on the joined text, space included, so a long first part leaves less room
    // for the second.
    definir(endereco, {"Endereco"}, Cortar(nota.TomadorLogradouro.Texto() + QStringLiteral(" ") + nota.TomadorEndereco.Texto(), 125));
    if (nota.TomadorNumero.Nulo) RelatarProblema(QStringLiteral("Cliente não possui NUMERO de Endereço:"));
    // Written even when empty.
    f.DefinirTextoMantido(f.Filho(endereco, "Numero"), nota.TomadorNumero.Texto());
    definir(endereco, {"Complemento"}, Cortar(nota.TomadorComplemento.Texto(), 60));
    if (nota.TomadorBairro.Texto().isEmpty())
        RelatarProblema(QStringLiteral("Cliente ") + codigoCliente() + QStringLiteral(" com BAIRRO incorreto :"));
    definir(endereco, {"Bairro"}, Cortar(nota.TomadorBairro.Texto(), 60));
    definir(endereco, {"CodigoMunicipio"}, nota.TomadorCodigoRais.Texto());
    definir(endereco, {"Uf"}, nota.TomadorUf.Texto());
    const QString cep = LetrasEDigitosPR0094(nota.TomadorCep.Texto());
    // Measured after cleaning, so "80010-000" counts as eight characters.
    if (cep.size() != 8) RelatarProblema(QStringLiteral("Cliente ") + codigoCliente() + QStringLiteral(" com CEP incorreto :") + cep);
    definir(endereco, {"Cep"}, cep);
    const TNo contato = f.Filho(tomador, "Contato");
    definir(contato, {"Telefone"}, LimparTelefone(nota.TomadorNumeroFone.Texto()));
    definir(contato, {"Email"}, EmailsAteOLimite(nota.TomadorEmail.Texto(), 80));

    // The InfRps is always written (its identification always has a type).
    f.Atributo(inf, "id", QStringLiteral("rps") + QString::number(FQtdeRps));
    // Appends this RPS behind the earlier ones. After the first, the reserve follows: with 1600
    // bytes and a record count of 100 it asks for 1600 * 9 / 8 * 100 = 180000 bytes, an eighth
    // above a hundred RPS of that size.
    f.EscreverUtf8(FListaRps);
    // Room for the range's RPS at about the size of the first, taken once
    // instead of growing as the list grows.
    if (FQtdeRps == 1) FListaRps.reserve(FListaRps.size() * 9 / 8 * curCFGESCRITORIO->RecordCount());
}

void TTarvoDPGerarArqRPSPR0094::ConcluirDocumento()
{
    TTarvoGeradorMonolitico::ConcluirDocumento();
    DefinirPR0094(FLoteRps, QStringLiteral("QuantidadeRps"), QString::number(FQtdeRps));
}

void TTarvoDPGerarArqRPSPR0094::GravarLote()
{
    // The list, the last element of the lot, stands as one mark while the
    // document is written; the RPS take the mark's place. Without RPS there
    // is no list.
    if (!FListaRps.isEmpty()) DefinirPR0094(FLoteRps, QStringLiteral("ListaRps"), QStringLiteral("#"));
    // Works on the frame alone; the finished RPS are outside the document and stay as GerarRps
    // wrote them.
    TnXmlUtils::LimparNoVazio(FDocumento->DocumentElement());
    FArquivoLote = QDir(FParPath).filePath(QStringLiteral("Lote_RPS_") + FNumeroLote + QStringLiteral(".xml"));
    // From here on the lot is bytes, not text, because FListaRps is already UTF-8 and the cut
    // below counts bytes.
    const QByteArray documento = BytesNaCodificacaoDeclarada(DeclararUtf8(FDocumento->XML()), FArquivoLote);
    if (FListaRps.isEmpty()) {
        GravarBytesNoArquivo(documento, FArquivoLote);
        return;
    }
    // The document before the mark, the RPS, the document after it.
    const QByteArrayView marca("<ListaRps>#</ListaRps>");
    // The "#" is at offset 10 of the mark, so a mark at byte 500 gives 510: the first part ends
    // with the opening tag and the last begins at 511 with the closing one. This needs the writer
    // to put out ListaRps without attributes, prefix or inner spaces.
    const qsizetype lugar = documento.lastIndexOf(marca) + marca.indexOf('#');
    GravarBytesNoArquivo({QByteArrayView(documento).first(lugar), FListaRps, QByteArrayView(documento).sliced(lugar + 1)},
                         FArquivoLote);
}

void TTarvoDPGerarArqRPSPR0094::Transmitir() { GerarNFSe(FArquivoLote); }

QString TTarvoDPGerarArqRPSPR0094::DeclaracoesEnvelope()
{
    // The space at the end is needed, as AssinarLoteRps puts further attributes directly behind
    // this text.
    return QStringLiteral("xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:e=\"%1\" "
                          "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\" ")
        .arg(TWebServicePR0094::NamespaceServico().toHtmlEscaped());
}

void TTarvoDPGerarArqRPSPR0094::GerarNFSe(const QString& AXMLLote)
{
    nXMLDocAux.LoadFromFile(AXMLLote);
    // Taking the root's XML leaves out the XML declaration, which may not stand inside another
    // element.
    const QString lote = nXMLDocAux.DocumentElement().XML();
    // The certificate of the run's office, whatever office the user has selected.
    const QString certificado = nCertificadoNFSe::PegarCertificado(FParCodigoEscrit);
    const QString svc = TWebServicePR0094::NamespaceServico();
    // The prefix e is declared on the element itself because AssinarLoteRps loads this text as a
    // document of its own.
    QString xml = QStringLiteral("<e:RecepcionarLoteRps xmlns:e=\"") + svc.toHtmlEscaped() + QStringLiteral("\">") + lote +
                  QStringLiteral("</e:RecepcionarLoteRps>");
    xml = AssinarLoteRps(xml, certificado);
    // Has to follow the signing: once the declaration of e is turned into a default namespace, the
    // prefix is bound only by the envelope around the request, and the text no longer parses
    // alone.
    xml = TrocarPrimeiro(xml, QStringLiteral("RecepcionarLoteRps xmlns:e=\""), QStringLiteral("RecepcionarLoteRps xmlns=\""));

    TEnviadorLoteRPSPR0094 enviador;
    enviador.XMLLoteRPS = xml;
    enviador.XmlDoc = &nXMLDocument1;
    enviador.PathLog = QDir(FParPath).filePath(QStringLiteral("Log")) + QDir::separator();
    enviador.Lote = FParLote;
    enviador.Url = TnUtilNFSE::VarNfse(QStringLiteral("Url"), FParCodigoEscrit, false);
    // Joined without a separator, so the service namespace must bring its own ending, such as a
    // slash.
    enviador.SoapAction = svc + QStringLiteral("RecepcionarLoteRps");
    enviador.CertSelecionado = certificado;
    const TRetornoWS retorno = enviador.Enviar();
    if (TratarRetornoEnvio(retorno)) ChamarConsultaLote(certificado);
}

// Works from the inside out: each InfRps is signed in an Rps cut out on its own, then LoteRps over
// the list that already holds those signatures. Signing LoteRps first would leave its signature
// covering content that changes afterwards.
QString TTarvoDPGerarArqRPSPR0094::AssinarLoteRps(const QString& AXML, const QString& ACertificado)
{
    const QString ns = TWebServicePR0094::NamespaceSchema().toHtmlEscaped();
    const QString d1 = DeclaracoesEnvelope();
    // Goes on a cut-out Rps, which has lost the declarations of its ancestors. The lot's root gets
    // only d1, since it carries the lot namespace and xsi itself.
    const QString d2 = d1 + QStringLiteral("xmlns=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1\"").arg(ns, kNsXsiPR0094);

    nXMLDocAux.LoadFromXML(AXML, QStringLiteral("lote RPS"));
    // Steps from RecepcionarLoteRps to EnviarLoteRpsEnvio, LoteRps and its fifth child. A lot
    // saved without RPS has no ListaRps there and is refused below.
    const TnXmlNode lista = nXMLDocAux.DocumentElement().ChildNodes(0).ChildNodes(0).ChildNodes(4);
    if (lista.IsNull() || lista.LocalName() != QStringLiteral("ListaRps"))
        throw EnException(QStringLiteral("O lote RPS não contém a lista de RPS."));
    QString assinados;
    for (const TnXmlNode& rps : lista.ChildNodes()) {
        QString t = rps.XML();
        // The element's own declaration of the lot namespace, when it has one, gives way to D2.
        const QString comNs = QStringLiteral("<Rps xmlns=\"") + ns + QStringLiteral("\"");
        // Either way only what follows the tag's name and namespace is kept: "<Rps><InfRps"
        // becomes "><InfRps", ready to go behind "<Rps " and d2.
        t = t.startsWith(comNs) ? t.mid(comNs.size()) : t.mid(4);
        t = QStringLiteral("<Rps ") + d2 + t;
        TnUtilNFSE::AssinarTagXML(t, QStringLiteral("InfRps"), ACertificado, QString());
        // Back in the list the Rps inherits these declarations, so they come off again. The match
        // needs the opening tag to leave the signing character for character as it went in.
        assinados += TrocarPrimeiro(t, QStringLiteral("<Rps ") + d2, QStringLiteral("<Rps"));
    }
    const QString comLista = TrocarElementoPR0094(AXML, QStringLiteral("ListaRps"),
                                                  QStringLiteral("<ListaRps>") + assinados + QStringLiteral("</ListaRps>"));
    nXMLDocAux.LoadFromXML(comLista, QStringLiteral("lote RPS"));
    QString envio = nXMLDocAux.DocumentElement().ChildNodes(0).XML();
    // The tag is matched with its space, which is there because the root carries attributes; d1
    // brings its own space before them. It is taken off after signing, as with each Rps.
    envio = TrocarPrimeiro(envio, QStringLiteral("<EnviarLoteRpsEnvio "), QStringLiteral("<EnviarLoteRpsEnvio ") + d1);
    TnUtilNFSE::AssinarTagXML(envio, QStringLiteral("LoteRps"), ACertificado, QString());
    envio = TrocarPrimeiro(envio, QStringLiteral("<EnviarLoteRpsEnvio ") + d1, QStringLiteral("<EnviarLoteRpsEnvio "));
    // The signed root replaces the unsigned one in the text, and the operation element around it
    // stays as it was.
    return TrocarElementoPR0094(comLista, QStringLiteral("EnviarLoteRpsEnvio"), envio);
}
