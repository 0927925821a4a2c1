// The municipal service clients against the loopback provider server: the
// envelope each sends (written by hand), its SOAP action or content type,
// and what it makes of a canned answer.
#include "nApoioTesteTls.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nfse/TarvoWSDLRS0399CancelarNFSe_U.h"
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"
#include "nfse/TarvoWsdlAracajuSE_U.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "nfse/TarvoWsdlDigifred_U.h"
#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "nfse/TarvoWsdlJoaoPessoaPB_U.h"
#include "nfse/TarvoWsdlMG0066_U.h"
#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/TarvoWsdlNatalRN_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/TarvoWsdlPR0209_U.h"
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/TarvoWsdlRS0148_U.h"
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/TarvoWsdlSP0032_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "xml/nCertificadoA1.h"
#include "xml/nXMLDocument.h"
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <functional>

namespace {

// The SOAP version of an envelope is told by its namespace alone. Both values are spliced into the
// expected texts, which are compared character for character with what the client sent.
const QString cmSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString cmSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString cmXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString cmXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
// The request every case sends, and as escaped text.
const QString cmReq = QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"urn:abrasf\"><Protocolo>77</Protocolo></ConsultarLoteRpsEnvio>");
// Kept by hand in step with cmReq: the same text with the angle brackets and double quotes as
// entities. Changing one constant alone breaks the cases that carry the document as element text;
// those that carry it in CDATA or as raw XML compare against cmReq.
const QString cmReqEsc = QStringLiteral(
    "&lt;ConsultarLoteRpsEnvio xmlns=&quot;urn:abrasf&quot;&gt;&lt;Protocolo&gt;77&lt;/Protocolo&gt;&lt;/ConsultarLoteRpsEnvio&gt;");

// Provider settings for the length of a test.
class CmConfig {
public:
    // Takes keys without the "nfse/servicos/" prefix and writes them through a default QSettings,
    // which the whole process shares. Two objects alive at once with the same key would therefore
    // disturb each other.
    explicit CmConfig(const QList<QPair<QString, QString>>& valores)
    {
        for (const auto& [k, v] : valores) {
            // The full key is stored before it is used, so that the destructor removes exactly
            // what setValue wrote.
            m_chaves << QStringLiteral("nfse/servicos/") + k;
            QSettings().setValue(m_chaves.last(), v);
        }
    }
    // Removes the keys and does not put back an earlier value: after the test they are unset, even
    // if something had set them before.
    ~CmConfig()
    {
        for (const QString& k : m_chaves) QSettings().remove(k);
    }
private:
    // Full keys, prefix included, in the order they were written.
    QStringList m_chaves;
};

// Gives the clients recognisable namespaces. Some end in a slash and some do not, and the
// difference shows in the expected texts: "urn:aspnet/" leads to "urn:aspnet/INfseServices/...",
// while "urn:bhiss" needs the slash added to give "urn:bhiss/GerarNfse". The envelope builders
// repeat these values literally, so both places change together.
CmConfig cmNamespacesTeste()
{
    // Returned as a temporary, so the caller's object is built in place and the destructor runs
    // once, at the end of the test. The result has to be kept in a named variable: if discarded,
    // the keys would be gone by the next statement.
    return CmConfig({{SnChaveAspNetNamespace, QStringLiteral("urn:aspnet/")},
                     {SnChaveBhissNamespace, QStringLiteral("urn:bhiss")},
                     {SnChaveRS0148Namespace, QStringLiteral("urn:rs0148/")},
                     {SnChaveRS0399Namespace, QStringLiteral("urn:rs0399")},
                     {SnChaveSC0126Namespace, QStringLiteral("urn:sc0126/")}});
}

// A SOAP 1.1 answer: Body / resp / elementos... holding `conteudo`, with a
// SOAP Header before the Body when `cabecalho`.
QString cmResposta(const QString& resp, const QStringList& elementos, const QString& conteudo, bool cabecalho = false,
                   const QString& env = cmSoap11)
{
    // `env` goes into the envelope's namespace, so passing cmSoap12 is enough to turn the whole
    // answer into a SOAP 1.2 one.
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") + env + u'"' + u'>';
    // Puts a sibling with nested elements ahead of the Body: a reader that took the envelope's
    // first child for the Body would end up in here.
    if (cabecalho) s += QStringLiteral("<soap:Header><Extra><Nada>x</Nada></Extra></soap:Header>");
    s += QStringLiteral("<soap:Body><ns:") + resp + QStringLiteral(" xmlns:ns=\"urn:resp\">");
    // The names nest and are not siblings: {"a", "b", "outputXML"} opens a, then b inside it, then
    // outputXML inside b. With an empty list the content sits directly in the response element.
    for (const QString& e : elementos) s += u'<' + e + u'>';
    // Inserted as it stands. The caller decides whether the document travels escaped, in CDATA or
    // as real elements.
    s += conteudo;
    // Closed from last to first, the reverse of the opening loop, or the answer would not be well
    // formed.
    for (auto it = elementos.crbegin(); it != elementos.crend(); ++it) s += QStringLiteral("</") + *it + u'>';
    return s + QStringLiteral("</ns:") + resp + QStringLiteral("></soap:Body></soap:Envelope>");
}

// Returns an empty folder under the tests' temporary one. What an earlier run left is deleted
// first, so a file found there later was written by the current test. Tests that share a name
// would wipe each other's files.
QString cmPasta(const QString& nome)
{
    const QString p = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("clientes_municipais/") + nome);
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p;
}

// The text-envelope cabecalho CDATA pieces.
QString cmCabecalho100()
{
    // Header and document both go in CDATA, so cmReq appears unescaped, and the header keeps its
    // own XML declaration, which is plain text there. The piece ends after nfseDadosMsg; the
    // caller closes the operation element. cmMG0420 and cmMG0066 both build on it.
    return QStringLiteral("<nfseCabecMsg><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho "
                          "xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"1.00\"><versaoDados>1.00</versaoDados>"
                          "</cabecalho>]]></nfseCabecMsg><nfseDadosMsg><![CDATA[")
           + cmReq + QStringLiteral("]]></nfseDadosMsg>");
}

// One row of the client table: how to build the client, what it must send and what it must return.
// The expectations are compared whole, so a row describes the request down to its spacing and
// attribute order.
struct CasoCm {
    // Shown in failure messages, and also read by the test: a name that starts with "PR0209"
    // switches to an action worked out from the address.
    const char* nome;
    // Builds the client for the address, with the document lent.
    std::function<std::unique_ptr<TWsdlServico>(const QString& url, TnXMLDocument* doc)> criar;
    // Path added to the loopback server's address. The Natal rows need "/axis2" in it, because
    // their namespace is cut from the address at that point.
    QString caminho;
    // A function and not a string, because the server's address is not known while the table is
    // being built, and some envelopes contain it.
    std::function<QString(const QString& url)> envelope;  // expected, from the address
    // An empty value is an expectation too: the recorded action must then be empty. The PR0209 row
    // is the exception, since its value here is not used.
    QString acao;
    // The complete HTTP body the server gives back, envelope included where the client expects
    // one.
    QString resposta;
    // What ChamarAndLog must return: the carried document once it has been taken out of the
    // envelope and unescaped.
    QString resultado;
    // Selects just the expected content type. The row still has to name cmSoap12 itself in its
    // envelope and in its answer.
    bool soap12 = false;
};

