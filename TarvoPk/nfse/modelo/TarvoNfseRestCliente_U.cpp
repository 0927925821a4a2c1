/*
 * Sends the requests of both integration-API clients and hands back the HTTP status and the body.
 * A web service method joins its base address to the relative path and calls one of the Internal
 * methods, which differ in HTTP method, body, logged body and content type and meet in Enviar.
 * Enviar registers the secret header values, writes the log, builds the header list, sends, and
 * repeats a GET answered 502. The VHSys client keeps the status of its last answer in a field,
 * while the TecnoSpeed client returns it with the body.
 */
#include "nfse/modelo/TarvoNfseRestCliente_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nPastaTemp.h"
#include "net/nEnviarHttp.h"
#include "net/nMascaraLog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace {

// Decides both which header values are registered as secrets and which are masked in the log. The
// name is trimmed and lowered first, so a name added to this list must be in lower case.
bool sgHeaderSecreto(const QString& nome)
{
    static const QStringList secretos{QStringLiteral("authorization"), QStringLiteral("x-api-key"), QStringLiteral("secret-key"),
                                      QStringLiteral("consumer-id")};
    return secretos.contains(nome.trimmed().toLower());
}

void sgRegistrarSegredos(const TnHeaders& headers)
{
    for (const TnHeader& h : headers) {
        if (!sgHeaderSecreto(h.Nome)) continue;
        RegistrarSegredoLog(h.Valor);
        // For "Bearer abc" the blank is at 6 and mid(7) gives "abc". A value without a blank, or
        // with one at position 0, is registered just as a whole.
        const qsizetype espaco = h.Valor.indexOf(u' ');
        if (espaco > 0) RegistrarSegredoLog(h.Valor.mid(espaco + 1));  // "Bearer <token>": the token alone too
    }
}

using TnCabecalhos = QList<QPair<QByteArray, QByteArray>>;

// Sets `nome` to `valor` in place (case ignored), appends it when new; an
// empty value drops the header.
void sgDefinirCabecalho(TnCabecalhos& lista, const QByteArray& nome, const QByteArray& valor)
{
    // The list is built through this function alone, so a name occurs at most once and the first
    // match can end the search. A replaced header keeps its place.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista.at(i).first.compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (valor.isEmpty())
            lista.removeAt(i);
        else
            lista[i] = qMakePair(nome, valor);
        return;
    }
    if (!valor.isEmpty()) lista.append(qMakePair(nome, valor));
}

// Nothing is inserted between the two parts: the base brings the final slash, so the path must
// come without a leading one.
QString sgJuntar(const QString& base, const QString& caminho) { return base + caminho; }

} // namespace

// ---------------------------------------------------------------- multipart

TnFormularioMultipart::TnFormularioMultipart()
    : m_fronteira("----tarvo" + QByteArray::number(QRandomGenerator::global()->generate64(), 16))
{
}

void TnFormularioMultipart::AddCampo(const QString& nome, const QString& valor)
{
    // Each part opens with the boundary line and ends with a line break, so parts can follow one
    // another in any number; their order is the order of the calls.
    m_partes += "--" + m_fronteira + "\r\nContent-Disposition: form-data; name=\"" + nome.toUtf8() + "\"\r\n\r\n" +
                valor.toUtf8() + "\r\n";
}

void TnFormularioMultipart::AddArquivo(const QString& nome, const QString& nomeArquivo, const QByteArray& conteudo,
                                       const QByteArray& contentType)
{
    m_partes += "--" + m_fronteira + "\r\nContent-Disposition: form-data; name=\"" + nome.toUtf8() + "\"; filename=\"" +
                nomeArquivo.toUtf8() + "\"\r\nContent-Type: " + contentType + "\r\n\r\n" + conteudo + "\r\n";
}

// Names the boundary that Corpo writes, so header and body must come from the same object.
QByteArray TnFormularioMultipart::ContentType() const { return "multipart/form-data; boundary=" + m_fronteira; }

// The closing boundary goes on a copy and m_partes stays open, so calling this twice gives the
// same body and parts can still be added afterwards.
QByteArray TnFormularioMultipart::Corpo() const { return m_partes + "--" + m_fronteira + "--\r\n"; }

// ---------------------------------------------------------------- log

