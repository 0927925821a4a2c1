#pragma once
// A plain HTTP exchange (REST services): one synchronous request through the
// SOAP sender's client, with its TLS settings (net/nEnviarSoap.h) and time
// limit. Headers are sent as given; exchange logs, when asked for, hold the
// body and the answer with the registered secrets masked (never headers).
#include "net/nNetGlobal.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct NNET_EXPORT TnRequisicaoHttp {
    QString Url;
    QByteArray Metodo = "POST";
    QList<QPair<QByteArray, QByteArray>> Cabecalhos;
    QByteArray Corpo;
    QString PathLog;  // empty: nothing is logged
    QString NomeLog;  // <NomeLog>_request.<ExtensaoLog> and _response.<ExtensaoLog>
    QString ExtensaoLog = QStringLiteral("xml");
    // An HTTP error status comes back as the answer (Status and body)
    // instead of raising: for services that explain a refusal in the body.
    bool RetornarErroHttp = false;
};

struct NNET_EXPORT TnRespostaHttp {
    int Status = 0;
    QByteArray Corpo;
    QString ContentType;
    // The body decoded by the charset of the content type (UTF-8 without one).
    QString Texto() const;
};

// Sends the request and returns the answer. Raises EnException naming the
// address when the server cannot be reached, its certificate is not trusted,
// the time runs out or the answer has an HTTP error status
// (SnSoapStatusHttp; unless RetornarErroHttp).
NNET_EXPORT TnRespostaHttp EnviarHttp(const TnRequisicaoHttp& requisicao);