// For clients whose constructor is given false as its fourth argument and that work on a document
// lent by the caller. The document is lent as a raw pointer, so it has to outlive the client.
template <typename T>
std::function<std::unique_ptr<TWsdlServico>(const QString&, TnXMLDocument*)> cmComDoc()
{
    return [](const QString& url, TnXMLDocument* doc) {
        // Held by its concrete type while FXmlDoc is set, and handed over as the base type
        // afterwards.
        auto s = std::make_unique<T>(url, QString(), QString(), false);
        s->FXmlDoc = doc;
        return std::unique_ptr<TWsdlServico>(std::move(s));
    };
}
// Same as cmComDoc, but for constructors with a string in fourth place, left empty here. The two
// cannot be merged without losing that difference between the client families.
template <typename T>
std::function<std::unique_ptr<TWsdlServico>(const QString&, TnXMLDocument*)> cmComCertificado()
{
    return [](const QString& url, TnXMLDocument* doc) {
        auto s = std::make_unique<T>(url, QString(), QString(), QString());
        s->FXmlDoc = doc;
        return std::unique_ptr<TWsdlServico>(std::move(s));
    };
}
// For clients that are not lent a document: the second parameter is ignored, which keeps the
// signature equal to the other two factories so that all three fit the same table.
template <typename T>
std::function<std::unique_ptr<TWsdlServico>(const QString&, TnXMLDocument*)> cmSimples()
{
    return [](const QString& url, TnXMLDocument*) {
        return std::unique_ptr<TWsdlServico>(std::make_unique<T>(url, QString(), QString(), false));
    };
}

// `op` is the full element name, "Request" included, and is used for both the opening and the
// closing tag. Header and document each carry an XML declaration inside their CDATA.
QString cmNatal(const QString& url, const QString& op)
{
    const QString wsn = url.left(url.indexOf(QLatin1String("/axis2")));
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + cmSoap11 + QStringLiteral("\" xmlns:wsn=\"") + wsn
           + QStringLiteral("\"><soapenv:Body><wsn:") + op
           + QStringLiteral("><nfseCabecMsg><![CDATA[<?xml version=\"1.0\"?><cabecalho versao=\"1\" "
                            "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\" xmlns:xsi=\"")
           + cmXsi + QStringLiteral("\" xmlns:xsd=\"") + cmXsd
           + QStringLiteral("\"><versaoDados>1</versaoDados></cabecalho>]]></nfseCabecMsg><nfseDadosMsg><![CDATA[<?xml "
                            "version=\"1.0\"?>")
           + cmReq + QStringLiteral("]]></nfseDadosMsg></wsn:") + op + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

// The configured "urn:aspnet/" is expected in two forms: without its final slash in the ns4301
// declaration and with it in the operation's xmlns. The cabec element goes empty, and the document
// goes in CDATA.
QString cmAracaju(const QString& op)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + cmSoap11
           + QStringLiteral("\" xmlns:xsd=\"") + cmXsd + QStringLiteral("\" xmlns:xsi=\"") + cmXsi
           + QStringLiteral("\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:ns4301=\"urn:aspnet\">"
                            "<SOAP-ENV:Body><")
           + op + QStringLiteral(" xmlns=\"urn:aspnet/\"><cabec></cabec><msg><![CDATA[") + cmReq + QStringLiteral("]]></msg></") + op
           + QStringLiteral("></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Differs from cmMG0066 in the envelope prefix and in the empty Header before the Body. Since the
// comparison is textual, the two stay separate although they mean nearly the same to an XML
// parser.
QString cmMG0420(const QString& op)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") + cmSoap11
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body><ns2:") + op + QStringLiteral(" xmlns:ns2=\"urn:bhiss\">")
           + cmCabecalho100() + QStringLiteral("</ns2:") + op + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

// Prefix "S" and no Header element; the operation, its namespace and the header text are the same
// as in cmMG0420.
QString cmMG0066(const QString& op)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"") + cmSoap11
           + QStringLiteral("\"><S:Body><ns2:") + op + QStringLiteral(" xmlns:ns2=\"urn:bhiss\">") + cmCabecalho100()
           + QStringLiteral("</ns2:") + op + QStringLiteral("></S:Body></S:Envelope>");
}

// The operation sets a default namespace, and xmlns="" on its two children takes them back out of
// it. The header states versao 2 but versaoDados 1, and the first declaration names no encoding;
// these are part of the expected text and must not be evened out.
QString cmJoaoPessoa(const QString& op)
{
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + cmSoap11
           + QStringLiteral("\" xmlns:xsd=\"") + cmXsd + QStringLiteral("\" xmlns:xsi=\"") + cmXsi
           + QStringLiteral("\"><SOAP-ENV:Body><") + op
           + QStringLiteral(" xmlns=\"http://nfse.abrasf.org.br\"><nfseCabecMsg xmlns=\"\"><![CDATA[<cabecalho xmlns:xsi=\"") + cmXsi
           + QStringLiteral("\" xmlns:xsd=\"") + cmXsd
           + QStringLiteral("\" versao=\"2\" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse_v01.xsd\"><versaoDados>1"
                            "</versaoDados></cabecalho>]]></nfseCabecMsg><nfseDadosMsg xmlns=\"\"><![CDATA[")
           + cmReq + QStringLiteral("]]></nfseDadosMsg></") + op + QStringLiteral("></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Two prefixes are bound to the same SOAP namespace: the Header uses SOAP-ENV, while Envelope and
// Body use S. In the header text versao is 0.01 and versaoDados 2.01, two separate values.
QString cmRS0148(const QString& op)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"") + cmSoap11
           + QStringLiteral("\" xmlns:SOAP-ENV=\"") + cmSoap11 + QStringLiteral("\"><SOAP-ENV:Header/><S:Body><ns2:") + op
           + QStringLiteral(" xmlns:ns2=\"urn:rs0148/\"><nfseCabecMsg><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"0.01\"><versaoDados>2.01"
                            "</versaoDados></cabecalho>]]></nfseCabecMsg><nfseDadosMsg><![CDATA[")
           + cmReq + QStringLiteral("]]></nfseDadosMsg></ns2:") + op + QStringLiteral("></S:Body></S:Envelope>");
}

