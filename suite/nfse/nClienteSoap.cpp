#include "nfse/nClienteSoap.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include <QRegularExpression>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

QString escapar(const QString& t)
{
    QString r;
    r.reserve(t.size() + t.size() / 8);
    for (const QChar c : t) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\r': r += QStringLiteral("&#13;"); break;
        default: r += c;
        }
    }
    return r;
}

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
    int nivelCorpo = -1, nivel = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivelCorpo < 0 && x.name() == QLatin1String("Body")) nivelCorpo = nivel;
            else if (nivelCorpo > 0 && nivel == nivelCorpo + 2) return x.name().toString();
        } else if (t == QXmlStreamReader::EndElement) {
            if (nivel == nivelCorpo) return QString();
            --nivel;
        }
    }
    return QString();
}

} // namespace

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

QString TnClienteSoap::MontarEnvelope(const QString& operacao, const TnParametrosSoap& parametros) const
{
    const QString enc = m_porta.Encoding.trimmed().isEmpty() ? QStringLiteral("UTF-8") : m_porta.Encoding.trimmed();
    const QString envNs = m_porta.Soap12 ? SnSoap12Envelope : SnSoap11Envelope;
    const bool codificado = !m_porta.Documento && m_porta.Codificado;
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + enc + QStringLiteral("\"?>");
    s += QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + envNs + u'"';
    if (codificado)
        s += QStringLiteral(" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                            " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                            " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"");
    s += QStringLiteral("><SOAP-ENV:Body");
    if (codificado) s += QStringLiteral(" SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"");
    s += u'>';
    const bool qualificados = m_porta.ParametrosQualificados;
    if (qualificados)
        s += u'<' + operacao + QStringLiteral(" xmlns=\"") + escapar(m_porta.Namespace) + QStringLiteral("\">");
    else
        s += QStringLiteral("<NS1:") + operacao + QStringLiteral(" xmlns:NS1=\"") + escapar(m_porta.Namespace)
             + QStringLiteral("\">");
    for (const auto& [nome, valor] : parametros) {
        s += u'<' + nome;
        if (codificado) s += QStringLiteral(" xsi:type=\"xsd:string\"");
        s += u'>' + escapar(valor) + QStringLiteral("</") + nome + u'>';
    }
    s += qualificados ? QStringLiteral("</") + operacao + u'>' : QStringLiteral("</NS1:") + operacao + u'>';
    s += QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    return s;
}

QString TnClienteSoap::Chamar(const QString& operacao, const TnParametrosSoap& parametros, const QString& resultado)
{
    TnEnviarMensagemSoapRequest r;
    r.Init();
    r.Mensagem = MontarEnvelope(operacao, parametros);
    r.Url = EnderecoServico(m_transporte.Url);
    r.SoapAction = m_porta.AcaoDe(operacao);
    r.PathLog = m_transporte.PathLog;
    r.NomeLog = m_transporte.NomeLog.isEmpty() ? operacao : m_transporte.NomeLog;
    r.Certificado = m_transporte.Certificado;
    r.Soap12 = m_porta.Soap12;
    r.RetornarFault = m_transporte.RetornarFault;
    const QString resposta = EnviarMensagemSoapClass().Exec(r).Retorno;
    const QString nome = resultado.isEmpty() ? nomeDoResultado(resposta) : resultado;
    if (nome.isEmpty()) return QString();
    return TnSoapUtils::Desenvelopar(resposta, nome, r.Url);
}

QString ConfiguracaoServicoNfse(const QString& chave, const QString& padrao)
{
    const QString v = QSettings().value(QStringLiteral("nfse/servicos/") + chave).toString().trimmed();
    return v.isEmpty() ? padrao : v;
}

QString EnderecoServico(const QString& endereco)
{
    QString e = endereco.trimmed();
    const qsizetype q = e.lastIndexOf(u'?');
    if (q >= 0 && e.mid(q + 1).compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0) e.truncate(q);
    return e;
}
