// The TecnoSpeed API against the TLS loopback server: the certificate
// (query, multipart upload, the office's recorded id), the company body
// written by hand and the two synchronisations, the emission's rows, the
// invoice query and download, the cancellation, the token and municipality
// password kept out of every log and file; then the provider of system 159:
// the RPS document written by hand, the request file, the lot query and the
// canceller.
#include "ApoioTesteRestApi.h"
#include "ApoioTesteNfseNuvem.h"
#include "nfse/modelo/TarvoNfseTecnoSpeedComandos_U.h"
#include "nfse/modelo/TarvoNfseTecnoSpeed_U.h"
#include "nfse/nUtilNFSE.h"
#include "seguranca/nSegredo.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDirIterator>

namespace tecnospeed_comandos_teste {

using namespace apoio_rest_api;
using namespace tecnospeed;

// The three secrets are distinctive strings, so a plain byte search over logs and files can tell
// them apart from everything else the fixture writes. SegredosForaDosArquivos loops over all
// three.
const QString kTsToken = QStringLiteral("ts-api-token-7781");
const QString kTsSenhaPref = QStringLiteral("pref-ts-pw-35");
const QString kTsSenhaCert = QStringLiteral("cert-ts-pw-19");
// The explicit length of 20 covers 13 leading characters, three control bytes and four trailing
// ones. The non-printable bytes let the upload check show that the file travels as raw bytes, not
// as re-encoded text.
const QByteArray kTsPfx = QByteArray("PKCS12-TESTE-\x01\x02\x03-fim", 20);

// Builds a certificate query answer with id, holder name and expiry in day/month/year form. The
// default name ends in the tax number of the establishment set up below; passing another name
// makes the certificate belong to a different company. The three-argument arg call fills all the
// markers in one pass, so a percent sign inside a value isn't expanded again.
TnRespostaTeste Vencimento(const QDate& d, const char* id, const char* nome = "CERT 11222333000181")
{
    return RestJson(QStringLiteral("{\"id\":\"%1\",\"nome\":\"%2\",\"vencimento\":\"%3 10:00:00\"}")
                        .arg(QLatin1String(id), QLatin1String(nome), d.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Shared fixture that joins the test database and the loopback server. SetUp seeds one office with
// its establishment, municipality and encrypted NFS-e configuration, so the synchroniser can find
// all it needs from office code 3. Tests then register canned answers, run a command built from
// Dados(), and check three places: requests recorded by the server (through Para), database rows
// and files under m_temp. Derived fixtures must call this SetUp first, because their own rows
// belong to the same office.
class TecnoSpeedTeste : public TnTesteBanco, public RestApiTeste {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (const QString& s : {kTsToken, kTsSenhaPref, kTsSenhaCert}) RegistrarSegredoTeste(s);
        // The previous value is kept so that TearDown can put it back. The variable is pointed
        // into the temporary folder before any Cifrar call further down, so the configuration row
        // is encrypted under the same setting that is in force while the test runs.
        m_chaveAntes = qgetenv("TARVO_CHAVE_SEGREDOS");
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath("chave_tecnospeed").toUtf8());
        UsoInterno(true);
        QDir().mkpath(m_temp);
        m_pfx = m_temp + QStringLiteral("/escritorio.pfx");
        QFile f(m_pfx);
        // A fatal assertion only returns from this SetUp. GoogleTest then skips the test body, but
        // a derived SetUp that called this one still runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTsPfx);
        f.close();
        // The geography goes in from country to state to municipality, each row naming the one
        // before. These values come back in the expected bodies: 1058 as codigoPais, SC as estado
        // and 4205407 as codigoCidade.
        Inserir("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        Inserir("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058}, {"ESTADOBRASIL", "1"},
                           {"CODIGOIBGE", 42}});
        // Both code columns hold 4205407, the number that also ends the city route registered at
        // the end of SetUp.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", QStringLiteral("Florianópolis")},
                              {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 4205407}});
        Inserir("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 4}, {"DESCRTIPOLOGRAD", "Avenida"}});
        // The establishment supplies the company body. Its tax number is stored with punctuation
        // while the routes and bodies expect the 14 bare digits, and its complement holds only a
        // dash between spaces, which the expected body turns into SN.
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Contábil Um")},
                          {"NOMEFANTASIA", "Um"}, {"TIPOINSCR", 2}, {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12.345"},
                          {"INSCRESTAD", ""}, {"EMAIL", "um@c.com"}, {"DDDFONE", "48"}, {"NUMEROFONE", "32221111"},
                          {"ENDERECOESTAB", "Beira-Mar"}, {"NUMENDERESTAB", "100"}, {"COMPLENDERESTAB", " - "},
                          {"BAIRROENDERESTAB", "Centro"}, {"CEPENDERESTAB", "88010000"}, {"CODIGOTIPOLOGRAD", 4},
                          {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}});
        // Two of these columns show up in the company body: OPTANTESIMPLESNACIONAL as
        // simplesNacional true, and REGIMEESPECIALTRIBUTACAO as regimeTributarioEspecial 6.
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 3}, {"USALEITRANSPARENCIA", "1"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                  {"DETALHASERVICOSNF", 1}, {"OPTANTESIMPLESNACIONAL", "1"}, {"REGIMEESPECIALTRIBUTACAO", "6"}});
        // CERTCONTEUDO holds the path of the file written above, not its bytes, which is why the
        // upload later carries that file's name. The passwords are encrypted one by one, while the
        // API token and the municipality user are name=value lines separated by CRLF and encrypted
        // as one block.
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 2}, {"DESCRICAO", "TecnoSpeed"}, {"TIPOAMBIENTE", "1"},
                            {"SENHA", nSegredo::Cifrar(kTsSenhaPref)}, {"CERTCONTEUDO", m_pfx},
                            {"CERTSENHA", nSegredo::Cifrar(kTsSenhaCert)},
                            {"CONFIGURACOES", CifrarConfiguracoes(QStringLiteral("TokenApi=") + kTsToken +
                                                                  QStringLiteral("\r\nUsuarioPrefeitura=usu.pref"))}});
        // This row ties the others together: office 3 points at system 159, at establishment 1 of
        // company 1 and at configuration 2.
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 3}, {"NOMEESCRIT", QStringLiteral("Escritório 3")}, {"SISTEMANFSE", 159},
                               {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFGNFSE", 2}});
        // The city route is answered here for every test of the fixture, since the synchronisation
        // asks for the municipality; EnvioArquivoDeRequisicaoERecusa counts this request.
        m_servidor.Responder(QStringLiteral("/ts/nfse/cidades/4205407"), QString(), RestJson(QStringLiteral("{}")));
    }
    void TearDown() override
    {
        qputenv("TARVO_CHAVE_SEGREDOS", m_chaveAntes);
        TnTesteBanco::TearDown();
    }
    // Returns the recorded requests whose method and path both match exactly, in the order the
    // server lists them. The exact match keeps an upload to /ts/certificado apart from a query to
    // /ts/certificado/ followed by the tax number. Requests pile up for the whole test, so callers
    // compare against an earlier count or index the list after checking its size.
    QList<TnRequisicaoTeste> Para(const QByteArray& metodo, const QByteArray& caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const auto& q : m_servidor.Requisicoes())
            if (q.Caminho == caminho && q.Metodo == metodo) r << q;
        return r;
    }
    // The fields are office 3, RPS 57, series A, lot 12 and the output folder. The number, series
    // and lot reappear in the rps section of the company body, and 57 also in the name of the
    // saved JSON file. The folder ends in a slash, so a file name can be appended directly.
    TnWSReqComDadosBanco Dados() const { return {3, QStringLiteral("57"), QStringLiteral("A"), QStringLiteral("12"), m_temp + u'/'}; }
    QString m_pfx;
    QByteArray m_chaveAntes;
};

