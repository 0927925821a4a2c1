/*
 * Talks to the SimplISS service by two routes that share one envelope builder, MontarEnvelope.
 * Sending a lot takes ready-made XML, posts it and returns the result element as XML text, read
 * through the borrowed XmlDoc. Querying and cancelling fill typed messages, go through
 * INfseService and leave the typed answer in a member of the client. The tables made by the SI_
 * macros describe those messages for writing and reading. All namespaces derive from one
 * configurable base, so the requests, the SOAP action and the reading of answers change together.
 */
#include "nfse/TarvoWsdlSimplISS_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "net/nMascaraLog.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"

namespace {

// Trailing slashes are cut because the callers append paths that begin with one: a setting ending
// in "br//" is used as "br", and the joined namespace has a single slash. Namespaces are compared
// as plain text, so a doubled slash would make a different one.
QString baseUri()
{
    QString b = ConfiguracaoServicoNfse(SnChaveSimplISSBaseUri, QStringLiteral("http://www.sistema.com.br"));
    while (b.endsWith(u'/')) b.chop(1);
    return b;
}

// The type tables hold a pointer to this function and not a string, which lets them be constexpr
// while the namespace still comes from a setting read at run time.
QString siNsSchema() { return NamespaceSchemaSimplISS(); }

} // namespace

// ---- the message types: members in schema order, in the schema namespace

