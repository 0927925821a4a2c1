#pragma once
// The REST client of the providers that speak JSON: one request, one answer
// text, through the program's one HTTP client (EnviarHttp, net/nEnviarHttp.h:
// its TLS settings, time limit and masked exchange logs).
//
// Kinds of request:
//   0  token request: POST of the body as given (none by default), with the
//      headers given;
//   1  JSON request: POST of the body with "Content-Type: application/json;
//      charset=utf-8" and "Accept: application/json".
// An answer with an HTTP error status is returned like any other (services
// explain a refusal in its body); the status is kept in UltimoStatus. A
// transfer that fails (no server, untrusted certificate, time out) raises
// EnException naming the address.
#include "net/nNetGlobal.h"
#include <QList>
#include <QString>
#include <memory>

struct NNET_EXPORT TnHeader {
    QString Nome;
    QString Valor;
};

struct NNET_EXPORT TnApiRequest {
    QString Url;
    int Tipo = 1;           // 0 token, 1 JSON
    QString Corpo;
    QList<TnHeader> Headers;
    QString PathLog;        // empty: no exchange log
    QString NomeLog;        // <NomeLog>_request.json and _response.json
    // Empties everything; the kind becomes 1.
    void Init() { *this = TnApiRequest(); }
    void AddHeader(const QString& nome, const QString& valor) { Headers.append({nome, valor}); }
};

struct NNET_EXPORT TnToken {
    QString Token;          // what goes after "Bearer "
    QString Retorno;        // the answer of the token request
    void Init()
    {
        Token.clear();
        Retorno.clear();
    }
};

class NNET_EXPORT TnApi {
public:
    static std::shared_ptr<TnApi> New() { return std::make_shared<TnApi>(); }
    // Sends the request; the answer body as text (decoded by its charset,
    // UTF-8 without one).
    QString Requisitar(const TnApiRequest& requisicao);
    int UltimoStatus() const { return m_status; }
private:
    int m_status = 0;
};
