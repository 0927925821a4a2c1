#include "net/nEnviarSoap.h"
#include "net/nEnviarHttp.h"
#include "net/nMascaraLog.h"
#include "net/nCertificadoCliente.h"
#include "xml/nSoapUtils.h"
#include "core/nExceptions.h"
#include <QDir>
#include <functional>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringConverter>
#include <QTimer>

namespace {

const QString kVerificar = QStringLiteral("rede/verificarCertificadoServidor");
const QString kArquivoCA = QStringLiteral("rede/arquivoCertificadosCA");
const QString kTempoLimite = QStringLiteral("rede/tempoLimiteSegundos");

// The encoding name of an XML declaration at the head of the text.
QString encodingDaDeclaracao(QStringView texto)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'][^>]*\?>)"));
    const auto m = re.match(texto.left(300));
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringConverter::Encoding encodingPorNome(const QString& nome)
{
    const QString n = nome.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("utf-8") || n == QLatin1String("utf8")) return QStringConverter::Utf8;
    if (n == QLatin1String("iso-8859-1") || n == QLatin1String("iso8859-1") || n == QLatin1String("latin1") || n == QLatin1String("latin-1") || n == QLatin1String("us-ascii")
        || n == QLatin1String("ascii"))
        return QStringConverter::Latin1;
    if (const auto e = QStringConverter::encodingForName(n.toLatin1().constData())) return *e;
    return QStringConverter::Utf8;
}

QByteArray codificar(const QString& texto, QStringConverter::Encoding enc)
{
    if (enc != QStringConverter::Latin1) {
        QStringEncoder e(enc);
        return e.encode(texto);
    }
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x100) {
            r.append(char(c.unicode()));
            continue;
        }
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, texto.at(++i));
        r.append("&#").append(QByteArray::number(uint(cp))).append(';');
    }
    return r;
}