// The certificate query's outcomes and what the synchronisation does with them.
TEST_F(TecnoSpeedTeste, CertificadoConsultadoEnviadoERegistrado)
{
    // The recorded id starts as cert-velho and is never reset between cases, so each case begins
    // with the id the previous one left behind.
    InserirLinha("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"ID", 0}, {"IDCERTIFICADO", "cert-velho"}});
    // The company exists in all the cases, so only the certificate step can decide whether the
    // synchronisation succeeds.
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    // Dates are taken relative to today, one day either side, so the valid and expired cases keep
    // their meaning whenever the test runs.
    const QDate amanha = QDate::currentDate().addDays(1), ontem = QDate::currentDate().addDays(-1);
    // consulta answers the GET for the certificate and envio answers the POST. enviou says whether
    // that POST must happen, and idFinal is the id the database must hold afterwards.
    struct Caso {
        TnRespostaTeste consulta;
        TnRespostaTeste envio;
        bool sucesso, enviou;
        QString idFinal, codigo;
        QStringList mensagem;
    };
    // The message is compared character by character, including the two spaces before the last
    // clause. Each doubled backslash in the literal is a single one in the text.
    const QString vencido = QStringLiteral(
        "Certificado Vencido. Favor acessar a rotina Cadastros \\ NFSe \\ Configuração de Sistema NFSe  e efetuar a troca do Certificado.");
    // The order matters. cert-velho is confirmed, then replaced by cert-api; the third case stops
    // only because cert-api is by now the recorded id, while the fourth, equally expired but with
    // an unrecorded id, uploads and stores cert-novo. The 409 answer counts as success and takes
    // its id from error.data.current, giving cert-ja, and the refused upload must leave that id in
    // place. Where no upload is expected, the prepared answer is a 500, so an unwanted one would
    // meet a failure.
    const Caso casos[] = {
        // valid and the recorded one: nothing uploaded
        {Vencimento(amanha, "cert-velho"), RestJson(QStringLiteral("{}"), 500), true, false, QStringLiteral("cert-velho"), {}, {}},
        // valid, another id: recorded
        {Vencimento(amanha, "cert-api"), RestJson(QStringLiteral("{}"), 500), true, false, QStringLiteral("cert-api"), {}, {}},
        // expired and the recorded one: the synchronisation stops
        {Vencimento(ontem, "cert-api"), RestJson(QStringLiteral("{}"), 500), false, false, QStringLiteral("cert-api"),
         QStringLiteral("400"), {vencido}},
        // expired, another id: upload
        {Vencimento(ontem, "cert-outro"), RestJson(QStringLiteral("{\"data\":{\"id\":\"cert-novo\"}}"), 201), true, true,
         QStringLiteral("cert-novo"), {}, {}},
        // another company's certificate: upload, already there
        {Vencimento(amanha, "cert-x", "CERT 99888777000166"),
         RestJson(QStringLiteral("{\"error\":{\"message\":\"Já existe um Certificado cadastrado\",\"data\":{\"current\":{\"id\":\"cert-ja\"}}}}"), 409),
         true, true, QStringLiteral("cert-ja"), {}, {}},
        // not found, upload refused
        {RestJson(QStringLiteral("{\"error\":{\"message\":\"nao encontrado\"}}"), 404),
         RestJson(QStringLiteral("{\"error\":{\"message\":\"Senha do certificado incorreta\"}}"), 400), false, true,
         QStringLiteral("cert-ja"), QStringLiteral("400"), {QStringLiteral("Senha do certificado incorreta")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idFinal.toStdString() + " " + c.codigo.toStdString());
        m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(), c.consulta);
        m_servidor.Responder(QStringLiteral("/ts/certificado"), QString(), c.envio);
        // The count is taken before the run because uploads of earlier cases stay recorded; the
        // check below is on the difference, one or zero.
        const int envios = Para("POST", "/ts/certificado").size();
        const TnDadosEmpresaResponse r = TnSincronizadorEmpresa::New()->ExecConsultarCadastros(Dados());
        EXPECT_EQ(r.ResponseComum.Sucesso, c.sucesso);
        EXPECT_EQ(r.ResponseComum.Codigo, c.codigo);
        EXPECT_EQ(r.ResponseComum.Mensagem, c.mensagem);
        EXPECT_EQ(Para("POST", "/ts/certificado").size(), envios + (c.enviou ? 1 : 0));
        EXPECT_EQ(Valor("select IDCERTIFICADO from ESCRITORIOAPITERCEIROS where CODIGOESCRIT = 3").toString(), c.idFinal);
    }
    // Six runs still leave one row, so a new certificate id updates the office's row instead of
    // adding another.
    EXPECT_EQ(Contar("ESCRITORIOAPITERCEIROS"), 1);

    // The upload: the configured PKCS#12 file, then its password.
    const TnRequisicaoTeste envio = Para("POST", "/ts/certificado").last();
    EXPECT_EQ(envio.Cabecalho("x-api-key"), kTsToken.toUtf8());
    // The boundary is whatever follows the first equals sign, so the header is expected to carry
    // it unquoted. In the body each delimiter is that text preceded by two hyphens.
    const QByteArray tipo = envio.ContentType();
    ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary=")) << tipo.toStdString();
    const QByteArray fronteira = "--" + tipo.mid(tipo.indexOf('=') + 1);
    // Splits the body between consecutive delimiters. The closing delimiter starts with the same
    // text, so it ends the last part; the search after it finds nothing and the loop breaks. Three
    // delimiters thus give two parts.
    const QList<QByteArray> partes = [&] {
        QList<QByteArray> r;
        qsizetype i = envio.Corpo.indexOf(fronteira);
        while (i >= 0) {
            const qsizetype j = envio.Corpo.indexOf(fronteira, i + fronteira.size());
            if (j < 0) break;
            // Skips the CRLF after the delimiter and leaves out the one before the next. With a
            // delimiter of length L at 0 and a part of n bytes, the next delimiter sits at L + 2 +
            // n + 2, and subtracting L and 4 gives back n.
            r << envio.Corpo.mid(i + fronteira.size() + 2, j - i - fronteira.size() - 4);
            i = j;
        }
        return r;
    }();
    // A fatal check, because the lines below index both parts.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_TRUE(partes[0].startsWith("Content-Disposition: form-data; name=\"arquivo\"; filename=\"escritorio.pfx\"\r\n"
                                     "Content-Type: application/x-pkcs12\r\n\r\n")) << partes[0].toStdString();
    // The part must end with the blank line that closes its headers followed by the 20 file bytes,
    // so nothing is added to or changed in the file content.
    EXPECT_TRUE(partes[0].endsWith("\r\n\r\n" + kTsPfx));
    // The whole part is compared, so it has no content type of its own. The password arrives in
    // clear, although the configuration row holds it encrypted.
    EXPECT_EQ(partes[1], QByteArray("Content-Disposition: form-data; name=\"senha\"\r\n\r\n") + kTsSenhaCert.toUtf8());
}