#define SI_M(C, campo, forma) TN_MEMBRO_SOAP(C, campo, #campo, forma, nullptr)
// For a list wrapped in its own element: the last argument names the items, where SI_M passes
// null. ListaNfse, for example, has items named "CompNfse".
#define SI_L(C, campo, item) TN_MEMBRO_SOAP(C, campo, #campo, 0, item)
// Makes the member table, the type record and the TipoSoap definition of one message. For
// tcContato these are kSitcContato, kSiTipotcContato and tcContato::TipoSoap. SI_M turns the field
// name itself into the element name, so renaming a field in a struct also changes the XML.
#define SI_TIPO(C, ...)                                                                                                  \
    constexpr TnMembroSoap kSi##C[] = {__VA_ARGS__};                                                                     \
    constexpr TnTipoSoap kSiTipo##C{#C, &siNsSchema, kSi##C};                                                            \
    const TnTipoSoap& C::TipoSoap() { return kSiTipo##C; }

// The credentials are a type of the service contract.
constexpr TnMembroSoap kSiddDuasStrings[] = {SI_M(ddDuasStrings, P1, 0), SI_M(ddDuasStrings, P2, 0)};
// Written out by hand because SI_TIPO ties every type to the schema namespace, while P1 and P2
// belong to the contract namespace.
constexpr TnTipoSoap kSiTipoddDuasStrings{"ddDuasStrings", &NamespaceContratoSimplISS, kSiddDuasStrings};
const TnTipoSoap& ddDuasStrings::TipoSoap() { return kSiTipoddDuasStrings; }
SI_TIPO(tcMensagemRetorno, SI_M(tcMensagemRetorno, Codigo, 0), SI_M(tcMensagemRetorno, Mensagem, 0),
        SI_M(tcMensagemRetorno, Correcao, 0))
SI_TIPO(tcCpfCnpj, SI_M(tcCpfCnpj, Cnpj, 0), SI_M(tcCpfCnpj, Cpf, 0))
SI_TIPO(tcIdentificacaoPrestador, SI_M(tcIdentificacaoPrestador, Cnpj, 0), SI_M(tcIdentificacaoPrestador, InscricaoMunicipal, 0))
SI_TIPO(tcIdentificacaoTomador, SI_M(tcIdentificacaoTomador, CpfCnpj, 0), SI_M(tcIdentificacaoTomador, InscricaoMunicipal, 0))
SI_TIPO(tcEndereco, SI_M(tcEndereco, Endereco, 0), SI_M(tcEndereco, Numero, 0), SI_M(tcEndereco, Complemento, 0),
        SI_M(tcEndereco, Bairro, 0), SI_M(tcEndereco, CodigoMunicipio, 0), SI_M(tcEndereco, Uf, 0), SI_M(tcEndereco, Cep, 0))
SI_TIPO(tcContato, SI_M(tcContato, Telefone, 0), SI_M(tcContato, Email, 0))
SI_TIPO(tcDadosTomador, SI_M(tcDadosTomador, IdentificacaoTomador, 0), SI_M(tcDadosTomador, RazaoSocial, 0),
        SI_M(tcDadosTomador, Endereco, 0), SI_M(tcDadosTomador, Contato, 0))
SI_TIPO(tcDadosPrestador, SI_M(tcDadosPrestador, IdentificacaoPrestador, 0), SI_M(tcDadosPrestador, RazaoSocial, 0),
        SI_M(tcDadosPrestador, NomeFantasia, 0), SI_M(tcDadosPrestador, Endereco, 0), SI_M(tcDadosPrestador, Contato, 0))
SI_TIPO(tcIdentificacaoIntermediarioServico, SI_M(tcIdentificacaoIntermediarioServico, RazaoSocial, 0),
        SI_M(tcIdentificacaoIntermediarioServico, CpfCnpj, 0), SI_M(tcIdentificacaoIntermediarioServico, InscricaoMunicipal, 0))
SI_TIPO(tcDadosConstrucaoCivil, SI_M(tcDadosConstrucaoCivil, CodigoObra, 0), SI_M(tcDadosConstrucaoCivil, Art, 0))
SI_TIPO(tcIdentificacaoOrgaoGerador, SI_M(tcIdentificacaoOrgaoGerador, CodigoMunicipio, 0), SI_M(tcIdentificacaoOrgaoGerador, Uf, 0))
SI_TIPO(tcIdentificacaoRps, SI_M(tcIdentificacaoRps, Numero, 0), SI_M(tcIdentificacaoRps, Serie, 0), SI_M(tcIdentificacaoRps, Tipo, 0))
SI_TIPO(tcValores, SI_M(tcValores, ValorServicos, 0), SI_M(tcValores, ValorDeducoes, 0), SI_M(tcValores, ValorPis, 0),
        SI_M(tcValores, ValorCofins, 0), SI_M(tcValores, ValorInss, 0), SI_M(tcValores, ValorIr, 0), SI_M(tcValores, ValorCsll, 0),
        SI_M(tcValores, IssRetido, 0), SI_M(tcValores, ValorIss, 0), SI_M(tcValores, ValorIssRetido, 0),
        SI_M(tcValores, OutrasRetencoes, 0), SI_M(tcValores, BaseCalculo, 0), SI_M(tcValores, Aliquota, 0),
        SI_M(tcValores, ValorLiquidoNfse, 0), SI_M(tcValores, DescontoIncondicionado, 0), SI_M(tcValores, DescontoCondicionado, 0))
SI_TIPO(tcItemServico, SI_M(tcItemServico, Descricao, 0), SI_M(tcItemServico, Quantidade, 0), SI_M(tcItemServico, ValorUnitario, 0))
SI_TIPO(tcDadosServico, SI_M(tcDadosServico, Valores, 0), SI_M(tcDadosServico, ItemListaServico, 0),
        SI_M(tcDadosServico, CodigoCnae, 0), SI_M(tcDadosServico, CodigoTributacaoMunicipio, 0),
        SI_M(tcDadosServico, Discriminacao, 0), SI_M(tcDadosServico, CodigoMunicipio, 0), SI_M(tcDadosServico, ItensServico, SmRepetido))
SI_TIPO(tcInfNfse, TN_MEMBRO_SOAP(tcInfNfse, id, "id", SmAtributo, nullptr), SI_M(tcInfNfse, Numero, 0),
        SI_M(tcInfNfse, CodigoVerificacao, 0), SI_M(tcInfNfse, DataEmissao, 0), SI_M(tcInfNfse, IdentificacaoRps, 0),
        SI_M(tcInfNfse, DataEmissaoRps, 0), SI_M(tcInfNfse, NaturezaOperacao, 0), SI_M(tcInfNfse, RegimeEspecialTributacao, 0),
        SI_M(tcInfNfse, OptanteSimplesNacional, 0), SI_M(tcInfNfse, IncentivadorCultural, 0), SI_M(tcInfNfse, Competencia, 0),
        SI_M(tcInfNfse, NfseSubstituida, 0), SI_M(tcInfNfse, OutrasInformacoes, 0), SI_M(tcInfNfse, Servico, 0),
        SI_M(tcInfNfse, ValorCredito, 0), SI_M(tcInfNfse, PrestadorServico, 0), SI_M(tcInfNfse, TomadorServico, 0),
        SI_M(tcInfNfse, IntermediarioServico, 0), SI_M(tcInfNfse, OrgaoGerador, 0), SI_M(tcInfNfse, ContrucaoCivil, 0))
SI_TIPO(tcNfse, SI_M(tcNfse, InfNfse, 0), SI_M(tcNfse, Signature, SmRepetido | SmXmlInteiro))
SI_TIPO(tcIdentificacaoNfse, SI_M(tcIdentificacaoNfse, Numero, 0), SI_M(tcIdentificacaoNfse, Cnpj, 0),
        SI_M(tcIdentificacaoNfse, InscricaoMunicipal, 0), SI_M(tcIdentificacaoNfse, CodigoMunicipio, 0))
SI_TIPO(tcInfPedidoCancelamento, TN_MEMBRO_SOAP(tcInfPedidoCancelamento, id, "id", SmAtributo, nullptr),
        SI_M(tcInfPedidoCancelamento, IdentificacaoNfse, 0), SI_M(tcInfPedidoCancelamento, CodigoCancelamento, 0))
SI_TIPO(tcPedidoCancelamento, SI_M(tcPedidoCancelamento, InfPedidoCancelamento, 0),
        SI_M(tcPedidoCancelamento, Signature, SmXmlInteiro))
SI_TIPO(tcConfirmacaoCancelamento, TN_MEMBRO_SOAP(tcConfirmacaoCancelamento, id, "id", SmAtributo, nullptr),
        SI_M(tcConfirmacaoCancelamento, Pedido, 0), SI_M(tcConfirmacaoCancelamento, DataHoraCancelamento, 0))
SI_TIPO(tcCancelamentoNfse, SI_M(tcCancelamentoNfse, Confirmacao, 0), SI_M(tcCancelamentoNfse, Signature, SmXmlInteiro))
SI_TIPO(tcInfSubstituicaoNfse, TN_MEMBRO_SOAP(tcInfSubstituicaoNfse, id, "id", SmAtributo, nullptr),
        SI_M(tcInfSubstituicaoNfse, NfseSubstituidora, 0))
SI_TIPO(tcSubstituicaoNfse, SI_M(tcSubstituicaoNfse, SubstituicaoNfse, 0),
        SI_M(tcSubstituicaoNfse, Signature, SmRepetido | SmXmlInteiro))
SI_TIPO(tcCompNfse, SI_M(tcCompNfse, Nfse, 0), SI_M(tcCompNfse, NfseCancelamento, 0), SI_M(tcCompNfse, NfseSubstituicao, 0))
SI_TIPO(ConsultarLoteRpsEnvio, SI_M(ConsultarLoteRpsEnvio, Prestador, 0), SI_M(ConsultarLoteRpsEnvio, Protocolo, 0))
SI_TIPO(ConsultarLoteRpsResposta, SI_L(ConsultarLoteRpsResposta, ListaMensagemRetorno, "MensagemRetorno"),
        SI_L(ConsultarLoteRpsResposta, ListaNfse, "CompNfse"))
SI_TIPO(CancelarNfseEnvio, SI_M(CancelarNfseEnvio, Pedido, 0))
SI_TIPO(CancelarNfseResposta, SI_M(CancelarNfseResposta, Cancelamento, 0),
        SI_L(CancelarNfseResposta, ListaMensagemRetorno, "MensagemRetorno"))

namespace {

// The element of `nome` in the answer's Body (any depth), or raises.
TnXmlNode respostaTipada(TnXMLDocument& doc, const QString& resposta, const QString& nome, const QString& url)
{
    // The caller supplies `doc` and keeps it alive until the returned node has been read.
    const TnXmlNode no = ElementoDaResposta(doc, resposta, nome, url);
    if (no.IsNull())
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o elemento \"%2\".").arg(url, nome));
    return no;
}

} // namespace

