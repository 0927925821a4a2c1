// The transport of the integration-API clients against the TLS loopback
// server: headers as sent, base addresses, percent-encoding, the outcome of
// error answers, the resends of a GET answered 502, the log "nfse" of the
// internal-use switch without secrets, and a refused connection.
#include "ApoioTesteRestApi.h"
#include "net/nMascaraLog.h"

namespace rest_cliente_teste {

using namespace apoio_rest_api;

// Joins the GoogleTest fixture with the shared REST support, which supplies the server, the
// configuration, the recorded waits and the log helpers used below.
class RestCliente : public ::testing::Test, public RestApiTeste {};

TEST(RestClienteHeaders, MontarHeaders)
{
    struct Caso {
        QStringList args;
        QList<QPair<QString, QString>> esperado;
    };
    // Arguments are read in pairs of name and value, in order. With an odd count the last name
    // gets an empty value: "a", "1", "b" gives a=1 and b="".
    const Caso casos[] = {
        {{}, {}},
        {{"x-api-key", "k1"}, {{"x-api-key", "k1"}}},
        {{"a", "1", "b"}, {{"a", "1"}, {"b", ""}}},
        {{"Authorization", "Bearer t", "consumer-id", "c", "secret-key", "s"},
         {{"Authorization", "Bearer t"}, {"consumer-id", "c"}, {"secret-key", "s"}}},
    };
    for (const Caso& c : casos) {
        const TnHeaders h = TnJsonVHSysUtils::MontarHeaders(c.args);
        // Fatal, because the loop indexes both lists by the size of the first.
        ASSERT_EQ(h.size(), c.esperado.size()) << c.args.join(u',').toStdString();
        for (int i = 0; i < h.size(); ++i) {
            EXPECT_EQ(h.at(i).Nome, c.esperado.at(i).first);
            EXPECT_EQ(h.at(i).Valor, c.esperado.at(i).second);
        }
        EXPECT_EQ(TnJsonTecnoSpeedUtils::MontarHeaders(c.args).size(), c.esperado.size());
    }
}

TEST_F(RestCliente, CabecalhosCorpoEEndereco)
{
    m_servidor.Responder(QStringLiteral("/vh/v1/x"), QString(), RestJson(QStringLiteral("{\"ok\":1}")));
    const QString corpo = QString::fromUtf8("{\"d\":\"ã\"}");
    // Names are compared without regard to case and the later value wins, so "x-extra" replaces
    // "X-Extra" and the server sees "dois". A header with an empty value is not sent at all.
    const QString r = TnWebServiceVHSys::New()->Post(
        QStringLiteral("v1/x"), corpo,
        TnJsonVHSysUtils::MontarHeaders({"consumer-id", "c-1", "X-Extra", "um", "x-extra", "dois", "vazio", "", "Accept", "text/plain"}));
    EXPECT_EQ(r, QStringLiteral("{\"ok\":1}"));
    const TnRequisicaoTeste q = m_servidor.Ultima();
    EXPECT_EQ(q.Metodo, QByteArray("POST"));
    EXPECT_EQ(q.Corpo, QByteArray("{\"d\":\"\xC3\xA3\"}"));  // UTF-8, no byte-order mark
    EXPECT_EQ(q.Cabecalho("content-type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(q.Cabecalho("accept"), QByteArray("text/plain"));  // the caller's replaces the transport's
    EXPECT_EQ(q.Cabecalho("user-agent"), SnUserAgentRest.toUtf8());
    EXPECT_EQ(q.Cabecalho("consumer-id"), QByteArray("c-1"));
    EXPECT_EQ(q.Cabecalho("x-extra"), QByteArray("dois"));
    EXPECT_FALSE(q.Cabecalhos.contains("vazio"));

    // A GET carries the content type too; the address is percent-encoded.
    m_servidor.Responder(QStringLiteral("/vh/nfse/cidades/S%C3%A3o%20Paulo"), QString(), RestJson(QStringLiteral("[]")));
    // The space becomes %20 and "ã" its two UTF-8 bytes, %C3%A3, while the slashes stay as
    // separators. Callers therefore pass the path unencoded.
    EXPECT_EQ(TnWebServiceVHSys::New()->Get(QString::fromUtf8("nfse/cidades/São Paulo"), {}), QStringLiteral("[]"));
    const TnRequisicaoTeste g = m_servidor.Ultima();
    EXPECT_EQ(g.Metodo, QByteArray("GET"));
    EXPECT_EQ(g.Caminho, QByteArray("/vh/nfse/cidades/S%C3%A3o%20Paulo"));
    EXPECT_EQ(g.Cabecalho("content-type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(g.Cabecalho("accept"), QByteArray("application/json"));
    EXPECT_TRUE(g.Corpo.isEmpty());
}

TEST_F(RestCliente, AmbienteDoTecnoSpeedEMetodos)
{
    // The empty path lets one answer serve the three different addresses asked for below.
    m_servidor.Responder(QString(), QString(), RestJson(QStringLiteral("{}"), 201));
    auto ws = TnWebServiceTecnoSpeed::New();
    EXPECT_EQ(ws->Put(QStringLiteral("a"), QStringLiteral("{}"), {}).CodeResponse, 201);
    // Changing the environment on the same object moves the following calls from the "/ts/" base
    // to "/sb/"; the address is chosen per call and not when the client is made.
    ws->TipoAmbiente = 1;
    ws->Patch(QStringLiteral("b"), QStringLiteral("{}"), {});
    TnFormularioMultipart form;
    form.AddCampo(QStringLiteral("campo"), QStringLiteral("v"));
    // The length is given explicitly, so the two control bytes are handled as binary content and
    // must reach the server unchanged.
    form.AddArquivo(QStringLiteral("arquivo"), QStringLiteral("c.pfx"), QByteArray("\x01\x02", 2));
    ws->Post(QStringLiteral("c"), form, TnJsonTecnoSpeedUtils::MontarHeaders({"x-api-key", "k"}));
    const auto reqs = m_servidor.Requisicoes();
    ASSERT_EQ(reqs.size(), 3);
    EXPECT_EQ(reqs.at(0).Metodo + ' ' + reqs.at(0).Caminho, QByteArray("PUT /ts/a"));
    EXPECT_EQ(reqs.at(1).Metodo + ' ' + reqs.at(1).Caminho, QByteArray("PATCH /sb/b"));
    EXPECT_EQ(reqs.at(2).Metodo + ' ' + reqs.at(2).Caminho, QByteArray("POST /sb/c"));
    EXPECT_TRUE(reqs.at(2).ContentType().startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(reqs.at(2).Cabecalho("accept"), QByteArray("*/*"));
    EXPECT_TRUE(reqs.at(2).Corpo.contains("name=\"campo\"\r\n\r\nv\r\n"));
    EXPECT_TRUE(reqs.at(2).Corpo.contains(QByteArray("filename=\"c.pfx\"\r\nContent-Type: application/octet-stream\r\n\r\n") +
                                          QByteArray("\x01\x02", 2) + QByteArray("\r\n")));
    // The closing boundary ends in two hyphens; without it a multipart body is incomplete.
    EXPECT_TRUE(reqs.at(2).Corpo.endsWith("--\r\n"));
}

TEST_F(RestCliente, GetRepeteApenasO502)
{
    struct Caso {
        QList<int> status;
        int envios;
        int esperas;
        int statusFinal;
    };
    // With 502, 502, 200 there are three sends and a wait after each 502. A lasting 502 ends after
    // 11 sends, the first and ten more, with 11 waits, so the last failure is followed by a wait
    // too. 404 and 500 are returned at once, even though a 200 stands ready after the 500.
    const Caso casos[] = {
        {{502, 502, 200}, 3, 2, 200},
        {{502}, 11, 11, 502},
        {{404}, 1, 0, 404},
        {{500, 200}, 1, 0, 500},
    };
    int caso = 0;
    for (const Caso& c : casos) {
        const QString caminho = QStringLiteral("/ts/g%1").arg(++caso);
        QList<TnRespostaTeste> respostas;
        for (int i = 0; i < c.status.size(); ++i)
            respostas << RestJson(QStringLiteral("{\"envio\":%1}").arg(i + 1), c.status.at(i));
        m_servidor.Responder(caminho, QString(), respostas);
        m_esperas.clear();
        // The server keeps the requests of earlier cases, so the sends of this one are counted as
        // a difference.
        const int antes = int(m_servidor.Requisicoes().size());
        // Drops the four characters of "/ts/", which the client's base address already supplies:
        // "/ts/g1" is asked for as "g1".
        const TnResponseJson r = TnWebServiceTecnoSpeed::New()->Get(caminho.mid(4), {});
        EXPECT_EQ(m_servidor.Requisicoes().size() - antes, c.envios) << caso;
        // The waits are recorded in m_esperas, where each one must be of 5000.
        EXPECT_EQ(m_esperas, QList<int>(c.esperas, 5000)) << caso;
        EXPECT_EQ(r.CodeResponse, c.statusFinal) << caso;
        // The last queued answer is repeated once the list runs out, hence the minimum: 11 sends
        // over one answer still give envio 1, and three sends over three answers give envio 3.
        EXPECT_EQ(r.JsonResponse, QStringLiteral("{\"envio\":%1}").arg(qMin(c.envios, int(c.status.size())))) << caso;
    }
    // Other methods are sent once, 502 or not.
    m_servidor.Responder(QStringLiteral("/vh/p"), QString(), RestJson(QStringLiteral("{\"e\":1}"), 502));
    m_esperas.clear();
    EXPECT_EQ(TnWebServiceVHSys::New()->Post(QStringLiteral("p"), QStringLiteral("{}"), {}), QStringLiteral("{\"e\":1}"));
    EXPECT_TRUE(m_esperas.isEmpty());
}

TEST_F(RestCliente, LogDoUsoInternoSemSegredos)
{
    const QString token = QStringLiteral("tok-Bearer-7781");
    const QString chave = QStringLiteral("sk-2231");
    // The token and the key are registered before the calls, so that their values are known as
    // secrets when the log is written.
    RegistrarSegredoTeste(token);
    RegistrarSegredoTeste(chave);
    m_servidor.Responder(QStringLiteral("/vh/e"), QString(), RestJson(QStringLiteral("{\"erro\":\"recusado\"}"), 400));
    const TnHeaders h = TnJsonVHSysUtils::MontarHeaders({"Authorization", "Bearer " + token, "secret-key", chave, "ctx", "livre"});

    // The switch is off first, while no log exists yet. The 400 does not raise an exception; its
    // body is returned like that of a success.
    UsoInterno(false);
    EXPECT_EQ(TnWebServiceVHSys::New()->Post(QStringLiteral("e"), QStringLiteral("{\"a\":1}"), h), QStringLiteral("{\"erro\":\"recusado\"}"));
    EXPECT_FALSE(LogExiste());

    UsoInterno(true);
    TnWebServiceVHSys::New()->Post(QStringLiteral("e"), QStringLiteral("{\"a\":1}"), h);
    const QString log = Log();
    // The whole value of a secret header is masked, the word "Bearer" included, and the mask has
    // the same eight characters for both lengths. "ctx" holds no secret and stays readable.
    const QString esperado = QStringLiteral("metodo: post\r\nurl: ") + m_servidor.Url(QStringLiteral("/vh/e")) +
                             QStringLiteral("\r\nheader: Authorization=########\r\nheader: secret-key=########\r\n"
                                            "header: ctx=livre\r\nbody: {\"a\":1}\r\n"
                                            "Resposta: ERRO -->  {\"erro\":\"recusado\"} - HTTP 400 -  - \r\n");
    EXPECT_EQ(log, esperado);
    EXPECT_FALSE(log.contains(token));
    EXPECT_FALSE(log.contains(chave));
    // The server got them in clear.
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("authorization"), ("Bearer " + token).toUtf8());
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("secret-key"), chave.toUtf8());

    // A GET error answer writes the request only.
    QFile::remove(CaminhoLogNfseRest());
    // The log was removed just before, so the comparison below sees this exchange alone.
    m_servidor.Responder(QStringLiteral("/vh/n"), QString(), RestJson(QStringLiteral("{}"), 404));
    TnWebServiceVHSys::New()->Get(QStringLiteral("n"), {});
    EXPECT_EQ(Log(), QStringLiteral("metodo: get\r\nurl: ") + m_servidor.Url(QStringLiteral("/vh/n")) + QStringLiteral("\r\nbody: \r\n"));
}

TEST_F(RestCliente, ConexaoRecusadaLevantaExcecao)
{
    // The address is replaced in the configuration before the clients are made; port 1 of the
    // loopback is used as one where nothing listens.
    m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveTecnoSpeedUrl, QStringLiteral("https://127.0.0.1:1/"));
    // An error status comes back as a result, but without a connection there is no answer to
    // return, so the GET and the POST both raise EnException.
    EXPECT_THROW(TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("x"), {}), EnException);
    EXPECT_THROW(TnWebServiceTecnoSpeed::New()->Post(QStringLiteral("x"), QStringLiteral("{}"), {}), EnException);
}

} // namespace rest_cliente_teste