// A refusal without a message (an error page, a cut answer, an empty body)
// says the HTTP status and the start of the body.
TEST_F(TecnoSpeedTeste, RecusaSemMensagemDizStatusEInicioDaResposta)
{
    const QString html = QStringLiteral("<html><body><h1>503 Service Unavailable</h1></body></html>");
    // Each case is a body, a status and the expected message. The page and the truncated JSON are
    // quoted in the message as they came, an empty body becomes the word in parentheses, and the
    // last case shows that a readable error.message is used alone, without status or body.
    const struct {
        QString corpo;
        int status;
        QString mensagem;
    } casos[] = {
        {html, 503, FormatarTexto(SnTecnoSpeedRecusaSemMensagem, {QStringLiteral("503"), html})},
        {QStringLiteral("{\"error\":{\"mess"), 500,
         FormatarTexto(SnTecnoSpeedRecusaSemMensagem, {QStringLiteral("500"), QStringLiteral("{\"error\":{\"mess")})},
        {QString(), 502, FormatarTexto(SnTecnoSpeedRecusaSemMensagem, {QStringLiteral("502"), QStringLiteral("(vazia)")})},
        {QStringLiteral("{\"error\":{\"message\":\"CNPJ n\u00e3o cadastrado\"}}"), 404, QStringLiteral("CNPJ não cadastrado")},
    };
    for (const auto& c : casos) {
        m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(c.corpo, c.status));
        // The query command is called directly with token and tax number, without the
        // synchroniser, so the message seen is the command's own.
        const TnResponseComum r = TnWSConsultarEmpresa::New()->Exec({kTsToken, QStringLiteral("11222333000181")});
        EXPECT_FALSE(r.Sucesso) << c.status;
        EXPECT_EQ(r.Codigo, QString::number(c.status));
        EXPECT_EQ(r.Mensagem, QStringList{c.mensagem});
    }
}

// Compares the two entry points of the synchroniser. ExecConsultarCadastros leaves an existing
// company alone but registers a missing one, while ExecComDadosBanco also updates an existing one.
// Registration by POST and update by PATCH must carry the same body.
TEST_F(TecnoSpeedTeste, EmpresaCorpoECadastroOuAtualizacao)
{
    // The recorded id equals the one the server returns, and that certificate has nine days left,
    // so no upload is needed and c-1 is the id that ends up in the body.
    InserirLinha("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"ID", 0}, {"IDCERTIFICADO", "c-1"}});
    m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(), Vencimento(QDate::currentDate().addDays(9), "c-1"));
    m_servidor.Responder(QStringLiteral("/ts/empresa"), QString(), RestJson(QStringLiteral("{}")));
    // The company exists: the full synchronisation updates it, the query one leaves it.
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    // The query run goes first, so the empty PATCH list is checked before the full run adds its
    // single entry.
    EXPECT_TRUE(TnSincronizadorEmpresa::New()->ExecConsultarCadastros(Dados()).ResponseComum.Sucesso);
    EXPECT_TRUE(Para("PATCH", "/ts/empresa/11222333000181").isEmpty());
    EXPECT_TRUE(TnSincronizadorEmpresa::New()->ExecComDadosBanco(Dados()).ResponseComum.Sucesso);
    ASSERT_EQ(Para("PATCH", "/ts/empresa/11222333000181").size(), 1);
    EXPECT_TRUE(Para("POST", "/ts/empresa").isEmpty());

    // The expected text is compared as a string, so key order and number format count as well as
    // values. The lot, number and series come from Dados(), the login from the decrypted
    // configuration. The password is left as a marker because the text is used twice, once with
    // the real value for the request and once with the mask for the saved file.
    const QString corpo = QStringLiteral(
        R"({"cpfCnpj":"11222333000181","razaoSocial":"Contábil Um","nomeFantasia":"Um","certificado":"c-1",)"
        R"("simplesNacional":true,"regimeTributario":1,"regimeTributarioEspecial":6,)"
        R"("endereco":{"bairro":"Centro","cep":"88010000","codigoCidade":"4205407","estado":"SC","logradouro":"Beira-Mar",)"
        R"("numero":"100","tipoLogradouro":"Avenida","codigoPais":"1058","complemento":"SN","descricaoCidade":"Florianópolis",)"
        R"("descricaoPais":"Brasil","tipoBairro":"Bairro"},"telefone":{"numero":"32221111","ddd":"48"},"email":"um@c.com",)"
        R"("nfse":{"ativo":true,"tipoContrato":0,"config":{"producao":true,"rps":{"lote":12,"numeracao":[{"numero":57,"serie":"A"}],)"
        R"("numeracaoAutomatica":false},"prefeitura":{"login":"usu.pref","senha":"%1"},"email":{"envio":true},)"
        R"("calculoAutomaticoIbpt":{"ativo":true}}}})");
    EXPECT_EQ(Para("PATCH", "/ts/empresa/11222333000181")[0].Texto(), corpo.arg(kTsSenhaPref));
    // The copy kept on disk has the password masked.
    QFile arquivo(m_temp + QStringLiteral("/JsonEnvidoEmpresa_11222333000181_RPS_57.json"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Apart from the mask the saved copy must equal the sent text, so masking can't disturb the
    // rest of the document.
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), corpo.arg(QStringLiteral("########")));

    // Missing: registered, and its refusal carries the field list.
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(),
                         RestJson(QStringLiteral("{\"error\":{\"message\":\"nao existe\"}}"), 404));
    // Here the refusal sits under data instead of error. The message comes first and the fields
    // follow as one line of name:value pairs joined by commas, in the order they arrived: email
    // before cep, which a key-sorted object such as QJsonObject would reverse.
    m_servidor.Responder(QStringLiteral("/ts/empresa"), QString(),
                         RestJson(QStringLiteral(R"({"data":{"message":"Dados inválidos","fields":{"email":"inválido","cep":"obrigatório"}}})"), 422));
    const TnDadosEmpresaResponse r = TnSincronizadorEmpresa::New()->ExecConsultarCadastros(Dados());
    EXPECT_FALSE(r.ResponseComum.Sucesso);
    EXPECT_EQ(r.ResponseComum.Codigo, QStringLiteral("422"));
    EXPECT_EQ(r.ResponseComum.Mensagem, (QStringList{QStringLiteral("Dados inválidos"), QStringLiteral("email:inválido,cep:obrigatório")}));
    // Exactly one POST is recorded, since the earlier runs found the company and had no reason to
    // register it.
    ASSERT_EQ(Para("POST", "/ts/empresa").size(), 1);
    EXPECT_EQ(Para("POST", "/ts/empresa")[0].Texto(), corpo.arg(kTsSenhaPref));
}