// The envelope of a typed call: the body `corpo`.
QString cmTipado(const QString& corpo, const QString& enc = QStringLiteral("UTF-8"), const QString& env = cmSoap11,
                 bool codificado = false)
{
    // `enc` keeps its letter case, because some clients write "UTF-8" and others "utf-8" and the
    // comparison tells them apart.
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + enc + QStringLiteral("\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"")
                + env + u'"';
    // xsd comes before xsi. The order means nothing in XML, but it does to a text comparison.
    s += QStringLiteral(" xmlns:xsd=\"") + cmXsd + QStringLiteral("\" xmlns:xsi=\"") + cmXsi + u'"';
    // The encoded form needs two additions: this declaration, and the encodingStyle attribute on
    // the Body further down. cmRpc asks for both.
    if (codificado) s += QStringLiteral(" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"");
    s += QStringLiteral("><SOAP-ENV:Body");
    if (codificado) s += QStringLiteral(" SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"");
    // `corpo` goes in untouched, so a document carried as text must already be escaped by the
    // caller.
    return s + u'>' + corpo + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// The envelope the existing port client writes (no xsi/xsd unless encoded).
QString cmPorta(const QString& corpo, const QString& enc = QStringLiteral("UTF-8"), const QString& env = cmSoap11)
{
    // Takes the same arguments as cmTipado apart from the encoded flag. Choosing the wrong one of
    // the two shows up as a difference in the Envelope tag's declarations, not in the Body.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + enc + QStringLiteral("\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + env
           + QStringLiteral("\"><SOAP-ENV:Body>") + corpo + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Builds an rpc/encoded call with a single string parameter. For "CancelarNfse", "urn:sc0126/" and
// "XML" the Body holds an NS1:CancelarNfse element bound to that namespace, with an unprefixed XML
// child of type xsd:string around the escaped request. The parameter's letter case counts: Itajaí
// uses "XML" and PR0209 "xml".
QString cmRpc(const QString& op, const QString& ns, const QString& param)
{
    // The xsi:type attribute relies on the xsi and xsd prefixes, which cmTipado declares on the
    // envelope.
    return cmTipado(QStringLiteral("<NS1:") + op + QStringLiteral(" xmlns:NS1=\"") + ns + QStringLiteral("\"><") + param
                        + QStringLiteral(" xsi:type=\"xsd:string\">") + cmReqEsc + QStringLiteral("</") + param
                        + QStringLiteral("></NS1:") + op + u'>',
                    QStringLiteral("UTF-8"), cmSoap11, true);
}

// The answer's document as it travels, and below it as the client must hand it back. They are one
// text in two forms and change together.
const QString cmAnsEsc = QStringLiteral("&lt;Resp xmlns=&quot;urn:abrasf&quot;&gt;&lt;Ok&gt;1&lt;/Ok&gt;&lt;/Resp&gt;");
const QString cmAns = QStringLiteral("<Resp xmlns=\"urn:abrasf\"><Ok>1</Ok></Resp>");

} // namespace

// Runs each row against its own server and checks both directions: the returned document, then the
// recorded method, path, body, action and content type.
TEST(ClientesMunicipaisNfse, EnvelopeAcaoERespostaDeCadaCliente)
{
    // Held until the end of the test: the rows are run after the table is built, and the expected
    // envelopes and actions contain these settings.
    const CmConfig ns = cmNamespacesTeste();
    // The rows cover the ways the document can travel: in CDATA, as escaped text, as raw XML in
    // the Body, or alone with no envelope. They also vary the answer, with a SOAP Header, CDATA
    // content or a result buried several elements deep.
    const QList<CasoCm> casos{
        {"Natal, cancelamento", cmComDoc<TWsdlServicoCancelarNFSeRN0089>(), QStringLiteral("/axis2/services/nfse"),
         [](const QString& u) { return cmNatal(u, QStringLiteral("CancelarNfseRequest")); }, QString(),
         cmResposta(QStringLiteral("CancelarNfseResponse"), {QStringLiteral("outputXML")}, cmAnsEsc), cmAns},
        {"Natal, resposta com cabeçalho SOAP", cmComDoc<TWsdlServicoConsultaLoteRN0089>(), QStringLiteral("/axis2/services/nfse"),
         [](const QString& u) { return cmNatal(u, QStringLiteral("ConsultarLoteRpsRequest")); }, QString(),
         cmResposta(QStringLiteral("ConsultarLoteRpsResponse"), {QStringLiteral("outputXML")}, cmAnsEsc, true), cmAns},
        {"Aracaju, envio", cmComCertificado<TWsdlServicoEnviarAracajuSE>(), QStringLiteral("/aracaju"),
         [](const QString&) { return cmAracaju(QStringLiteral("RecepcionarLoteRps")); },
         QStringLiteral("urn:aspnet/INfseServices/RecepcionarLoteRps"),
         cmResposta(QStringLiteral("RecepcionarLoteRpsResponse"), {QStringLiteral("RecepcionarLoteRpsResult")}, cmAnsEsc, true),
         cmAns},
        {"Aracaju, situação", cmComCertificado<TWsdlServicoConsultarSituacaoAracajuSE>(), QStringLiteral("/aracaju"),
         [](const QString&) { return cmAracaju(QStringLiteral("ConsultarSituacaoLoteRps")); },
         QStringLiteral("urn:aspnet/INfseServices/ConsultarSituacaoLoteRps"),
         cmResposta(QStringLiteral("R"), {QStringLiteral("X")}, QStringLiteral("<![CDATA[") + cmAns + QStringLiteral("]]>")), cmAns},
        {"MG0420, envio", cmComDoc<TWsdlServicoEnviarMG0420>(), QStringLiteral("/mg0420"),
         [](const QString&) { return cmMG0420(QStringLiteral("RecepcionarLoteRpsRequest")); }, QString(),
         cmResposta(QStringLiteral("R"), {QStringLiteral("outputXML")}, cmAnsEsc), cmAns},
        {"MG0420, situação", cmComDoc<TWsdlServicoConsultaSituacaoMG0420>(), QStringLiteral("/mg0420"),
         [](const QString&) { return cmMG0420(QStringLiteral("ConsultarSituacaoLoteRpsRequest")); }, QString(),
         cmResposta(QStringLiteral("R"), {QStringLiteral("outputXML")}, cmAnsEsc), cmAns},
        {"João Pessoa, cancelamento: outputXML fundo", cmComCertificado<TWsdlServicoCancelarPB0096>(), QStringLiteral("/pb"),
         [](const QString&) { return cmJoaoPessoa(QStringLiteral("CancelarNfseRequest")); },
         QStringLiteral("http://nfse.abrasf.org.br/CancelarNfse"),
         cmResposta(QStringLiteral("CancelarNfseResponse"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("outputXML")},
                    cmAnsEsc),
         cmAns},
        {"João Pessoa, envio", cmComCertificado<TWsdlServicoEnviarPB0096>(), QStringLiteral("/pb"),
         [](const QString&) { return cmJoaoPessoa(QStringLiteral("RecepcionarLoteRpsRequest")); },
         QStringLiteral("http://nfse.abrasf.org.br/RecepcionarLoteRps"),
         cmResposta(QStringLiteral("R"), {QStringLiteral("outputXML")}, cmAnsEsc), cmAns},
        {"Erechim, envio", cmComCertificado<TWsdlServicoEnviarRS0148>(), QStringLiteral("/rs0148"),
         [](const QString&) { return cmRS0148(QStringLiteral("EnviarLoteRpsSincrono")); }, QString(),
         cmResposta(QStringLiteral("R"), {QStringLiteral("return")}, cmAnsEsc), cmAns},
        {"Erechim, cancelamento", cmComCertificado<TWsdlServicoCancelarRS0148>(), QStringLiteral("/rs0148"),
         [](const QString&) { return cmRS0148(QStringLiteral("CancelarNfse")); }, QString(),
         cmResposta(QStringLiteral("R"), {QStringLiteral("return")}, cmAnsEsc), cmAns},
        {"Belo Horizonte, envio de um RPS", cmComDoc<TWsdlServicoEnviarMG0066>(), QStringLiteral("/bh"),
         [](const QString&) { return cmMG0066(QStringLiteral("GerarNfseRequest")); }, QString(),
         cmResposta(QStringLiteral("R"), {QStringLiteral("outputXML")}, cmAnsEsc), cmAns},
        {"Belo Horizonte, consulta do lote", cmComDoc<TWsdlServicoConsultarMG0066>(), QStringLiteral("/bh"),
         [](const QString&) { return cmMG0066(QStringLiteral("ConsultarLoteRpsRequest")); }, QString(),
         cmResposta(QStringLiteral("R"), {QStringLiteral("outputXML")}, cmAnsEsc), cmAns},
        {"Caxias, envio", cmSimples<TWsdlServicoEnviarCaxiasSulRS>(), QStringLiteral("/caxias"),
         [](const QString&) {
             // No XML declaration here, and the request stands in the Body as real elements,
             // neither escaped nor in CDATA. The answer still comes back as escaped text.
             return QStringLiteral("<soap:Envelope xmlns:soap=\"") + cmSoap11 + QStringLiteral("\"><soap:Body>") + cmReq
                    + QStringLiteral("</soap:Body></soap:Envelope>");
         },
         QString(), cmResposta(QStringLiteral("enviarLoteNotasResponse"), {QStringLiteral("return")}, cmAnsEsc), cmAns},
        {"Olinda, a mensagem inteira e a resposta como veio", cmSimples<TWsdlServicoCancelarNfseOlindaPE>(), QStringLiteral("/olinda"),
         [](const QString&) { return cmReq; }, QString(), QStringLiteral("<qualquer>coisa</qualquer>"),
         QStringLiteral("<qualquer>coisa</qualquer>")},
        {"Pronim, cancelamento", cmComDoc<TWsdlServicoCancelarNFSePronim>(), QStringLiteral("/pronim"),
         [](const QString&) {
             // Cancelling puts the raw document straight into the Body, with xsi declared before
             // xsd, the reverse of cmTipado's order. The other two Pronim rows go through the
             // typed form and escape it.
             return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"") + cmSoap11
                    + QStringLiteral("\" xmlns:xsi=\"") + cmXsi + QStringLiteral("\" xmlns:xsd=\"") + cmXsd
                    + QStringLiteral("\"><s:Body>") + cmReq + QStringLiteral("</s:Body></s:Envelope>");
         },
         QStringLiteral("urn:aspnet/INFSEGeracao/CancelarNfse"),
         cmResposta(QStringLiteral("CancelarNfseResponse"), {QStringLiteral("CancelarNfseResult")}, cmAnsEsc, true), cmAns},
        {"Pronim, envio tipado", cmSimples<TWsdlServicoEnviarPronim>(), QStringLiteral("/pronim"),
         [](const QString&) {
             // The operation has the namespace as its default one, without a prefix, so xmlEnvio
             // belongs to it too. Note the lower-case "utf-8".
             return cmPorta(QStringLiteral("<RecepcionarLoteRps xmlns=\"urn:aspnet/\"><xmlEnvio>") + cmReqEsc
                                + QStringLiteral("</xmlEnvio></RecepcionarLoteRps>"),
                            QStringLiteral("utf-8"));
         },
         QStringLiteral("urn:aspnet/INFSEGeracao/RecepcionarLoteRps"),
         cmResposta(QStringLiteral("RecepcionarLoteRpsResponse"), {QStringLiteral("RecepcionarLoteRpsResult")}, cmAnsEsc, true),
         cmAns},
        {"Pronim, consulta do lote tipada", cmSimples<TWsdlServicoConsultaLotePronim>(), QStringLiteral("/pronim"),
         [](const QString&) {
             // Same form as the sending row, but the action below names INFSEConsultas in place of
             // INFSEGeracao: the interface depends on the operation.
             return cmPorta(QStringLiteral("<ConsultarLoteRps xmlns=\"urn:aspnet/\"><xmlEnvio>") + cmReqEsc
                                + QStringLiteral("</xmlEnvio></ConsultarLoteRps>"),
                            QStringLiteral("utf-8"));
         },
         QStringLiteral("urn:aspnet/INFSEConsultas/ConsultarLoteRps"),
         cmResposta(QStringLiteral("ConsultarLoteRpsResponse"), {QStringLiteral("ConsultarLoteRpsResult")}, cmAnsEsc), cmAns},
        {"RS0399, cancelamento em SOAP 1.2", cmSimples<TWsdlServicoCancelarNFSeRS0399>(), QStringLiteral("/rs0399"),
         [](const QString&) {
             // The SOAP 1.2 envelope, the cmSoap12 answer and the final true of the row belong
             // together. NS1 covers just the operation, so the xml parameter has no namespace.
             return cmPorta(QStringLiteral("<NS1:cancelarNfse xmlns:NS1=\"urn:rs0399\"><xml>") + cmReqEsc
                                + QStringLiteral("</xml></NS1:cancelarNfse>"),
                            QStringLiteral("UTF-8"), cmSoap12);
         },
         QStringLiteral("urn:cancelarNfse"),
         cmResposta(QStringLiteral("cancelarNfseResponse"), {QStringLiteral("return")}, cmAnsEsc, false, cmSoap12), cmAns, true},
        {"Itajaí, cancelamento rpc", cmSimples<TWsdlServicoCancelarNFSeSC0126>(), QStringLiteral("/sc0126"),
         [](const QString&) { return cmRpc(QStringLiteral("CancelarNfse"), QStringLiteral("urn:sc0126/"), QStringLiteral("XML")); },
         QString(), cmResposta(QStringLiteral("CancelarNfseResponse"), {QStringLiteral("return")}, cmAnsEsc), cmAns},
        {"Itajaí, envio rpc", cmSimples<TWsdlServicoEnviarSC0126>(), QStringLiteral("/sc0126"),
         [](const QString&) {
             // Same shape as the Itajaí cancellation above; the operation name alone changes.
             return cmRpc(QStringLiteral("RecepcionarLoteRps"), QStringLiteral("urn:sc0126/"), QStringLiteral("XML"));
         },
         QString(), cmResposta(QStringLiteral("RecepcionarLoteRpsResponse"), {QStringLiteral("return")}, cmAnsEsc), cmAns},
        {"PR0209, envio rpc com a ação do endereço", cmSimples<TWsdlServicoEnviarPR0209>(), QStringLiteral("/pr0209"),
         [](const QString& u) { return cmRpc(QStringLiteral("EnviarLoteRpsSincrono"), u, QStringLiteral("xml")); },
         QString() /* address-dependent, checked below */,
         cmResposta(QStringLiteral("EnviarLoteRpsSincronoResponse"), {QStringLiteral("return")}, cmAnsEsc), cmAns},
        {"FissLex, cancelamento literal", cmSimples<TWsdlServicoCancelarNfseFissLex>(), QStringLiteral("/fisslex"),
         [](const QString&) {
             // The namespace "FISS-LEX" is fixed text, not one of the settings made at the top of
             // the test. The element says WS_CancelarNfse while the action says AWS_CANCELARNFSE.
             return cmTipado(QStringLiteral("<WS_CancelarNfse.Execute xmlns=\"FISS-LEX\"><Cancelarnfseenvio>") + cmReqEsc
                                 + QStringLiteral("</Cancelarnfseenvio></WS_CancelarNfse.Execute>"),
                             QStringLiteral("utf-8"));
         },
         QStringLiteral("FISS-LEXaction/AWS_CANCELARNFSE.Execute"),
         // The answer's text carries the document escaped once more.
         cmResposta(QStringLiteral("WS_CancelarNfse.ExecuteResponse"), {QStringLiteral("Cancelarnfseresposta")},
                    QStringLiteral("&amp;lt;Resp xmlns=&amp;quot;urn:abrasf&amp;quot;&amp;gt;&amp;lt;Ok&amp;gt;1&amp;lt;/Ok&amp;gt;"
                                   "&amp;lt;/Resp&amp;gt;"),
                    true),
         cmAns},
    };
    // A new server for each row, so that Ultima() can only return a request made by that row's
    // client.
    for (const CasoCm& c : casos) {
        // The assertions below are the same lines for the whole table; this adds the row's name to
        // a failure.
        SCOPED_TRACE(c.nome);
        TnServidorTesteSoap servidor;
        // Registered with no path, so the answer is served at whatever path the row uses.
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(c.resposta));
        // Declared before the client, so it is destroyed after it: the client may hold a raw
        // pointer to it.
        TnXMLDocument doc;
        // Contains the port of the running server, which is why the Natal namespace and the PR0209
        // values are worked out from it and not written in the table.
        const QString url = servidor.Url(c.caminho);
        const auto s = c.criar(url, &doc);
        // Parsing the answer turns the text "&lt;Ok&gt;1" into markup characters, which must come
        // back as the document. FissLex needs one more round: "&amp;lt;" becomes "&lt;" when
        // parsed and "<" when unescaped again.
        EXPECT_EQ(s->ChamarAndLog(cmReq), c.resultado);
        const TnRequisicaoTeste r = servidor.Ultima();
        EXPECT_EQ(r.Metodo, "POST");
        EXPECT_EQ(QString::fromUtf8(r.Caminho), c.caminho);
        // The whole body as text, so a changed quote, space or declaration order fails even where
        // the XML would be equivalent.
        EXPECT_EQ(r.Texto(), c.envelope(url));
        const QString acao = QString::fromUtf8(c.nome).startsWith(QLatin1String("PR0209"))
                                 ? url + QStringLiteral("#EnviarLoteRpsSincrono")
                                 : c.acao;
        EXPECT_EQ(r.SoapAction, acao);
        // SOAP 1.1 travels as text/xml and SOAP 1.2 as application/soap+xml. Only the start is
        // compared, because parameters such as the charset may follow.
        if (c.soap12)
            EXPECT_TRUE(r.ContentType().startsWith("application/soap+xml")) << r.ContentType().constData();
        else
            EXPECT_TRUE(r.ContentType().startsWith("text/xml")) << r.ContentType().constData();
    }
}

namespace {

// The message of the EnException `f` raises (empty when none).
QString cmErro(const std::function<void()>& f)
{
    // Only EnException is caught. An exception of another type passes through and fails the test,
    // so it cannot be mistaken for the expected error.
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    // An exception with an empty message would look the same as none, which is why the callers
    // test for a text or for a non-empty result.
    return QString();
}

// A description with service `servico`, port `porta` at `endereco` (SOAP
// 1.2 when `soap12`) and the actions "urn:desc:<operation>" of `operacoes`.
QString cmWsdl(const QString& servico, const QString& porta, const QString& endereco, bool soap12, const QStringList& operacoes)
{
    // The "s" prefix in the description is bound to this namespace, and that is what marks the
    // binding and the address as SOAP 1.1 or 1.2.
    const QString soap = soap12 ? QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap12/")
                                : QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><wsdl:definitions "
                               "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:s=\"")
                + soap + QStringLiteral("\" xmlns:tns=\"urn:t\" targetNamespace=\"urn:t\"><wsdl:binding name=\"B\" type=\"tns:P\">");
    // One operation per name, with an action that a client could not work out by itself:
    // "CancelarNfse" gets "urn:desc:CancelarNfse". An empty list leaves the binding without
    // operations.
    for (const QString& op : operacoes)
        s += QStringLiteral("<wsdl:operation name=\"") + op + QStringLiteral("\"><s:operation soapAction=\"urn:desc:") + op
             + QStringLiteral("\"/></wsdl:operation>");
    // A decoy placed first: another service with the same port name and an address that leads
    // nowhere. A client that looked for the port alone, without the service, would post to it.
    s += QStringLiteral("</wsdl:binding><wsdl:service name=\"Outro\"><wsdl:port name=\"") + porta
         + QStringLiteral("\" binding=\"tns:B\"><s:address location=\"http://127.0.0.1:1/errado\"/></wsdl:port></wsdl:service>");
    // The service that should be chosen. It shares binding B with the decoy, so nothing but the
    // service name and the address sets them apart.
    s += QStringLiteral("<wsdl:service name=\"") + servico + QStringLiteral("\"><wsdl:port name=\"") + porta
         + QStringLiteral("\" binding=\"tns:B\"><s:address location=\"") + endereco
         + QStringLiteral("\"/></wsdl:port></wsdl:service></wsdl:definitions>");
    return s;
}

} // namespace

TEST(ClientesMunicipaisNfse, NatalPrefixoDeclaracoesEResposta)
{
    // No "/axis2" in the address: "wsn" bound to an empty namespace.
    TWsdlServicoEnviarRN0089 semAxis(QStringLiteral("http://natal.example/ws/nfse"), QString(), QString(), false);
    // Compares just the start, up to the operation element; the rest of this envelope is already
    // covered by the Natal rows of the table.
    EXPECT_TRUE(semAxis.MontarEnvelope(cmReq, QStringLiteral("RecepcionarLoteRpsRequest"))
                    .startsWith(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + cmSoap11
                                + QStringLiteral("\" xmlns:wsn=\"\"><soapenv:Body><wsn:RecepcionarLoteRpsRequest>")));
    TWsdlServicoEnviarRN0089 comAxis(QStringLiteral("https://natal.example:8443/nfse/axis2/services/a"), QString(), QString(), false);
    EXPECT_TRUE(comAxis.MontarEnvelope(cmReq, QStringLiteral("X")).contains(
        QStringLiteral("xmlns:wsn=\"https://natal.example:8443/nfse\"")));

    // Each declaration form twice (any letter case): only the first of each goes.
    const QString dupla = QStringLiteral("<?XML version=\"1.0\" ENCODING=\"utf-8\"?>A<?xml version=\"1.0\" encoding=\"UTF-8\"?>B"
                                         "<?xml version='1.0' encoding='UTF-8'?>C<?xml version='1.0' encoding='utf-8'?>D&lt;E/&gt;");
    // The quote style makes the form. Of the two declarations with double quotes the one before A
    // goes and the one before B stays; of the two with single quotes the one before C goes and the
    // one before D stays. The entities are decoded as well, so the escaped E element ends up as
    // markup.
    EXPECT_EQ(TWsdlServicoNatalRN::LimparXml(dupla),
              QStringLiteral("A<?xml version=\"1.0\" encoding=\"UTF-8\"?>BC<?xml version='1.0' encoding='utf-8'?>D<E/>"));

    // Four levels: the carried document's root with its content, not outputXML's text.
    TnServidorTesteSoap servidor;
    // The text of outputXML is itself a document, with its own namespace and an empty element, so
    // the result shows whether both survive the unwrapping.
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("R"), {QStringLiteral("outputXML")},
                                                         QStringLiteral("&lt;Raiz xmlns=&quot;urn:x&quot;&gt;&lt;A&gt;1&lt;/A&gt;"
                                                                        "&lt;B/&gt;&lt;/Raiz&gt;"))));
    TnXMLDocument doc;
    TWsdlServicoConsultaSituacaoRN0089 s(servidor.Url(QStringLiteral("/axis2/s")), QString(), QString(), true);
    s.FXmlDoc = &doc;
    // The root comes back with its namespace declaration, and B stays in its short form.
    EXPECT_EQ(s.Chamar(cmReq), QStringLiteral("<Raiz xmlns=\"urn:x\"><A>1</A><B/></Raiz>"));
    // The client was built with true as its last argument, and the flag is still expected to be
    // off after the call.
    EXPECT_FALSE(s.MostrarExceptionPadrao);
}

