// The commands of the TecnoSpeed API against the TLS loopback server: the
// certificate (query, multipart upload, the office's recorded id), the
// company body written by hand and the two synchronisations, the emission's
// rows, the invoice query and download, the cancellation, and the token and
// municipality password kept out of every log and file.
#include "ApoioTesteRestApi.h"
#include "ApoioTesteNfseNuvem.h"
#include "nfse/modelo/TarvoNfseTecnoSpeedComandos_U.h"
#include "nfse/nUtilNFSE.h"
#include "seguranca/nSegredo.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDirIterator>

namespace tecnospeed_comandos_teste {

using namespace apoio_rest_api;
using namespace tecnospeed;

// The three secrets are long, distinctive strings, so the byte searches in SegredosForaDosArquivos
// and the log check after the cancellation can't match them by chance.
const QString kTsToken = QStringLiteral("ts-api-token-7781");
const QString kTsSenhaPref = QStringLiteral("pref-ts-pw-35");
const QString kTsSenhaCert = QStringLiteral("cert-ts-pw-19");
// The explicit length is 13 characters of prefix, 3 control bytes and 4 of suffix, 20 in all.
// Changing the text means changing the 20 as well, or the array is cut short or reads past the
// literal. The control bytes show that the upload carries the file as binary.
const QByteArray kTsPfx = QByteArray("PKCS12-TESTE-\x01\x02\x03-fim", 20);

// Builds the answer to a certificate query. The date goes out as dd/MM/yyyy with a fixed 10:00:00,
// and the default name ends in the CNPJ of the establishment SetUp inserts, so passing another
// name makes the certificate belong to another company.
TnRespostaTeste Vencimento(const QDate& d, const char* id, const char* nome = "CERT 11222333000181")
{
    return RestJson(QStringLiteral("{\"id\":\"%1\",\"nome\":\"%2\",\"vencimento\":\"%3 10:00:00\"}")
                        .arg(QLatin1String(id), QLatin1String(nome), d.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Joins the database fixture to the REST server fixture and prepares one office, number 3, with
// all the registration data a synchronisation reads. The tests then differ mainly in the answers
// they register on m_servidor.
class TecnoSpeedTeste : public TnTesteBanco, public RestApiTeste {
protected:
    // The base SetUp comes first because the inserts below need its database. The environment
    // variable is set before the Cifrar calls, and the folder is created before the file, since
    // QFile::open doesn't create missing folders.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Kept so that TearDown can put the variable back; the environment belongs to the whole
        // process and would otherwise leak into later tests.
        m_chaveAntes = qgetenv("TARVO_CHAVE_SEGREDOS");
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath("chave_tecnospeed").toUtf8());
        UsoInterno(true);
        QDir().mkpath(m_temp);
        m_pfx = m_temp + QStringLiteral("/escritorio.pfx");
        QFile f(m_pfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTsPfx);
        f.close();
        Inserir("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        Inserir("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058}, {"ESTADOBRASIL", "1"},
                           {"CODIGOIBGE", 42}});
        // The code 4205407, not the internal 10, is what the API sees: it appears in the cidades
        // route registered below and as codigoCidade in the company body. Both columns hold the
        // same value, so these tests don't tell which of them is read.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", QStringLiteral("Florianópolis")},
                              {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 4205407}});
        Inserir("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 4}, {"DESCRTIPOLOGRAD", "Avenida"}});
        // The values are chosen to need conversion. The punctuated INSCRFEDERAL has to reach the
        // URLs and the body as 11222333000181, and the complement " - ", which has no letters or
        // digits, has to come out as "SN".
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Contábil Um")},
                          {"NOMEFANTASIA", "Um"}, {"TIPOINSCR", 2}, {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12.345"},
                          {"INSCRESTAD", ""}, {"EMAIL", "um@c.com"}, {"DDDFONE", "48"}, {"NUMEROFONE", "32221111"},
                          {"ENDERECOESTAB", "Beira-Mar"}, {"NUMENDERESTAB", "100"}, {"COMPLENDERESTAB", " - "},
                          {"BAIRROENDERESTAB", "Centro"}, {"CEPENDERESTAB", "88010000"}, {"CODIGOTIPOLOGRAD", 4},
                          {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}});
        // The expected company body mirrors this row: simplesNacional is true for the stored "1",
        // and regimeTributarioEspecial is 6.
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 3}, {"USALEITRANSPARENCIA", "1"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                  {"DETALHASERVICOSNF", 1}, {"OPTANTESIMPLESNACIONAL", "1"}, {"REGIMEESPECIALTRIBUTACAO", "6"}});
        // CERTCONTEUDO holds the path of the certificate file, not its bytes. Both passwords are
        // stored ciphered, and CONFIGURACOES is ciphered as one block of key=value lines separated
        // by CRLF, from which the token and the municipality login come.
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 2}, {"DESCRICAO", "TecnoSpeed"}, {"TIPOAMBIENTE", "1"},
                            {"SENHA", nSegredo::Cifrar(kTsSenhaPref)}, {"CERTCONTEUDO", m_pfx},
                            {"CERTSENHA", nSegredo::Cifrar(kTsSenhaCert)},
                            {"CONFIGURACOES", CifrarConfiguracoes(QStringLiteral("TokenApi=") + kTsToken +
                                                                  QStringLiteral("\r\nUsuarioPrefeitura=usu.pref"))}});
        // This row ties the rest together: office 3 points to establishment 1/1 and to
        // configuration 2. The tests look up their results by this office code.
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 3}, {"NOMEESCRIT", QStringLiteral("Escritório 3")}, {"SISTEMANFSE", 159},
                               {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFGNFSE", 2}});
        // Registered here so that the tests share an answer for the municipality route and don't
        // have to repeat it.
        m_servidor.Responder(QStringLiteral("/ts/nfse/cidades/4205407"), QString(), RestJson(QStringLiteral("{}")));
    }
    // Restores the variable before the base fixture is taken down, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        qputenv("TARVO_CHAVE_SEGREDOS", m_chaveAntes);
        TnTesteBanco::TearDown();
    }
    // Picks the recorded requests whose method and path both match exactly, in the order the
    // server holds them. Requests add up during a test, so loops that reuse a route take the count
    // beforehand and compare the difference.
    QList<TnRequisicaoTeste> Para(const QByteArray& metodo, const QByteArray& caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const auto& q : m_servidor.Requisicoes())
            if (q.Caminho == caminho && q.Metodo == metodo) r << q;
        return r;
    }
    // Office 3, RPS 57, series A, lot 12 and the output folder. The numbers return in the expected
    // body as numero 57, serie A and lote 12, and the folder ends in a slash because the JSON copy
    // is expected directly under m_temp.
    TnWSReqComDadosBanco Dados() const { return {3, QStringLiteral("57"), QStringLiteral("A"), QStringLiteral("12"), m_temp + u'/'}; }
    QString m_pfx;
    QByteArray m_chaveAntes;
};