// Fixture for the emission alone. It adds an RPS dataset holding one row, lot 12, number 57,
// series A, whose fields are modelled on those of the data module's FCdsRps. Lote() wraps that row
// in the request that TnEmissaoNotas takes; the document text is passed separately by the test.
class TecnoSpeedEmissao : public TecnoSpeedTeste {
protected:
    void SetUp() override
    {
        TecnoSpeedTeste::SetUp();
        // The module is created by its class name, so the cast yields null if another type comes
        // back, and the assertion stops before its datasets are used.
        m_base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        ASSERT_NE(m_base, nullptr);
        apoio_nfse_nuvem::CriarCamposTexto(m_rps, *m_base->FCdsRps);
        m_rps.Append();
        m_rps.FieldByName(QStringLiteral("NumeroLote"))->SetValue("12");
        m_rps.FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue("57");
        m_rps.FieldByName(QStringLiteral("IdentificacaoRpsSerie"))->SetValue("A");
        m_rps.Post();
    }
    void TearDown() override
    {
        // The data module is destroyed before the base TearDown, the reverse of the order in which
        // SetUp built them.
        DestruirDMDefinitivo(m_base);
        TecnoSpeedTeste::TearDown();
    }
    // The request only points at m_rps, so it must not outlive the fixture. The mapper is made
    // from the same dataset, whose fields have to exist by then.
    TnGeradorLoteRequest Lote()
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 3;
        r.CdsRps = &m_rps;
        r.MapperRps = PegarMapperRps(m_rps);
        return r;
    }
    TTarvoGerarArqRPS* m_base = nullptr;
    TnClientDataSet m_rps;
};

// Follows three sends with the same RPS: one accepted, one refused as a duplicate and one accepted
// without the list of documents. The rows written by the first must survive the other two.
TEST_F(TecnoSpeedEmissao, EmissaoLinhasDaRps)
{
    // An older send of the same RPS and series, and another series.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 11}, {"SERIENS", "A"}, {"NUMERONS", 57}, {"ID", 0},
                                         {"IDTOTAL", 0}, {"IDNOTATERCEIROS", "velha"}});
    // Same lot and number but series B. This row must remain, which shows that the replacement of
    // old rows takes the series into account.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 11}, {"SERIENS", "B"}, {"NUMERONS", 57}, {"ID", 0},
                                         {"IDTOTAL", 0}, {"IDNOTATERCEIROS", "outra"}});
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 11}, {"PROTOCOLORECEB", "p-velho"},
                                      {"SERIERPSORIGINAL", "A"}, {"STATUS", "2"}, {"NUMERONSINICIO", 57}, {"NUMERONSFIM", 57},
                                      {"DATAEMISSAO", QDateTime(QDate(2025, 3, 10), QTime(9, 0))}});
    // The three answers are handed out one per request, so their order has to match the three
    // Emitir calls below.
    m_servidor.Responder(QStringLiteral("/ts/nfse"), QString(),
                         {RestJson(QStringLiteral(R"({"protocol":"p-novo","documents":[{"id":"nota-88"}]})")),
                          RestJson(QStringLiteral(R"({"error":{"message":"RPS já enviado","data":{"current":{"situacao":"CONCLUIDO",)"
                                                  R"("codigoVerificacao":"CV9","emissao":"10/03/2025"}}},"fields":{"rps":"duplicado"}})"), 409),
                          RestJson(QStringLiteral(R"({"protocol":"p-3"})"))});
    // The document string is sent as it stands; the body check below expects the very same bytes.
    const TnResponseComum r = TnEmissaoNotas::New()->Emitir(Lote(), QStringLiteral("{\"doc\":1}"), kTsToken);
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("x-api-key"), kTsToken.toUtf8());
    EXPECT_EQ(m_servidor.Ultima().Corpo, QByteArray("{\"doc\":1}"));
    // Joining the columns checks them in a single read: the note id changes from velha to nota-88
    // and the lot from 11 to 12, with ID and IDTOTAL still 0.
    EXPECT_EQ(Valor("select IDNOTATERCEIROS || '/' || NUMEROLOTERPS || '/' || ID || '/' || IDTOTAL from LOTERPSAPITERCEIROS "
                    "where CODIGOESCRIT = 3 and SERIENS = 'A'").toString(),
              QStringLiteral("nota-88/12/0/0"));
    // Two rows before and two after: the one of series A was replaced and the one of series B
    // kept.
    EXPECT_EQ(Contar("LOTERPSAPITERCEIROS"), 2);
    EXPECT_EQ(Valor("select PROTOCOLORECEB || '/' || NUMEROLOTERPS || '/' || STATUS || '/' || NUMERONSFIM from LOTERPSPROTOCOLO "
                    "where CODIGOESCRIT = 3").toString(),
              QStringLiteral("p-novo/12/2/57"));
    // The old protocol row of lot 11 is gone, so a resend leaves one protocol for the RPS and not
    // a history of them.
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), 1);

    // The refusal line is put together from error.message and the details of the existing note
    // under data.current. The fields object stands beside error in this answer, not inside it, and
    // still becomes a second message.
    const TnResponseComum recusa = TnEmissaoNotas::New()->Emitir(Lote(), QStringLiteral("{}"), kTsToken);
    EXPECT_FALSE(recusa.Sucesso);
    EXPECT_EQ(recusa.Codigo, QStringLiteral("409"));
    EXPECT_EQ(recusa.Mensagem, (QStringList{QStringLiteral("RPS já enviado - Situação:CONCLUIDO - Codigo Verificação:CV9 - Emissao:10/03/2025"),
                                            QStringLiteral("rps:duplicado")}));

    // Accepted without documents: raised, nothing written.
    EXPECT_THROW(TnEmissaoNotas::New()->Emitir(Lote(), QStringLiteral("{}"), kTsToken), EnException);
    // The third answer carried protocol p-3; finding p-novo here shows the missing document list
    // was noticed before the protocol row was touched.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 3").toString(), QStringLiteral("p-novo"));
}