// This namespace also begins the SOAP action, so a changed base setting alters the action header
// as well as the envelope.
QString NamespaceServicoSimplISS() { return baseUri() + QStringLiteral("/Sistema.Ws.Nfse"); }
QString NamespaceSchemaSimplISS() { return baseUri() + QStringLiteral("/Nfse/arquivos/nfse_3.xsd"); }
QString NamespaceContratoSimplISS() { return baseUri() + QStringLiteral("/Sistema.Ws.Nfse.Cn"); }

// Requests are written with the prefix "nfse" the envelope declares.
static TnEscritaSoap siEscrita()
{
    TnEscritaSoap e;
    // Has to match the xmlns:nfse declaration in MontarEnvelope, since these fragments are pasted
    // into that envelope as text.
    e.Prefixos.insert(NamespaceSchemaSimplISS(), QStringLiteral("nfse"));
    return e;
}
// Yields the bare request element, not a whole document; MontarEnvelope puts it inside the
// operation element.
QString ConsultarLoteRpsEnvio::Xml() const { return EscreverMensagemSoap(*this, siEscrita()); }
QString CancelarNfseEnvio::Xml() const { return EscreverMensagemSoap(*this, siEscrita()); }
ConsultarLoteRpsResposta ConsultarLoteRpsResposta::Ler(const TnXmlNode& no) { return LerMensagemSoap<ConsultarLoteRpsResposta>(no); }
CancelarNfseResposta CancelarNfseResposta::Ler(const TnXmlNode& no) { return LerMensagemSoap<CancelarNfseResposta>(no); }

