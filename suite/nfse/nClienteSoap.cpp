/*
 * Builds SOAP requests as the port description dictates, posts them and extracts the answer. Both
 * MontarEnvelope forms write the operation's body and wrap it with envelope; Chamar and
 * ChamarTipado send the result through postar. Plain calls return the text of a result element,
 * typed calls return the whole response or fill an object from it. The last two functions supply
 * configured service values and clean up addresses.
 */
#include "nfse/nClienteSoap.h"
#include "net/nEnviarSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"
#include <QRegularExpression>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

// The qualified name of the first child element of the first child element
// of the envelope's Body (the operation's result), or empty.
QString nomeDoResultado(const QString& resposta)
{
    // The text is decoded already: the encoding its declaration names is not
    // read again.
    QString texto = resposta;
    static const QRegularExpression declaracao(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
    texto.remove(declaracao);
    QXmlStreamReader x(texto);
    // Depth is counted from 1 at the root. In a usual answer the Envelope is 1, Body 2, the
    // operation's response 3 and the result 4, hence nivelCorpo + 2. Names are compared and
    // returned without their prefix. Malformed XML ends the loop and gives an empty name.
    int nivelCorpo = -1, nivel = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivelCorpo < 0 && x.name() == QLatin1String("Body")) nivelCorpo = nivel;
            else if (nivelCorpo > 0 && nivel == nivelCorpo + 2) return x.name().toString();
        } else if (t == QXmlStreamReader::EndElement) {
            // Tested before the level drops, so it matches Body's own end tag: nothing was found
            // two levels down and the rest of the envelope is not searched.
            if (nivel == nivelCorpo) return QString();
            --nivel;
        }
    }
    return QString();
}

} // namespace

// An entry in Acoes wins, even an empty one. Otherwise the default is copied and its placeholder
// filled: "urn:%operationName%" with operation Enviar gives "urn:Enviar".
QString TnPortaSoap::AcaoDe(const QString& operacao) const
{
    if (Acoes.contains(operacao)) return Acoes.value(operacao);
    QString a = AcaoPadrao;
    return a.replace(QStringLiteral("%operationName%"), operacao);
}

TnClienteSoap::TnClienteSoap(TnPortaSoap porta, TnTransporteSoap transporte)
    : m_porta(std::move(porta)), m_transporte(std::move(transporte))
{
}

