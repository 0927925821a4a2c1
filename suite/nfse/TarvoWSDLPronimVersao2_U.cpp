/*
 * Builds the SOAP envelope for a Pronim request by hand, posts it and extracts the provider's
 * answer document. Each Chamar picks an interface and operation and passes them to ChamarOperacao,
 * which calls MontarEnvelopeSoap, sends, and has LimparXmlRetorno load the cleaned answer into
 * XmlDoc. The Body is then read through three nested types down to the document's markup. XmlDoc
 * belongs to the caller and must be set before Chamar.
 */
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"

namespace {
using TpnCabecalho = TWsdlServicoPronimVersao2::cabecalho;
using TpnRequisicao = TWsdlServicoPronimVersao2::requisicao;
// versao is written as an attribute of the header element, versaoDados as a child element.
constexpr TnMembroSoap kPnMembrosCabecalho[] = {TN_MEMBRO_SOAP(TpnCabecalho, versao, "versao", SmAtributo, nullptr),
                                                TN_MEMBRO_SOAP(TpnCabecalho, versaoDados, "versaoDados", 0, nullptr)};
constexpr TnMembroSoap kPnMembrosRequisicao[] = {TN_MEMBRO_SOAP(TpnRequisicao, xmlEnvio, "xmlEnvio", SmCData, nullptr)};
constexpr TnTipoSoap kPnTipoCabecalho{"cabecalho", &TWsdlServicoPronimVersao2::Namespace, kPnMembrosCabecalho};
constexpr TnTipoSoap kPnTipoRequisicao{"requisicao", &TWsdlServicoPronimVersao2::Namespace, kPnMembrosRequisicao};

// The answer's Body: the operation's answer, its result and inside it, as
// markup, the provider's answer document; each the first child element of
// the level above, whatever its name.
struct TpnResultado {
    TnOpcional<QString> documento;
    static const TnTipoSoap& TipoSoap();
};
struct TpnRespostaOperacao {
    TnOpcional<TpnResultado> resultado;
    static const TnTipoSoap& TipoSoap();
};
struct TpnCorpo {
    TnOpcional<TpnRespostaOperacao> resposta;
    static const TnTipoSoap& TipoSoap();
};
// The empty member names here and in the next two tables are what make the reader take the first
// child instead of matching a name, so the answer's element names may vary by operation.
constexpr TnMembroSoap kPnMembrosResultado[] = {TN_MEMBRO_SOAP(TpnResultado, documento, "", SmXmlInteiro, nullptr)};
constexpr TnMembroSoap kPnMembrosRespostaOperacao[] = {TN_MEMBRO_SOAP(TpnRespostaOperacao, resultado, "", 0, nullptr)};
constexpr TnMembroSoap kPnMembrosCorpo[] = {TN_MEMBRO_SOAP(TpnCorpo, resposta, "", 0, nullptr)};
constexpr TnTipoSoap kPnTipoResultado{"Result", nullptr, kPnMembrosResultado};
constexpr TnTipoSoap kPnTipoRespostaOperacao{"Response", nullptr, kPnMembrosRespostaOperacao};
constexpr TnTipoSoap kPnTipoCorpo{"Body", nullptr, kPnMembrosCorpo};
const TnTipoSoap& TpnResultado::TipoSoap() { return kPnTipoResultado; }
const TnTipoSoap& TpnRespostaOperacao::TipoSoap() { return kPnTipoRespostaOperacao; }
const TnTipoSoap& TpnCorpo::TipoSoap() { return kPnTipoCorpo; }
} // namespace

const TnTipoSoap& TWsdlServicoPronimVersao2::cabecalho::TipoSoap() { return kPnTipoCabecalho; }
const TnTipoSoap& TWsdlServicoPronimVersao2::requisicao::TipoSoap() { return kPnTipoRequisicao; }

TWsdlServicoPronimVersao2::TWsdlServicoPronimVersao2(QString url, QString descr, QString pathLog, bool mostrarExceptionPadrao,
                                                     int versaoCab)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), mostrarExceptionPadrao), FVersaoCab(versaoCab)
{
}

// The envelope, the SOAP action and the message types all take the namespace from here, so one
// setting changes them together.
QString TWsdlServicoPronimVersao2::Namespace() { return ConfiguracaoServicoNfse(SnChavePronimV2Namespace, NamespaceAspNet(true)); }