// ---- the interface

INfseService::INfseService(QString url, QString pathLog, QString nomeLog)
    : m_url(std::move(url)), m_pathLog(std::move(pathLog)), m_nomeLog(std::move(nomeLog))
{
}

// Builds a temporary TWsdlServicoSimplISS just to reuse its MontarEnvelope, which is why the
// description and log path are empty. Its constructor also registers the password in P2 as a log
// secret before the message is sent. P1 must hold the login and P2 the password, the order
// CriarCredenciais uses.
QString INfseService::chamar(const QString& operacao, const QString& mensagem, const ddDuasStrings& pParam)
{
    // The same envelope as the lot's: the request, then the credentials.
    TWsdlServicoSimplISS envelope(m_url, QString(), QString(), pParam.P1.Valor, pParam.P2.Valor);
    // The action is the service namespace, the interface name and the operation, for example one
    // ending in "/INfseService/CancelarNfse". TWsdlServicoSimplISSEnviar composes its action the
    // same way.
    const QString acao = NamespaceServicoSimplISS() + QStringLiteral("/INfseService/") + operacao;
    return EnviarMensagemSoap2(envelope.MontarEnvelope(mensagem, operacao), m_url, acao, m_pathLog,
                               m_nomeLog.isEmpty() ? operacao : m_nomeLog, false);
}

ConsultarLoteRpsResposta INfseService::ConsultarLoteRps(const ConsultarLoteRpsEnvio& envio, const ddDuasStrings& pParam)
{
    const QString resposta = chamar(QStringLiteral("ConsultarLoteRps"), envio.Xml(), pParam);
    TnXMLDocument doc;
    // The element looked up is the operation's "Result", not one named after the C++ type. The
    // answer is returned by value, so it outlives the local document.
    return ConsultarLoteRpsResposta::Ler(respostaTipada(doc, resposta, QStringLiteral("ConsultarLoteRpsResult"), m_url));
}

CancelarNfseResposta INfseService::CancelarNfse(const CancelarNfseEnvio& envio, const ddDuasStrings& pParam)
{
    const QString resposta = chamar(QStringLiteral("CancelarNfse"), envio.Xml(), pParam);
    TnXMLDocument doc;
    return CancelarNfseResposta::Ler(respostaTipada(doc, resposta, QStringLiteral("CancelarNfseResult"), m_url));
}