TEST(ClientesMunicipaisNfse, AracajuGravaARequisicaoAntesDeEnviar)
{
    // Needed for the file comparison at the end, since cmAracaju contains the "urn:aspnet/"
    // setting.
    const CmConfig ns = cmNamespacesTeste();
    QString url;
    {
        // Started just to obtain a real loopback address. Once the block closes it, the post
        // fails, and the written file is the one trace of the request.
        TnServidorTesteSoap parado;
        url = parado.Url(QStringLiteral("/aracaju"));
    }  // the server is gone: nothing listens at the address
    const QString pasta = cmPasta(QStringLiteral("aracaju"));
    TnXMLDocument doc;
    // The third argument is the folder for the request file; the table's rows leave it empty.
    TWsdlServicoEnviarAracajuSE s(url, QString(), pasta, QString());
    s.FXmlDoc = &doc;
    EXPECT_TRUE(cmErro([&] { s.ChamarAndLog(cmReq); }).contains(url)) << "the error reaches the caller";
    // The file name carries the operation. As the send failed, finding the file shows that it was
    // written beforehand, which helps most when a provider cannot be reached.
    QFile f(QDir(pasta).filePath(QStringLiteral("requisicao_soap_RecepcionarLoteRps.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the whole envelope, not just the document passed in.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), cmAracaju(QStringLiteral("RecepcionarLoteRps")));
}

TEST(ClientesMunicipaisNfse, PronimCancelamentoSemEnderecoOuSemResposta)
{
    TnServidorTesteSoap servidor;
    // Blanks and line breaks alone: the client must treat this as no answer and not try to parse
    // it.
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(QStringLiteral("  \r\n ")));
    const QString pasta = cmPasta(QStringLiteral("pronim"));
    TnXMLDocument doc;
    // `requisicoes` is the server's running total after the row, not the number the row sends.
    struct Caso {
        QString url, mensagem, requisicao;
        int requisicoes;
    };
    // The blank address fails before anything is sent (total 0); the second row reaches the server
    // and gets the blank answer (total 1). The order of the rows matters because of that total.
    const QList<Caso> casos{
        {QStringLiteral("  "), QStringLiteral("A URL do Web Service não pode ser nula."), cmReq, 0},
        {servidor.Url(QStringLiteral("/pronim")), QStringLiteral("Não foi possível conectar o Web Service."), cmReq, 1},
    };
    for (const Caso& c : casos) {
        TWsdlServicoCancelarNFSePronim s(c.url, QString(), pasta, false);
        s.FXmlDoc = &doc;
        // Removed before each call, otherwise the first row's file would satisfy the check in the
        // second.
        QFile::remove(QDir(pasta).filePath(QStringLiteral("requisicao_soap_cancelamento.xml")));
        EXPECT_EQ(cmErro([&] { s.Chamar(c.requisicao); }), c.mensagem);
        // Expected even with the blank address, so the request file has to be written before the
        // address is checked.
        EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("requisicao_soap_cancelamento.xml"))));
        EXPECT_EQ(servidor.Requisicoes().size(), c.requisicoes);
    }
    // A blank message is refused before anything is sent.
    TWsdlServicoCancelarNFSePronim s(servidor.Url(QStringLiteral("/pronim")), QString(), pasta, false);
    QString retorno, erro;
    // Called directly, UsarWebService reports through its return value and `erro`; Chamar, used in
    // the loop, raises an exception for its failures.
    EXPECT_FALSE(s.UsarWebService(QStringLiteral(" "), retorno, erro, s.Url));
    EXPECT_EQ(erro, QStringLiteral("A Mensagem de envio para o Web Service não pode ser nula."));
    // Still the one request from the loop: the blank message added none.
    EXPECT_EQ(servidor.Requisicoes().size(), 1);
}

