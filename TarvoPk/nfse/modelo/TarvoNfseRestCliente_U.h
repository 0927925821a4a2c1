#pragma once
// The transport of the two integration-API clients (VHSys and TecnoSpeed):
// a web service object joins the API's base address to a relative path and
// sends a JSON body (or a multipart form) with the caller's headers through
// the program's one HTTP client (net/nEnviarHttp.h: the platform's TLS
// settings, the server certificate verified).
//
// Headers sent: Accept "application/json", Content-Type "application/json;
// charset=utf-8" (also on a GET) and the User-Agent below; then the caller's,
// in order: a later header of a name (case ignored) replaces the earlier
// one, a header with an empty value is not sent (and drops an earlier one of
// its name). The body is UTF-8 without a byte-order mark; redirects are
// followed; the address is percent-encoded.
//
// An answer with an HTTP error status comes back as the answer (its body;
// TecnoSpeed: also its status in CodeResponse). A GET answered 502 is sent
// again after a wait of 5000 ms, at most 11 sends in all, each 502 followed
// by the wait. A failed transfer (no server, untrusted certificate, time out)
// raises EnException.
//
// Exchange log: only while the internal-use switch is on (EhUsoInterno),
// each request is appended, before it is sent, to the log "nfse" of the
// temporary folder ("metodo: ", "url: ", "header: " name=value, "body: "),
// and the error answer of a POST, PUT or PATCH after it. The values of the
// headers Authorization, x-api-key, secret-key and consumer-id are
// registered as secrets and written masked, like every registered secret.
//
// Settings (QSettings, "nfse/servicos/" + key), each ending with "/":
//   VHSys/url               the VHSys integration API;
//   TecnoSpeed/url          the TecnoSpeed API (TipoAmbiente 0);
//   TecnoSpeed/urlSandbox   its sandbox (any other TipoAmbiente).
#include "nfse/modelo/TarvoNfseJsonRest_U.h"
#include "core/nExceptions.h"
#include "net/nApi.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

using TnHeaders = QList<TnHeader>;

struct TnResponseJson {
    int CodeResponse = 0;
    QString JsonResponse;
};

struct TnResponseComum {
    bool Sucesso = false;
    QString Codigo;
    QStringList Mensagem;
    // Appends a message; an empty one is left out.
    void AddMensagem(const QString& mensagem)
    {
        if (!mensagem.isEmpty()) Mensagem.append(mensagem);
    }
    void Init() { Mensagem.clear(); }
};

class EnErroDLL : public EnException {
public:
    explicit EnErroDLL(const QString& metodo) : EnException(QStringLiteral("Método ") + metodo + QStringLiteral(" não existe")) {}
};

// A synchronisation with an integration API that failed.
class TnWSSincError : public EnException {
public:
    explicit TnWSSincError(const QString& erro) : EnException(erro), Erro(erro) {}
    QString Erro;
};

// A multipart form (fields and files), sent as built.
class TnFormularioMultipart {
public:
    TnFormularioMultipart();
    void AddCampo(const QString& nome, const QString& valor);
    void AddArquivo(const QString& nome, const QString& nomeArquivo, const QByteArray& conteudo,
                    const QByteArray& contentType = "application/octet-stream");
    QByteArray ContentType() const;
    QByteArray Corpo() const;
private:
    QByteArray m_fronteira;
    QByteArray m_partes;
};

inline const QString SnChaveVHSysUrl = QStringLiteral("VHSys/url");
inline const QString SnVHSysUrlPadrao = QStringLiteral("https://api.vhsys.invalid/");
inline const QString SnChaveTecnoSpeedUrl = QStringLiteral("TecnoSpeed/url");
inline const QString SnTecnoSpeedUrlPadrao = QStringLiteral("https://api.tecnospeed.invalid/");
inline const QString SnChaveTecnoSpeedUrlSandbox = QStringLiteral("TecnoSpeed/urlSandbox");
inline const QString SnTecnoSpeedUrlSandboxPadrao = QStringLiteral("https://sandbox.tecnospeed.invalid/");
inline const QString SnUserAgentRest = QStringLiteral(
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/125.0.0.0 Safari/537.36");

// The in-process HTTPS transport of both clients.
class TnHttpPoint {
public:
    TnResponseJson InternalGet(const QString& url, const TnHeaders& headers);
    TnResponseJson InternalPost(const QString& url, const QString& json, const TnHeaders& headers);
    TnResponseJson InternalPost(const QString& url, const TnFormularioMultipart& form, const TnHeaders& headers);
    TnResponseJson InternalPut(const QString& url, const QString& json, const TnHeaders& headers);
    TnResponseJson InternalPatch(const QString& url, const QString& json, const TnHeaders& headers);

    // The wait after a GET answered 502 (milliseconds); tests replace it.
    static std::function<void(int)>& Esperar();
    static constexpr int kEsperaMs502 = 5000;
    static constexpr int kMaxEnvios502 = 11;
private:
    TnResponseJson Enviar(const QByteArray& metodo, const QString& url, const QByteArray& corpo, const QString& corpoLog,
                          const QByteArray& contentType, const TnHeaders& headers, bool multipart);
};

// The start of an answer's body, as an error message quotes it: blanks
// folded, at most 120 characters; "(vazia)" for an empty one.
QString InicioRespostaRest(const QString& corpo);

// The log "nfse" of the temporary folder (appended, secrets masked).
QString CaminhoLogNfseRest();
void GravarLogNfseRest(const QString& texto);

class TnJsonVHSysUtils {
public:
    // Names and values alternately; an odd count leaves the last value empty.
    static TnHeaders MontarHeaders(const QStringList& args);
    static QString FormatarMoeda(const Decimal& valor) { return FormatarMoedaJson(valor); }
};
class TnJsonTecnoSpeedUtils {
public:
    static TnHeaders MontarHeaders(const QStringList& args) { return TnJsonVHSysUtils::MontarHeaders(args); }
    static QString FormatarMoeda(const Decimal& valor) { return FormatarMoedaJson(valor); }
};

class TnWebServiceVHSys;
using InWebServiceVHSys = std::shared_ptr<TnWebServiceVHSys>;

class TnWebServiceVHSys {
public:
    static InWebServiceVHSys New() { return std::make_shared<TnWebServiceVHSys>(); }
    // The base address (setting VHSys/url), ending with "/".
    static QString UrlBase();
    QString Post(const QString& url, const QString& json, const TnHeaders& headers);
    QString Get(const QString& url, const TnHeaders& headers);
    QString Put(const QString& url, const QString& json, const TnHeaders& headers);
    // The HTTP status of the last answer.
    int CodeResponse = 0;
private:
    TnHttpPoint FHttpPoint;
};

class TnWebServiceTecnoSpeed;
using InWebServiceTecnoSpeed = std::shared_ptr<TnWebServiceTecnoSpeed>;

class TnWebServiceTecnoSpeed {
public:
    static InWebServiceTecnoSpeed New() { return std::make_shared<TnWebServiceTecnoSpeed>(); }
    // 0 production, anything else the sandbox.
    int TipoAmbiente = 0;
    QString UrlBase() const;
    TnResponseJson Post(const QString& url, const QString& json, const TnHeaders& headers);
    TnResponseJson Post(const QString& url, const TnFormularioMultipart& form, const TnHeaders& headers);
    TnResponseJson Get(const QString& url, const TnHeaders& headers);
    TnResponseJson Put(const QString& url, const QString& json, const TnHeaders& headers);
    TnResponseJson Patch(const QString& url, const QString& json, const TnHeaders& headers);
private:
    TnHttpPoint FHttpPoint;
};