// A given `endereco` is used whole, without the service path being added; only an empty or blank
// one is composed from the host setting.
std::unique_ptr<INfseService> GetINfseService(bool usarWsdl, const QString& endereco, const QString& pathLog,
                                              const QString& nomeLog)
{
    QString e = endereco;
    if (e.trimmed().isEmpty()) {
        // The host loses its trailing slashes so that the path below joins with exactly one.
        QString host = ConfiguracaoServicoNfse(SnChaveSimplISSHost, QStringLiteral("https://wsnfse.simpliss.invalid"));
        while (host.endsWith(u'/')) host.chop(1);
        // The query part is added only when the description is wanted; a direct call needs the
        // bare service address.
        e = host + QStringLiteral("/ws_nfse/nfseservice.svc") + (usarWsdl ? QStringLiteral("?singleWsdl") : QString());
    }
    // From here `e` is the endpoint named in the description, no longer the address of the
    // description.
    if (usarWsdl) e = LerDescricaoServico(e, QStringLiteral("NfseService"), QStringLiteral("BasicHttpBinding_INfseService")).Endereco;
    return std::make_unique<INfseService>(e, pathLog, nomeLog);
}

// ---- the services

TWsdlServicoSimplISS::TWsdlServicoSimplISS(QString url, QString descr, QString pathLog, QString login, QString senha)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), false), FLogin(std::move(login)), FSenha(std::move(senha))
{
    // Starts off; the query and cancel wrappers test it later, so a creator who wants the general
    // connection message must turn it on after construction.
    MostrarExceptionPadrao = false;
    // Reads the member because the parameter `senha` has already been moved from.
    RegistrarSegredoLog(FSenha);
}

// `xml` is inserted unescaped, so it must already be well-formed markup without an XML
// declaration. The namespaces come from a setting and are escaped because they land inside
// attribute values.
QString TWsdlServicoSimplISS::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    // The credentials under the prefixes the envelope declares.
    const ddDuasStrings credenciais = CriarCredenciais();
    TnEscritaSoap prefixos = siEscrita();
    prefixos.Apostrofo = true;
    // These two prefixes must agree with the xmlns:sis and xmlns:sis1 attributes written below.
    prefixos.Prefixos.insert(NamespaceServicoSimplISS(), QStringLiteral("sis"));
    prefixos.Prefixos.insert(NamespaceContratoSimplISS(), QStringLiteral("sis1"));
    // Inside sis:<operation> the request comes first and pParam second. The default xmlns on that
    // element puts unprefixed elements of `xml` into the schema namespace, so a lot written
    // without prefixes still matches it.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?><soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
           + QStringLiteral("\" xmlns:sis=\"") + EscaparXml(NamespaceServicoSimplISS()) + QStringLiteral("\" xmlns:nfse=\"")
           + EscaparXml(NamespaceSchemaSimplISS()) + QStringLiteral("\" xmlns:xd=\"") + SnNsXmlDsig + QStringLiteral("\" xmlns:sis1=\"")
           + EscaparXml(NamespaceContratoSimplISS()) + QStringLiteral("\"><soapenv:Header/><soapenv:Body><sis:") + operacao
           + QStringLiteral(" xmlns=\"") + EscaparXml(NamespaceSchemaSimplISS()) + QStringLiteral("\">") + xml
           + EscreverMensagemSoap(ddDuasStrings::TipoSoap(), &credenciais, prefixos, QStringLiteral("pParam"), NamespaceServicoSimplISS())
           + QStringLiteral("</sis:") + operacao + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

// The order matters: INfseService::chamar takes P1 back as the login and P2 as the password.
ddDuasStrings TWsdlServicoSimplISS::CriarCredenciais() const
{
    ddDuasStrings d;
    d.P1.Set(FLogin);
    d.P2.Set(FSenha);
    return d;
}