// Walks through the life of one note, n-1: status query, XML download and cancellation. The
// cancellation first asks for the status under the protocol and sends a request only when that
// answer is a 404.
TEST_F(TecnoSpeedTeste, ConsultaDownloadECancelamento)
{
    // resolve is the number of extra POSTs the query must cause. lote and rps are kept as text and
    // compared with the formatted numbers of the response.
    struct Caso {
        QString resposta;
        int resolve;
        QString situacao, lote, rps;
    };
    // An explicit success of false triggers one resolve request; the text TRUE counts as true, and
    // a missing resolve object triggers none. A lot that isn't a number, or is absent, gives 0.
    // With no rps.numero the number falls back to idIntegracao, hence 58 in the second case. Only
    // CANCELADO sets a situation here, namely 2.
    const Caso casos[] = {
        {QStringLiteral(R"({"status":"PROCESSANDO","resolve":{"success":false},"rps":{"numero":"57","lote":"12","dataEmissao":"2025-03-10T10:00:00"}})"),
         1, {}, QStringLiteral("12"), QStringLiteral("57")},
        {QStringLiteral(R"({"status":"CONCLUIDO","resolve":{"success":"TRUE"},"idIntegracao":"58","rps":{"lote":"x"}})"), 0, {},
         QStringLiteral("0"), QStringLiteral("58")},
        {QStringLiteral(R"({"status":"CANCELADO","numeroNfse":"901","cancelamento":{"date":"2025-04-02"},"rps":{"numero":"57"}})"), 0,
         QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("57")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        m_servidor.Responder(QStringLiteral("/ts/nfse/n-1"), QString(), RestJson(c.resposta));
        // The note id is the same in all the cases, so earlier resolve requests are still in the
        // list and only the increase is compared.
        const int antes = Para("POST", "/ts/nfse/resolve/n-1").size();
        const TnWSConsultadorNotaResponse r = TnWSConsultadorNota::New()->Exec({QStringLiteral("n-1"), kTsToken});
        EXPECT_TRUE(r.ResponseComum.Sucesso);
        EXPECT_EQ(Para("POST", "/ts/nfse/resolve/n-1").size(), antes + c.resolve);
        EXPECT_EQ(r.SituacaoNota, c.situacao);
        EXPECT_EQ(QString::number(r.NumeroLote), c.lote);
        EXPECT_EQ(QString::number(r.NumeroRps), c.rps);
    }
    EXPECT_EQ(Para("POST", "/ts/nfse/resolve/n-1")[0].Corpo, QByteArray(R"({"identificacaoNota":"n-1"})"));
    // Queries again with the last case's answer still registered, the cancelled one. Its
    // cancellation date has no time, so only the date part is compared.
    const TnWSConsultadorNotaResponse cancelada = TnWSConsultadorNota::New()->Exec({QStringLiteral("n-1"), kTsToken});
    EXPECT_EQ(cancelada.DataCancelamento.date(), QDate(2025, 4, 2));

    // The XML download: 202 is a success with a message and no XML.
    m_servidor.Responder(QStringLiteral("/ts/nfse/xml/n-1"), QString(),
                         {RestJson(QStringLiteral(R"({"message":"Em processamento"})"), 202), RestJson(QStringLiteral("<Nfse/>")),
                          RestJson(QStringLiteral(R"({"error":{"message":"nao achei"}})"), 404)});
    // The expected tuples follow the order of the three queued answers: 202, 200 and 404. Every
    // tuple needs the same element types, bool and two QString, or the braced list wouldn't
    // deduce, which is why the empty entries are written as QString().
    for (const auto& [sucesso, xml, mensagem] :
         {std::tuple{true, QString(), QStringLiteral("Em processamento")}, std::tuple{true, QStringLiteral("<Nfse/>"), QString()},
          std::tuple{false, QString(), QStringLiteral("nao achei")}}) {
        const TnWSBuscarXmlNotaResponse x = TnWSBuscarXmlNota::New()->Exec({QStringLiteral("n-1"), kTsToken});
        EXPECT_EQ(x.ResponseComum.Sucesso, sucesso);
        EXPECT_EQ(x.XML, xml);
        EXPECT_EQ(x.ResponseComum.Mensagem.join(u'|'), mensagem);
    }

    // The cancellation: a known status sends no new request.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 12}, {"PROTOCOLORECEB", "p-1"},
                                      {"SERIERPSORIGINAL", "A"}, {"STATUS", "2"}, {"NUMERONSINICIO", 57}, {"NUMERONSFIM", 57},
                                      {"DATAEMISSAO", QDateTime(QDate(2025, 3, 10), QTime(9, 0))}});
    // The same request is used for all three cancellation calls, so the status is asked under p-1
    // each time, even after the database row has moved on to a newer protocol.
    TnWSCanceladorNotaRequest q;
    q.Id = QStringLiteral("n-1");
    q.Token = kTsToken;
    q.Protocolo = QStringLiteral("p-1");
    q.NumeroLote = QStringLiteral("12");
    q.NumeroNS = 57;
    q.SerieNS = QStringLiteral("A");
    q.Escritorio = 3;
    // The queued answers stand for a finished cancellation, one still being examined and one that
    // was never asked for.
    m_servidor.Responder(QStringLiteral("/ts/nfse/cancelar/status/p-1"), QString(),
                         {RestJson(QStringLiteral(R"({"data":{"date":"2025-04-03T14:30:00","response":"Cancelada","protocol":"pc-9"}})")),
                          RestJson(QStringLiteral(R"({"message":"Em análise"})"), 201),
                          RestJson(QStringLiteral(R"({"error":{"message":"sem pedido"}})"), 404)});
    m_servidor.Responder(QStringLiteral("/ts/nfse/cancelar/n-1"), QString(),
                         RestJson(QStringLiteral(R"({"data":{"protocol":"pc-10"}})")));
    // A 200 means the note is already cancelled: the response takes date and text from the answer,
    // SomenteSolicitacao stays false, and the protocol in the row changes from p-1 to pc-9.
    const TnWSCanceladorNotaResponse c200 = TnWSCanceladorNota::New()->Exec(q);
    EXPECT_TRUE(c200.ResponseComum.Sucesso);
    EXPECT_FALSE(c200.SomenteSolicitacao);
    EXPECT_EQ(c200.DataCancelamento, QDateTime(QDate(2025, 4, 3), QTime(14, 30)));
    EXPECT_EQ(c200.ResponseComum.Mensagem, QStringList{QStringLiteral("Cancelada")});
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 3").toString(), QStringLiteral("pc-9"));
    const TnWSCanceladorNotaResponse c201 = TnWSCanceladorNota::New()->Exec(q);
    EXPECT_TRUE(c201.ResponseComum.Sucesso);
    EXPECT_EQ(c201.ResponseComum.Codigo, QStringLiteral("201"));
    // Neither the 200 nor the 201 may lead to a cancellation request, so the list has to be empty
    // up to this point.
    EXPECT_TRUE(Para("POST", "/ts/nfse/cancelar/n-1").isEmpty());
    // With a 404 for the status the request is sent, and SomenteSolicitacao tells the caller that
    // the cancellation was asked for but isn't yet confirmed.
    const TnWSCanceladorNotaResponse pedido = TnWSCanceladorNota::New()->Exec(q);
    EXPECT_TRUE(pedido.ResponseComum.Sucesso);
    EXPECT_TRUE(pedido.SomenteSolicitacao);
    ASSERT_EQ(Para("POST", "/ts/nfse/cancelar/n-1").size(), 1);
    EXPECT_EQ(Para("POST", "/ts/nfse/cancelar/n-1")[0].Corpo, QByteArray(R"({"codigo":"1"})"));
    // The row held pc-9 while the request still named p-1, so the update to pc-10 can't depend on
    // the request's protocol matching the row.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 3").toString(), QStringLiteral("pc-10"));

    const QString log = Log();
    // Finding the route first proves the log holds these calls; without that, the absence of the
    // token would also pass on an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("nfse/cancelar")));
    EXPECT_FALSE(log.contains(kTsToken));
}

