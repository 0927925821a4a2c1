/*
 * Builds the SimplISS lot on top of the ABRASF chain and sends it. The overrides shape the XML
 * while the chain builds it; PegarConteudoArqXMLLote then edits the finished text, and GerarNFSe
 * wraps, sends and judges it. FLogin and FSenha have to be filled by GerarLote before
 * CriarWsdlServicoEnviar hands them to the client. Client and answer reader share the document
 * nXMLDocAux2. FOcorreramErros decides at the end whether the lot number moves on.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSimplISS_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWsdlSimplISS_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSimplISS);

namespace {

// Walks down from `pai` one name at a time and sets the text of the last element. ChildNodes(name)
// finds the element or makes it, so a path can be written before or after the chain has created
// its parents, and a second call replaces the text instead of adding a twin.
void DefinirSimplISS(const TnXmlNode& pai, std::initializer_list<QString> nomes, const QString& valor)
{
    TnXmlNode no = pai;
    for (const QString& n : nomes) no = no.ChildNodes(n);
    no.SetText(valor);
}

QString DuasCasasSimplISS(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

// `texto` without the first occurrence (letter case ignored) of `trecho`.
QString SemPrimeiraSimplISS(QString texto, const QString& trecho)
{
    // indexOf gives -1 when the piece is absent, and the text then comes back unchanged.
    const qsizetype i = texto.indexOf(trecho, 0, Qt::CaseInsensitive);
    if (i >= 0) texto.remove(i, trecho.size());
    return texto;
}

// The declaration as it stands inside a start tag, with its leading blank, so that cutting it out
// leaves no double space. Prefix "sis" gives ` xmlns:sis="..."`; an empty prefix gives the default
// form ` xmlns="..."`.
QString DeclaracaoSimplISS(const QString& prefixo, const QString& ns)
{
    return QStringLiteral(" xmlns") + (prefixo.isEmpty() ? QString() : u':' + prefixo) + QStringLiteral("=\"") + ns + u'"';
}

// `xml` with `declaracao` taken out of the first start tag that opens
// with `abertura` followed by it (letter case ignored).
QString SemDeclaracaoNaTagSimplISS(QString xml, const QString& abertura, const QString& declaracao)
{
    // The declaration is found only directly behind the tag's name. With another attribute between
    // the two, nothing matches and the XML stays as it was.
    const qsizetype i = xml.indexOf(abertura + declaracao, 0, Qt::CaseInsensitive);
    if (i >= 0) xml.remove(i + abertura.size(), declaracao.size());
    return xml;
}

} // namespace

void TTarvoDPGerarArqRPSSimplISS::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    // Stored by this class once the provider accepts the lot.
    FPodeIncrementarLote = false;
}

void TTarvoDPGerarArqRPSSimplISS::GerarLote()
{
    // Login and password are read before the chain runs, because the client made for the sending
    // takes them from these fields.
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    FLogin = cfg.ExtrairURLDaCfgNfse(QStringLiteral("Login"), false);
    FSenha = cfg.SenhaWebService();
    TTarvoDPGerarArqRPSAbrasfWS::GerarLote();
}

void TTarvoDPGerarArqRPSSimplISS::CriarTagRaiz()
{
    // PegarConteudoArqXMLLote searches the finished text for this same name, prefix and FPref
    // included. A change here has to be made there too, or the declaration stays in the lot.
    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("sis:EnviarLote") + FPref + QStringLiteral("Envio"),
                                                  NamespaceServicoSimplISS());
    FNodeLoteRps = raiz.AddChild(QStringLiteral("nfse:Lote") + FPref, NamespaceSchemaSimplISS());
    // Its unprefixed elements are in the schema's namespace, as in the envelope that carries them.
    FNodeLoteRps.DeclareNamespace(QString(), NamespaceSchemaSimplISS());
    // The Id is a constant, not the lot number: each lot generated carries "lote1".
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote1"));
}

void TTarvoDPGerarArqRPSSimplISS::CriarTagsServico()
{
    // The provider's order of Valores, made before the chain's block fills
    // the values it shares (an element left without value is pruned).
    const TnXmlNode servico = FNodeInfRps.ChildNodes(QStringLiteral("Servico"));
    const TnXmlNode valores = servico.ChildNodes(QStringLiteral("Valores"));
    for (const char* nome : {"ValorServicos", "ValorDeducoes", "ValorPis", "ValorCofins", "ValorInss", "ValorIr", "ValorCsll",
                             "IssRetido", "ValorIss", "ValorIssRetido", "OutrasRetencoes", "BaseCalculo", "Aliquota",
                             "ValorLiquidoNfse", "DescontoIncondicionado", "DescontoCondicionado"})
        valores.ChildNodes(QString::fromLatin1(nome));
    // The chain's block finds the elements made above and fills them in place, so their order
    // holds. The fixed zeros come after it, since they have to replace whatever it wrote in those
    // elements.
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsServico();
    DefinirSimplISS(valores, {QStringLiteral("ValorDeducoes")}, QStringLiteral("0"));
    for (const char* nome : {"OutrasRetencoes", "DescontoIncondicionado", "DescontoCondicionado"})
        DefinirSimplISS(valores, {QString::fromLatin1(nome)}, QStringLiteral("0.00"));
    // AddChild makes a new ItensServico for each item; ChildNodes would find the first one again
    // and each item would overwrite the one before.
    for (const TnItemRps& i : Itens()) {
        const TnXmlNode itens = servico.AddChild(QStringLiteral("ItensServico"));
        DefinirSimplISS(itens, {QStringLiteral("Descricao")}, LimparTextoDocumento(i.DescrServico.Texto()));
        // A whole quantity as an integer; a fractional one with the two
        // places the schema's value type holds (not cut to a whole one).
        const Decimal q = i.Quantidade.Valor;
        // 3.00 equals its rounded value and goes out as the integer 3; 2.5 differs from its
        // rounded value and is written with two places.
        DefinirSimplISS(itens, {QStringLiteral("Quantidade")},
                        q == q.round(0) ? q.round(0).toString(0) : DuasCasasSimplISS(q));
        DefinirSimplISS(itens, {QStringLiteral("ValorUnitario")}, DuasCasasSimplISS(i.ValorUnitario.Valor));
    }
}

// The rate is a percentage, hence the division by 100, and the product is rounded before it is
// formatted. A total of 1234.56 at 5 gives 61.728, written as 61.73.
QString TTarvoDPGerarArqRPSSimplISS::PegarValorIssStr()
{
    return DuasCasasSimplISS((CalcularValorTotalNota() * PegarAliquota() / Decimal(100)).round(2));
}

// The chain's block runs first so that InscricaoEstadual is created behind the elements already in
// IdentificacaoTomador. The path starts at FNodeInfRps and reaches the same Tomador the chain
// filled.
void TTarvoDPGerarArqRPSSimplISS::CriarTagsTomador()
{
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsTomador();
    // The state registration closes the taker's identification.
    DefinirSimplISS(FNodeInfRps, {QStringLiteral("Tomador"), QStringLiteral("IdentificacaoTomador"), QStringLiteral("InscricaoEstadual")},
                    LimparStrToAlphaNumeric(Nota().TomadorInscrEstad.Texto()));
}

QString TTarvoDPGerarArqRPSSimplISS::PegarAliquotaStr() { return PegarAliquota().toString(); }

// Only the returned text changes; the declarations stay in FXmlDocument, which needs them to
// resolve its prefixes. The default declaration on the lot element also stays, because the search
// is for the one with the prefix "nfse".
QString TTarvoDPGerarArqRPSSimplISS::PegarConteudoArqXMLLote()
{
    QString xml = TTarvoDPGerarArqRPSAbrasfWS::PegarConteudoArqXMLLote();
    xml = SemDeclaracaoNaTagSimplISS(xml, QStringLiteral("<sis:EnviarLote") + FPref + QStringLiteral("Envio"),
                                     DeclaracaoSimplISS(QStringLiteral("sis"), NamespaceServicoSimplISS()));
    return SemDeclaracaoNaTagSimplISS(xml, QStringLiteral("<nfse:Lote") + FPref,
                                      DeclaracaoSimplISS(QStringLiteral("nfse"), NamespaceSchemaSimplISS()));
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSSimplISS::CriarWsdlServicoEnviar()
{
    // The second argument names the exchange in the log and carries the lot number, as in
    // "Envio_Lote_12" for lot 12.
    auto s = std::make_unique<TWsdlServicoSimplISSEnviar>(
        TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, FLogin, FSenha);
    // The client gets the address of a document this object owns, so it must not outlive the
    // generator.
    s->XmlDoc = &nXMLDocAux2;
    return s;
}

// Takes the default namespace declarations out of the answer before it is read: the service's
// once, the schema's wherever it occurs. The cleaned text then goes to the PR0094 reader, which is
// told the name of the result element to look for.
TRetornoWS TTarvoDPGerarArqRPSSimplISS::MontarRetorno(const QString& AResposta)
{
    QString texto = SemPrimeiraSimplISS(AResposta, DeclaracaoSimplISS(QString(), NamespaceServicoSimplISS()));
    const QString schema = DeclaracaoSimplISS(QString(), NamespaceSchemaSimplISS());
    // After a removal the following text has moved to position i, so the search goes on from there
    // and not from i plus the length. Each pass shortens the text, so the loop ends.
    for (qsizetype i = texto.indexOf(schema, 0, Qt::CaseInsensitive); i >= 0;
         i = texto.indexOf(schema, i, Qt::CaseInsensitive))
        texto.remove(i, schema.size());
    TEnviadorLoteRPSPR0094 enviador;
    enviador.XmlDoc = &nXMLDocAux2;
    enviador.NomeResposta = QStringLiteral("resposta do envio");
    return enviador.MontarRetornoWS(texto, QStringLiteral("RecepcionarLoteRpsResult"));
}

// Sends the lot and decides what its answer means. The presence of the result element is checked
// first; only then is the answer turned into a TRetornoWS, handled, and perhaps followed by a
// query of the lot.
void TTarvoDPGerarArqRPSSimplISS::GerarNFSe()
{
    const QString lote = AdicionarCabecalho(PegarConteudoArqXMLLote());
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    const QString resposta = cliente->ChamarAndLog(lote);
    const QString arquivo = cliente->PegarNomeArqLogResponse();
    // An answer without the operation's result says nothing of the lot:
    // reported, nothing recorded, the lot number kept.
    bool temResultado = false;
    // A blank answer is not parsed at all; it leaves temResultado false and ends in the error
    // below.
    if (!resposta.trimmed().isEmpty()) {
        nXMLDocAux2.LoadFromXML(resposta, arquivo);
        temResultado = !TnXmlUtils::PegarNodePorNome(nXMLDocAux2.DocumentElement(), QStringLiteral("RecepcionarLoteRpsResult")).IsNull();
    }
    if (!temResultado) {
        FOcorreramErros = true;
        Msg(ntMsgErro, QStringLiteral("A resposta do envio do lote RPS nº ") + QString::number(FParLote) +
                           QStringLiteral(" não trouxe o resultado da recepção do lote (RecepcionarLoteRpsResult)."));
        Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + arquivo);
        return;
    }
    TRetornoWS retorno = MontarRetorno(resposta);
    FOcorreramErros = !retorno.Sucesso;
    // The log file's name is set before TratarRetornoEnvio receives the return, since
    // MontarRetorno has no knowledge of it.
    retorno.ArquivoRetorno = arquivo;
    if (TratarRetornoEnvio(retorno)) ChamarConsultaLote(FCertificado);
    // The flag is read again here, not retorno.Sucesso, so that an error recorded during the
    // handling or the query also keeps the lot number.
    if (!FOcorreramErros) IncrementarNumeroLote();
}