// Returns the result element as XML, markup included, not just its text. Of the clients here only
// the lot sender uses it, so XmlDoc is needed for sending but not for querying or cancelling.
QString TWsdlServicoSimplISS::ExtrairResultado(const QString& resposta)
{
    if (!XmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    return NoDaResposta(*XmlDoc, resposta, 2, Descr).XML();
}

QString TWsdlServicoSimplISSEnviar::Chamar(const QString& xml)
{
    const QString op = QStringLiteral("RecepcionarLoteRps");
    // Posts directly and not through INfseService, because the lot arrives as finished XML and the
    // caller wants XML back. The operation name also serves as the log name.
    const QString resposta = EnviarMensagemSoap2(MontarEnvelope(xml, op), Url,
                                                 NamespaceServicoSimplISS() + QStringLiteral("/INfseService/") + op, PathLog, op, false);
    return ExtrairResultado(resposta);
}

// Chamar has room for one text only, so the arguments travel through members and the answer
// returns through another. The reference points into this object: the next query overwrites it,
// and it ends with the object.
const ConsultarLoteRpsResposta& TWsdlServicoSimplISSConsultar::ChamarConsultarLoteRps(const QString& protocolo,
                                                                                     const QString& inscricaoMunicipal)
{
    FProtocolo = protocolo;
    FInscricaoMunicipal = inscricaoMunicipal;
    try {
        Chamar(QString());
    } catch (const EnException&) {
        // With the flag on, any EnException, including one for an answer without the expected
        // element, is replaced by the general no-connection text. Otherwise the bare throw passes
        // on the original exception with its own type and message.
        if (MostrarExceptionPadrao) throw EnException(SnSimplISSSemConexao);
        throw;
    }
    return FRespostaConsultarLoteRps;
}

// The parameter is ignored and the returned string is empty; the answer is in
// FRespostaConsultarLoteRps. Calling this directly reuses the protocol and registration of the
// last ChamarConsultarLoteRps.
QString TWsdlServicoSimplISSConsultar::Chamar(const QString&)
{
    ConsultarLoteRpsEnvio req;
    req.Protocolo.Set(FProtocolo);
    tcIdentificacaoPrestador p;
    p.InscricaoMunicipal.Set(FInscricaoMunicipal);
    // The login doubles as the provider's CNPJ, so it must be the CNPJ under which the lot was
    // sent.
    p.Cnpj.Set(FLogin);
    req.Prestador.Set(p);
    // The assignment happens only after a successful call; if it raises, the member still holds
    // the earlier answer.
    FRespostaConsultarLoteRps = GetINfseService(false, Url, PathLog, Descr)->ConsultarLoteRps(req, CriarCredenciais());
    return QString();
}

// Works like ChamarConsultarLoteRps: inputs go into members, Chamar does the work, and the
// returned reference is valid until the next cancellation or the end of this object.
const CancelarNfseResposta& TWsdlServicoSimplISSCancelar::ChamarCancelarNfse(const QString& numeroNFse,
                                                                            const QString& inscricaoMunicipal,
                                                                            qint32 codigoRaisMunic)
{
    FNumeroNFse = numeroNFse;
    FInscricaoMunicipal = inscricaoMunicipal;
    FCodigRaisMunic = codigoRaisMunic;
    try {
        Chamar(QString());
    } catch (const EnException&) {
        if (MostrarExceptionPadrao) throw EnException(SnSimplISSSemConexao);
        throw;
    }
    return FRespostaCancelarNFse;
}

// Ignores its parameter and returns an empty string, as the query does; the typed answer goes to
// FRespostaCancelarNFse.
QString TWsdlServicoSimplISSCancelar::Chamar(const QString&)
{
    tcIdentificacaoNfse id;
    id.Numero.Set(FNumeroNFse);  // the text as given: leading zeros stay
    id.Cnpj.Set(FLogin);
    id.InscricaoMunicipal.Set(FInscricaoMunicipal);
    id.CodigoMunicipio = FCodigRaisMunic;
    tcInfPedidoCancelamento inf;
    // The cancellation code is fixed: every request goes out with "1", and the caller has no way
    // to choose another.
    inf.CodigoCancelamento.Set(QStringLiteral("1"));
    // The request is put together from the inside out: each part is filled before it is handed to
    // the one that holds it, from `id` through `inf` and `pedido` to `req`. A field set on `id`
    // further down could miss the message.
    inf.IdentificacaoNfse.Set(id);
    tcPedidoCancelamento pedido;
    pedido.InfPedidoCancelamento.Set(inf);
    CancelarNfseEnvio req;
    req.Pedido.Set(pedido);
    FRespostaCancelarNFse = GetINfseService(false, Url, PathLog, Descr)->CancelarNfse(req, CriarCredenciais());
    return QString();
}