// The token and the municipality password reach no log or file of the
// synchronisation.
TEST_F(TecnoSpeedTeste, SegredosForaDosArquivos)
{
    // No certificate is known and no id is recorded, so the run goes through query, upload and
    // company update, and each of the three secrets is in use at some step.
    m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(),
                         RestJson(QStringLiteral("{\"error\":{\"message\":\"x\"}}"), 404));
    m_servidor.Responder(QStringLiteral("/ts/certificado"), QString(), RestJson(QStringLiteral("{\"data\":{\"id\":\"c-2\"}}"), 201));
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    ASSERT_TRUE(TnSincronizadorEmpresa::New()->ExecComDadosBanco(Dados()).ResponseComum.Sucesso);
    // The password did leave in the request body, so its absence from the files below is the
    // result of masking and not of it never being used.
    EXPECT_TRUE(Para("PATCH", "/ts/empresa/11222333000181")[0].Texto().contains(kTsSenhaPref));
    ASSERT_TRUE(LogExiste());
    // The search covers every file under the folder, subfolders included, and compares the UTF-8
    // bytes of each secret. The certificate file written by SetUp is among them.
    QDirIterator it(m_temp, QDir::Files, QDirIterator::Subdirectories);
    int arquivos = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        ++arquivos;
        for (const QString& s : {kTsToken, kTsSenhaPref, kTsSenhaCert})
            EXPECT_FALSE(b.contains(s.toUtf8())) << f.fileName().toStdString() << " " << s.toStdString();
    }
    // A lower limit on the files read, so the loop can't pass merely because the folder was nearly
    // empty.
    EXPECT_GE(arquivos, 3);
}

// ---------------------------------------------------------------- provider

const QList<QPair<const char*, QVariant>> kLinhaTs{
    {"NumeroLote", "12"}, {"CodigoCliente", "12"}, {"IdentificacaoRpsNumero", "57"}, {"IdentificacaoRpsSerie", "A"},
    {"DataEmissao", QDateTime(QDate(2025, 3, 10), QTime(9, 5, 7))}, {"DataVencimento", QDateTime(QDate(2025, 4, 10), QTime(0, 0))},
    {"PrestadorCnpj", "11222333000181"}, {"TomadorInscrFederal", "11444777000161"}, {"TomadorRazaoSocial", QStringLiteral("Padaria Ação")},
    {"TomadorEnderecoBairro", "Centro"}, {"TomadorEnderecoCep", "88015200"}, {"TomadorEnderecoCodigoMunicipio", "4205407"},
    {"TomadorEnderecoUf", "SC"}, {"TomadorEnderecoLogradouro", "Beira-Mar"}, {"TomadorEnderecoNumero", "100"},
    {"TomadorEnderecoTipoLogradouro", "Avenida"}, {"TomadorEnderecoPais", "1058"}, {"TomadorEnderecoComplemento", ""},
    {"TomadorEnderecoNomeMunic", QStringLiteral("Florianópolis")}, {"TomadorEmail", ""}, {"TomadorNomeFantasia", "Padaria"},
    {"TomadorContatoTelefone", "33334444"}, {"TomadorContatoDDD", "48"}, {"QuantidadeItemNF", "1"},
    {"ServicoValorServicosUnitarios", "500"}, {"ServicoValorServicos", "1000.00"}, {"ServicoDiscriminacao", "A\r\nB"},
    {"ServicoCodigoCnae", "6920601"}, {"PrestadorCodigoRAIS", "4205407"}, {"PrestadorEnderecoNomeMunic", QStringLiteral("Florianópolis")},
    {"TipoTributacaoISSRetido", "2"}, {"ResponsavelRetencaoISS", "2"}, {"SituacaoTributaria", "6"}, {"NaturezaOperacao", "1"},
    {"ServicoIssRetido", false}, {"ServicoAliquota", "2.50"}, {"ServicoValorIss", "25.00"}, {"ServicoValorIssRetido", "0"},
    {"TipoValorServico", "0"}, {"ServicoValorBruto", "1100"}, {"ServicoBaseCalculoImpostos", "1000"}, {"ServicoValorIncondicional", ""},
    {"ServicoValorLiquidoNfse", "985.50"}, {"ServicoBasePIS", "1000"}, {"ServicoAliqPis", "0.65"}, {"ServicoValorPis", "6.50"},
    {"OptanteSimplesNacional", true}, {"ServicoBaseCOFINS", "1000"}, {"ServicoAliqCofins", "3"}, {"ServicoValorCofins", "30"},
    {"ServicoAliqCsll", "1"}, {"ServicoValorCsll", "10"}, {"ServicoAliqInss", ""}, {"ServicoValorInss", "0"}, {"ServicoAliqIr", "1.5"},
    {"ServicoValorIr", "15"}, {"PrestadorEnderecoBairro", "Centro"}, {"PrestadorCEP", "88010000"},
    {"PrestadorEnderecoComplemento", "Sala 2"}, {"PrestadorUF", "SC"}, {"PrestadorEnderecoLogradouro", "Rua X"},
    {"PrestadorEnderecoNumero", "10"}, {"PrestadorEnderecoTipoLogradouro", "Rua"}, {"NaturezaTributacao", "1"},
    {"RegimeApuracaoTributaria", "1"}, {"ServicoVistaPrazo", "1"},
};

// Fixture for the provider, one level above the commands. It fills an RPS dataset from kLinhaTs
// and an items dataset with a single service, and adds the client's contract. Linha() prepares the
// row, Requisicao() wraps both datasets in a request, and Documento() does both and returns the
// JSON; the sending test calls Exec on the generator instead.
class TecnoSpeedProvedor : public TecnoSpeedTeste {
protected:
    void SetUp() override
    {
        TecnoSpeedTeste::SetUp();
        m_base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        ASSERT_NE(m_base, nullptr);
        apoio_nfse_nuvem::CriarCamposTexto(m_rps, *m_base->FCdsRps);
        apoio_nfse_nuvem::CriarCamposTexto(m_itens, *m_base->FCdsItensNota);
        // One item of quantity 2. Together with the unit value of 500 in the row it makes up the
        // service value of 1000.
        m_itens.Append();
        m_itens.FieldByName(QStringLiteral("Quantidade"))->SetValue("2");
        m_itens.FieldByName(QStringLiteral("ItemListaServico"))->SetValue("17.01");
        m_itens.Post();
        // The contract belongs to client 12, the CodigoCliente of the row. Its CFPS is the value
        // expected as codigoTributacao until a test clears it.
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 3}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                                         {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                         {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}, {"CFPS", "1701-C"}});
    }
    void TearDown() override
    {
        DestruirDMDefinitivo(m_base);
        TecnoSpeedTeste::TearDown();
    }
    // Leaves exactly one row in the dataset: existing rows are deleted, the base values are
    // written, and the overrides go last so that they win. Both datasets end on their first
    // record, ready for the generator to read.
    void Linha(const QMap<QString, QVariant>& mudar = {})
    {
        while (!m_rps.IsEmpty()) {
            m_rps.First();
            m_rps.Delete();
        }
        m_rps.Append();
        for (const auto& [nome, valor] : kLinhaTs) m_rps.FieldByName(QString::fromLatin1(nome))->SetValue(valor);
        for (auto it = mudar.begin(); it != mudar.end(); ++it) m_rps.FieldByName(it.key())->SetValue(it.value());
        m_rps.Post();
        m_rps.First();
        m_itens.First();
    }
    // As in the emission fixture, the datasets are passed by pointer and stay owned by the
    // fixture. The path ends in a slash, ready for a file name.
    TnGeradorLoteRequest Requisicao()
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 3;
        r.CdsRps = &m_rps;
        r.CdsItensNota = &m_itens;
        r.MapperRps = PegarMapperRps(m_rps);
        r.MapperItensNota = PegarMapperItensNota(m_itens);
        r.PathArquivo = m_temp + u'/';
        return r;
    }
    // Each call uses a new generator, so nothing remembered from an earlier document can affect
    // the next. The request has to be set before MontarJsonNota, which takes no arguments.
    QString Documento(const QMap<QString, QVariant>& mudar = {})
    {
        Linha(mudar);
        TnGeradorLoteTecnoSpeed g;
        g.DefinirRequisicao(Requisicao());
        return g.MontarJsonNota();
    }
    TTarvoGerarArqRPS* m_base = nullptr;
    TnClientDataSet m_rps;
    TnClientDataSet m_itens;
};