QString CaminhoLogNfseRest() { return PegarDirTemp() + QStringLiteral("nfse/nfse.log"); }

void GravarLogNfseRest(const QString& texto)
{
    const QString caminho = CaminhoLogNfseRest();
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // Enviar logs before it sends, so while logging is on, a log that can't be opened stops the
    // request.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EnException(FormatarTexto(QStringLiteral("Não foi possível gravar o arquivo de log \"%s\"."), {caminho}));
    f.write(MascararSegredosLog(texto).toUtf8() + "\r\n");
}

// ---------------------------------------------------------------- transport

std::function<void(int)>& TnHttpPoint::Esperar()
{
    // One function for the whole process, returned by reference: an assignment through Esperar()
    // holds for every TnHttpPoint from then on.
    static std::function<void(int)> f = [](int ms) { QThread::msleep(ulong(ms)); };
    return f;
}

TnResponseJson TnHttpPoint::Enviar(const QByteArray& metodo, const QString& url, const QByteArray& corpo,
                                   const QString& corpoLog, const QByteArray& contentType, const TnHeaders& headers,
                                   bool multipart)
{
    // Comes before the log is written, because masking works on registered values. It also runs
    // with the log off, so that other masked texts know these secrets.
    sgRegistrarSegredos(headers);
    const bool log = EhUsoInterno();
    if (log) {
        QStringList linhas{QStringLiteral("metodo: ") + QString::fromLatin1(metodo).toLower(), QStringLiteral("url: ") + url};
        for (const TnHeader& h : headers)
            linhas << QStringLiteral("header: ") + h.Nome + u'=' + (sgHeaderSecreto(h.Nome) && !h.Valor.isEmpty() ? SnMascaraLog : h.Valor);
        linhas << QStringLiteral("body: ") + corpoLog;
        GravarLogNfseRest(linhas.join(QStringLiteral("\r\n")));
    }

    TnRequisicaoHttp r;
    r.Url = url;
    r.Metodo = metodo;
    r.Corpo = corpo;
    // The test for 502 below and the status in the result rest on this: an HTTP error has to
    // arrive as an answer, not as an exception.
    r.RetornarErroHttp = true;
    TnCabecalhos cab;
    if (multipart) {
        sgDefinirCabecalho(cab, "Accept", "*/*");
        sgDefinirCabecalho(cab, "Connection", "keep-alive");
    } else {
        sgDefinirCabecalho(cab, "Accept", "application/json");
    }
    sgDefinirCabecalho(cab, "Content-Type", contentType);
    sgDefinirCabecalho(cab, "User-Agent", SnUserAgentRest.toUtf8());
    // The caller's headers go last so that they can replace the defaults above. On a multipart
    // form a caller's Content-Type would also replace the boundary, and the body could no longer
    // be split.
    for (const TnHeader& h : headers) sgDefinirCabecalho(cab, h.Nome.toUtf8(), h.Valor.toUtf8());
    r.Cabecalhos = cab;

    // A GET can be repeated without changing anything on the server; a repeated POST could create
    // a record twice. With 502 each time, 11 sends and 11 waits of 5 s take at least 55 s, and the
    // last 502 is returned.
    const bool get = metodo == "GET";
    TnRespostaHttp resp;
    for (int envios = 1;; ++envios) {
        resp = EnviarHttp(r);
        if (!get || resp.Status != 502) break;
        Esperar()(kEsperaMs502);
        if (envios >= kMaxEnvios502) break;
    }
    const bool sucesso = resp.Status >= 200 && resp.Status < 300;
    if (!sucesso && !get && log)
        GravarLogNfseRest(QStringLiteral("Resposta: ERRO -->  ") + resp.Texto() + QStringLiteral(" - HTTP ") +
                          QString::number(resp.Status) + QStringLiteral(" -  - "));
    return TnResponseJson{resp.Status, resp.Texto()};
}

TnResponseJson TnHttpPoint::InternalGet(const QString& url, const TnHeaders& headers)
{
    return Enviar("GET", url, QByteArray(), QString(), "application/json; charset=utf-8", headers, false);
}

TnResponseJson TnHttpPoint::InternalPost(const QString& url, const QString& json, const TnHeaders& headers)
{
    return Enviar("POST", url, json.toUtf8(), json, "application/json; charset=utf-8", headers, false);
}