// The body is inserted as it stands, so callers must have escaped their values already. A blank
// encoding becomes UTF-8.
QString TnClienteSoap::envelope(const QString& corpo) const
{
    const QString enc = m_porta.Encoding.trimmed().isEmpty() ? QStringLiteral("UTF-8") : m_porta.Encoding.trimmed();
    const QString envNs = m_porta.Soap12 ? SnSoap12Envelope : SnSoap11Envelope;
    const bool codificado = !m_porta.Documento && m_porta.Codificado;
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + enc + QStringLiteral("\"?>");
    s += QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + envNs + u'"';
    // Encoded rpc bodies carry xsi:type attributes, whose xsi and xsd prefixes are declared here.
    // MontarEnvelope tests the same condition, and the two must stay equal or the prefixes would
    // be undeclared.
    if (codificado)
        s += QStringLiteral(" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                            " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                            " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"");
    s += QStringLiteral("><SOAP-ENV:Body");
    if (codificado) s += QStringLiteral(" SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"");
    return s + u'>' + corpo + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

QString TnClienteSoap::MontarEnvelope(const QString& operacao, const TnParametrosSoap& parametros) const
{
    const bool codificado = !m_porta.Documento && m_porta.Codificado;
    const bool qualificados = m_porta.ParametrosQualificados;
    QString s;
    // With qualified parameters the operation declares a default namespace, which its unprefixed
    // children inherit. Otherwise only the operation takes the NS1 prefix and the parameters stay
    // in no namespace.
    if (qualificados)
        s += u'<' + operacao + QStringLiteral(" xmlns=\"") + EscaparTextoSoap(m_porta.Namespace) + QStringLiteral("\">");
    else
        s += QStringLiteral("<NS1:") + operacao + QStringLiteral(" xmlns:NS1=\"") + EscaparTextoSoap(m_porta.Namespace)
             + QStringLiteral("\">");
    for (const auto& [nome, valor] : parametros) {
        s += u'<' + nome;
        if (codificado) s += QStringLiteral(" xsi:type=\"xsd:string\"");
        s += u'>' + EscaparTextoSoap(valor) + QStringLiteral("</") + nome + u'>';
    }
    s += qualificados ? QStringLiteral("</") + operacao + u'>' : QStringLiteral("</NS1:") + operacao + u'>';
    return envelope(s);
}

QString TnClienteSoap::MontarEnvelope(const QString& operacao, const QList<TnParametroTipado>& parametros) const
{
    TnEscritaSoap e;
    e.PrefixoRaiz = QStringLiteral("NS1");
    e.Codificado = !m_porta.Documento && m_porta.Codificado;
    // A single literal parameter is the message itself, so no operation element is wrapped around
    // it. A document port writes it under its own name and namespace. Tipo is dereferenced here
    // and must not be null.
    if (parametros.size() == 1 && parametros.first().Tipo->ParametroLiteral) {
        const TnParametroTipado& p = parametros.first();
        // In an rpc port the message is the operation's element, its members the parts.
        if (m_porta.Documento) return envelope(EscreverMensagemSoap(*p.Tipo, p.Objeto, e, p.Nome, p.Namespace));
        return envelope(EscreverMensagemSoap(*p.Tipo, p.Objeto, e, operacao, m_porta.Namespace));
    }
    // Here the wrapper below declares NS1, so the prefix is registered for the port's namespace
    // and the parameters get no root prefix of their own. An empty list leaves an operation
    // element without children.
    e.PrefixoRaiz.clear();
    e.Prefixos.insert(m_porta.Namespace, QStringLiteral("NS1"));
    QString s;
    for (const TnParametroTipado& p : parametros) s += EscreverMensagemSoap(*p.Tipo, p.Objeto, e, p.Nome, p.Namespace);
    return envelope(QStringLiteral("<NS1:") + operacao + QStringLiteral(" xmlns:NS1=\"") + EscaparTextoSoap(m_porta.Namespace)
                    + QStringLiteral("\">") + s + QStringLiteral("</NS1:") + operacao + u'>');
}

// The optional url receives the cleaned address actually used, which callers pass on when they
// read the response. The log name falls back to the operation.
QString TnClienteSoap::postar(const QString& operacao, const QString& envelope, QString* url)
{
    TnEnviarMensagemSoapRequest r;
    r.Init();
    r.Mensagem = envelope;
    r.Url = EnderecoServico(m_transporte.Url);
    r.SoapAction = m_porta.AcaoDe(operacao);
    r.PathLog = m_transporte.PathLog;
    r.NomeLog = m_transporte.NomeLog.isEmpty() ? operacao : m_transporte.NomeLog;
    r.Certificado = m_transporte.Certificado;
    r.Soap12 = m_porta.Soap12;
    r.RetornarFault = m_transporte.RetornarFault;
    if (url) *url = r.Url;
    return EnviarMensagemSoapClass().Exec(r).Retorno;
}

// An empty resultado means the result's name is taken from the response itself; if none is found
// the call returns an empty string without unwrapping anything.
QString TnClienteSoap::Chamar(const QString& operacao, const TnParametrosSoap& parametros, const QString& resultado)
{
    QString url;
    const QString resposta = postar(operacao, MontarEnvelope(operacao, parametros), &url);
    const QString nome = resultado.isEmpty() ? nomeDoResultado(resposta) : resultado;
    if (nome.isEmpty()) return QString();
    return TnSoapUtils::Desenvelopar(resposta, nome, url);
}

// Returns the response as postar delivers it, leaving the envelope for the caller to read.
QString TnClienteSoap::ChamarTipado(const QString& operacao, const QList<TnParametroTipado>& parametros)
{
    return postar(operacao, MontarEnvelope(operacao, parametros));
}

// The compiler cannot check resposta, so it must point to an object of the type that tipo
// describes. When the result element is missing the object is left untouched and false is
// returned.
bool TnClienteSoap::ChamarTipado(const QString& operacao, const QList<TnParametroTipado>& parametros, const QString& resultado,
                                 const TnTipoSoap& tipo, void* resposta)
{
    QString url;
    const QString texto = postar(operacao, MontarEnvelope(operacao, parametros), &url);
    // Declared here so that the document outlives the node found in it until the node has been
    // read.
    TnXMLDocument doc;
    const TnXmlNode no = ElementoDaResposta(doc, texto, resultado, url);
    if (no.IsNull()) return false;
    LerMensagemSoap(tipo, no, resposta);
    return true;
}

// A blank setting counts as absent, so clearing the value restores padrao.
QString ConfiguracaoServicoNfse(const QString& chave, const QString& padrao)
{
    const QString v = QSettings().value(QStringLiteral("nfse/servicos/") + chave).toString().trimmed();
    return v.isEmpty() ? padrao : v;
}

// Removes the query only when it is exactly "wsdl" in any case: "servico?WSDL" becomes "servico",
// while "servico?id=1" and "servico?wsdl=1" stay whole.
QString EnderecoServico(const QString& endereco)
{
    QString e = endereco.trimmed();
    const qsizetype q = e.lastIndexOf(u'?');
    if (q >= 0 && e.mid(q + 1).compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0) e.truncate(q);
    return e;
}