// The certificate query's outcomes and what the synchronisation does with them.
TEST_F(TecnoSpeedTeste, CertificadoConsultadoEnviadoERegistrado)
{
    InserirLinha("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"ID", 0}, {"IDCERTIFICADO", "cert-velho"}});
    // The company is already registered, so once the certificate step passes nothing later makes
    // the synchronisation fail, and the result depends on the certificate alone.
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    // The dates are relative to today so that the cases don't expire with time.
    const QDate amanha = QDate::currentDate().addDays(1), ontem = QDate::currentDate().addDays(-1);
    // One certificate query answer, the upload answer waiting behind it, and what must result.
    // idFinal is also the recorded id with which the next case starts.
    struct Caso {
        TnRespostaTeste consulta;
        TnRespostaTeste envio;
        bool sucesso, enviou;
        QString idFinal, codigo;
        QStringList mensagem;
    };
    // Compared as a whole, so the double space before "e efetuar" is part of the expected text.
    const QString vencido = QStringLiteral(
        "Certificado Vencido. Favor acessar a rotina Cadastros \\ NFSe \\ Configuração de Sistema NFSe  e efetuar a troca do Certificado.");
    // The order matters, because the recorded id carries over: cert-velho, cert-api, cert-api,
    // cert-novo, cert-ja, cert-ja. The third case is "the recorded one" just because the second
    // stored cert-api. The first three register a 500 for an upload that must not happen.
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
        // Uploads from earlier cases are still in the server's list, so the check below looks for
        // growth of one or zero from this count.
        const int envios = Para("POST", "/ts/certificado").size();
        const TnDadosEmpresaResponse r = TnSincronizadorEmpresa::New()->ExecConsultarCadastros(Dados());
        EXPECT_EQ(r.ResponseComum.Sucesso, c.sucesso);
        EXPECT_EQ(r.ResponseComum.Codigo, c.codigo);
        EXPECT_EQ(r.ResponseComum.Mensagem, c.mensagem);
        EXPECT_EQ(Para("POST", "/ts/certificado").size(), envios + (c.enviou ? 1 : 0));
        EXPECT_EQ(Valor("select IDCERTIFICADO from ESCRITORIOAPITERCEIROS where CODIGOESCRIT = 3").toString(), c.idFinal);
    }
    // Six synchronisations later there is still one row: the id is updated in place, not inserted
    // again.
    EXPECT_EQ(Contar("ESCRITORIOAPITERCEIROS"), 1);

    // The upload: the configured PKCS#12 file, then its password.
    const TnRequisicaoTeste envio = Para("POST", "/ts/certificado").last();
    // The request examined is the last case's, the one the API refused. A refusal doesn't change
    // what was sent, so it still carries the file and the password.
    EXPECT_EQ(envio.Cabecalho("x-api-key"), kTsToken.toUtf8());
    const QByteArray tipo = envio.ContentType();
    ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary=")) << tipo.toStdString();
    // In a multipart body the delimiter is the boundary from the header with two hyphens in front.
    // The text after the equals sign is taken as it is, which relies on an unquoted boundary at
    // the end of the header.
    const QByteArray fronteira = "--" + tipo.mid(tipo.indexOf('=') + 1);
    // Cuts the body into the stretches between one delimiter and the next. The closing delimiter
    // also starts with the same bytes, so it ends the last part; the search after it finds nothing
    // and stops the loop.
    const QList<QByteArray> partes = [&] {
        QList<QByteArray> r;
        qsizetype i = envio.Corpo.indexOf(fronteira);
        while (i >= 0) {
            const qsizetype j = envio.Corpo.indexOf(fronteira, i + fronteira.size());
            if (j < 0) break;
            // The 2 skips the CRLF after the delimiter, and the 4 removes that CRLF plus the one
            // before the next delimiter. With a 10-byte delimiter at 0 and the next at 19, the
            // part starts at 12 and has 19 - 0 - 10 - 4 = 5 bytes.
            r << envio.Corpo.mid(i + fronteira.size() + 2, j - i - fronteira.size() - 4);
            i = j;
        }
        return r;
    }();
    // Fatal on purpose: the lines below index both parts.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_TRUE(partes[0].startsWith("Content-Disposition: form-data; name=\"arquivo\"; filename=\"escritorio.pfx\"\r\n"
                                     "Content-Type: application/x-pkcs12\r\n\r\n")) << partes[0].toStdString();
    // The blank line right before the file bytes and nothing after them prove that the content
    // arrived whole, control bytes included.
    EXPECT_TRUE(partes[0].endsWith("\r\n\r\n" + kTsPfx));
    // Full equality means this part has no Content-Type header, and that the password travels as
    // plain text after being deciphered from CERTSENHA.
    EXPECT_EQ(partes[1], QByteArray("Content-Disposition: form-data; name=\"senha\"\r\n\r\n") + kTsSenhaCert.toUtf8());
}