QString decodificar(const QByteArray& bytes, const QString& contentType)
{
    QString nome;
    static const QRegularExpression reCharset(QStringLiteral(R"(charset\s*=\s*"?([A-Za-z0-9._:-]+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = reCharset.match(contentType);
    if (m.hasMatch()) nome = m.captured(1);
    if (nome.isEmpty()) nome = encodingDaDeclaracao(QString::fromLatin1(bytes.left(300)));
    if (bytes.startsWith("\xEF\xBB\xBF")) nome = QStringLiteral("UTF-8");
    QStringDecoder d(encodingPorNome(nome));
    return d.decode(bytes);
}

void gravarLog(const QString& pasta, const QString& nome, const QString& texto)
{
    if (pasta.trimmed().isEmpty()) return;
    QDir dir(pasta);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw EnException(FormatarTexto(SnSoapPastaLog, {pasta}));
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EnException(FormatarTexto(SnSoapGravarLog, {caminho}));
    f.write(CodificarComoDeclarado(MascararSegredosLog(texto)));
}

QSslConfiguration configuracaoTls(const QString& certificado, bool apresentar)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QSettings s;
    const QString arqCA = s.value(kArquivoCA).toString().trimmed();
    if (!arqCA.isEmpty()) {
        QList<QSslCertificate> cas = conf.caCertificates();
        cas += QSslCertificate::fromPath(arqCA, QSsl::Pem);
        conf.setCaCertificates(cas);
    }
    conf.setPeerVerifyMode(s.value(kVerificar, true).toBool() ? QSslSocket::VerifyPeer : QSslSocket::VerifyNone);
    if (apresentar && !certificado.trimmed().isEmpty()) AplicarCertificadoCliente(conf, certificado);
    return conf;
}

// One exchange run to its end. An exchange that got no HTTP answer (the
// server's certificate refused, the time limit, no connection) raises.
struct TnTrocaHttp {
    QByteArray Corpo;
    int Status = 0;
    QString ContentType;
    QString TextoErro;
};

TnTrocaHttp executarTroca(const QUrl& url, int segundos, const std::function<QNetworkReply*(QNetworkAccessManager&)>& iniciar)
{
    QNetworkAccessManager nam;
    QStringList errosTls;
    QNetworkReply* reply = iniciar(nam);
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&errosTls](const QList<QSslError>& erros) {
        for (const QSslError& e : erros) errosTls << e.errorString();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    TnTrocaHttp t;
    t.Corpo = reply->isReadable() ? reply->readAll() : QByteArray();
    t.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    t.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QNetworkReply::NetworkError erro = reply->error();
    t.TextoErro = reply->errorString();
    reply->deleteLater();

    if (t.Status == 0) {
        const QString endereco = url.toString(QUrl::RemoveUserInfo);
        if (!errosTls.isEmpty() || erro == QNetworkReply::SslHandshakeFailedError)
            throw EnException(FormatarTexto(SnSoapCertificadoServidor,
                                            {endereco, errosTls.isEmpty() ? t.TextoErro : errosTls.join(QStringLiteral("; "))}));
        if (erro == QNetworkReply::OperationCanceledError || erro == QNetworkReply::TimeoutError)
            throw EnException(FormatarTexto(SnSoapTempoEsgotado, {endereco, QString::number(segundos)}));
        throw EnException(FormatarTexto(SnSoapFalhaComunicacao, {endereco, t.TextoErro}));
    }
    return t;
}

} // namespace

void TnEnviarMensagemSoapRequest::Init()
{
    Opcao = false;
    Soap12 = false;
    RetornarFault = false;
}

QString EncodingDeclarado(const QString& texto)
{
    const QString n = encodingDaDeclaracao(texto);
    return n.isEmpty() ? QStringLiteral("UTF-8") : n;
}

QByteArray CodificarComoDeclarado(const QString& texto)
{
    return codificar(texto, encodingPorNome(encodingDaDeclaracao(texto)));
}

TnEnviarMensagemSoapResponse TnEnviarMensagemSoapClass::Exec(const TnEnviarMensagemSoapRequest& req)
{
    QString mensagem = req.Mensagem;
    if (req.Opcao)
        mensagem = req.Soap12 ? TnSoapUtils::EnveloparParaSoap12(mensagem) : TnSoapUtils::EnveloparParaSoapPadrao(mensagem);
    const bool soap12 = req.Soap12 || mensagem.contains(SnSoap12Envelope);
    const QString charset = EncodingDeclarado(mensagem);
    const QByteArray corpo = CodificarComoDeclarado(mensagem);

    const QUrl url(req.Url.trimmed());
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (soap12) {
        QString ct = QStringLiteral("application/soap+xml; charset=") + charset;
        if (!req.SoapAction.isEmpty()) ct += QStringLiteral("; action=\"") + req.SoapAction + u'"';
        r.setHeader(QNetworkRequest::ContentTypeHeader, ct.toUtf8());
    } else {
        r.setHeader(QNetworkRequest::ContentTypeHeader, (QStringLiteral("text/xml; charset=") + charset).toUtf8());
        r.setRawHeader("SOAPAction", (u'"' + req.SoapAction + u'"').toUtf8());
    }
    const int segundos = qMax(1, QSettings().value(kTempoLimite, 60).toInt());
    r.setTransferTimeout(segundos * 1000);
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (https) r.setSslConfiguration(configuracaoTls(req.Certificado, true));

    gravarLog(req.PathLog, req.NomeLog + QStringLiteral("_request.xml"), mensagem);

    const TnTrocaHttp t = executarTroca(url, segundos, [&](QNetworkAccessManager& nam) { return nam.post(r, corpo); });
    const QString endereco = url.toString(QUrl::RemoveUserInfo);
    const int status = t.Status;
    const QString& textoErro = t.TextoErro;

    TnEnviarMensagemSoapResponse resp;
    resp.StatusHttp = status;
    resp.Retorno = decodificar(t.Corpo, t.ContentType);
    gravarLog(req.PathLog, req.NomeLog + QStringLiteral("_response.xml"), resp.Retorno);

    const QString fault = TnSoapUtils::TextoFault(resp.Retorno);
    if (!fault.isNull()) {
        if (req.RetornarFault) return resp;
        throw EnException(fault.isEmpty() ? FormatarTexto(SnSoapStatusHttp, {endereco, QString::number(status), textoErro})
                                          : fault);
    }
    if (status >= 400)
        throw EnException(FormatarTexto(SnSoapStatusHttp, {endereco, QString::number(status), textoErro}));
    return resp;
}

TnEnviarMensagemSoapClass EnviarMensagemSoapClass() { return TnEnviarMensagemSoapClass(); }

QString EnviarMensagemSoap(const QString& mensagem, const QString& url, const QString& soapAction, const QString& pathLog,
                           const QString& nomeLog, const QString& certificado, bool envelopar, bool vincularCertificado)
{
    TnEnviarMensagemSoapRequest r;
    r.Init();
    r.Mensagem = mensagem;
    r.Url = url;
    r.SoapAction = soapAction;
    r.PathLog = pathLog;
    r.NomeLog = nomeLog;
    r.Certificado = vincularCertificado ? certificado : QString();
    r.Opcao = envelopar;
    r.Soap12 = envelopar;
    return TnEnviarMensagemSoapClass::Exec(r).Retorno;
}

QString EnviarMensagemSoap2(const QString& mensagem, const QString& url, const QString& soapAction,
                            const QString& pathLog, const QString& nomeLog, bool envelopar)
{
    return EnviarMensagemSoap(mensagem, url, soapAction, pathLog, nomeLog, QString(), envelopar, false);
}

QString LerDocumentoHttp(const QString& urlTexto)
{
    const QUrl url(urlTexto.trimmed());
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const int segundos = qMax(1, QSettings().value(kTempoLimite, 60).toInt());
    r.setTransferTimeout(segundos * 1000);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        r.setSslConfiguration(configuracaoTls(QString(), false));

    const TnTrocaHttp t = executarTroca(url, segundos, [&](QNetworkAccessManager& nam) { return nam.get(r); });
    if (t.Status >= 400)
        throw EnException(FormatarTexto(SnSoapStatusHttp,
                                        {url.toString(QUrl::RemoveUserInfo), QString::number(t.Status), t.TextoErro}));
    return decodificar(t.Corpo, t.ContentType);
}

QString TnRespostaHttp::Texto() const { return decodificar(Corpo, ContentType); }

TnRespostaHttp EnviarHttp(const TnRequisicaoHttp& req)
{
    const QUrl url(req.Url.trimmed());
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [nome, valor] : req.Cabecalhos) r.setRawHeader(nome, valor);
    const int segundos = qMax(1, QSettings().value(kTempoLimite, 60).toInt());
    r.setTransferTimeout(segundos * 1000);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        r.setSslConfiguration(configuracaoTls(QString(), false));

    const QString ext = req.ExtensaoLog.isEmpty() ? QStringLiteral("xml") : req.ExtensaoLog;
    gravarLog(req.PathLog, req.NomeLog + QStringLiteral("_request.") + ext, QString::fromUtf8(req.Corpo));

    const TnTrocaHttp t = executarTroca(url, segundos,
                                        [&](QNetworkAccessManager& nam) { return nam.sendCustomRequest(r, req.Metodo, req.Corpo); });
    TnRespostaHttp resp;
    resp.Corpo = t.Corpo;
    resp.Status = t.Status;
    resp.ContentType = t.ContentType;
    gravarLog(req.PathLog, req.NomeLog + QStringLiteral("_response.") + ext, resp.Texto());
    if (resp.Status >= 400 && !req.RetornarErroHttp)
        throw EnException(FormatarTexto(SnSoapStatusHttp,
                                        {url.toString(QUrl::RemoveUserInfo), QString::number(resp.Status), t.TextoErro}));
    return resp;
}
