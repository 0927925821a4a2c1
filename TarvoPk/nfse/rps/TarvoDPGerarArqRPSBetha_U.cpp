/*
 * Builds the lot as one XML document, then sends it in parts as small as the municipality demands.
 * GerarRps adds one RPS per invoice to FDocumento, which CriarDocumento must have created;
 * GravarLote writes the whole to a file. EnviarLote cuts the list into parts, signs and posts
 * each, and follows an accepted part through its protocol: status, then the NFS-e issued, stored
 * with the invoices. Requests go through EnviarSoap, and answers are read in
 * nXMLDocumentResponseWS with helpers that raise TRespostaIncompletaBetha when an element is
 * missing. FNumeroLote advances with each part and names its files.
 */
#include "nfse/rps/TarvoDPGerarArqRPSBetha_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "net/nEnviarSoap.h"
#include "xml/nXmlUtils.h"
#include <QScopeGuard>
#include <algorithm>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSBetha);

namespace {

// The provider's municipalities that differ from the rest.
const TTarvoDPGerarArqRPSBetha::TMunicipio kMunicipiosBetha[] = {
    {.CodigoRais = 4204202, .RpsPorLote = 5, .InscricaoComHifen = true},
    {.CodigoRais = 4215802, .RpsPorLote = 50, .InscricaoComHifen = false},
};

QString DigitosBetha(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

QString DoisDecimaisBetha(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

const QString kNsSoap11Betha = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// An answer that lacks an element its reader needs.
struct TRespostaIncompletaBetha {
    // What the reader was looking for, as the user will see it in the message of
    // RespostaIncompleta.
    QString Elemento;
};

// The first element of local name `nome` at or below `no` (raises when none).
TnXmlNode ExigirBetha(const TnXmlNode& no, const QString& nome)
{
    // A null start node ends in the same exception as a missing element, so calls can be nested
    // without checks in between.
    const TnXmlNode r = no.IsNull() ? TnXmlNode() : TnXmlUtils::SelectNode(no, TnXmlUtils::X(nome));
    if (r.IsNull()) throw TRespostaIncompletaBetha{nome};
    return r;
}

// The first child element of `no` (raises when none).
TnXmlNode PrimeiroFilhoBetha(const TnXmlNode& no, const QString& descricao)
{
    // The child is taken by position, whatever its name; `descricao` is only what the caller
    // expected there and what the error will name.
    const TnXmlNode r = no.IsNull() ? TnXmlNode() : no.ChildNodes(0);
    if (r.IsNull()) throw TRespostaIncompletaBetha{descricao};
    return r;
}

// The SOAP Body of an answer, whatever its prefix.
TnXmlNode CorpoSoapBetha(TnXMLDocument& doc, const QString& resposta)
{
    // The readers all load into the same document object, so they copy what they need out as text
    // before the next answer is loaded.
    doc.LoadFromXML(resposta, QStringLiteral("resposta do Web Service"));
    // Prefixes vary between servers, so the match is on local name and namespace. A Body in
    // another namespace, such as that of SOAP 1.2, is not accepted and raises.
    for (const TnXmlNode& c : doc.DocumentElement().ChildNodes())
        if (c.LocalName() == QStringLiteral("Body") && c.NamespaceURI() == kNsSoap11Betha) return c;
    throw TRespostaIncompletaBetha{QStringLiteral("Body")};
}

bool EhFalhaSoapBetha(const TnXmlNode& no) { return no.LocalName() == QStringLiteral("Fault") && no.NamespaceURI() == kNsSoap11Betha; }

// The first Mensagem of the first MensagemRetorno of a ListaMensagemRetorno
// that holds any; empty when it holds none.
QString PrimeiraMensagemBetha(const TnXmlNode& lista)
{
    // A list that has content but no MensagemRetorno or Mensagem raises instead of returning
    // empty, because callers take an empty text to mean that no error was reported.
    if (!lista.HasChildNodes()) return QString();
    return ExigirBetha(ExigirBetha(lista, QStringLiteral("MensagemRetorno")), QStringLiteral("Mensagem")).Text();
}

// The lot as a request carries it: its root under the prefix "e" of the
// provider's namespace and every other element unqualified, as the
// provider's schema takes them.
QString RaizPrefixadaBetha(QString AXml)
{
    // Only the first declaration is changed, the one in the root: EnviarLoteRpsEnvio xmlns="N"
    // becomes e:EnviarLoteRpsEnvio xmlns:e="N". With no default namespace left, the elements
    // without a prefix become unqualified. The second replacement covers the start and the end tag
    // alike.
    AXml = TTarvoDPGerarArqRPSBetha::TrocarPrimeiro(AXml, QStringLiteral("xmlns=\""), QStringLiteral("xmlns:e=\""));
    AXml.replace(QStringLiteral("EnviarLoteRpsEnvio"), QStringLiteral("e:EnviarLoteRpsEnvio"));
    return AXml;
}

} // namespace

// Looks the municipality up in the table of exceptions: 4204202 gives 5 RPS per lot and
// registrations with a hyphen. Any other code gets the defaults declared in TMunicipio.
TTarvoDPGerarArqRPSBetha::TMunicipio TTarvoDPGerarArqRPSBetha::Municipio(int ACodigoRais)
{
    for (const TMunicipio& m : kMunicipiosBetha)
        if (m.CodigoRais == ACodigoRais) return m;
    return TMunicipio{.CodigoRais = ACodigoRais};
}

// Clears the municipality of an earlier run; VerificarPrestador sets it again from the invoice.
void TTarvoDPGerarArqRPSBetha::CarregarParametros()
{
    CarregarParametrosArquivo();
    FCodigoMunicipioRaisEscrit = 0;
}

// Keeps the office's municipality in a field because EnviarLote needs it for the size of the
// parts. The instalments are opened once for the whole range of invoices, so
// CriarCondicaoPagamento has to pick out those of its own invoice.
void TTarvoDPGerarArqRPSBetha::VerificarPrestador()
{
    FCodigoMunicipioRaisEscrit = Nota().CodigoRaisEscrit.Valor;
    AbrirCursorParcelas(FParCodigoEscrit, FParSerieNF, FParNumNotaInicio, FParNumNotaFinal);
}

// FCfgNfse is kept for Transmitir. The namespace given to the document comes from the same "XmlNs"
// entry that EnviarLote reads again; the two must be equal, or the declarations it strips from the
// RPS texts would not be found.
void TTarvoDPGerarArqRPSBetha::CriarDocumento()
{
    FCfgNfse = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    FDocumento = GetEnviarLoteRpsEnvio(TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("XmlNs"), true));
    FDocumento.Documento().SetEncoding(QStringLiteral("UTF-8"));
}

// GerarRps reads values from an item row, so an invoice without items must stay out of the lot.
bool TTarvoDPGerarArqRPSBetha::NotaEntraNoLote() { return NotaComItens(); }

// The rule follows the provider's municipality even when the registration is the taker's. Where
// hyphens are kept, "12.345-6" becomes "12345-6"; elsewhere the hyphen goes too.
QString TTarvoDPGerarArqRPSBetha::LimparInscricaoMunicipal(const QString& AInscricao) const
{
    if (!Municipio(Nota().CodigoRaisEscrit.Valor).InscricaoComHifen) return LimparStrToInteger(AInscricao);
    QString r;
    for (const QChar c : AInscricao)
        if (c.isDigit() || c == u'-') r += c;
    return r;
}

QString TTarvoDPGerarArqRPSBetha::PegarPrimeiroEmailTomador() const
{
    return PrimeiroEmail(Nota().TomadorEmail.Texto());
}

// Writes the items as bracketed fields, the whole between braces: a double bracket opens an item
// with its first field, and the single one before the line break closes the item. An item reads
// [[Descricao=...][Quantidade=...][ValorUnitario=...]], with a discount field only when the
// discount is above zero.
QString TTarvoDPGerarArqRPSBetha::MontarDiscriminacaoBetha()
{
    TnItemDiscriminacaoArray itens = GerarItensDiscriminacao();
    const QString obs = MontarDescrVencimentoObs();
    // Due dates and observations have no field of their own and travel at the end of the last
    // item's description. Without items they are dropped and the result is "{}".
    if (!itens.isEmpty() && !obs.trimmed().isEmpty())
        itens.last().Descricao += QStringLiteral(" \r\n\r\n\r\n") + obs;
    QString r;
    for (const TnItemDiscriminacao& i : itens) {
        r += QStringLiteral("[[Descricao=") + i.Descricao + QStringLiteral("][Quantidade=") + DoisDecimaisBetha(i.Quantidade)
             + QStringLiteral("][ValorUnitario=") + DoisDecimaisBetha(i.ValorUnitario) + QStringLiteral("]");
        if (i.DescontoIncondicionado.sign() > 0)
            r += QStringLiteral("[DescontoIncondicionado=") + DoisDecimaisBetha(i.DescontoIncondicionado) + QStringLiteral("]");
        r += QStringLiteral("]\r\n");
    }
    return QStringLiteral("{") + r + QStringLiteral("}");
}

// Writes the payment terms of the current invoice and relies on the instalments opened by
// VerificarPrestador.
void TTarvoDPGerarArqRPSBetha::CriarCondicaoPagamento(const TnXmlNoTipado& AInfRps)
{
    const TnXmlNoTipado cond = AInfRps.Filho(QStringLiteral("CondicaoPagamento"));
    const TnNotaRps& nota = Nota();
    // Any value other than 2 counts as cash: a single instalment for the net value, due on the
    // issue date.
    if (nota.VistaPrazo.Valor != 2) {
        cond.DefinirTexto(QStringLiteral("Condicao"), QStringLiteral("A_VISTA"));
        cond.DefinirTexto(QStringLiteral("QtdParcela"), QStringLiteral("1"));
        const TnXmlNoTipado p = cond.Filho(QStringLiteral("Parcelas"));
        p.DefinirTexto(QStringLiteral("Parcela"), QStringLiteral("1"));
        p.DefinirTexto(QStringLiteral("DataVencimento"), nota.DataEmissao.Valor.toString(QStringLiteral("dd/MM/yyyy")));
        p.DefinirTexto(QStringLiteral("Valor"), DoisDecimaisBetha(nota.ValorLiquido.Valor));
        return;
    }
    cond.DefinirTexto(QStringLiteral("Condicao"), QStringLiteral("A_PRAZO"));
    // Created empty to hold its place ahead of the Parcelas elements; the count is filled in at
    // the end, and stays empty when the invoice has no instalments.
    cond.DefinirTexto(QStringLiteral("QtdParcela"), QString());
    QList<TnParcelaRps> parcelas;
    for (const TnParcelaRps& p : Parcelas())
        if (p.NumeroNota.Valor == nota.Numero.Valor) parcelas.append(p);
    // Orders by due date; the stable sort leaves instalments of the same day in cursor order.
    std::stable_sort(parcelas.begin(), parcelas.end(),
                     [](const TnParcelaRps& a, const TnParcelaRps& b) { return a.DataVencimento.Valor < b.DataVencimento.Valor; });
    for (const TnParcelaRps& p : parcelas) {
        const TnXmlNoTipado no = cond.AdicionarFilho(QStringLiteral("Parcelas"));
        QString numero = p.NumeroDcto.Texto();
        // Drops the part up to the hyphen and keeps the rest as the instalment number: "1234-2"
        // gives "2". A document number without a hyphen leaves nothing, and "1" is used.
        PegarProximoToken(numero, QStringLiteral("-"));
        no.DefinirTexto(QStringLiteral("Parcela"), numero.isEmpty() ? QStringLiteral("1") : numero);
        no.DefinirTexto(QStringLiteral("DataVencimento"), p.DataVencimento.Valor.toString(QStringLiteral("dd/MM/yyyy")));
        no.DefinirTexto(QStringLiteral("Valor"), DoisDecimaisBetha(p.Valor.Valor));
    }
    if (!parcelas.isEmpty()) cond.DefinirTexto(QStringLiteral("QtdParcela"), QString::number(parcelas.size()));
}

// Adds the current invoice to the lot. Values are gathered first and written afterwards, in the
// order of elements the schema expects, so moving a DefinirTexto or a Filho call can change the
// XML sequence.
void TTarvoDPGerarArqRPSBetha::GerarRps()
{
    const TnNotaRps& nota = Nota();
    const bool temComplemento = LocalizarComplementoRps();

    // ---- the invoice's values
    const QString cnpj = DigitosBetha(nota.InscrFederalEstab.Texto());
    const TTomadorRps tomadorRps = VerificarTomadorRps();
    const QString inscricaoTomador = LimparInscricaoMunicipal(nota.TomadorInscrMunic.Texto());
    const QString email = PegarPrimeiroEmailTomador();
    Decimal aliquotaExcecao;
    // Also fills aliquotaExcecao, which AliquotaRps needs further down, so this call has to come
    // first.
    const QString codigoMunicipal = FormatarCodigoMunicipal(BuscarCodigoMunicipal(aliquotaExcecao));
    if (nota.ValorBruto.Valor.sign() <= 0)
        RelatarProblema(QStringLiteral("Nota Fiscal") + nota.Numero.Texto() + QStringLiteral(" com Valor Total = 0,00"));
    const QString discriminacao = MontarDiscriminacaoBetha();
    // Building the description runs through the items and can leave the cursor past the end; going
    // back to the last row gives Item() a real record to read.
    if (curSERVICONOTAITEM->Eof()) curSERVICONOTAITEM->Last();
    const TnItemRps item = Item();
    if (codigoMunicipal.isEmpty())
        RelatarProblema(QStringLiteral("Serviço ") + item.CodigoServico.Texto() + QStringLiteral(" sem código municipal"));
    const Decimal aliquota = AliquotaRps(item, aliquotaExcecao);
    // Only the taxes of the item row are read: every row repeats the invoice's.
    const TValoresRps valor = CalcularValoresRps(item, FDeduzirRessarcimentos, FSomarDescontos);

    // ---- the lot's header, with the first RPS
    const TnXmlNoTipado lote = FDocumento.Filho(QStringLiteral("LoteRps"));
    const QString inscricaoPrestador = LimparInscricaoMunicipal(nota.InscrMunicEstab.Texto());
    // An empty NumeroLote marks the first RPS; later ones find the header written and leave it
    // alone. The number is written without leading zeros, so "007" gives 7.
    if (lote.Texto(QStringLiteral("NumeroLote")).isEmpty()) {
        lote.DefinirTexto(QStringLiteral("NumeroLote"), QString::number(FNumeroLote.toLongLong()));
        lote.DefinirTexto(QStringLiteral("Cnpj"), cnpj);
        if (nota.InscrMunicEstab.Nulo) RelatarProblema(QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."));
        lote.DefinirTexto(QStringLiteral("InscricaoMunicipal"), inscricaoPrestador);
        lote.DefinirAtributo(QStringLiteral("Id"), QStringLiteral("Lote1"));
    }
    // The counter gives both the lot's quantity, rewritten with each RPS, and the Id of the RPS.
    // Ids run on through the whole document: with parts of 5, the second part starts at rps6.
    ++FQtdeRps;
    lote.DefinirTexto(QStringLiteral("QuantidadeRps"), QString::number(FQtdeRps));
    const TnXmlNoTipado inf = lote.Filho(QStringLiteral("ListaRps")).Adicionar().Filho(QStringLiteral("InfRps"));

    // ---- the RPS
    inf.DefinirAtributo(QStringLiteral("Id"), QStringLiteral("rps") + QString::number(FQtdeRps));
    EscreverIdentificacaoInfRps(inf, temComplemento);

    const TnXmlNoTipado servico = inf.Filho(QStringLiteral("Servico"));
    const TnXmlNoTipado v = servico.Filho(QStringLiteral("Valores"));
    EscreverValoresInfRps(v, valor, item);
    v.DefinirTexto(QStringLiteral("BaseCalculo"), DoisDecimaisBetha(valor.Servicos));
    // The rate is a percentage here and a fraction in the XML: 2.5 becomes 0.0250. Without a
    // positive rate, a zero is forced in when the invoice has a standard ISS rate; otherwise
    // neither branch writes the element.
    if (aliquota.sign() > 0)
        v.DefinirTexto(QStringLiteral("Aliquota"), IntFormatFloat(aliquota / Decimal(100), 4));
    else if (!nota.AliquotaIssPadrao.Nulo)
        v.DefinirTexto(QStringLiteral("Aliquota"), ForcarTag(QStringLiteral("0.00")));
    v.DefinirTexto(QStringLiteral("ValorLiquidoNfse"), DoisDecimaisBetha(valor.Liquido));
    // The provider's schema puts the retained ISS after the net value.
    v.DefinirTexto(QStringLiteral("ValorIssRetido"), valor.IssRetido ? DoisDecimaisBetha(valor.Retido) : QStringLiteral("0"));
    // The list code goes without its first point and with at least four digits for the usual
    // forms: "14.01" gives "1401", and "1.01" gives "101" and then "0101".
    QString itemLista = CodigoSemPrimeiroPonto(codigoMunicipal);
    if (itemLista.size() < 4) itemLista.prepend(u'0');
    servico.DefinirTexto(QStringLiteral("ItemListaServico"), itemLista);
    EscreverServicoInfRps(servico, temComplemento, discriminacao);

    const TnXmlNoTipado prestador = inf.Filho(QStringLiteral("Prestador"));
    prestador.DefinirTexto(QStringLiteral("Cnpj"), cnpj);
    prestador.DefinirTexto(QStringLiteral("InscricaoMunicipal"), inscricaoPrestador);

    const TnXmlNoTipado tomador = inf.Filho(QStringLiteral("Tomador"));
    EscreverTomadorInfRps(tomador, tomadorRps, inscricaoTomador);
    const TnXmlNoTipado contato = tomador.Filho(QStringLiteral("Contato"));
    contato.DefinirTexto(QStringLiteral("Telefone"),
                         TelefoneOitoCaracteres(LimparTelefone(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto())));
    contato.DefinirTexto(QStringLiteral("Email"), email);

    EscreverIntermediarioEObraInfRps(inf, temComplemento);
    // Last, as the provider's schema declares it.
    CriarCondicaoPagamento(inf);
    // Every text of the RPS within the length the schema of the lot allows it.
    if (TemEsquemaLote()) VerificarTextosNoEsquema(inf.XML());
}

// Saves the whole lot, unsigned and undivided; the signed parts are saved separately while
// sending. The cleaning works on the node of FDocumento itself, the document Transmitir sends.
void TTarvoDPGerarArqRPSBetha::GravarLote()
{
    const TnXmlNode raiz = FDocumento.No();
    TnXmlUtils::LimparNoVazio(raiz);
    // The lot file is the lot in the shape each request sends it.
    FArquivoLote = CriarArquivoNomeTemporal(RaizPrefixadaBetha(raiz.XML()), FParPath, QStringLiteral("xml"),
                                            QStringLiteral("LOTE_RPS_BETHA_") + Param(QStringLiteral("pLote")).GetAsString().trimmed(), false);
    FFilePath = FArquivoLote;
}

void TTarvoDPGerarArqRPSBetha::Transmitir() { EnviarLote(FDocumento, FCfgNfse); }

// The trailing space is needed: EnviarLote inserts this text directly before the root's next
// attribute. EnviarSoap trims it.
QString TTarvoDPGerarArqRPSBetha::DeclaracaoEnvelope()
{
    return QStringLiteral("xmlns:soapenv=\"") + kNsSoap11Betha + QStringLiteral("\" ");
}

// Wraps the message in an envelope and posts it. False means AErro holds a text for the user; true
// means only that an answer arrived, which may still be a fault or a rejection. Communication
// exceptions are turned into AErro and do not reach the caller.
bool TTarvoDPGerarArqRPSBetha::EnviarSoap(const QString& AMensagem, const QString& AUrl, QString& ARetorno, QString& AErro)
{
    ARetorno.clear();
    AErro.clear();
    if (AUrl.trimmed().isEmpty()) {
        AErro = QStringLiteral("A URL do Web Service não pode ser nula.");
        return false;
    }
    if (AMensagem.trimmed().isEmpty()) {
        AErro = QStringLiteral("A Mensagem de envio para o Web Service não pode ser nula.");
        return false;
    }
    TnEnviarMensagemSoapRequest r;
    r.Mensagem = QStringLiteral("<soapenv:Envelope ") + DeclaracaoEnvelope().trimmed() + QStringLiteral("><soapenv:Body>")
                 + AMensagem + QStringLiteral("</soapenv:Body></soapenv:Envelope>");
    r.Url = AUrl.trimmed();
    // Faults are wanted as answers, because the readers look for a Fault in the Body and show its
    // cause.
    r.RetornarFault = true;
    try {
        ARetorno = TnEnviarMensagemSoapClass::Exec(r).Retorno;
    } catch (const std::exception& e) {
        AErro = QStringLiteral("Ocorreu um erro durante a comunicação com o Web Service: ") + QString::fromUtf8(e.what());
        return false;
    }
    if (ARetorno.trimmed().isEmpty()) {
        AErro = QStringLiteral("Não foi possível conectar o Web Service.");
        return false;
    }
    return true;
}

// Sends the lot in parts, each a complete request with its own number, signatures, protocol and
// files. A communication failure ends the run, leaving the parts already sent as they are.
void TTarvoDPGerarArqRPSBetha::EnviarLote(const TnXmlNoTipado& ALote, const TCfgNfse& ACfg)
{
    QString urlEnvio, urlSituacao, urlConsulta, ns;
    // Every address is read before a certificate is asked for, so an incomplete configuration ends
    // here with nothing sent.
    try {
        urlEnvio = TnUtilNFSE::ExtrairURLDaCfgNfse(ACfg, QStringLiteral("EnvioLote"), false);
        urlSituacao = TnUtilNFSE::ExtrairURLDaCfgNfse(ACfg, QStringLiteral("ConsultaSituacao"), false);
        urlConsulta = TnUtilNFSE::ExtrairURLDaCfgNfse(ACfg, QStringLiteral("ConsultaLoteRPS"), false);
        ns = TnUtilNFSE::ExtrairURLDaCfgNfse(ACfg, QStringLiteral("XmlNs"), true);
    } catch (const std::exception& e) {
        Msg(ntMsgErro, QStringLiteral("Não foi possível enviar o lote RPS: ") + QString::fromUtf8(e.what()));
        return;
    }
    const int tamanho = Municipio(FCodigoMunicipioRaisEscrit).RpsPorLote;
    const std::shared_ptr<nZelborNFSE_Interface> componente = CriarComponenteNFSeCOM();
    const QString certificado = componente->EscolherCertificado().trimmed();
    if (certificado.isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista."));
        return;
    }

    const TnXmlNoTipado lote = ALote.Filho(QStringLiteral("LoteRps"));
    const TnXmlNoTipado lista = lote.Filho(QStringLiteral("ListaRps"));
    const int total = lista.Quantidade();
    // Division rounded up: 12 RPS in parts of 5 give (12 + 4) / 5 = 3 parts, with 5, 5 and 2 RPS.
    const int qtdeLotes = (total + tamanho - 1) / tamanho;
    ConfigurarProgressoParcial(qtdeLotes, QStringLiteral("Enviando Lotes RPS"));
    // Resets the partial progress on every way out from here, including the early return and the
    // exceptions LerRetornoEnvio raises.
    auto liberar = qScopeGuard([this] { ConfigurarProgressoParcial(0, QString()); });

    const QString cnpj = lote.Texto(QStringLiteral("Cnpj"));
    const QString inscricao = lote.Texto(QStringLiteral("InscricaoMunicipal"));
    // The declaration an element carries when serialized on its own. It is cut from each RPS and
    // from the list, since it would put them back in the provider's namespace when they must be
    // unqualified. The leading space belongs to the text to be cut.
    const QString declaracao = QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\"");
    // A blank registration leaves the element out instead of sending it empty.
    const QString elementoInscricao = inscricao.trimmed().isEmpty()
        ? inscricao.toHtmlEscaped()
        : QStringLiteral("<InscricaoMunicipal>") + inscricao.toHtmlEscaped() + QStringLiteral("</InscricaoMunicipal>");
    // What the status and lot queries share. The provider is the same for every part, so it is
    // assembled once, with its texts escaped because these requests are plain strings.
    TEnvioBetha dados;
    dados.Namespace = ns;
    dados.UrlSituacao = urlSituacao;
    dados.UrlConsulta = urlConsulta;
    dados.Prestador = QStringLiteral("<Prestador><Cnpj>") + cnpj.toHtmlEscaped() + QStringLiteral("</Cnpj>") + elementoInscricao
                      + QStringLiteral("</Prestador>");

    for (int inicio = 0; inicio < total; inicio += tamanho) {
        const int fim = std::min(total, inicio + tamanho);
        QString itens;
        QList<TRPS> rps;
        for (int i = inicio; i < fim; ++i) {
            const TnXmlNoTipado item = lista.Item(i);
            itens += TrocarPrimeiro(item.XML(), declaracao, QString());
            // Number and series are kept for the success message and for the range recorded with
            // the protocol.
            const TnXmlNoTipado ident = item.Filho(QStringLiteral("InfRps")).Filho(QStringLiteral("IdentificacaoRps"));
            rps.append(TRPS{ident.Texto(QStringLiteral("Numero")), ident.Texto(QStringLiteral("Serie"))});
        }

        // ---- the request: the lot with this part's RPS, the root prefixed,
        // then every InfRps and the lot signed in that very text.
        lote.DefinirTexto(QStringLiteral("QuantidadeRps"), QString::number(fim - inicio));
        // FNumeroLote has moved on since the previous part, so the number is rewritten each time,
        // as the quantity is.
        lote.DefinirTexto(QStringLiteral("NumeroLote"), FNumeroLote);
        QString envio = ALote.XML();
        // The swap is done in the text: the complete list is cut out and this part's RPS take its
        // place. The list in the document is never reduced, so each part starts from the full one.
        // The list's text must match the one inside the lot exactly, hence the removal of its
        // declaration.
        const QString listaXml = TrocarPrimeiro(lista.XML(), declaracao, QString());
        envio = TrocarPrimeiro(envio, listaXml, QStringLiteral("<ListaRps>") + itens + QStringLiteral("</ListaRps>"));
        envio = RaizPrefixadaBetha(envio);
        // Signed under the namespaces the receiver sees: the envelope's as well.
        const QString raiz = QStringLiteral("<e:EnviarLoteRpsEnvio ");
        envio = TrocarPrimeiro(envio, raiz, raiz + DeclaracaoEnvelope());
        // Each pass works on the text the previous one returned. The lot is signed last, over RPS
        // that already carry their signatures; a change to them afterwards would invalidate it.
        for (int i = inicio; i < fim; ++i)
            envio = componente->AssinarXmlRps(envio, QStringLiteral("rps"), certificado, QString(), QStringLiteral("Rps"),
                                              QStringLiteral("InfRps"), QStringLiteral("Id"), 0);
        envio = componente->AssinarXmlLote(envio, QStringLiteral("LoteRPS"), certificado, QString(), 0);
        // The copy kept declares the envelope's namespace the signatures were
        // computed under, so it verifies standing alone as it does in the request.
        SalvarTroca(envio, QStringLiteral("EnviarLoteRpsEnvio"));
        // The envelope added by EnviarSoap declares this prefix again, so the root gives up its
        // copy while the namespaces in scope stay those that were signed.
        envio = TrocarPrimeiro(envio, raiz + DeclaracaoEnvelope(), raiz);

        QString resposta, erro;
        if (!EnviarSoap(envio, urlEnvio, resposta, erro)) {
            Msg(ntMsgErro, erro);
            return;
        }
        QString protocolo;
        // A rejected part skips the status query, but the loop goes on: its number is used up and
        // the next part is still sent.
        if (LerRetornoEnvio(resposta, rps, protocolo))
            ConsultarSituacaoLote(dados, protocolo, rps);
        IncrementarNumeroLote();
        IncProgressoParcial();
    }
}

void TTarvoDPGerarArqRPSBetha::ArquivoDeRetorno(const QString& AArquivo)
{
    Msg(ntMsgSemTipo, QStringLiteral("Para maiores informações, consulte o arquivo de retorno: ") + AArquivo);
}

void TTarvoDPGerarArqRPSBetha::RespostaIncompleta(const QString& AElemento, const QString& AArquivo)
{
    Msg(ntMsgErro, QStringLiteral("O retorno do Web Service não contém o elemento %1; nada foi gravado a partir dele: %2")
                       .arg(AElemento, AArquivo));
}

// Returns true, with AProtocolo filled, only for an accepted lot. A fault, an error message or a
// missing protocol is shown and gives false. An unreadable or incomplete answer raises, which also
// ends the sending of the remaining parts.
bool TTarvoDPGerarArqRPSBetha::LerRetornoEnvio(const QString& ARetorno, const QList<TRPS>& ARps, QString& AProtocolo)
{
    const QString prefixo = QStringLiteral("EnviarLoteRpsResposta (Lote ") + FNumeroLote + QStringLiteral(")");
    bool aceito = false;
    try {
        const TnXmlNode c = PrimeiroFilhoBetha(CorpoSoapBetha(nXMLDocumentResponseWS, ARetorno), QStringLiteral("Body"));
        const QString naoAceito = QStringLiteral("Lote RPS não foi aceito devido ao seguinte problema: ");
        if (EhFalhaSoapBetha(c)) {
            Msg(ntMsgErro, naoAceito + QStringLiteral("Arquivo XML do Lote RPS está fora do padrão. Causa: ")
                               + ExigirBetha(c, QStringLiteral("faultstring")).Text());
        } else {
            const TnXmlNode r = ExigirBetha(c, QStringLiteral("EnviarLoteRpsResposta"));
            const QString mensagem = PrimeiraMensagemBetha(TnXmlUtils::SelectNode(r, TnXmlUtils::X(QStringLiteral("ListaMensagemRetorno"))));
            const TnXmlNode protocolo = TnXmlUtils::SelectNode(r, TnXmlUtils::X(QStringLiteral("Protocolo")));
            // Messages are checked before the protocol, so an answer that brings both counts as a
            // rejection.
            if (!mensagem.isEmpty()) {
                Msg(ntMsgErro, naoAceito + QString(mensagem).replace(u'\n', u' '));
            } else if (protocolo.IsNull()) {
                Msg(ntMsgErro, QStringLiteral("Erro na comunicação com o Web Service da Prefeitura. Tente novamente mais tarde."));
            } else {
                AProtocolo = protocolo.Text();
                QStringList notas;
                for (const TRPS& n : ARps) notas << QStringLiteral("Nota nº ") + n.Numero + QStringLiteral(", série ") + n.Serie;
                MostrarMensagemNaTree(QStringLiteral("O lote RPS número ") + ExigirBetha(r, QStringLiteral("NumeroLote")).Text()
                                          + QStringLiteral(" foi enviado com sucesso. O protocolo de recebimento é: ")
                                          + AProtocolo + QStringLiteral("."),
                                      ntMsgInformacao, notas);
                aceito = true;
            }
        }
    } catch (const TRespostaIncompletaBetha&) {
        // The answer is saved before raising, so that the error can point to the file with what
        // was received.
        const QString arquivo = CriarArquivoNomeTemporal(ARetorno, FParPath, QStringLiteral("xml"), prefixo, false);
        throw EnException(QStringLiteral("Erro: retorno do Web Service não é um XML válido. ") + arquivo);
    } catch (const EnException&) {
        const QString arquivo = CriarArquivoNomeTemporal(ARetorno, FParPath, QStringLiteral("xml"), prefixo, false);
        throw EnException(QStringLiteral("Erro: retorno do Web Service não é um XML válido. ") + arquivo);
    }
    ArquivoDeRetorno(CriarArquivoNomeTemporal(ARetorno, FParPath, QStringLiteral("xml"), prefixo, false));
    return aceito;
}

// Returns the provider's status code. A fault or an error message is shown here and reported as
// "3", the code on which ConsultarSituacaoLote stops asking without confirming the lot. Missing
// elements raise to that caller.
QString TTarvoDPGerarArqRPSBetha::LerSituacaoLote(const QString& ARetorno)
{
    const TnXmlNode c = PrimeiroFilhoBetha(CorpoSoapBetha(nXMLDocumentResponseWS, ARetorno), QStringLiteral("Body"));
    if (EhFalhaSoapBetha(c)) {
        Msg(ntMsgErro, QStringLiteral("Erro: arquivo XML da consulta não está no padrão."));
        return QStringLiteral("3");
    }
    const TnXmlNode r = ExigirBetha(c, QStringLiteral("ConsultarSituacaoLoteRpsResposta"));
    const QString mensagem = PrimeiraMensagemBetha(TnXmlUtils::SelectNode(r, TnXmlUtils::X(QStringLiteral("ListaMensagemRetorno"))));
    if (!mensagem.isEmpty()) {
        Msg(ntMsgErro, QStringLiteral("Erro ao processar Lote RPS: ") + mensagem);
        return QStringLiteral("3");
    }
    return ExigirBetha(r, QStringLiteral("Situacao")).Text();
}

// Asks for the status up to three times, stopping at "3" or "4". A failed request or an unreadable
// answer returns at once, and no protocol is recorded.
void TTarvoDPGerarArqRPSBetha::ConsultarSituacaoLote(const TEnvioBetha& AEnvio, const QString& AProtocolo, const QList<TRPS>& ARps)
{
    const QString pedido = QStringLiteral("<e:ConsultarSituacaoLoteRpsEnvio xmlns:e=\"") + AEnvio.Namespace.toHtmlEscaped()
                           + QStringLiteral("\">") + AEnvio.Prestador + QStringLiteral("<Protocolo>") + AProtocolo.toHtmlEscaped()
                           + QStringLiteral("</Protocolo></e:ConsultarSituacaoLoteRpsEnvio>");
    QString situacao, resposta, erro;
    for (int vez = 0; vez < 3; ++vez) {
        if (!EnviarSoap(pedido, AEnvio.UrlSituacao, resposta, erro)) {
            Msg(ntMsgErro, erro);
            Msg(ntMsgSemTipo, QStringLiteral("Para consultar o status do lote RPS, acesse o site da Prefeitura."));
            return;
        }
        // The pause follows every request, the last one included, and so spaces out the repeated
        // queries.
        Esperar(2000);
        try {
            situacao = LerSituacaoLote(resposta);
        } catch (const TRespostaIncompletaBetha& f) {
            RespostaIncompleta(f.Elemento, SalvarTroca(resposta, QStringLiteral("ConsultarSituacaoLoteRpsResposta")));
            return;
        } catch (const EnException&) {
            RespostaIncompleta(QStringLiteral("Body"), SalvarTroca(resposta, QStringLiteral("ConsultarSituacaoLoteRpsResposta")));
            return;
        }
        if (situacao == QStringLiteral("3") || situacao == QStringLiteral("4")) break;
    }
    // Still "1" or "2" after the third query: the lot was delivered but not processed, and the
    // user is sent to the city's site.
    if (situacao == QStringLiteral("1") || situacao == QStringLiteral("2")) {
        Msg(ntMsgAviso, QStringLiteral("Atenção: Lote RPS enviado, porém ainda não foi recebido/processado pelo sistema da "
                                       "Prefeitura. Acesse o site da Prefeitura para verificar a situação do lote."));
    } else if (situacao == QStringLiteral("4")) {
        Msg(ntMsgConfirmacao, QStringLiteral("Lote RPS processado com sucesso."));
        // ConsultarLoteRps reports its failures and returns, so the protocol below is recorded
        // even when the NFS-e could not be fetched.
        ConsultarLoteRps(AEnvio, AProtocolo);
    }
    // Recorded for "3" as well as for the other codes. A part has at least one RPS, so first() and
    // last() exist; they are the ends of the range in lot order.
    GravarLoteRPSProtocoloSituacao(AProtocolo, FNumeroLote.toInt(), situacao, ARps.first().Numero.toInt(), ARps.last().Numero.toInt());
    // The request is the same in every round and is saved once; of the answers, only the last is
    // kept.
    SalvarTroca(pedido, QStringLiteral("ConsultarSituacaoLoteRpsEnvio"));
    ArquivoDeRetorno(SalvarTroca(resposta, QStringLiteral("ConsultarSituacaoLoteRpsResposta")));
}

// Fetches the NFS-e issued for the lot and stores them in the invoices' complements. Request and
// answer are saved before reading, so an answer that cannot be read is still there to consult.
void TTarvoDPGerarArqRPSBetha::ConsultarLoteRps(const TEnvioBetha& AEnvio, const QString& AProtocolo)
{
    const QString pedido = QStringLiteral("<e:ConsultarLoteRpsEnvio xmlns:e=\"") + AEnvio.Namespace.toHtmlEscaped()
                           + QStringLiteral("\">") + AEnvio.Prestador + QStringLiteral("<!--Optional:--><Protocolo>")
                           + AProtocolo.toHtmlEscaped() + QStringLiteral("</Protocolo></e:ConsultarLoteRpsEnvio>");
    QString resposta, erro;
    if (!EnviarSoap(pedido, AEnvio.UrlConsulta, resposta, erro)) {
        Msg(ntMsgErro, erro);
        Msg(ntMsgErro, QStringLiteral("Para obter mais informações sobre o lote já emitido, acesse o site da Prefeitura."));
        return;
    }
    SalvarTroca(pedido, QStringLiteral("ConsultarLoteRPSEnvio"));
    const QString arquivo = SalvarTroca(resposta, QStringLiteral("ConsultarLoteRPSResposta"));
    // Everything is collected before anything is stored: one incomplete entry discards the whole
    // list.
    TNFSeGeradaArray geradas;
    try {
        TnXmlNode no = CorpoSoapBetha(nXMLDocumentResponseWS, resposta);
        // Goes down three levels from the Body by first child, without looking at the names; a
        // missing level is reported as ComplNfse.
        for (int nivel = 0; nivel < 3; ++nivel) no = PrimeiroFilhoBetha(no, QStringLiteral("ComplNfse"));
        for (const TnXmlNode& complNfse : TnXmlUtils::SelectNodes(no, TnXmlUtils::X(QStringLiteral("ComplNfse")))) {
            const TnXmlNode e = PrimeiroFilhoBetha(PrimeiroFilhoBetha(complNfse, QStringLiteral("Nfse")), QStringLiteral("InfNfse"));
            const TnXmlNode ident = ExigirBetha(e, QStringLiteral("IdentificacaoRps"));
            TNFSeGerada n;
            n.CodigoEscrit = QString::number(FParCodigoEscrit);
            n.Status = QStringLiteral("1");
            n.CodigoVerificacao = ExigirBetha(e, QStringLiteral("CodigoVerificacao")).Text();
            n.DataEmissao = TTarvoDPConsultarLoteRPS::TransformarDate(ExigirBetha(e, QStringLiteral("DataEmissao")).Text());
            // InfNfse and IdentificacaoRps both hold a Numero. The search takes the first one
            // found below `e`, so the NFS-e's own must come before the RPS identification; the RPS
            // number is searched for inside `ident` alone.
            n.NumeroNfse = ExigirBetha(e, QStringLiteral("Numero")).Text();
            n.SerieRps = ExigirBetha(ident, QStringLiteral("Serie")).Text();
            n.NumeroRps = ExigirBetha(ident, QStringLiteral("Numero")).Text();
            geradas << n;
        }
    } catch (const TRespostaIncompletaBetha& f) {
        RespostaIncompleta(f.Elemento, arquivo);
        return;
    } catch (const EnException&) {
        RespostaIncompleta(QStringLiteral("Body"), arquivo);
        return;
    }
    // The lot is already accepted at this point; a failure to store becomes a message, so the
    // protocol record and the remaining parts still follow.
    try {
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(geradas, *this);
    } catch (const std::exception& e) {
        Msg(ntMsgErro, QStringLiteral("Não foi possível gravar as NFS-e do lote nos complementos das notas: ")
                           + QString::fromUtf8(e.what()));
    }
}

// Returns the path of the file written. FNumeroLote in the name keeps the parts apart, as in
// "ConsultarLoteRPSEnvio (Lote 12)", so this must be called before the number advances.
QString TTarvoDPGerarArqRPSBetha::SalvarTroca(const QString& AConteudo, const QString& APrefixo)
{
    return CriarArquivoNomeTemporal(AConteudo, FParPath, QStringLiteral("xml"),
                                    APrefixo + QStringLiteral(" (Lote ") + FNumeroLote + QStringLiteral(")"), false);
}
