// The commands of the VHSys integration API against the TLS loopback
// server: the login's answers, the municipality cache, the company
// synchronisation (registration or update, the office's id row, the bodies
// written by hand, the credentials kept out of every log), the emission with
// its rows, and the cancellation body.
#include "ApoioTesteVHSys.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QDirIterator>

namespace vhsys_comandos_teste {

using namespace apoio_rest_api;
using namespace apoio_vhsys;
using namespace vhsys;

// Runs the same login against four answers: plain text, an empty body, a refusal in the API's JSON
// and a success. The request is checked once at the end, since the credentials are the same in
// each round.
TEST_F(VHSysTeste, Login)
{
    struct Caso {
        QString resposta;
        bool sucesso;
        QString token, erro, codigo;
    };
    // Plain text becomes the error as it stands. An empty body has nothing to quote, so the
    // message gives the status and "(vazia)". The API's own refusal supplies both the message and
    // the code. On success the token gains the prefix, "abc" giving "Bearer abc", so callers can
    // use it directly as the authorization header.
    const Caso casos[] = {
        {QStringLiteral("Servidor em manutenção"), false, {}, QStringLiteral("Servidor em manutenção"), {}},
        {QString(), false, {}, FormatarTexto(SnVHSysRecusaSemMensagem, {QStringLiteral("401"), QStringLiteral("(vazia)")}), {}},
        {QStringLiteral("{\"success\":false,\"code\":\"401\",\"data\":{\"message\":\"Login inválido\"}}"), false, {},
         QStringLiteral("Login inválido"), QStringLiteral("401")},
        {QStringLiteral("{\"success\":true,\"data\":{\"access_token\":\"abc\",\"token_type\":\"bearer\"}}"), true,
         QStringLiteral("Bearer abc"), {}, {}},
    };
    for (const Caso& c : casos) {
        // Setting the path again replaces the previous round's answer. The status follows the
        // expected result, which is why the empty body's message names 401.
        m_servidor.Responder(QStringLiteral("/vh/v1/auth/login"), QString(), RestJson(c.resposta, c.sucesso ? 200 : 401));
        const TnWSLoginResponse r = TnWSLogin::New()->Exec(QStringLiteral("usu"), QString::fromUtf8("sé"), QStringLiteral("sk"));
        EXPECT_EQ(r.Sucesso, c.sucesso) << c.resposta.toStdString();
        EXPECT_EQ(r.Token, c.token);
        EXPECT_EQ(r.Erro, c.erro);
        EXPECT_EQ(r.Codigo, c.codigo);
    }
    const TnRequisicaoTeste q = m_servidor.Ultima();
    EXPECT_EQ(q.Metodo, QByteArray("POST"));
    EXPECT_EQ(q.Corpo, QByteArray(R"({"login":"usu","password":"s\u00e9"})"));
    EXPECT_EQ(q.Cabecalho("secret-key"), QByteArray("sk"));
}

// A cache that also keeps failures spares the API a repeated question about a municipality it has
// already refused, at the price of giving the same failure for as long as that cache object is
// used.
TEST_F(VHSysTeste, CacheDeMunicipiosGuardaFalhasTambem)
{
    // Served in order, one per request. This makes a missed cache visible: if the second lookup of
    // 3550308 were sent, it would receive the id 12 meant for the next city instead of the stored
    // failure.
    m_servidor.Responder(QStringLiteral("/vh/v1/cidade"), QString(),
                         {RestJson(QStringLiteral("{\"success\":false,\"code\":\"404\",\"data\":{\"message\":\"sem cidade\"}}"), 404),
                          RestJson(QStringLiteral("{\"success\":true,\"data\":[{\"id\":\"12\"}]}")),
                          RestJson(QStringLiteral("{\"success\":true,\"data\":[]}"))});
    auto cache = TnWSConsultadorMunicipioCache::New();
    for (int i = 0; i < 2; ++i) {
        const TnMunicipioResponse r = cache->GetId(QStringLiteral("3550308"), QStringLiteral("Bearer tk-emit-4410"));
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Erro, QStringLiteral("sem cidade"));
        EXPECT_EQ(r.CodigoErro, QStringLiteral("404"));
    }
    EXPECT_EQ(m_servidor.Requisicoes().size(), 1);
    EXPECT_EQ(m_servidor.Ultima().Caminho, QByteArray("/vh/v1/cidade?codigo_ibge=3550308"));
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("authorization"), QByteArray("Bearer tk-emit-4410"));
    // The municipality's code picks the entry: a new code is sent once, which brings the total to
    // two requests, and its repetition is answered from the cache.
    EXPECT_EQ(cache->GetId(QStringLiteral("4205407"), QString()).ID, QStringLiteral("12"));
    EXPECT_EQ(cache->GetId(QStringLiteral("4205407"), QString()).ID, QStringLiteral("12"));
    EXPECT_EQ(m_servidor.Requisicoes().size(), 2);
    // "success" with no city is a failure; without a cache every lookup is sent.
    const TnMunicipioResponse vazio = TnWSConsultadorMunicipio::New()->GetId(QStringLiteral("1"), QString());
    EXPECT_FALSE(vazio.Sucesso);
    EXPECT_EQ(vazio.Erro, FormatarTexto(SnVHSysCidadeNaoEncontrada, {QStringLiteral("1")}));
    EXPECT_EQ(m_servidor.Requisicoes().size(), 3);
}