TEST_F(TecnoSpeedProvedor, DocumentoDaRps)
{
    // Shows how the row's text turns into typed JSON: 985.50 becomes 985.5, an empty rate becomes
    // 0, and an empty complement or e-mail becomes null. The CRLF in the description becomes a
    // pipe followed by an escaped line feed. The service value is 1000, not the gross 1100. The
    // due date of the row goes to the instalment, whose value is the net 985.5, while the due date
    // inside rps stays null.
    const QString esperado = QStringLiteral(
        R"([{"idIntegracao":"57","prestador":{"cpfCnpj":"11222333000181"},"tomador":{"cpfCnpj":"11444777000161",)"
        R"("razaoSocial":"Padaria Ação","endereco":{"bairro":"Centro","cep":"88015200","codigoCidade":"4205407","estado":"SC",)"
        R"("logradouro":"Beira-Mar","numero":"100","tipoLogradouro":"Avenida","codigoPais":"1058","complemento":null,)"
        R"("descricaoCidade":"Florianópolis","descricaoPais":"Brasil","tipoBairro":"Bairro"},"email":null,)"
        R"("inscricaoEstadual":"Isento","inscricaoMunicipal":null,"inscricaoSuframa":null,"nomeFantasia":"Padaria",)"
        R"("orgaoPublico":false,"telefone":{"numero":"33334444","ddd":"48"},"indicadorInscricaoEstadual":2,"codigoEstrangeiro":null},)"
        R"("servico":[{"codigo":"17.01","discriminacao":"A|\nB","codigoTributacao":"1701-C","cnae":"6920601",)"
        R"("codigoCidadeIncidencia":"4205407","descricaoCidadeIncidencia":"Florianópolis","quantidade":2,)"
        R"("iss":{"tipoTributacao":6,"exigibilidade":1,"retido":false,"aliquota":2.5,"valor":25,"valorRetido":0,"processoSuspensao":null},)"
        R"("valor":{"servico":1000,"baseCalculo":1000,"deducoes":0,"descontoCondicionado":0,"descontoIncondicionado":0,)"
        R"("liquido":985.5,"unitario":500,"valorAproximadoTributos":0},)"
        R"("retencao":{"pis":{"baseCalculo":1000,"aliquota":0.65,"valor":6.5,"cst":"00"},)"
        R"("cofins":{"baseCalculo":1000,"aliquota":3,"valor":30,"cst":"00"},"csll":{"aliquota":1,"valor":10},)"
        R"("inss":{"aliquota":0,"valor":0},"irrf":{"aliquota":1.5,"valor":15},"outrasRetencoes":0,"cpp":{"aliquota":0,"valor":0}}}],)"
        R"("cidadePrestacao":{"codigo":"4205407","descricao":"Florianópolis","bairro":"Centro","cep":"88010000",)"
        R"("complemento":"Sala 2","estado":"SC","logradouro":"Rua X","numero":"10","tipoBairro":"Bairro","tipoLogradouro":"Rua"},)"
        R"("informacoesComplementares":null,"naturezaTributacao":1,"regimeApuracaoTributaria":1,)"
        R"("rps":{"competencia":"2025-03-10","dataEmissao":"2025-03-10 09:05:07","dataVencimento":null,"serie":"A","numero":57},)"
        R"("parcelas":[{"dataVencimento":"2025-04-10","numero":1,"tipoPagamento":1,"valor":985.5}]}])");
    // Compared as UTF-8 std::string so that GoogleTest prints both documents readably when they
    // differ.
    EXPECT_EQ(Documento().toStdString(), esperado.toStdString());

    // Several items: one of the whole value; the ISS retained by both codes.
    const QString varios = Documento({{QStringLiteral("QuantidadeItemNF"), "3"}, {QStringLiteral("ServicoValorIssRetido"), "20"},
                                      {QStringLiteral("ResponsavelRetencaoISS"), "1"}, {QStringLiteral("ServicoIssRetido"), true}});
    // With QuantidadeItemNF at 3 the service becomes one unit of 1000 instead of two of 500. With
    // ISS retained, tipoTributacao goes from 6 to 2, the row's values for SituacaoTributaria and
    // TipoTributacaoISSRetido. The last fragment checks that responsavelRetencao is appended at
    // the end of the service, a key the first document doesn't have.
    for (const char* trecho : {R"("quantidade":1,)", R"("unitario":1000,)", R"("tipoTributacao":2,)", R"("retido":true,)",
                               R"("cpp":{"aliquota":0,"valor":0}},"responsavelRetencao":"1"}])"})
        EXPECT_TRUE(varios.contains(QString::fromUtf8(trecho))) << trecho << "\n" << varios.toStdString();
    // No contract code: the office's.
    ExecutarOutroDesktop("update SERVICOCONTRATO set CFPS = null");
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOTRIBMUNICSERVICO = '0107'");
    EXPECT_TRUE(Documento().contains(QStringLiteral(R"("codigoTributacao":"0107",)")));
}