TEST_F(TecnoSpeedTeste, EmpresaCorpoECadastroOuAtualizacao)
{
    // The recorded id equals the one the query returns with nine days left, so no upload is needed
    // and the body must carry "certificado":"c-1".
    InserirLinha("ESCRITORIOAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"ID", 0}, {"IDCERTIFICADO", "c-1"}});
    m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(), Vencimento(QDate::currentDate().addDays(9), "c-1"));
    m_servidor.Responder(QStringLiteral("/ts/empresa"), QString(), RestJson(QStringLiteral("{}")));
    // The company exists: the full synchronisation updates it, the query one leaves it.
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    EXPECT_TRUE(TnSincronizadorEmpresa::New()->ExecConsultarCadastros(Dados()).ResponseComum.Sucesso);
    // ExecConsultarCadastros finds the company and sends no update; ExecComDadosBanco, called next
    // with the same data, must send exactly one.
    EXPECT_TRUE(Para("PATCH", "/ts/empresa/11222333000181").isEmpty());
    EXPECT_TRUE(TnSincronizadorEmpresa::New()->ExecComDadosBanco(Dados()).ResponseComum.Sucesso);
    ASSERT_EQ(Para("PATCH", "/ts/empresa/11222333000181").size(), 1);
    EXPECT_TRUE(Para("POST", "/ts/empresa").isEmpty());

    // The body is compared as text, so key order, number or string types and the absence of spaces
    // all count. For example codigoPais is the string "1058" while lote is the number 12. The %1
    // is the password, filled with the real one for the request and with the mask for the file.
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
    // The file name joins the CNPJ and the RPS number from Dados(). The mask has 8 characters
    // while the password has 13, so the copy doesn't show the real length.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), corpo.arg(QStringLiteral("########")));

    // Missing: registered, and its refusal carries the field list.
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(),
                         RestJson(QStringLiteral("{\"error\":{\"message\":\"nao existe\"}}"), 404));
    // Here the message and the field list sit inside "data", unlike the other refusals in this
    // test, which use "error".
    m_servidor.Responder(QStringLiteral("/ts/empresa"), QString(),
                         RestJson(QStringLiteral(R"({"data":{"message":"Dados inválidos","fields":{"email":"inválido","cep":"obrigatório"}}})"), 422));
    // The query-only synchronisation leaves an existing company alone, but still registers a
    // missing one.
    const TnDadosEmpresaResponse r = TnSincronizadorEmpresa::New()->ExecConsultarCadastros(Dados());
    EXPECT_FALSE(r.ResponseComum.Sucesso);
    EXPECT_EQ(r.ResponseComum.Codigo, QStringLiteral("422"));
    // The message and the fields become two entries. The fields keep the order of the answer,
    // email before cep, so a parser that sorts its keys, as QJsonObject does, would not give this
    // text.
    EXPECT_EQ(r.ResponseComum.Mensagem, (QStringList{QStringLiteral("Dados inválidos"), QStringLiteral("email:inválido,cep:obrigatório")}));
    ASSERT_EQ(Para("POST", "/ts/empresa").size(), 1);
    EXPECT_EQ(Para("POST", "/ts/empresa")[0].Texto(), corpo.arg(kTsSenhaPref));
}