// Follows one office through two synchronisations: the first registers the company, stores its id
// and sends the configuration and the certificate, and the second updates it. The bodies are
// compared as exact text, so key order and escaping matter. The logs are searched last, when both
// runs have written theirs.
TEST_F(VHSysTeste, SincronizacaoCadastraDepoisAtualizaSemSegredosNoLog)
{
    Escritorio();
    RespostasEmpresa();
    UsoInterno(true);
    const TnDadosEmpresaResponse r = TnSincronizadorEmpresa::New()->ExecComDadosBanco(5);
    ASSERT_TRUE(r.Sucesso) << r.Erro.toStdString();
    EXPECT_EQ(r.Token, QStringLiteral("Bearer ") + kVhToken);
    EXPECT_EQ(r.ConsumerId, QStringLiteral("cons-1"));
    EXPECT_EQ(r.CertificadoVencimento, QDate(2027, 2, 28));  // 02:00 at +03:00 is the day before in UTC
    // The id given by the registration must reach the office's row: it decides whether the next
    // run registers or updates.
    EXPECT_EQ(Valor("SELECT ID FROM ESCRITORIOAPITERCEIROS WHERE CODIGOESCRIT = 5").toInt(), 4410);

    const auto salvar = Para("/vh/v1/empresa/salvar");
    // Asserted and not merely expected, because at(0) on an empty list would bring down the whole
    // run instead of failing this test.
    ASSERT_EQ(salvar.size(), 1);
    EXPECT_EQ(salvar.at(0).Cabecalho("authorization"), ("Bearer " + kVhToken).toUtf8());
    // The empty complement is sent here as "", whereas the note's document leaves such a key out.
    EXPECT_EQ(salvar.at(0).Corpo,
              QByteArray(R"({"endereco_principal":{"id_cidade":"330","logradouro":"Rua X","bairro":"Centro","numero":"10",)"
                         R"("complemento":"","cep":"01001000"},"telefone_principal":{"ddd":"11","numero":"55554444","tipo_telefone":"1"},)"
                         R"("nome_fantasia":"A\u00e7\u00e3o","nome_razao_social":"Cont\u00e1bil A\u00e7\u00e3o Ltda",)"
                         R"("cnpj_cpf":"12345678000199","email":"a@b.com","tipo_conta":"PJ","insc_municipal":"998877","status":"1"})"));
    EXPECT_EQ(Para("/vh/v1/cidade?codigo_ibge=7107").size(), 1);
    const auto config = Para("/vh/v1/empresa/config");
    ASSERT_EQ(config.size(), 1);
    EXPECT_EQ(config.at(0).Corpo, (QStringLiteral(R"({"natureza_operacao":"1","regime_tributacao":"1","usuario_prefeitura":"usu.pref",)"
                                                 R"("senha_prefeitura":")") + kVhSenhaPref + QStringLiteral("\"}")).toUtf8());
    // This value comes from the registration's answer, so the configuration cannot be sent before
    // the company has been saved.
    EXPECT_EQ(config.at(0).Cabecalho("consumer-id"), QByteArray("cons-1"));
    const auto cert = Para("/vh/v1/certificado/salvar");
    ASSERT_EQ(cert.size(), 1);
    EXPECT_EQ(cert.at(0).Corpo, (QStringLiteral("{\"certificado_base64\":\"") + kVhCert + QStringLiteral("\",\"certificado_senha\":\"") +
                                 kVhSenhaCert + QStringLiteral("\",\"certificado_tipo\":\"A1\"}")).toUtf8());
    EXPECT_EQ(cert.at(0).Cabecalho("secret-key"), kVhSecret.toUtf8());
    const auto login = Para("/vh/v1/auth/login");
    ASSERT_EQ(login.size(), 1);
    EXPECT_EQ(login.at(0).Corpo, (QStringLiteral("{\"login\":\"vhsyslogin\",\"password\":\"") + kVhSenha + QStringLiteral("\"}")).toUtf8());

    // With the id kept: updated with PUT, the row rewritten.
    ExecutarSQLDireto(QStringLiteral("UPDATE ESCRITORIOAPITERCEIROS SET ID = 4410 WHERE CODIGOESCRIT = 5"));
    // New() gives a separate object, so the known id has to come from the table and not from the
    // memory of the first run.
    ASSERT_TRUE(TnSincronizadorEmpresa::New()->ExecComDadosBanco(5).Sucesso);
    // Para counts from the start of the test, so a total of one means that the second run did not
    // register the company again.
    EXPECT_EQ(Para("/vh/v1/empresa/salvar").size(), 1);
    const auto atualizar = Para("/vh/v1/empresa/atualizar/4410");
    ASSERT_EQ(atualizar.size(), 1);
    EXPECT_EQ(atualizar.at(0).Metodo, QByteArray("PUT"));
    // A second row for the office would leave its id ambiguous, so the count must stay at one.
    EXPECT_EQ(Contar("ESCRITORIOAPITERCEIROS"), 1);

    // No log holds the credentials, the token or the certificate.
    int arquivos = 0;
    // Walks the whole temporary folder with its subfolders, so a log is caught wherever below it
    // the code wrote it.
    for (QDirIterator it(m_temp, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString a = it.next();
        ++arquivos;
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString c = QString::fromUtf8(f.readAll());
        // Checks the values themselves and not the names of their keys, so a secret is found in
        // whichever body or header it was logged. A failure prints the file and the value found.
        for (const QString& s : {kVhSenha, kVhSecret, kVhToken, kVhCert, kVhSenhaCert, kVhSenhaPref})
            EXPECT_FALSE(c.contains(s)) << a.toStdString() << " holds " << s.toStdString();
    }
    // Without this the loop would pass on an empty folder and prove nothing.
    EXPECT_GT(arquivos, 0);
}