// Sends two RPS through one generator, the first accepted and the second refused, and checks what
// each leaves in the response and on disk. The certificate and company answers let the
// synchronisation pass without an upload, so only the sending decides the outcome.
TEST_F(TecnoSpeedProvedor, EnvioArquivoDeRequisicaoERecusa)
{
    InserirLinha("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"ID", 0}, {"IDCERTIFICADO", "c-1"}});
    m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(), Vencimento(QDate::currentDate().addDays(9), "c-1"));
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    m_servidor.Responder(QStringLiteral("/ts/nfse"), QString(),
                         {RestJson(QStringLiteral(R"({"protocol":"p-1","documents":[{"id":"d-1"}]})")),
                          RestJson(QStringLiteral(R"({"error":{"message":"RPS inválido"}})"), 400)});
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOTRIBMUNICSERVICO = '0107'");
    // The same generator object serves both sends on purpose, since the counts at the end expect a
    // single synchronisation.
    TnGeradorLoteTecnoSpeed g;
    Linha();
    const TnGeradorLoteResponse r = g.Exec(Requisicao());
    ASSERT_EQ(r.Erros, QStringList());
    EXPECT_EQ(r.ExtensaoArquivo, QStringLiteral("txt"));
    const QString enviado = Para("POST", "/ts/nfse")[0].Texto();
    // LoteGerado must be the posted text itself, and the file read below must hold it too, so the
    // caller, the server and the disk all have one document.
    EXPECT_EQ(r.LoteGerado, enviado);
    QFile f1(m_temp + QStringLiteral("/JsonEnvido_Lote_12_rps_57_serie_A.json"));
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f1.readAll()), enviado);

    // A new lot and number give the second send its own file name, so its file can't be mistaken
    // for the one the first send left.
    Linha({{QStringLiteral("NumeroLote"), "13"}, {QStringLiteral("IdentificacaoRpsNumero"), "58"}});
    const TnGeradorLoteResponse recusa = g.Exec(Requisicao());
    // The error line names the file by its absolute path, so the expected value goes through
    // QFileInfo to get the same form.
    const QString arquivo = QFileInfo(m_temp + QStringLiteral("/JsonEnvido_Lote_13_rps_58_serie_A.json")).absoluteFilePath();
    // A refusal returns the server's message and then the place of the saved request, so the file
    // has to be written even when the send fails. LoteGerado stays empty, which tells the caller
    // that no lot was produced.
    EXPECT_EQ(recusa.Erros, (QStringList{QStringLiteral("RPS inválido"), QStringLiteral("JSON Requisição: ") + arquivo}));
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(recusa.LoteGerado.isEmpty());
    // One synchronisation for both.
    EXPECT_EQ(Para("GET", "/ts/empresa/11222333000181").size(), 1);
    // The recorded requests cover both Exec calls, so a count of one means the second call did not
    // ask for the municipality again.
    EXPECT_EQ(Para("GET", "/ts/nfse/cidades/4205407").size(), 1);
}

// Runs the provider's query and then its cancellation on the same note. The rows inserted first
// link RPS 57 of series A to note d-57 and protocol p-57; the query is handed the note id, while
// the cancellation has to find it from those rows.
TEST_F(TecnoSpeedProvedor, ConsultaECancelamento)
{
    InserirLinha("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"ID", 0}, {"IDCERTIFICADO", "c-1"}});
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 12}, {"SERIENS", "A"}, {"NUMERONS", 57}, {"ID", 0},
                                         {"IDTOTAL", 0}, {"IDNOTATERCEIROS", "d-57"}});
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 12}, {"PROTOCOLORECEB", "p-57"},
                                      {"SERIERPSORIGINAL", "A"}, {"STATUS", "2"}, {"NUMERONSINICIO", 57}, {"NUMERONSFIM", 57},
                                      {"DATAEMISSAO", QDateTime(QDate(2025, 3, 10), QTime(9, 0))}});
    m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(), Vencimento(QDate::currentDate().addDays(9), "c-1"));
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    // The answer is still in process: numeroNfse is empty and resolve.success is true, so no
    // resolve request is called for. It is kept in a variable because the saved response file must
    // match it exactly.
    const QString resposta = QStringLiteral(R"({"status":"PROCESSANDO","resolve":{"success":true},"numeroNfse":"",)"
                                            R"("retorno":{"situacao":"EM_PROCESSAMENTO","mensagemRetorno":"aguarde"},"rps":{"numero":"57","serie":"A"}})");
    m_servidor.Responder(QStringLiteral("/ts/nfse/d-57"), QString(), RestJson(resposta));
    m_servidor.Responder(QStringLiteral("/ts/nfse/xml/d-57"), QString(), RestJson(QStringLiteral(R"({"message":"XML em geração"})"), 202));
    // Office, lot, number and series match the inserted rows, and the lot, number and series also
    // form the name of the response file checked below.
    TnConsultadorNfseRequest q;
    q.CodigoEscrit = 3;
    q.NumeroLoteRPS = 12;
    q.NumeroNSInicio = 57;
    q.SerieRPSOriginal = QStringLiteral("A");
    q.IDNotaTerceiros = QStringLiteral("d-57");
    q.PastaLogs = m_temp + u'/';
    TnConsultadorNfseTecnoSpeed c;
    const TnConsultadorNfseResponse r = c.Exec(q);
    EXPECT_EQ(r.Erros, QStringList());
    // The status joins retorno.situacao and retorno.mensagemRetorno with a space. The complement
    // comes from the second call, the XML download, whose 202 brings a message and no XML; this
    // isn't an error, so Erros stays empty.
    EXPECT_EQ(r.Status, QStringLiteral("EM_PROCESSAMENTO aguarde"));
    EXPECT_EQ(r.ComplementoStatus, QStringLiteral("XML em geração"));
    EXPECT_TRUE(r.XML.isEmpty());
    // A note is listed even though numeroNfse is empty, and its NumeroNS is 57, the RPS number.
    // The check is fatal because the next line indexes the list.
    ASSERT_EQ(r.NfseGeradas.size(), 1);
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 57);
    QFile resp(m_temp + QStringLiteral("/JsonResponse_Lote_12_rps_57_serie_A.json"));
    ASSERT_TRUE(resp.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(resp.readAll()), resposta);
    // The query must not update the company, so it behaves like ExecConsultarCadastros and not
    // like the full synchronisation.
    EXPECT_TRUE(Para("PATCH", "/ts/empresa/11222333000181").isEmpty());

    // The cancellation: accepted without a message.
    m_servidor.Responder(QStringLiteral("/ts/nfse/cancelar/status/p-57"), QString(), RestJson(QStringLiteral("{}"), 404));
    // The status above is a 404, so a request is sent. This answer has neither protocol nor
    // message, which is why the response below falls back to a fixed text.
    m_servidor.Responder(QStringLiteral("/ts/nfse/cancelar/d-57"), QString(), RestJson(QStringLiteral(R"({"data":{}})")));
    // Registers a new answer for the same download route, so the XML read after the cancellation
    // differs from the one seen by the query.
    m_servidor.Responder(QStringLiteral("/ts/nfse/xml/d-57"), QString(), RestJson(QStringLiteral("<Nfse>cancelada</Nfse>")));
    TnCanceladorNfseRequest k;
    k.CodigoEscrit = 3;
    k.NfseResumo.NumeroNS = 57;
    // The series has a trailing blank while the rows hold it without one. The lookup must still
    // match, or the note id d-57 used in the cancellation route wouldn't be found.
    k.NfseResumo.SerieNS = QStringLiteral("A ");
    TnCanceladorNfseTecnoSpeed cancelador;
    const TnCanceladorNfseResponse kr = cancelador.Exec(k);
    EXPECT_TRUE(kr.Sucesso);
    // The cancellation was only asked for, yet the response already carries the note's XML in
    // Conteudo, taken from the download route.
    EXPECT_TRUE(kr.SomenteSolicitacao);
    EXPECT_EQ(kr.ComplementoStatus, QStringLiteral("Solicitação Enviada"));
    EXPECT_EQ(kr.Conteudo, QStringLiteral("<Nfse>cancelada</Nfse>"));
    EXPECT_EQ(Para("POST", "/ts/nfse/cancelar/d-57").size(), 1);
}

} // namespace tecnospeed_comandos_teste