TEST(ClientesMunicipaisNfse, PR0209SemEnderecoVaiAoPadraoSemCertificado)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("CancelarNfseResponse"), {QStringLiteral("return")},
                                                         cmAnsEsc)));
    // Has to be in place before the client is called, as it holds the address used when none is
    // given.
    const CmConfig padrao({{SnChavePR0209Url, servidor.Url(QStringLiteral("/pr0209/padrao"))}});
    // All arguments are empty: no address, and no certificate is named afterwards either.
    TWsdlServicoCancelarNFSePR0209 s(QString(), QString(), QString(), false);
    EXPECT_EQ(s.ChamarAndLog(cmReq), cmAns);
    const TnRequisicaoTeste r = servidor.Ultima();
    EXPECT_EQ(r.Caminho, "/pr0209/padrao");
    // The post goes to the default address, but the action and the NS1 namespace are still made
    // from the empty one given to the client: "#CancelarNfse" and xmlns:NS1="". With an address
    // they would contain it, as in the PR0209 row of the table.
    EXPECT_EQ(r.SoapAction, QStringLiteral("#CancelarNfse"));
    EXPECT_TRUE(r.Texto().contains(QStringLiteral("<NS1:CancelarNfse xmlns:NS1=\"\">")));
    EXPECT_FALSE(r.CertificadoCliente);
}