// An answer of success that lacks what a registration must carry fails
// naming what is missing; a refusal without a message, or an answer that is
// not the API's JSON, gives the HTTP status and the start of the body.
TEST_F(VHSysTeste, RespostaSemOQueDeveTrazerEErro)
{
    // Builds the message for a success that lacks a value, from the value's path in the JSON and
    // the HTTP status. For example, "data/consumer_id" with 201 is the case of a created company
    // that came back without its consumer id.
    auto semValor = [](const char* caminho, int status = 200) {
        return FormatarTexto(SnVHSysRespostaSemValor, {QString::fromLatin1(caminho), QString::number(status)});
    };
    // Builds the message for an answer with no usable reason: the status, then the start of the
    // body as received, or "(vazia)" when there is none.
    auto semMotivo = [](int status, const QString& inicio) {
        return FormatarTexto(SnVHSysRecusaSemMensagem, {QString::number(status), inicio});
    };
    struct Caso {
        QString resposta;
        int status;
        QString erro;
    };
    // Short enough to be quoted whole where the message gives the start of the body.
    const QString html = QStringLiteral("<html><head><title>502 Bad Gateway</title></head><body>nginx</body></html>");
    // Company registration: the id and the consumer id.
    const Caso empresa[] = {
        {QStringLiteral("{\"success\":true}"), 200, semValor("data/id")},
        {QStringLiteral("{\"success\":true,\"data\":null}"), 200, semValor("data/id")},
        {QStringLiteral("{\"success\":true,\"data\":{\"id\":\"4410\"}}"), 201, semValor("data/consumer_id", 201)},
        {QStringLiteral("{\"success\":true,\"data\":{\"id\":\"44"), 200, semMotivo(200, QStringLiteral("{\"success\":true,\"data\":{\"id\":\"44"))},
        {html, 502, semMotivo(502, html)},
        {QString(), 500, semMotivo(500, QStringLiteral("(vazia)"))},
        {QStringLiteral("{\"success\":false}"), 422, semMotivo(422, QStringLiteral("{\"success\":false}"))},
        {QStringLiteral("{\"success\":false,\"data\":{\"message\":\"CNPJ inv\u00e1lido\"}}"), 422, QStringLiteral("CNPJ inválido")},
    };
    // The id is checked before the consumer id: {"success":true} lacks both, and the message names
    // data/id. The JSON cut off in the middle arrives with status 200 and still counts as a
    // refusal, because it cannot be read. A message from the API, when there is one, takes the
    // place of the generic text.
    for (const Caso& c : empresa) {
        m_servidor.Responder(QStringLiteral("/vh/v1/empresa/salvar"), QString(), RestJson(c.resposta, c.status));
        // An empty request is enough, since the outcome tested here depends on the answer alone.
        const TnDadosEmpresaResponse r = TnWSCadastroEmpresa::New()->Exec(TnWSAtualizacaoEmpresaRequest());
        EXPECT_FALSE(r.Sucesso) << c.resposta.toStdString();
        EXPECT_EQ(r.Erro, c.erro) << c.resposta.toStdString();
    }
    // Certificate registration and login: their id and token.
    m_servidor.Responder(QStringLiteral("/vh/v1/certificado/salvar"), QString(), RestJson(QStringLiteral("{\"success\":true,\"data\":null}")));
    const TnWSCadastroCertificadoResponse cert = TnWSCadastroCertificado::New()->Exec(TnWSCadastroCertificadoRequest());
    EXPECT_FALSE(cert.Sucesso);
    EXPECT_EQ(cert.Erro, semValor("data/id"));
    m_servidor.Responder(QStringLiteral("/vh/v1/auth/login"), QString(), RestJson(QStringLiteral("{\"success\":true}")));
    const TnWSLoginResponse login = TnWSLogin::New()->Exec(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("k"));
    EXPECT_FALSE(login.Sucesso);
    EXPECT_EQ(login.Erro, semValor("data/access_token"));
    // A missing token must leave the field empty and not a lone "Bearer " prefix, which would look
    // like a usable value.
    EXPECT_TRUE(login.Token.isEmpty());
}

