#include "net/nApi.h"
#include "net/nEnviarHttp.h"

QString TnApi::Requisitar(const TnApiRequest& req)
{
    TnRequisicaoHttp http;
    http.Url = req.Url;
    http.Metodo = "POST";
    http.Corpo = req.Corpo.toUtf8();
    http.PathLog = req.PathLog;
    http.NomeLog = req.NomeLog;
    http.ExtensaoLog = QStringLiteral("json");
    http.RetornarErroHttp = true;
    if (req.Tipo == 1) {
        http.Cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        http.Cabecalhos.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    }
    for (const TnHeader& h : req.Headers) http.Cabecalhos.append(qMakePair(h.Nome.toUtf8(), h.Valor.toUtf8()));
    const TnRespostaHttp resp = EnviarHttp(http);
    m_status = resp.Status;
    return resp.Texto();
}