TEST(ClientesMunicipaisNfse, SP0032SenhaMd5OperacoesEArquivoDeUsoInterno)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("Nfse.ExecuteResponse"), {QStringLiteral("Mensagem")},
                                                         cmAnsEsc)));
    const QString pasta = cmPasta(QStringLiteral("sp0032"));
    // The second constructor argument, "Envio_Lote_4", followed by "_request_Envelope.xml".
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Envio_Lote_4_request_Envelope.xml"));
    // `usoInterno` is both the setting applied for the row and the expectation whether the file
    // exists afterwards.
    struct Caso {
        std::function<std::unique_ptr<TWsdlServicoSP0032>()> criar;
        QString operacao;
        bool usoInterno;
    };
    const QString url = servidor.Url(QStringLiteral("/sp0032"));
    // Contains the five characters that XML escapes, so the expected Usuario text shows an entity
    // for each, the apostrophe included.
    const QString login = QStringLiteral("u<1>&\"'");
    const QString senha = QStringLiteral("segredo");
    // The lambdas capture the locals by reference and are called inside this test, while those are
    // still alive. The three clients differ in the operation number: 1 sends, 2 cancels, 3
    // queries.
    const QList<Caso> casos{
        {[&] { return std::make_unique<TWsdlServicoSP0032Enviar>(url, QStringLiteral("Envio_Lote_4"), pasta, login, senha); },
         QStringLiteral("1"), true},
        {[&] { return std::make_unique<TWsdlServicoSP0032Cancelar>(url, QStringLiteral("Envio_Lote_4"), pasta, login, senha); },
         QStringLiteral("2"), false},
        {[&] { return std::make_unique<TWsdlServicoSP0032Consultar>(url, QStringLiteral("Envio_Lote_4"), pasta, login, senha); },
         QStringLiteral("3"), false},
    };
    for (const Caso& c : casos) {
        // The setting is shared by the process, so it is made just before the call and removed
        // right after it, before the checks.
        QSettings().setValue(QStringLiteral("sistema/usoInterno"), c.usoInterno);
        // Without this the file from the first row would still be there when the next two expect
        // none.
        QFile::remove(arquivo);
        const auto s = c.criar();
        EXPECT_EQ(s->Chamar(cmReq), cmAns);
        QSettings().remove(QStringLiteral("sistema/usoInterno"));
        const TnRequisicaoTeste r = servidor.Ultima();
        // The same action serves the three operations; the Operacao number in the body is what
        // tells them apart.
        EXPECT_EQ(r.SoapAction, QStringLiteral("nfseaction/ANFSE.Execute"));
        // MD5("segredo") in lower-case hexadecimal; the login escaped.
        EXPECT_EQ(r.Texto(), cmTipado(QStringLiteral("<Nfse.Execute xmlns=\"nfse\"><Operacao>") + c.operacao
                                      + QStringLiteral("</Operacao><Usuario>u&lt;1&gt;&amp;&quot;&apos;</Usuario>"
                                                       "<Senha>40847951488f9395f242f30ed27cdc47</Senha><Webxml>")
                                      + cmReqEsc + QStringLiteral("</Webxml></Nfse.Execute>")));
        // The file appears for internal use and must be absent otherwise.
        EXPECT_EQ(QFile::exists(arquivo), c.usoInterno);
    }
    // The exchange logs hold neither the password nor its digest.
    QDirIterator it(pasta, QDir::Files);
    // Counts the logs inspected, so that the test cannot pass by finding none. The folder was
    // emptied at the start, so they come from the three calls above.
    int logs = 0;
    while (it.hasNext()) {
        QFile l(it.next());
        // The envelope file is left out, since it ends in "_request_Envelope.xml" and not in
        // "_request.xml".
        if (!l.fileName().endsWith(QLatin1String("_request.xml")) && !l.fileName().endsWith(QLatin1String("_response.xml"))) continue;
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        const QByteArray c = l.readAll();
        ++logs;
        // Both forms are looked for: the digest is what the envelope carries, and the plain
        // password is what the client was given.
        EXPECT_FALSE(c.contains("40847951488f9395f242f30ed27cdc47")) << l.fileName().toStdString();
        EXPECT_FALSE(c.contains("segredo")) << l.fileName().toStdString();
    }
    EXPECT_GT(logs, 0);
    // This only names the path; the file is opened after the next call has written it. The last
    // row of the loop expected it absent, so the content read is new.
    QFile f(arquivo);
    QSettings().setValue(QStringLiteral("sistema/usoInterno"), true);
    // The accented letter checks the encoding: in UTF-8 "ç" takes two bytes, and a file in a
    // one-byte code page would differ.
    TWsdlServicoSP0032Enviar(url, QStringLiteral("Envio_Lote_4"), pasta, login, senha).Chamar(QStringLiteral("<L>ç</L>"));
    QSettings().remove(QStringLiteral("sistema/usoInterno"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Despite its name the file holds just the document passed to Chamar, without the SOAP
    // envelope around it.
    EXPECT_EQ(f.readAll(), QStringLiteral("<L>ç</L>").toUtf8());
}

TEST(ClientesMunicipaisNfse, DigifredPelaDescricaoDoServico)
{
    TnServidorTesteSoap servidor;
    // Not the address the client is given: it gets "/digifred?wsdl" and can learn "/digifred/ws"
    // from the description alone.
    const QString endereco = servidor.Url(QStringLiteral("/digifred/ws"));
    servidor.Responder(QStringLiteral("/digifred"), QString(),
                       TnRespostaTeste::Texto(cmWsdl(QStringLiteral("NfseWSService"), QStringLiteral("nfseSOAP"), endereco, false,
                                                     {QStringLiteral("RecepcionarLoteRps"), QStringLiteral("ConsultarLoteRps"),
                                                      QStringLiteral("CancelarNfse")})));
    servidor.Responder(QStringLiteral("/digifred/ws"), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("X"), {QStringLiteral("outputXML")}, cmAnsEsc, true)));
    // The header text, escaped: "2.00" twice.
    const QString cabecalho = QStringLiteral(
        "&lt;cabecalho xmlns:xsi=&quot;http://www.w3.org/2001/XMLSchema-instance&quot; "
        "xmlns:xsd=&quot;http://www.w3.org/2001/XMLSchema&quot; versao=&quot;2.00&quot; "
        "xmlns=&quot;http://www.abrasf.org.br/nfse.xsd&quot;&gt;&lt;versaoDados&gt;2.00&lt;/versaoDados&gt;&lt;/cabecalho&gt;");
    struct Caso {
        std::function<std::unique_ptr<TWsdlServico>(const QString&)> criar;
        QString operacao;
    };
    // Each row builds a new client from the description's address; the operation is expected both
    // in the action and, with "Request" added, in the body.
    const QList<Caso> casos{
        {[](const QString& u) { return std::make_unique<TWsdlServicoEnviarDigifred>(u, QString(), QString(), false); },
         QStringLiteral("RecepcionarLoteRps")},
        {[](const QString& u) { return std::make_unique<TWsdlServicoConsultarDigifred>(u, QString(), QString(), false); },
         QStringLiteral("ConsultarLoteRps")},
        {[](const QString& u) { return std::make_unique<TWsdlServicoCancelarDigifred>(u, QString(), QString(), false); },
         QStringLiteral("CancelarNfse")},
    };
    for (const Caso& c : casos) {
        // One call makes two requests: a GET for the description, then the POST to the address
        // found in it.
        EXPECT_EQ(c.criar(servidor.Url(QStringLiteral("/digifred?wsdl")))->Chamar(cmReq), cmAns);
        const QList<TnRequisicaoTeste> rs = servidor.Requisicoes();
        // The list grows over the rows, so the last two entries belong to this one. ASSERT is used
        // because the next line indexes from the end and needs at least two.
        ASSERT_GE(rs.size(), 2);
        EXPECT_EQ(rs[rs.size() - 2].Metodo, "GET");
        const TnRequisicaoTeste r = rs.last();
        EXPECT_EQ(r.Caminho, "/digifred/ws");
        // Taken from the description: "urn:desc:" appears nowhere but in cmWsdl.
        EXPECT_EQ(r.SoapAction, QStringLiteral("urn:desc:") + c.operacao);
        // The element has the suffix, the action does not: RecepcionarLoteRpsRequest against
        // "urn:desc:RecepcionarLoteRps".
        const QString req = c.operacao + QStringLiteral("Request");
        EXPECT_EQ(r.Texto(), cmTipado(QStringLiteral("<ns1:") + req + QStringLiteral(" xmlns:ns1=\"http://nfse.abrasf.org.br\">"
                                                                                      "<nfseCabecMsg>")
                                      + cabecalho + QStringLiteral("</nfseCabecMsg><nfseDadosMsg>") + cmReqEsc
                                      + QStringLiteral("</nfseDadosMsg></ns1:") + req + u'>'));
    }
    // A description without the port names it.
    TWsdlServicoEnviarDigifred sem(servidor.Url(QStringLiteral("/outro?wsdl")), QString(), QString(), false);
    // The service name is right and just the port is called differently, so the failure has to
    // come from the search for the port.
    servidor.Responder(QStringLiteral("/outro"), QString(),
                       TnRespostaTeste::Texto(cmWsdl(QStringLiteral("NfseWSService"), QStringLiteral("outraPorta"), endereco,
                                                     false, {})));
    // The message must contain the port that was looked for, not the one the description offers.
    EXPECT_TRUE(cmErro([&] { sem.Chamar(cmReq); }).contains(QStringLiteral("nfseSOAP")));
}