// Adds to the office data an in-memory RPS record, the input an emission needs, with the same lot
// 12, number 57 and series A that Dados() uses.
class TecnoSpeedEmissao : public TecnoSpeedTeste {
protected:
    void SetUp() override
    {
        TecnoSpeedTeste::SetUp();
        // The module is created by class name and then cast; a null here would break the next
        // line, which takes the field layout from its FCdsRps.
        m_base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        ASSERT_NE(m_base, nullptr);
        // The fields have to exist before Append, because the assignments below look them up by
        // name.
        apoio_nfse_nuvem::CriarCamposTexto(m_rps, *m_base->FCdsRps);
        m_rps.Append();
        m_rps.FieldByName(QStringLiteral("NumeroLote"))->SetValue("12");
        m_rps.FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue("57");
        m_rps.FieldByName(QStringLiteral("IdentificacaoRpsSerie"))->SetValue("A");
        m_rps.Post();
    }
    // Undoes SetUp in reverse: the module goes first, then the base fixture on which it was
    // created.
    void TearDown() override
    {
        DestruirDMDefinitivo(m_base);
        TecnoSpeedTeste::TearDown();
    }
    // The request holds a bare pointer to the fixture's m_rps, so it must not outlive the test.
    // The mapper is taken from the same data set, after SetUp has created its fields.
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

TEST_F(TecnoSpeedEmissao, EmissaoLinhasDaRps)
{
    // An older send of the same RPS and series, and another series.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 11}, {"SERIENS", "A"}, {"NUMERONS", 57}, {"ID", 0},
                                         {"IDTOTAL", 0}, {"IDNOTATERCEIROS", "velha"}});
    // Same office, lot and number, but series B. It must survive, which proves that the series
    // takes part in choosing the rows to replace.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 11}, {"SERIENS", "B"}, {"NUMERONS", 57}, {"ID", 0},
                                         {"IDTOTAL", 0}, {"IDNOTATERCEIROS", "outra"}});
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 11}, {"PROTOCOLORECEB", "p-velho"},
                                      {"SERIERPSORIGINAL", "A"}, {"STATUS", "2"}, {"NUMERONSINICIO", 57}, {"NUMERONSFIM", 57}});
    // Three answers queued on one route, used up one per Emitir call: accepted, refused with 409,
    // and accepted without documents. The three calls below must stay in this order.
    m_servidor.Responder(QStringLiteral("/ts/nfse"), QString(),
                         {RestJson(QStringLiteral(R"({"protocol":"p-novo","documents":[{"id":"nota-88"}]})")),
                          RestJson(QStringLiteral(R"({"error":{"message":"RPS já enviado","data":{"current":{"situacao":"CONCLUIDO",)"
                                                  R"("codigoVerificacao":"CV9","emissao":"10/03/2025"}}},"fields":{"rps":"duplicado"}})"), 409),
                          RestJson(QStringLiteral(R"({"protocol":"p-3"})"))});
    const TnResponseComum r = TnEmissaoNotas::New()->Emitir(Lote(), QStringLiteral("{\"doc\":1}"), kTsToken);
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("x-api-key"), kTsToken.toUtf8());
    EXPECT_EQ(m_servidor.Ultima().Corpo, QByteArray("{\"doc\":1}"));
    // Joining the columns checks the row in one query: the new note id, lot 12 in place of 11, and
    // both ids at 0.
    EXPECT_EQ(Valor("select IDNOTATERCEIROS || '/' || NUMEROLOTERPS || '/' || ID || '/' || IDTOTAL from LOTERPSAPITERCEIROS "
                    "where CODIGOESCRIT = 3 and SERIENS = 'A'").toString(),
              QStringLiteral("nota-88/12/0/0"));
    // One row for series A and one for B: the old "velha" row was replaced, not kept beside the
    // new one.
    EXPECT_EQ(Contar("LOTERPSAPITERCEIROS"), 2);
    // The old protocol p-velho of lot 11 is gone as well, although it belonged to a different lot;
    // the RPS number and series are the same.
    EXPECT_EQ(Valor("select PROTOCOLORECEB || '/' || NUMEROLOTERPS || '/' || STATUS || '/' || NUMERONSFIM from LOTERPSPROTOCOLO "
                    "where CODIGOESCRIT = 3").toString(),
              QStringLiteral("p-novo/12/2/57"));
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), 1);

    const TnResponseComum recusa = TnEmissaoNotas::New()->Emitir(Lote(), QStringLiteral("{}"), kTsToken);
    EXPECT_FALSE(recusa.Sucesso);
    EXPECT_EQ(recusa.Codigo, QStringLiteral("409"));
    // The details under "current" are appended to the message with " - " between them, while the
    // field list stays a separate entry. In this answer "fields" is at the top level, not inside
    // "data".
    EXPECT_EQ(recusa.Mensagem, (QStringList{QStringLiteral("RPS já enviado - Situação:CONCLUIDO - Codigo Verificação:CV9 - Emissao:10/03/2025"),
                                            QStringLiteral("rps:duplicado")}));

    // Accepted without documents: raised, nothing written.
    EXPECT_THROW(TnEmissaoNotas::New()->Emitir(Lote(), QStringLiteral("{}"), kTsToken), EnException);
    // The last answer did bring protocol p-3, so finding p-novo shows that the missing documents
    // are noticed before the protocol row is touched.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 3").toString(), QStringLiteral("p-novo"));
}