// An empty setting counts as missing. The error names both the field and the configuration key, so
// the user knows what to fill in, and the run stops before the login is sent.
TEST_F(VHSysTeste, CredencialAusenteInterrompeASincronizacao)
{
    Escritorio();
    m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveVHSysSecretKey, QString());
    const TnDadosEmpresaResponse r = TnSincronizadorEmpresa::New()->ExecComDadosBanco(5);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Erro, FormatarTexto(SnVHSysCredencialAusente, {QStringLiteral("secretKey"), SnChaveVHSysSecretKey}));
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
}

// Emits one RPS twice: first as a new note under lot 41, then as an update under lot 42 whose
// emission is refused. It then checks the requests in order and the rows left in the tables.
TEST_F(VHSysTeste, EmitirSalvaOuAtualizaGravaAsLinhasEEmite)
{
    Escritorio();
    TnClientDataSet rps;
    for (const char* c : {"NumeroLote", "CodigoCliente", "IdentificacaoRpsNumero", "IdentificacaoRpsSerie"})
        rps.AddField(QString::fromLatin1(c), TnFieldType::String, 20);
    rps.CreateDataSet();
    rps.Append();
    rps.FieldByName(QStringLiteral("NumeroLote"))->SetValue(QStringLiteral("41"));
    rps.FieldByName(QStringLiteral("CodigoCliente"))->SetValue(QStringLiteral("8"));
    rps.FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue(QStringLiteral("120"));
    rps.FieldByName(QStringLiteral("IdentificacaoRpsSerie"))->SetValue(QStringLiteral("A"));
    rps.Post();
    // The mapper holds pointers to the fields of rps, so the dataset must outlive it, and the
    // later change of lot is seen through this same mapper and request.
    TnMapperRps mapper;
    mapper.NumeroLote = rps.FieldByName(QStringLiteral("NumeroLote"));
    mapper.CodigoCliente = rps.FieldByName(QStringLiteral("CodigoCliente"));
    mapper.IdentificacaoRpsNumero = rps.FieldByName(QStringLiteral("IdentificacaoRpsNumero"));
    mapper.IdentificacaoRpsSerie = rps.FieldByName(QStringLiteral("IdentificacaoRpsSerie"));
    TnGeradorLoteRequest req;
    req.CodigoEscrit = 5;
    req.MapperRps = &mapper;

    // The note's id is a JSON number here, while the ids of the client and the total are strings;
    // both kinds must be read.
    const TnRespostaTeste salvo = RestJson(QStringLiteral("{\"success\":true,\"data\":{\"id\":77,\"cliente\":{\"id\":\"900\"},\"nfs_total\":{\"id\":\"78\"}}}"));
    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/salvar"), QString(), salvo);
    // The update of note 12 is answered with id 77 on purpose: the emission that follows must ask
    // for 77, which shows that it uses the id from the answer and not the one passed in.
    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/atualizar/12"), QString(), salvo);
    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/emitir"), QString(),
                         {RestJson(QStringLiteral("{\"success\":true}")),
                          RestJson(QStringLiteral("{\"success\":false,\"data\":{\"message\":\"fila cheia\"}}"), 400)});

    // The last argument is the id already known for the note: 0 means none, so the document is
    // posted as new, while 12 in the second call turns it into a PUT to atualizar/12.
    const auto a = TnEmissaoNotas::New()->Emitir(req, QStringLiteral("{\"n\":1}"), QStringLiteral("Bearer tk-emit-4410"), QStringLiteral("cons-id-8812"), 0);
    EXPECT_TRUE(a.Sucesso);
    EXPECT_EQ(a.Id, 77);
    // The lot changes and the series and number stay, so this is the same RPS sent again.
    rps.Edit();
    rps.FieldByName(QStringLiteral("NumeroLote"))->SetValue(QStringLiteral("42"));
    rps.Post();
    const auto b = TnEmissaoNotas::New()->Emitir(req, QStringLiteral("{\"n\":2}"), QStringLiteral("Bearer tk-emit-4410"), QStringLiteral("cons-id-8812"), 12);
    EXPECT_FALSE(b.Sucesso);
    EXPECT_EQ(b.Erro, QStringLiteral("fila cheia"));

    const auto reqs = m_servidor.Requisicoes();
    ASSERT_EQ(reqs.size(), 4);
    // Method, path and body are joined in one string each, so the comparison covers the order of
    // the calls as well as their content: each save comes before its emission.
    const QList<QByteArray> esperadas{"POST /vh/v1/nfse/salvar {\"n\":1}", "POST /vh/v1/nfse/emitir {\"ids\":[\"77\"]}",
                                      "PUT /vh/v1/nfse/atualizar/12 {\"n\":2}", "POST /vh/v1/nfse/emitir {\"ids\":[\"77\"]}"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reqs.at(i).Metodo + ' ' + reqs.at(i).Caminho + ' ' + reqs.at(i).Corpo, esperadas.at(i));
        EXPECT_EQ(reqs.at(i).Cabecalho("authorization"), QByteArray("Bearer tk-emit-4410"));
        EXPECT_EQ(reqs.at(i).Cabecalho("consumer-id"), QByteArray("cons-id-8812"));
    }
    // The rows stay after the failed emission: the RPS's row replaced, one protocol row per lot.
    EXPECT_EQ(Contar("LOTERPSAPITERCEIROS"), 1);
    // The row is keyed by the RPS and not by the lot: the second save replaced lot 41 with 42 and
    // left no second row.
    EXPECT_EQ(Contar("LOTERPSAPITERCEIROS", QStringLiteral("CODIGOESCRIT = 5 AND NUMEROLOTERPS = 42 AND SERIENS = 'A' AND NUMERONS = 120 "
                                                           "AND ID = 77 AND IDTOTAL = 78")), 1);
    EXPECT_EQ(Contar("CLIENTEAPITERCEIROS", QStringLiteral("CODIGOCLIENTE = 8 AND ID = 900 AND CODIGOESCRIT = 5")), 1);
    // Here both lots remain, the refused one too, so a saved note can still be found by its
    // protocol after a failed emission.
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO", QStringLiteral("CODIGOESCRIT = 5 AND NUMEROLOTERPS IN (41, 42) AND PROTOCOLORECEB = '77' AND STATUS = '2' "
                                                        "AND SERIERPSORIGINAL = 'A' AND NUMERONSINICIO = 120 AND NUMERONSFIM = 120")), 2);
    // The client's id is stored by the emission and returned as text. The office has none, because
    // no company synchronisation ran in this test and the emission does not write that row.
    EXPECT_EQ(TnVhSysRepository::GetIdCliente(8, 5), QStringLiteral("900"));
    EXPECT_EQ(TnVhSysRepository::GetIdEscrit(5), QString());
}