TEST(ClientesMunicipaisNfse, FozIguacuFragmentoXmlEmSoap12PelaDescricao)
{
    // Supplies the "urn:aspnet/" namespace expected on the RecebeLoteRPS element.
    const CmConfig ns = cmNamespacesTeste();
    TnServidorTesteSoap servidor;
    const QString endereco = servidor.Url(QStringLiteral("/foz/ws"));
    // The final true makes this a SOAP 1.2 description, which goes with the port name ending in
    // Soap12 and with the SOAP 1.2 answer registered next.
    servidor.Responder(QStringLiteral("/foz"), QString(),
                       TnRespostaTeste::Texto(cmWsdl(QStringLiteral("NFSEWS"), QStringLiteral("NFSEWSSoap12"), endereco, true,
                                                     {QStringLiteral("RecebeLoteRPS"), QStringLiteral("CancelamentoNFSE")})));
    // The result holds real elements here, not escaped text, so the client has to return the inner
    // XML with its namespace.
    servidor.Responder(QStringLiteral("/foz/ws"), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("RecebeLoteRPSResponse"), {QStringLiteral("RecebeLoteRPSResult")},
                                                         QStringLiteral("<Ret xmlns=\"urn:abrasf\"><P>9</P></Ret>"), true, cmSoap12)));
    struct Caso {
        QString requisicao, enviado;
    };
    // The second row puts an XML declaration in front. Inside another element that would not be
    // well formed, so the client must drop it, and both rows send the same body.
    const QList<Caso> casos{
        {cmReq, cmReq},
        {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + cmReq, cmReq},
    };
    for (const Caso& c : casos) {
        TWsdlServicoFozIguacuPREnvio s(servidor.Url(QStringLiteral("/foz?WSDL")), QString(), QString(), false);
        EXPECT_EQ(s.Chamar(c.requisicao), QStringLiteral("<Ret xmlns=\"urn:abrasf\"><P>9</P></Ret>"));
        const TnRequisicaoTeste r = servidor.Ultima();
        EXPECT_EQ(r.Caminho, "/foz/ws");
        // SOAP 1.2 has no separate action header: the action from the description is a parameter
        // of the content type.
        EXPECT_EQ(r.ContentType(), "application/soap+xml; charset=utf-8; action=\"urn:desc:RecebeLoteRPS\"");
        // cmReq goes in as elements, unlike the typed calls that use cmReqEsc.
        EXPECT_EQ(r.Texto(), cmTipado(QStringLiteral("<RecebeLoteRPS xmlns=\"urn:aspnet/\"><xml>") + c.enviado
                                          + QStringLiteral("</xml></RecebeLoteRPS>"),
                                      QStringLiteral("utf-8"), cmSoap12));
    }
    // An answer without the result fails.
    servidor.Responder(QStringLiteral("/foz/ws"), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("RecebeLoteRPSResponse"), {}, QString(), false, cmSoap12)));
    TWsdlServicoFozIguacuPREnvio s(servidor.Url(QStringLiteral("/foz?WSDL")), QString(), QString(), false);
    // With the empty list of elements the response element has no child at all, and that must
    // raise an error and not return an empty text.
    EXPECT_FALSE(cmErro([&] { s.Chamar(cmReq); }).isEmpty());
}