TEST_F(TecnoSpeedTeste, ConsultaDownloadECancelamento)
{
    // resolve is the number of extra POST requests to the resolve route that the query must cause,
    // 0 or 1.
    struct Caso {
        QString resposta;
        int resolve;
        QString situacao, lote, rps;
    };
    // The first case resolves because success is false. In the second the text "TRUE" counts as
    // true, lot "x" becomes 0 and the missing RPS number comes from idIntegracao. In the third the
    // absent resolve block causes no request, and CANCELADO gives situation "2".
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
        const int antes = Para("POST", "/ts/nfse/resolve/n-1").size();
        const TnWSConsultadorNotaResponse r = TnWSConsultadorNota::New()->Exec({QStringLiteral("n-1"), kTsToken});
        EXPECT_TRUE(r.ResponseComum.Sucesso);
        EXPECT_EQ(Para("POST", "/ts/nfse/resolve/n-1").size(), antes + c.resolve);
        EXPECT_EQ(r.SituacaoNota, c.situacao);
        EXPECT_EQ(QString::number(r.NumeroLote), c.lote);
        EXPECT_EQ(QString::number(r.NumeroRps), c.rps);
    }
    // This test registers no answer for the resolve route, yet the query that triggered it had to
    // succeed; what is checked is that the note id was sent.
    EXPECT_EQ(Para("POST", "/ts/nfse/resolve/n-1")[0].Corpo, QByteArray(R"({"identificacaoNota":"n-1"})"));
    // The loop's last answer is still registered, so this query sees the cancelled note again and
    // can check its date.
    const TnWSConsultadorNotaResponse cancelada = TnWSConsultadorNota::New()->Exec({QStringLiteral("n-1"), kTsToken});
    EXPECT_EQ(cancelada.DataCancelamento.date(), QDate(2025, 4, 2));

    // The XML download: 202 is a success with a message and no XML.
    m_servidor.Responder(QStringLiteral("/ts/nfse/xml/n-1"), QString(),
                         {RestJson(QStringLiteral(R"({"message":"Em processamento"})"), 202), RestJson(QStringLiteral("<Nfse/>")),
                          RestJson(QStringLiteral(R"({"error":{"message":"nao achei"}})"), 404)});
    // The tuples follow the order of the three queued answers, 202, XML and 404, because each call
    // takes the next one.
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
                                      {"SERIERPSORIGINAL", "A"}, {"STATUS", "2"}, {"NUMERONSINICIO", 57}, {"NUMERONSFIM", 57}});
    // The request is reused unchanged for three calls. It keeps asking for the status of p-1 even
    // after the row has moved on to another protocol.
    TnWSCanceladorNotaRequest q;
    q.Id = QStringLiteral("n-1");
    q.Token = kTsToken;
    q.Protocolo = QStringLiteral("p-1");
    q.NumeroLote = QStringLiteral("12");
    q.NumeroNS = 57;
    q.SerieNS = QStringLiteral("A");
    q.Escritorio = 3;
    // The three status answers lead to three paths: 200 gives a finished cancellation, 201 one
    // still under analysis, and 404 no request yet, the case in which a new one is sent.
    m_servidor.Responder(QStringLiteral("/ts/nfse/cancelar/status/p-1"), QString(),
                         {RestJson(QStringLiteral(R"({"data":{"date":"2025-04-03T14:30:00","response":"Cancelada","protocol":"pc-9"}})")),
                          RestJson(QStringLiteral(R"({"message":"Em análise"})"), 201),
                          RestJson(QStringLiteral(R"({"error":{"message":"sem pedido"}})"), 404)});
    m_servidor.Responder(QStringLiteral("/ts/nfse/cancelar/n-1"), QString(),
                         RestJson(QStringLiteral(R"({"data":{"protocol":"pc-10"}})")));
    const TnWSCanceladorNotaResponse c200 = TnWSCanceladorNota::New()->Exec(q);
    EXPECT_TRUE(c200.ResponseComum.Sucesso);
    EXPECT_FALSE(c200.SomenteSolicitacao);
    EXPECT_EQ(c200.DataCancelamento, QDateTime(QDate(2025, 4, 3), QTime(14, 30)));
    EXPECT_EQ(c200.ResponseComum.Mensagem, QStringList{QStringLiteral("Cancelada")});
    // The protocol returned with the status replaces p-1 in the row.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 3").toString(), QStringLiteral("pc-9"));
    const TnWSCanceladorNotaResponse c201 = TnWSCanceladorNota::New()->Exec(q);
    EXPECT_TRUE(c201.ResponseComum.Sucesso);
    EXPECT_EQ(c201.ResponseComum.Codigo, QStringLiteral("201"));
    EXPECT_TRUE(Para("POST", "/ts/nfse/cancelar/n-1").isEmpty());
    // SomenteSolicitacao tells the caller that the cancellation has been asked for but not
    // confirmed, unlike the first call, where it is false.
    const TnWSCanceladorNotaResponse pedido = TnWSCanceladorNota::New()->Exec(q);
    EXPECT_TRUE(pedido.ResponseComum.Sucesso);
    EXPECT_TRUE(pedido.SomenteSolicitacao);
    ASSERT_EQ(Para("POST", "/ts/nfse/cancelar/n-1").size(), 1);
    EXPECT_EQ(Para("POST", "/ts/nfse/cancelar/n-1")[0].Corpo, QByteArray(R"({"codigo":"1"})"));
    // The row held pc-9 while the request still said p-1, so the update can't depend on the stored
    // protocol matching the request's.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 3").toString(), QStringLiteral("pc-10"));

    const QString log = Log();
    // Shows first that the cancellation was logged; without it, the missing token on the next line
    // would prove nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("nfse/cancelar")));
    EXPECT_FALSE(log.contains(kTsToken));
}

