/*
 * Sends XML to the REST service and hands back a tidied answer. Chamar is the entry point: it
 * obtains a token through PegarTokenAutenticacao, posts the XML with it and passes the reply
 * through LimparRetorno. No token is kept between calls, so each Chamar makes two requests. The
 * password, client secret, digest and token each go to RegistrarSegredoLog before the request that
 * uses them. ValidarAEDF stands apart from this exchange.
 */
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "seguranca/nSegredo.h"
#include "core/nExceptions.h"
#include "net/nEnviarHttp.h"
#include "net/nMascaraLog.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
const QByteArray kAgente =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/125.0.0.0 Safari/537.36";

// An empty content type or authorization leaves that header out instead of sending it blank. The
// authorization must include its scheme, such as "Bearer "; the body is left to the caller.
TnRequisicaoHttp criarClienteHttp(const QString& url, const QByteArray& contentType, const QString& autorizacao)
{
    TnRequisicaoHttp r;
    r.Url = url;
    r.Cabecalhos << qMakePair(QByteArray("User-Agent"), kAgente);
    if (!contentType.isEmpty()) r.Cabecalhos << qMakePair(QByteArray("Content-Type"), contentType);
    if (!autorizacao.isEmpty()) r.Cabecalhos << qMakePair(QByteArray("Authorization"), autorizacao.toUtf8());
    return r;
}

// Encoding keeps a value from splitting the form: "a&b" is sent as "a%26b". The name is not
// encoded, so it must be plain.
QByteArray campo(const QString& nome, const QString& valor)
{
    return nome.toUtf8() + '=' + QUrl::toPercentEncoding(valor);
}
} // namespace

TRestServicoSoftplan::TRestServicoSoftplan(QString url, QString descr, QString pathLog, QString login, QString senha,
                                           QString urlToken)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog)), FLogin(std::move(login)), FSenha(std::move(senha)),
      FUrlToken(std::move(urlToken))
{
    // Reads the member because the parameter has already been moved from.
    RegistrarSegredoLog(FSenha);
}

QString TRestServicoSoftplan::ClientId()
{
    return ConfiguracaoServicoNfse(SnChaveSoftplanClientId, QStringLiteral("tarvo-financeiro-nfse"));
}

QString TRestServicoSoftplan::ClientSecret()
{
    const QString guardado = ConfiguracaoServicoNfse(SnChaveSoftplanClientSecret, QString());
    // Three cases: nothing stored uses the built-in value, an enciphered value is deciphered, and
    // anything else is used as it stands.
    const QString segredo = guardado.isEmpty()          ? QStringLiteral("e2d9a07b3c51f8d4a6e0b29d7c3f15a8")
                            : nSegredo::Cifrado(guardado) ? nSegredo::Decifrar(guardado)
                                                          : guardado;
    RegistrarSegredoLog(segredo);
    return segredo;
}

QString TRestServicoSoftplan::PegarTokenAutenticacao()
{
    const QString id = ClientId();
    const QString segredo = ClientSecret();
    // Basic authentication joins both parts with a colon before Base64, so "abc" and "xyz" give
    // "YWJjOnh5eg==". The id must not contain a colon, which would shift the split.
    const QString basica = QStringLiteral("Basic ") + QString::fromLatin1((id + u':' + segredo).toUtf8().toBase64());
    const QString digest = GetMD5(FSenha).toUpper();
    // The digest is a different text from the password registered in the constructor, so it needs
    // its own registration.
    RegistrarSegredoLog(digest);
    TnRequisicaoHttp r = criarClienteHttp(FUrlToken, "application/x-www-form-urlencoded", basica);
    r.Corpo = campo(QStringLiteral("grant_type"), QStringLiteral("password")) + '&' + campo(QStringLiteral("username"), FLogin)
              + '&' + campo(QStringLiteral("password"), digest) + '&' + campo(QStringLiteral("client_id"), id) + '&'
              + campo(QStringLiteral("client_secret"), segredo);
    // A failed send or unusable answer raised as EnException leaves here as one token error
    // carrying the original message; other exception types pass through unchanged.
    try {
        const TnRespostaHttp resp = EnviarHttp(r);
        QJsonParseError erro;
        const QJsonDocument json = QJsonDocument::fromJson(resp.Corpo, &erro);
        if (erro.error != QJsonParseError::NoError || !json.isObject())
            throw EnException(QStringLiteral("a resposta não é um objeto JSON (%1)").arg(erro.errorString()));
        const QJsonValue v = json.object().value(QStringLiteral("access_token"));
        if (v.isUndefined()) throw EnException(QStringLiteral("a resposta não traz \"access_token\""));
        // A token that is not a JSON string is converted, so 123 becomes "123". Quotes inside the
        // text are dropped, since it goes straight into the Bearer header.
        QString token = v.isString() ? v.toString() : v.toVariant().toString();
        token.remove(u'"');
        RegistrarSegredoLog(token);
        return token;
    } catch (const EnException& e) {
        throw EnException(FormatarTexto(SnSoftplanErroToken, {e.Message()}));
    }
}

QString TRestServicoSoftplan::LimparRetorno(const QString& resposta)
{
    QString t = resposta;
    t.remove(QStringLiteral("&quot;"), Qt::CaseInsensitive);
    // Only this exact wording is removed, ignoring case, wherever it occurs; a declaration written
    // differently stays.
    t.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), Qt::CaseInsensitive);
    t.remove(u'\n');
    return t;
}

QString TRestServicoSoftplan::Chamar(const QString& xml)
{
    // If no token can be had this throws, and the XML is never posted.
    const QString token = PegarTokenAutenticacao();
    TnRequisicaoHttp r = criarClienteHttp(Url, "application/xml", QStringLiteral("Bearer ") + token);
    r.Corpo = xml.toUtf8();
    r.PathLog = PathLog;
    r.NomeLog = Descr;
    return LimparRetorno(EnviarHttp(r).Texto());
}

QString TRestServicoSoftplan::ValidarAEDF(const QString& aedf, const TCfgNfse& cfg, bool cortarEmTeste)
{
    QString a = aedf.trimmed();
    if (a.isEmpty()) a = cfg.ExtrairURLDaCfgNfse(QStringLiteral("AEDF"), false);
    // The cut comes after the fallback and before the length check, so it also applies to the
    // configured value. In environment "2", "1234567" becomes "123456" and passes, while "123456"
    // drops to five characters and is refused.
    if (cortarEmTeste && cfg.TipoAmbiente.trimmed() == QLatin1String("2")) a.chop(1);
    if (a.size() < 6 || a.size() > 7) throw EnException(SnSoftplanAedf);
    return a;
}