TnResponseJson TnHttpPoint::InternalPost(const QString& url, const TnFormularioMultipart& form, const TnHeaders& headers)
{
    // The log gets a fixed text in place of the form, which keeps file contents out of it.
    return Enviar("POST", url, form.Corpo(), QStringLiteral("Enfio de arquivo"), form.ContentType(), headers, true);
}

TnResponseJson TnHttpPoint::InternalPut(const QString& url, const QString& json, const TnHeaders& headers)
{
    return Enviar("PUT", url, json.toUtf8(), json, "application/json; charset=utf-8", headers, false);
}

TnResponseJson TnHttpPoint::InternalPatch(const QString& url, const QString& json, const TnHeaders& headers)
{
    return Enviar("PATCH", url, json.toUtf8(), json, "application/json; charset=utf-8", headers, false);
}

// ---------------------------------------------------------------- utilities

QString InicioRespostaRest(const QString& corpo)
{
    const QString inicio = corpo.simplified();
    return inicio.isEmpty() ? QStringLiteral("(vazia)") : inicio.left(120);
}

TnHeaders TnJsonVHSysUtils::MontarHeaders(const QStringList& args)
{
    TnHeaders r;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An even position opens a header and an odd one fills the header opened last: "a", "1",
        // "b" gives a=1 and an empty b, which Enviar then leaves out.
        if (i % 2 == 0)
            r.append(TnHeader{args.at(i), QString()});
        else
            r.last().Valor = args.at(i);
    }
    return r;
}

// ---------------------------------------------------------------- web services

QString TnWebServiceVHSys::UrlBase() { return ConfiguracaoServicoNfse(SnChaveVHSysUrl, SnVHSysUrlPadrao); }

QString TnWebServiceVHSys::Post(const QString& url, const QString& json, const TnHeaders& headers)
{
    const TnResponseJson r = FHttpPoint.InternalPost(sgJuntar(UrlBase(), url), json, headers);
    // Set after the call has returned, so when the transfer raises an exception the status of the
    // earlier answer is still here.
    CodeResponse = r.CodeResponse;
    return r.JsonResponse;
}

QString TnWebServiceVHSys::Get(const QString& url, const TnHeaders& headers)
{
    const TnResponseJson r = FHttpPoint.InternalGet(sgJuntar(UrlBase(), url), headers);
    CodeResponse = r.CodeResponse;
    return r.JsonResponse;
}

QString TnWebServiceVHSys::Put(const QString& url, const QString& json, const TnHeaders& headers)
{
    const TnResponseJson r = FHttpPoint.InternalPut(sgJuntar(UrlBase(), url), json, headers);
    CodeResponse = r.CodeResponse;
    return r.JsonResponse;
}

QString TnWebServiceTecnoSpeed::UrlBase() const
{
    // Read at each request, so a change of TipoAmbiente or of the setting counts from the next
    // call.
    return TipoAmbiente == 0 ? ConfiguracaoServicoNfse(SnChaveTecnoSpeedUrl, SnTecnoSpeedUrlPadrao)
                             : ConfiguracaoServicoNfse(SnChaveTecnoSpeedUrlSandbox, SnTecnoSpeedUrlSandboxPadrao);
}

TnResponseJson TnWebServiceTecnoSpeed::Post(const QString& url, const QString& json, const TnHeaders& headers)
{
    return FHttpPoint.InternalPost(sgJuntar(UrlBase(), url), json, headers);
}

TnResponseJson TnWebServiceTecnoSpeed::Post(const QString& url, const TnFormularioMultipart& form, const TnHeaders& headers)
{
    return FHttpPoint.InternalPost(sgJuntar(UrlBase(), url), form, headers);
}

TnResponseJson TnWebServiceTecnoSpeed::Get(const QString& url, const TnHeaders& headers)
{
    return FHttpPoint.InternalGet(sgJuntar(UrlBase(), url), headers);
}

TnResponseJson TnWebServiceTecnoSpeed::Put(const QString& url, const QString& json, const TnHeaders& headers)
{
    return FHttpPoint.InternalPut(sgJuntar(UrlBase(), url), json, headers);
}

TnResponseJson TnWebServiceTecnoSpeed::Patch(const QString& url, const QString& json, const TnHeaders& headers)
{
    return FHttpPoint.InternalPatch(sgJuntar(UrlBase(), url), json, headers);
}