// The token and the municipality password reach no log or file of the
// synchronisation.
TEST_F(TecnoSpeedTeste, SegredosForaDosArquivos)
{
    // The 404 forces the upload, so the certificate password is really used in this run and its
    // absence from the files means something.
    m_servidor.Responder(QStringLiteral("/ts/certificado/11222333000181"), QString(),
                         RestJson(QStringLiteral("{\"error\":{\"message\":\"x\"}}"), 404));
    m_servidor.Responder(QStringLiteral("/ts/certificado"), QString(), RestJson(QStringLiteral("{\"data\":{\"id\":\"c-2\"}}"), 201));
    m_servidor.Responder(QStringLiteral("/ts/empresa/11222333000181"), QString(), RestJson(QStringLiteral("{}")));
    ASSERT_TRUE(TnSincronizadorEmpresa::New()->ExecComDadosBanco(Dados()).ResponseComum.Sucesso);
    // Confirms that the municipality password did leave in the request before the files are
    // searched for it.
    EXPECT_TRUE(Para("PATCH", "/ts/empresa/11222333000181")[0].Texto().contains(kTsSenhaPref));
    ASSERT_TRUE(LogExiste());
    // Goes through the temporary folder and its subfolders, whatever the files are called, so a
    // file added later is covered without changing the test.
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
    // Guards against an empty search. The escritorio.pfx written by SetUp is one of the files
    // counted, so at least two others must have been there.
    EXPECT_GE(arquivos, 3);
}

} // namespace tecnospeed_comandos_teste