// Exercises the cancellation and query commands directly, without the classes of the factory that
// wrap them. The query also writes a request file, first to a folder that works and then to one
// that cannot.
TEST_F(VHSysTeste, CancelamentoEConsulta)
{
    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/cancelar"), QString(), RestJson(QStringLiteral("{\"success\":true}")));
    TnWSCanceladorNotaRequest c;
    c.Id = 77;
    c.ConsumerId = QStringLiteral("cons-id-8812");
    c.Token = QStringLiteral("Bearer tk-emit-4410");
    const TnWSCanceladorNotaResponse rc = TnWSCanceladorNota::New()->Exec(c);
    EXPECT_TRUE(rc.Sucesso);
    // The numeric id 77 is sent as a string inside a list, the same form the emission uses.
    EXPECT_EQ(m_servidor.Ultima().Corpo, QByteArray(R"({"ids":["77"],"motivo_cancelamento": "Cancelamento"})"));

    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/id/77"), QString(),
                         RestJson(QStringLiteral("{\"success\":true,\"data\":{\"nota_numero\":\"2024001\",\"serie_rps\":\"A\","
                                                 "\"numeracao_rps\":\"x\",\"numeracao_lote\":\"41\",\"nota_situacao\":\"EMITIDA\","
                                                 "\"nota_data_emissao_rps\":\"15/03/2024\",\"nota_chave\":\"K1\"}}")));
    TnWSConsultadorNotaRequest q;
    q.Id = 77;
    q.PastaLog = m_temp + QStringLiteral("/");
    const TnWSConsultadorNotaResponse r = TnWSConsultadorNota::New()->Exec(q);
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.NumeroNfse, QStringLiteral("2024001"));
    // "x" is not a number, so the RPS number becomes 0 and the query still succeeds; the lot "41"
    // beside it is read normally.
    EXPECT_EQ(r.NumeroRps, 0);
    EXPECT_EQ(r.NumeroLote, 41);
    // The answer's date is read as day, month, year: "15/03/2024" is 15 March.
    EXPECT_EQ(r.DataEmissao.date(), QDate(2024, 3, 15));
    // The request gave an id and a folder but no lot or series, so the file's name can only be
    // built after the answer has been read. That is also why it holds "rps_0".
    QFile f(m_temp + QStringLiteral("/consulta_lote_41_rps_0_serie_A_request.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), m_servidor.Url(QStringLiteral("/vh/v1/nfse/id/77")));

    // A request file that cannot be written (its folder is a file) fails the
    // query instead of passing unnoticed.
    const QString bloqueio = m_temp + QStringLiteral("/bloqueio");
    QFile b(bloqueio);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    q.PastaLog = bloqueio + QStringLiteral("/");
    // The failure arrives as an exception and not as Sucesso set to false, although the note's
    // answer is still the successful one, so a caller has to be ready to catch it.
    EXPECT_THROW(TnWSConsultadorNota::New()->Exec(q), EnException);
}

} // namespace vhsys_comandos_teste