TEST(ClientesMunicipaisNfse, ItajaiLeONfseDeUmaPosicaoAdiante)
{
    TnXMLDocument doc;
    // The children, counted from 0, are Numero, Extra, CodigoVerificacao, DataEmissao and
    // IdentificacaoRps. Extra fills place 1, so the code is read from place 2, the date from 3 and
    // the RPS from 4.
    doc.LoadFromXML(QStringLiteral("<InfNfse><Numero>901</Numero><Extra>x</Extra><CodigoVerificacao>AB-7</CodigoVerificacao>"
                                   "<DataEmissao>2026-03-04T10:20:30</DataEmissao><IdentificacaoRps><Numero>55</Numero>"
                                   "<Serie>U</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse>"));
    TConsultadorLoteRPSSC0126 c;
    TRetornoWS r;
    r.NFSeGeradas.append(TNFSeGerada());
    c.AdicionarNfseGerada(doc.DocumentElement(), r);
    // A reference into the list: the second call below is given the same list and may change it,
    // so `g` must not be read after that.
    const TNFSeGerada& g = r.NFSeGeradas.last();
    EXPECT_EQ(g.NumeroNfse, QStringLiteral("901"));
    EXPECT_EQ(g.CodigoVerificacao, QStringLiteral("AB-7"));
    // Turned from "2026-03-04T10:20:30" into day/month/year with the time after a blank.
    EXPECT_EQ(g.DataEmissao, QStringLiteral("04/03/2026 10:20:30"));
    // The RPS number comes from the nested Numero, not from the first one, which is 901.
    EXPECT_EQ(g.NumeroRps, QStringLiteral("55"));
    EXPECT_EQ(g.SerieRps, QStringLiteral("U"));
    // The input has no status element; the expected value equals Tipo, the third child of
    // IdentificacaoRps.
    EXPECT_EQ(g.Status, QStringLiteral("1"));
    // Fewer children than it reads: an error.
    doc.LoadFromXML(QStringLiteral("<InfNfse><Numero>1</Numero><CodigoVerificacao>A</CodigoVerificacao></InfNfse>"));
    // Numero and CodigoVerificacao are both present, but with two children the later places do not
    // exist.
    EXPECT_FALSE(cmErro([&] { c.AdicionarNfseGerada(doc.DocumentElement(), r); }).isEmpty());
}

TEST(ClientesMunicipaisNfse, PR0209ApresentaOCertificadoSoQuandoNomeado)
{
    TnTesteCertificados& certs = TnTesteCertificados::Padrao();
    // TLS options make this an HTTPS server that can see a client certificate.
    TnServidorTesteSoap servidor(apoio_tls::OpcoesTlsTeste());
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(cmResposta(QStringLiteral("R"), {QStringLiteral("return")}, cmAnsEsc)));
    const QString ca = TnTesteCertificados::GravarArquivo(QDir(cmPasta(QStringLiteral("tls"))).filePath(QStringLiteral("ac.pem")),
                                                          certs.AC().CertificadoPem);
    // Makes the client accept the test authority that signed the server's certificate; without it
    // the connection would fail before any SOAP was exchanged.
    QSettings().setValue(QStringLiteral("rede/arquivoCertificadosCA"), ca);
    // The client is given this id, not the certificate itself. The password must be the same when
    // the PKCS#12 content is made and when it is opened.
    const QString id = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("x")), QStringLiteral("x"), QStringLiteral("cliente")));
    struct Caso {
        QString certificado;
        bool apresentado;
    };
    // Both rows use the same server and differ only in the id. The call succeeds in both, so the
    // server asks for a certificate without insisting on one.
    for (const Caso& c : {Caso{QString(), false}, Caso{id, true}}) {
        TWsdlServicoEnviarPR0209 s(servidor.Url(QStringLiteral("/pr0209")), QString(), QString(), false);
        // Set after construction, because this constructor has no argument for the certificate.
        s.FCertificado = c.certificado;
        EXPECT_EQ(s.Chamar(cmReq), cmAns);
        EXPECT_EQ(servidor.Ultima().CertificadoCliente, c.apresentado);
        if (c.apresentado) {
            // Checks that the certificate presented is the one stored in the session, and not just
            // that there was one.
            EXPECT_EQ(servidor.Ultima().SujeitoCertificadoCliente, certs.ClientePadrao().Titular);
        }
    }
    // The setting is shared by the process and would otherwise stay in force for the tests that
    // follow.
    QSettings().remove(QStringLiteral("rede/arquivoCertificadosCA"));
}

// Calls the declared interfaces directly, on a transport that has just its Url set, and not
// through the service clients of the table.
TEST(ClientesMunicipaisNfse, InterfacesDeclaradasDosProvedores)
{
    const CmConfig ns = cmNamespacesTeste();
    // One row per interface. `tipado` and `encoding` choose the envelope around `corpo`: cmTipado
    // when true, cmPorta when false.
    struct Caso {
        const char* nome;
        std::function<QString(const QString& url)> chamar;
        QString corpo;  // the Body's content
        QString acao;
        QString resposta;
        bool tipado;  // the typed-call envelope (xsi/xsd declared)
        QString encoding;
    };
    // The header argument "<c/>" as it must appear in the body: here header and document are both
    // escaped, where the hand-built envelopes put them in CDATA or leave the header empty.
    const QString cabEsc = QStringLiteral("&lt;c/&gt;");
    const QList<Caso> casos{
        {"Aracaju INfseServices",
         [](const QString& u) { TnTransporteSoap t; t.Url = u; return INfseServices(t).CancelarNfse(QStringLiteral("<c/>"), cmReq); },
         QStringLiteral("<CancelarNfse xmlns=\"urn:aspnet/\"><cabec>&lt;c/&gt;</cabec><msg>") + cmReqEsc
             + QStringLiteral("</msg></CancelarNfse>"),
         QStringLiteral("urn:aspnet/INfseServices/CancelarNfse"),
         cmResposta(QStringLiteral("CancelarNfseResponse"), {QStringLiteral("CancelarNfseResult")}, cmAnsEsc), false,
         QStringLiteral("utf-8")},
        {"BHISS nfse",
         [](const QString& u) { TnTransporteSoap t; t.Url = u; return TnInterfaceNfseBhiss(t).GerarNfse(QStringLiteral("<c/>"), cmReq); },
         QStringLiteral("<ns1:GerarNfseRequest xmlns:ns1=\"urn:bhiss\"><nfseCabecMsg>") + cabEsc
             + QStringLiteral("</nfseCabecMsg><nfseDadosMsg>") + cmReqEsc + QStringLiteral("</nfseDadosMsg></ns1:GerarNfseRequest>"),
         QStringLiteral("urn:bhiss/GerarNfse"), cmResposta(QStringLiteral("GerarNfseResponse"), {QStringLiteral("outputXML")}, cmAnsEsc),
         true, QStringLiteral("UTF-8")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(c.resposta));
        EXPECT_EQ(c.chamar(servidor.Url(QStringLiteral("/i"))), cmAns);
        // Passing the encoding as written in the row keeps its letter case: "utf-8" for Aracaju
        // and "UTF-8" for BHISS.
        EXPECT_EQ(servidor.Ultima().Texto(), c.tipado ? cmTipado(c.corpo, c.encoding) : cmPorta(c.corpo, c.encoding));
        // For BHISS the action is the namespace, a slash and the bare operation,
        // "urn:bhiss/GerarNfse", although the element is GerarNfseRequest. The MG0066 client sends
        // the same element with an empty action.
        EXPECT_EQ(servidor.Ultima().SoapAction, c.acao);
    }
}