QString TWsdlServicoPronimVersao2::MontarEnvelopeSoap(const QString& xml, const QString& operacao) const
{
    // The version digit completes both header values: 3 gives versao "203" and versaoDados "2.03".
    const QString v = QString::number(FVersaoCab);
    const QString ns = Namespace();
    TnEscritaSoap tem;
    // Ties the namespace to the "tem" prefix that the envelope below declares by hand. The key is
    // the raw namespace; the declaration holds it escaped because it stands in an attribute.
    tem.Prefixos.insert(ns, QStringLiteral("tem"));
    const QString envelope = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope + QStringLiteral("\" xmlns:tem=\"")
                             + EscaparXml(ns) + QStringLiteral("\"><soapenv:Header>")
                             + EscreverMensagemSoap(cabecalho{QStringLiteral("20") + v, QStringLiteral("2.0") + v}, tem)
                             + QStringLiteral("</soapenv:Header><soapenv:Body>")
                             + EscreverMensagemSoap(
                                 requisicao{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml}, tem, operacao)
                             + QStringLiteral("</soapenv:Body></soapenv:Envelope>");
    // A service without a log folder logs nothing.
    if (!PathLog.trimmed().isEmpty())
        TnUtilNFSE::SalvarArquivoComoUTF8(envelope, CaminhoNaPasta(PathLog, QStringLiteral("requisicao_soap_") + operacao
                                                                              + QStringLiteral(".xml")));
    return envelope;
}

// Turns the raw answer into one parseable document, unescaping the inner answer so that it becomes
// real elements of the envelope. ChamarOperacao uses the loaded XmlDoc and ignores the returned
// Body text.
QString TWsdlServicoPronimVersao2::LimparXmlRetorno(const QString& resposta)
{
    // The references are dropped before the markup is unescaped too, as the
    // unescaping turns them into carriage returns.
    QString t = resposta;
    t.remove(QStringLiteral("&#xD;"));
    t = TnUtilNFSE::ConverterTextoParaXML(t);
    // Unescaping can itself produce such references, as when "&amp;#xD;" becomes "&#xD;", hence
    // the second pass.
    t.remove(QStringLiteral("&#xD;"));
    // A byte order mark may come with the inner document, and would then sit as stray text in the
    // middle of the envelope.
    t.remove(QChar(0xFEFF));
    t.remove(u'\n');
    // Once unescaped, the inner document's declaration would stand inside the envelope, where XML
    // does not allow one. This exact spelling is what gets removed.
    t.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    if (!XmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    try {
        XmlDoc->LoadFromXML(t, Descr);
    } catch (const EnException&) {
        // The parser's own message is replaced by a fixed text for the user.
        throw EnException(SnPronimV2XmlInvalido);
    }
    return CorpoSoap(*XmlDoc, Descr).XML();
}

// Runs one exchange: envelope, post, cleaning, then reading of the result. It throws when the
// answer can't be parsed or lacks the expected levels.
QString TWsdlServicoPronimVersao2::ChamarOperacao(const QString& xml, const QString& interface, const QString& operacao)
{
    TnEnviarMensagemSoapRequest r;
    r.Init();
    r.Mensagem = MontarEnvelopeSoap(xml, operacao);
    r.Url = Url;
    // Nothing is put between namespace and interface, so the namespace must end in its own
    // separator; what follows it is, for example, "INFSEGeracao/RecepcionarLoteRps".
    r.SoapAction = Namespace() + interface + u'/' + operacao;
    const QString resposta = TnEnviarMensagemSoapClass::Exec(r).Retorno;
    // A blank answer is reported as the returned text, not as an exception, so callers must be
    // ready to get this message in place of XML.
    if (resposta.trimmed().isEmpty()) return SnPronimV2SemConexao;
    LimparXmlRetorno(resposta);
    const TpnCorpo corpo = LerMensagemSoap<TpnCorpo>(CorpoSoap(*XmlDoc, Descr));
    // This binds a reference; the text is used only after all three levels are found to be
    // present.
    const TpnResultado& resultado = corpo.resposta.Valor.resultado.Valor;
    if (!corpo.resposta.Especificado || !corpo.resposta.Valor.resultado.Especificado || !resultado.documento.Especificado)
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o documento de resposta no resultado da operação.")
                              .arg(Descr));
    return resultado.documento.Valor;
}

QString TWsdlServicoEnviarPronimVersao2::Chamar(const QString& xml)
{
    // Sending and cancelling go to the same interface, INFSEGeracao, while the query uses
    // INFSEConsultas.
    return ChamarOperacao(xml, QStringLiteral("INFSEGeracao"), QStringLiteral("RecepcionarLoteRps"));
}
QString TWsdlServicoConsultarPronimVersao2::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("INFSEConsultas"), QStringLiteral("ConsultarLoteRps"));
}
QString TWsdlServicoCancelarPronimVersao2::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("INFSEGeracao"), QStringLiteral("CancelarNfse"));
}
