// The Florianópolis NFPS-e generator against the loopback server: one signed
// document per invoice, each under a lot number of its own, recorded as soon
// as the service issues its NFS-e.
#include "ApoioTesteGerarArqRpsAbrasf.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSoftplan_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSC0088_U.h"
#include "seguranca/nSegredo.h"
#include <QDir>
#include <QSqlQuery>

using namespace apoio_gerar_arq_rps_abrasf;

namespace {

// The generator with the test's certificate in place of the user's choice.
class SoftplanComCertificado : public TTarvoDPGerarArqRPSSoftplan {
public:
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
};

// One number fills both places, since arg() replaces every %1: softplanAceita(901) answers with
// NFS-e 901 and verification code V901. Tests can then tell from any recorded value which answer
// it came from.
QString softplanAceita(int numero)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<retorno><xmlNfpse><cod>0</cod><numero>%1</numero>"
                          "<verificacao>V%1</verificacao><emissao>2024-03-05T10:00:00</emissao>"
                          "<processamento>2024-03-05T10:00:05</processamento></xmlNfpse></retorno>")
        .arg(numero);
}

// A refusal has the same outer elements as an acceptance but holds a message in place of number
// and code. The text goes in unescaped, so it must be valid as XML content.
QString softplanRecusa(const char* texto)
{
    return QStringLiteral("<retorno><xmlNfpse><message>%1</message></xmlNfpse></retorno>").arg(QString::fromUtf8(texto));
}

// Flattens the message tree depth first into lines of "type|text", with one ">" in front for each
// level. A message of type 5 under a root message becomes ">5|...", directly after its parent, so
// tests can compare both order and nesting as plain text.
QStringList softplanLinhas(const TnMsgTree& t)
{
    QStringList l;
    // The lambda calls itself for the children, which is why it is held in a named std::function
    // and captured by reference.
    std::function<void(const TnMensagem&, const QString&)> add = [&](const TnMensagem& m, const QString& p) {
        l << p + QStringLiteral("%1|%2").arg(int(m.Tipo)).arg(m.Texto);
        for (const TnMensagem& f : m.Filhos) add(f, p + u'>');
    };
    for (const TnMensagem& m : t.Itens()) add(m, QString());
    return l;
}

// Sets up an office for the Florianópolis service, with the service and its token address both
// played by a local server. A test creates invoices with Notas, runs them with Rodar, and then
// reads what was sent through Envios and what was recorded through Protocolos.
class GerarSoftplanTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the updates below change rows that it creates.
        GerarArqRpsAbrasfTeste::SetUp();
        // The generator is created by class name, so the subclass with the test certificate must
        // be registered before a run can ask for it.
        nRegisterClass(QStringLiteral("TSoftplanComCertificado"),
                       [] { return static_cast<TnDataModule*>(new SoftplanComCertificado()); });
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 108, CODIGOCFGNFSE = 1"));
        // The saved lot number is 14 and the runs start at lot 15. A 14 found after a run
        // therefore means that no lot was recorded.
        nDMConexao().Executar(
            QStringLiteral("update CFGESCRITORIO set AEDFESCRIT = '123456', SITUACAOTRIBUTARIAIPM = '1', NUMEROLOTE = 14"));
        nDMConexao().Executar(QStringLiteral("update SERVICOCONTRATO set CFPS = '9201'"));
        // The "&" in the name is there on purpose: it has to appear as &amp; in the documents,
        // which would not be well formed otherwise.
        nDMConexao().Executar(QStringLiteral("update CLIENTE set RAZAOSOCIALCLIENTE = 'A & B Ltda'"));
        // Both addresses point at the local server, which listens on a port known at run time,
        // hence the text built with arg(). The settings are name=value lines parted by CR LF, and
        // the password is stored enciphered.
        InserirLinha(QStringLiteral("CFGNFSE"),
                     {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Florianópolis"}, {"TIPOAMBIENTE", "1"}, {"SENHA", nSegredo::Cifrar(QStringLiteral("s1"))},
                      {"CONFIGURACOES", QStringLiteral("URLEnvio=%1\r\nLogin=usu\r\nURLToken=%2")
                                            .arg(m_servidor.Url(QStringLiteral("/nfpse")), m_servidor.Url(QStringLiteral("/token")))}});
        // Five token answers are queued, more than the three invoices that the longest run sends.
        QList<TnRespostaTeste> tokens;
        for (int i = 0; i < 5; ++i) tokens << TnRespostaTeste::Texto(QStringLiteral("{\"access_token\":\"tk\"}"));
        m_servidor.Responder(QStringLiteral("/token"), QString(), tokens);
    }
    void TearDown() override
    {
        // The name is released here because SetUp registers it again, also inside a single test:
        // the tests with a table of cases call TearDown and SetUp for each case.
        nUnRegisterClass(QStringLiteral("TSoftplanComCertificado"));
        GerarArqRpsAbrasfTeste::TearDown();
    }
    // Notes 12 to `fim`, items with activity and CNAE.
    void Notas(int fim)
    {
        // The invoices begin at 12, so `fim` of 14 makes three. The code is set afterwards in one
        // update over all items, as activity and CNAE joined by "|".
        for (int n = 12; n <= fim; ++n) NotaCompleta(n);
        nDMConexao().Executar(QStringLiteral("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1701|6920'"));
    }
    // Office 1, series A, invoices `inicio` to `fim`, from lot 15, into the test folder.
    void Parametros(TnDMPowerParam& g, int inicio, int fim)
    {
        g.Param("pCodigoEscrit").SetValue("1");
        g.Param("pSerieNF").SetValue("A");
        g.Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g.Param("pNumNotaFinal").SetValue(QString::number(fim));
        g.Param("pLote").SetValue("15");
        g.Param("pPath").SetValue(m_pasta.path());
    }
    // Queues the service's answers, runs invoices 12 to `fim`, and returns the flattened message
    // tree. The answers are given out in the order of the list, so the first one belongs to
    // invoice 12.
    QStringList Rodar(int fim, const QList<TnRespostaTeste>& respostas, QString* erro = nullptr)
    {
        m_servidor.Responder(QStringLiteral("/nfpse"), QString(), respostas);
        // Taken before the run, this count marks where the run's own requests begin. Envios
        // depends on it.
        m_inicio = int(m_servidor.Requisicoes().size());
        // The object is made from the registered subclass but held as its base type, which is
        // enough because the certificate method is virtual.
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSSoftplan>("TSoftplanComCertificado");
        Parametros(*g, 12, fim);
        try {
            // An EAbort ends the run without being a failure, since the reason is already in the
            // message tree. Another exception goes to `erro` when the test expects one; without
            // `erro` it is reported as a test failure instead of being lost.
            g->Executar();
        } catch (const EAbort&) {
        } catch (const EnException& e) {
            if (erro) *erro = e.Message();
            else ADD_FAILURE() << e.Message().toStdString();
        }
        // The generator was created outside the try block, so its messages can still be read after
        // a run that ended in an exception.
        return softplanLinhas(g->MsgTree());
    }
    QList<QString> Envios() const
    {
        QList<QString> r;
        // Skips the requests made before the last run and the token requests, leaving the
        // documents sent to the service in the order they were sent.
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes().mid(m_inicio))
            if (q.Caminho == "/nfpse") r << q.Texto();
        return r;
    }
    // "lot:protocol:first:last" of each protocol row, by lot.
    static QStringList Protocolos()
    {
        // The order by lot makes the list comparable as a whole. A row reads like "15:V901:12:14".
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NUMEROLOTERPS, PROTOCOLORECEB, NUMERONSINICIO, NUMERONSFIM from LOTERPSPROTOCOLO order by NUMEROLOTERPS"));
        while (q.next())
            r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(u':');
        return r;
    }
    TnServidorTesteSoap m_servidor;
    int m_inicio = 0;  // the requests before the run
};

} // namespace

TEST(SoftplanCst, SituacaoDoEscritorio)
{
    // 0x101 must give the same as 1, so bits above the low byte have no influence: 0x101 without
    // them is 1, hence "0". The values 6 and 7 share the result "12", so the table cannot be
    // turned around.
    const QList<std::pair<int, const char*>> casos{{1, "0"}, {2, "4"}, {3, "8"}, {4, "9"}, {5, "10"}, {6, "12"},
                                                   {7, "12"}, {8, "14"}, {20, "1"}, {11, "11"}, {0x101, "0"}};
    for (const auto& [situacao, cst] : casos)
        EXPECT_EQ(TTarvoDPGerarArqRPSSoftplan::PegarCST(situacao), QString::fromLatin1(cst)) << situacao;
}

// Three invoices from lot 15, all issued: one document each, signed, the
// taker's name escaped; lots 15, 16, 17 recorded with the range; the
// complement filled; NUMEROLOTE left at 17.
TEST_F(GerarSoftplanTeste, TresNotasAceitas)
{
    Notas(14);
    // Note 13: a deduction of 10.00 and, of the withholdings, only IRRF.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 11}, {"DESCRSERVICOESCRIT", "DESCONTO"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", -1}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                   {"FORMAQTDADE", 1}});
    // The deduction is a second item on invoice 13, stored as a positive 10.00 under a service
    // whose TIPOSERVICO is -1. It has to come out as a "Desconto" line in the additional data.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 13}, {"SEQSERVNOTAITEM", 2},
                                     {"CODIGOSERVICOESCRIT", 11}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "10.00"},
                                     {"VALORTOTALSERVNOTAITEM", "10.00"}, {"CODIGOMUNICIPAL", "1701|6920"}});
    // With three of the four withholdings at zero, their lines must disappear from the text of
    // invoice 13, and just the IRRF line may follow the deduction. The other two invoices keep
    // theirs.
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set VALORCSLL = 0, VALORPIS = 0, VALORCOFINS = 0 where NUMERONS = 13"));
    const QStringList linhas = Rodar(14, {TnRespostaTeste::Texto(softplanAceita(901)), TnRespostaTeste::Texto(softplanAceita(902)),
                                          TnRespostaTeste::Texto(softplanAceita(903))});
    const QList<QString> envios = Envios();
    // This stops the test when the number is wrong, because the code below takes the first and the
    // second document without checking that they exist.
    ASSERT_EQ(envios.size(), 3) << linhas.join(u'\n').toStdString();
    const QString doc = envios.first();
    // The fragments run over several neighbouring elements, so they check order and adjacency as
    // well as values. The last one ends in "<Signature" to show that the signature directly
    // follows valorTotalServicos. The rate appears as 0.050, and 5% of 1000.00 gives the 50.00 of
    // valorISSQN.
    for (const char* trecho :
         {"<xmlProcessamentoNfpse><bairroTomador>Centro</bairroTomador><baseCalculo>1000.00</baseCalculo>"
          "<baseCalculoSubstituicao>0</baseCalculoSubstituicao><cfps>9201</cfps>"
          "<codigoMunicipioTomador>4205407</codigoMunicipioTomador><codigoPostalTomador>88015200</codigoPostalTomador>"
          "<complementoEnderecoTomador/><dadosAdicionais>",
          "<itemServico><aliquota>0.050</aliquota><baseCalculo>0.00</baseCalculo><cst>0</cst>",
          "<idCNAE>6920</idCNAE><quantidade>1.00</quantidade><valorTotal>1000.00</valorTotal>"
          "<valorUnitario>1000.00</valorUnitario></itemServico></itensServico>",
          "<numeroAEDF>123456</numeroAEDF><numeroEnderecoTomador>100</numeroEnderecoTomador><paisTomador>1058</paisTomador>"
          "<razaoSocialTomador>A &amp; B Ltda</razaoSocialTomador><telefoneTomador>4833334444</telefoneTomador>"
          "<ufTomador>SC</ufTomador><valorISSQN>50.00</valorISSQN><valorISSQNSubstituicao>0</valorISSQNSubstituicao>"
          "<valorTotalServicos>1000.00</valorTotalServicos><Signature"})
        EXPECT_TRUE(doc.contains(QString::fromUtf8(trecho))) << trecho << "\n" << doc.toStdString();
    // The piece starts at the opening tag and stops just before the closing one, so the expected
    // text includes the opening tag alone. The \x escapes are the UTF-8 bytes of "çã", compared
    // here as a byte string.
    const qsizetype d = envios[1].indexOf(QStringLiteral("<dadosAdicionais>"));
    EXPECT_EQ(envios[1].mid(d, envios[1].indexOf(QStringLiteral("</dadosAdicionais>")) - d).toStdString(),
              "<dadosAdicionais>Desconto: 10.00 &#13;\nReten\xC3\xA7\xC3\xA3o IRRF: R$ 15.00&#13;\n");
    for (const QString& e : envios) {
        // The signature is checked on the text the server received, against the test authority's
        // certificate, so a change made to the document after signing would be noticed.
        const TnVerificacaoXml v = VerificarAssinaturaXml(e, TnTesteCertificados::Padrao().AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments")));
    }
    // Each lot holds one invoice, yet the range in its row is that of the whole run, 12 to 14. The
    // protocol is the verification code from the answer.
    EXPECT_EQ(Protocolos(), (QStringList{"15:V901:12:14", "16:V902:12:14", "17:V903:12:14"}));
    EXPECT_EQ(NumeroLoteGravado(), 17);
    // Invoice 13 was the second one sent and must hold the second answer, 902 and V902. A mix-up
    // between invoices and answers would show here.
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 13").toString(), QStringLiteral("902"));
    EXPECT_EQ(Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 13").toString(), QStringLiteral("V902"));
    // The name joins lot, series and number: lot 16 went to invoice A13, the second in the range.
    EXPECT_TRUE(QFile::exists(QDir(m_pasta.path()).filePath(QStringLiteral("Envio_Lote16_A13_request.xml"))));
    EXPECT_TRUE(linhas.contains(QStringLiteral("4|Lote 16 Nota A13"))) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral(">5|O lote recebido com sucesso pelo site da prefeitura. O protocolo de recebimento "
                                               "é V902. Retorno do lote confirmou a geração da NFSe Nº 902")));
}

// What ends the run: a refusal (the first invoice stays recorded, the third
// is not sent), an answer out of shape (a refusal naming the answer file),
// an invoice whose contract has no CFPS (not sent at all), an AEDF of five
// characters (the service's message, nothing sent).
TEST_F(GerarSoftplanTeste, OQueEncerraAExecucao)
{
    // The path of the second lot's answer file is worked out here because one of the expected
    // messages quotes it in full.
    const QString resp13 = QDir(m_pasta.path()).filePath(QStringLiteral("Envio_Lote16_A13_response.xml"));
    // `sql` is an extra statement run after the set-up, or an empty text for none. `fim` holds
    // just the last lines expected, so earlier messages are left free, and `erro` is the text of
    // an exception that leaves the run.
    struct Caso {
        const char* nome;
        const char* sql;
        QList<TnRespostaTeste> respostas;
        int envios;
        QStringList protocolos;
        int loteGravado;
        QStringList fim;  // the tail of the message tree
        QString erro;
    };
    // In the first two cases lot 16 was tried but not issued, so the saved number stays at 15, and
    // invoice 14 is listed as not sent while invoice 13 is reported as refused. In the last two
    // nothing goes out and the number stays at 14. They still queue an acceptance, so a document
    // sent by mistake would be accepted and show up in the counts.
    const QList<Caso> casos{
        {"recusa da segunda", "", {TnRespostaTeste::Texto(softplanAceita(901)), TnRespostaTeste::Texto(softplanRecusa("AEDF vencida"))},
         2, {"15:V901:12:14"}, 15,
         {"4|Lote 16 Nota A13", ">4|Arquivo gerado com sucesso em " + QDir(m_pasta.path()).filePath("Envio_Lote16_A13_request.xml"),
          ">0|O sistema da prefeitura recusou o lote RPS devido a 1 problema(s).", ">>4|Nota A13 retorno: AEDF vencida",
          "1|Lote RPS não gerado.", "1|RPS não enviados: A 14"},
         QString()},
        {"resposta sem xmlNfpse", "", {TnRespostaTeste::Texto(softplanAceita(901)), TnRespostaTeste::Texto("<retorno><erro/></retorno>")},
         2, {"15:V901:12:14"}, 15,
         {"4|Lote 16 Nota A13", ">4|Arquivo gerado com sucesso em " + QDir(m_pasta.path()).filePath("Envio_Lote16_A13_request.xml"),
          ">0|O sistema da prefeitura recusou o lote RPS devido a 1 problema(s).",
          ">>4|Nota A13 retorno fora do formato esperado; consulte o arquivo: " + resp13, "1|Lote RPS não gerado.",
          "1|RPS não enviados: A 14"},
         QString()},
        {"sem CFPS", "update SERVICOCONTRATO set CFPS = null", {TnRespostaTeste::Texto(softplanAceita(901))}, 0, {}, 14,
         {"1|RPS \"A 12\": O contrato com o cliente 12 não possui valor de CFPS especificado.", "1|Lote RPS não gerado.",
          "1|RPS não enviados: A 12, A 13, A 14"},
         QString()},
        {"AEDF curto", "update CFGESCRITORIO set AEDFESCRIT = '12345'", {TnRespostaTeste::Texto(softplanAceita(901))}, 0, {}, 14,
         {}, SnSoftplanAedf},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case needs a fresh database, and the framework resets it just once per test.
        // Calling TearDown first closes the set-up already done, so the calls stay paired and the
        // framework's own final TearDown closes the last case.
        TearDown();
        SetUp();
        Notas(14);
        // The statement comes after the set-up and the invoices, because it overwrites values
        // written there. An empty `sql` begins with the terminating zero, which skips the call.
        if (*c.sql) nDMConexao().Executar(QString::fromLatin1(c.sql));
        QString erro;
        const QStringList linhas = Rodar(14, c.respostas, &erro);
        EXPECT_EQ(erro, c.erro);
        // The server is a member and lives on through the resets between cases, so this count
        // relies on Envios leaving out what came before the run.
        EXPECT_EQ(Envios().size(), c.envios);
        EXPECT_EQ(Protocolos(), c.protocolos);
        EXPECT_EQ(NumeroLoteGravado(), c.loteGravado);
        // Compares the tail of the messages with `fim`. When `fim` is empty, both sides are empty
        // and the messages are not checked, as in the case that ends in an exception.
        EXPECT_EQ(linhas.mid(linhas.size() - c.fim.size()).join(u'\n').toStdString(), c.fim.join(u'\n').toStdString());
    }
}

// ---- the Florianópolis emission requests written to files (system 18)
namespace {

// Reuses the office, client and parameters of the Softplan fixture for a generator that writes one
// request file per invoice and whose results are read from the folder. The helpers locate the
// files by name pattern, since the full name is not known beforehand.
class GerarRequisicaoSC0088Teste : public GerarSoftplanTeste {
protected:
    void SetUp() override
    {
        GerarSoftplanTeste::SetUp();
        // The cases of one test share the folder: each starts without files.
        for (const QString& f : Requisicoes()) QFile::remove(QDir(m_pasta.path()).filePath(f));
        // The parent's set-up has just chosen system 108, so this has to come after it to take
        // effect.
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 18"));
        // The e-mail is needed and not just decoration: a run whose client has none ends without a
        // file.
        nDMConexao().Executar(QStringLiteral("update CLIENTE set EMAILCLIENTE = 'fin@doze.com.br', DDDFONECLIENTE = '48', "
                                             "NUMEROFONECLIENTE = '33334444'"));
    }
    // Invoices `numeros` (with a complement unless listed in `semComplemento`),
    // items coded activity 1701, CNAE 6920; complements of tax situation 3.
    void NotasSC0088(const QList<int>& numeros, const QList<int>& semComplemento = {})
    {
        // The third argument repeats the rate of 5 so that the fourth, whether a complement is
        // created, can be given.
        for (int n : numeros) NotaCompleta(n, {}, "5", !semComplemento.contains(n));
        nDMConexao().Executar(QStringLiteral("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1701|6920'"));
        // This touches the complements that exist, so it has to follow their creation. The office
        // has situation 1, so a CST of 3 in a request shows that the complement's value was used.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set SITUACAOTRIBUTARIAIPM = '3'"));
    }
    // Runs the range from lot 15; the message tree's lines, an exception's
    // text in `erro`.
    QStringList RodarSC0088(int inicio, int fim, QString* erro = nullptr)
    {
        // The real class is created here under its own name, with no substitute for the
        // certificate and no answers to queue. `erro` stays as the caller left it when the run
        // ends normally, so an empty text there means that no exception was thrown.
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSSC0088>("TTarvoDPGerarArqRPSSC0088");
        Parametros(*g, inicio, fim);
        try {
            g->Executar();
        } catch (const EnException& e) {
            if (erro) *erro = e.Message();
            else ADD_FAILURE() << e.Message().toStdString();
        }
        return softplanLinhas(g->MsgTree());
    }
    // The request files written, by name.
    QStringList Requisicoes() const
    {
        // Sorting by name puts the files in lot order, as Requisicao_15_ comes before
        // Requisicao_16_. The other helpers count on this when they ask for the first or second
        // file.
        return QDir(m_pasta.path()).entryList({QStringLiteral("Requisicao_*.xml")}, QDir::Files, QDir::Name);
    }
    // value() gives an empty name for an index with no file, where the index operator would be out
    // of bounds.
    QString LerRequisicao(int i) const { return Ler(QDir(m_pasta.path()).filePath(Requisicoes().value(i))); }
    // The text between <tag> and </tag> of the first request.
    QString Trecho(const char* tag) const
    {
        // Finds the first exact "<tag>" and takes the text up to the next closing tag. A tag
        // written with attributes is not matched. A missing element gives "(ausente)", which keeps
        // it apart from an element that is present and empty.
        const QString doc = LerRequisicao(0);
        const QString a = QStringLiteral("<%1>").arg(QLatin1String(tag)), b = QStringLiteral("</%1>").arg(QLatin1String(tag));
        const qsizetype i = doc.indexOf(a);
        return i < 0 ? QStringLiteral("(ausente)") : doc.mid(i + a.size(), doc.indexOf(b, i) - i - a.size());
    }
};

} // namespace

// One invoice: the whole request, element by element as the municipality
// reads it, in UTF-8; the office keeps lot 15.
TEST_F(GerarRequisicaoSC0088Teste, RequisicaoCompleta)
{
    NotasSC0088({12});
    const QStringList linhas = RodarSC0088(12, 12);
    ASSERT_EQ(Requisicoes().size(), 1) << linhas.join(u'\n').toStdString();
    // The emission date in the request is the day of the run, unlike the lot files of the other
    // systems, which use the invoice's date.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Rate and quantity come in their shortest form, 0.05 and 1, while amounts keep two decimals.
    // The identification joins series and number as A_12. The lot number is not in the document,
    // and just the file name shows it. The additional data begins with a line break, since no
    // deduction comes before the withholdings.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<InfRequisicao xmlns=\"http://nfse.sc0088.invalid/nfse/versao?tipo=xsd-2_0\" "
        "xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\">"
        "<Versao>2.0</Versao><TipoSistema>1</TipoSistema><Identificacao>A_12</Identificacao>"
        "<AEDF><AEDF>123456</AEDF><TipoAedf>NORMAL</TipoAedf></AEDF><DataEmissao>%1</DataEmissao><CFPS>9201</CFPS>"
        "<DadosServico><ItemServico><IdCNAE>6920</IdCNAE><CodigoAtividade>1701</CodigoAtividade>"
        "<DescricaoServico>10 - CONSULTORIA </DescricaoServico><CST>3</CST><Aliquota>0.05</Aliquota>"
        "<ValorUnitario>1000.00</ValorUnitario><Quantidade>1</Quantidade><ValorTotal>1000.00</ValorTotal></ItemServico>"
        "<BaseCalculo>1000.00</BaseCalculo><ValorISSQN>50.00</ValorISSQN><ValorTotalServicos>1000.00</ValorTotalServicos>"
        "<DadosAdicionais>&#13;\nRetenção IRRF: R$ 15.00&#13;\nRetenção CSLL: R$ 10.00&#13;\nRetenção PIS: R$ 6.50&#13;\n"
        "Retenção COFINS: R$ 30.00&#13;\n</DadosAdicionais></DadosServico>"
        "<Tomador><IdentificacaoTomador><DocIdTomador><CPFCNPJ><CNPJ>11444777000161</CNPJ></CPFCNPJ></DocIdTomador>"
        "<InscricaoMunicipal>0</InscricaoMunicipal></IdentificacaoTomador><RazaoSocial>A &amp; B Ltda</RazaoSocial><Endereco><Logradouro>AV Beira-Mar</Logradouro>"
        "<NumeroEndereco>100</NumeroEndereco><Bairro>Centro</Bairro><Municipio><CodigoMunicipio>4205407</CodigoMunicipio>"
        "</Municipio><CodigoPostal><CEP>88015200</CEP></CodigoPostal><UF>SC</UF></Endereco>"
        "<Contato><Email>fin@doze.com.br</Email><Telefone>4833334444</Telefone></Contato></Tomador></InfRequisicao>")
                                 .arg(hoje);
    EXPECT_EQ(LerRequisicao(0).toStdString(), esperado.toStdString());
    EXPECT_TRUE(Requisicoes().first().startsWith(QStringLiteral("Requisicao_15_"))) << Requisicoes().first().toStdString();
    // One file was written from lot 15, so the saved number moves from 14 to 15.
    EXPECT_EQ(NumeroLoteGravado(), 15);
}

// The rate in its shortest form (a rate of 0 keeps BaseCalculo and Aliquota);
// a phone that is not a number gives 0; a CPF taker; lines of CNAE 7, 3 and 7
// grouped in two, 3 first, the 7 group's quantity summed and its unit value
// the weighted average.
TEST_F(GerarRequisicaoSC0088Teste, ValoresDaRequisicao)
{
    // The statements of `sql` run in order on invoice 12, and then the content of each listed tag
    // is compared with its expected text.
    struct Caso {
        const char* nome;
        QStringList sql;
        QList<std::pair<const char*, QString>> trechos;
    };
    // In the grouping case the two lines of CNAE 7 add up to 2 + 3 = 5 units and 200.00 + 30.00 =
    // 230.00, so the unit value is 230.00 / 5 = 46.00. The group keeps the activity of its first
    // line, 101, and joins the descriptions with "|". CNAE 3 comes first although its line was
    // added later. The phone "(48) 3333.4444" loses its punctuation and, with no separate area
    // code, gives 4833334444.
    const QList<Caso> casos{
        {"aliquota 2,5", {"update SERVICONOTA set ALIQISS = 2.5"}, {{"Aliquota", "0.025"}, {"BaseCalculo", "1000.00"}}},
        {"aliquota zero",
         {"update SERVICONOTA set ALIQISS = 0, ALIQISSRETIDO = 0"},
         {{"Aliquota", "0"}, {"BaseCalculo", "0.00"}}},
        {"telefone com texto", {"update CLIENTE set DDDFONECLIENTE = null, NUMEROFONECLIENTE = '(48) 3333.4444'"},
         {{"Telefone", "4833334444"}}},
        {"tomador CPF", {"update CLIENTE set TIPOINSCR = 1, INSCRFEDERAL = '529.982.247-25'"},
         {{"CPFCNPJ", "<CPF>52998224725</CPF>"}}},
        {"agrupamento por CNAE",
         {"update SERVICONOTAITEM set CODIGOMUNICIPAL = '101|7', QTDADESERVNOTAITEM = 2, VALORUNITSERVNOTAITEM = 100, "
          "VALORTOTALSERVNOTAITEM = 200",
          "insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, "
          "QTDADESERVNOTAITEM, VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM, CODIGOMUNICIPAL) "
          "values (1, 'A', 12, 2, 10, 1, 50, 50, '102|3')",
          "insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, "
          "QTDADESERVNOTAITEM, VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM, CODIGOMUNICIPAL) "
          "values (1, 'A', 12, 3, 10, 3, 10, 30, '103|7')"},
         {{"DadosServico",
           "<ItemServico><IdCNAE>3</IdCNAE><CodigoAtividade>102</CodigoAtividade>"
           "<DescricaoServico> 10 - CONSULTORIA R$ 50.00</DescricaoServico><CST>3</CST><Aliquota>0.05</Aliquota>"
           "<ValorUnitario>50.00</ValorUnitario><Quantidade>1</Quantidade><ValorTotal>50.00</ValorTotal></ItemServico>"
           "<ItemServico><IdCNAE>7</IdCNAE><CodigoAtividade>101</CodigoAtividade>"
           "<DescricaoServico> 10 - CONSULTORIA R$ 200.00| 10 - CONSULTORIA R$ 30.00</DescricaoServico><CST>3</CST>"
           "<Aliquota>0.05</Aliquota><ValorUnitario>46.00</ValorUnitario><Quantidade>5</Quantidade>"
           "<ValorTotal>230.00</ValorTotal></ItemServico>"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        NotasSC0088({12});
        // These statements need invoice 12 to exist already: they change its items or add new ones
        // to it.
        for (const QString& s : c.sql) nDMConexao().Executar(s);
        const QStringList linhas = RodarSC0088(12, 12);
        ASSERT_EQ(Requisicoes().size(), 1) << linhas.join(u'\n').toStdString();
        for (const auto& [tag, valor] : c.trechos) {
            QString trecho = Trecho(tag);
            // The service block goes on with totals after its items. In this layout the items have
            // no BaseCalculo, so the first one marks the end of the item list, and the comparison
            // is limited to the groups.
            if (QLatin1String(tag) == QLatin1String("DadosServico")) trecho = trecho.left(trecho.indexOf(QStringLiteral("<BaseCalculo>")));
            EXPECT_EQ(trecho.toStdString(), valor.toStdString()) << tag;
        }
    }
}

// The run over a range: the files and lot numbers it leaves, its messages,
// and what ends it with no file and the office's lot number untouched.
TEST_F(GerarRequisicaoSC0088Teste, ExecucaoEArquivos)
{
    // The closing line shared by the cases that end through messages. Cases that end in an
    // exception leave `fim` empty and are checked by `erro`.
    const QString nadaGerado = QStringLiteral("1|Nenhuma requisição gerada.");
    // `arquivos` holds name prefixes up to the lot number, because the rest of the name is not
    // fixed by the test. An empty `fim` or `aedf` switches that check off.
    struct Caso {
        const char* nome;
        QList<int> notas, semComplemento;
        QStringList sql;
        QStringList arquivos;  // the name prefixes, in order
        int loteGravado;
        QStringList mensagens;  // lines the message tree must hold
        QString fim;            // its last line
        QString erro;
        QString aedf;           // the AEDF of the first file
    };
    // Invoice 13, without a complement, is skipped and uses up no lot number, so invoice 14 gets
    // lot 16. The identification keeps eight digits of the number: 123456780 and 123456781 both
    // become A_12345678, and the clash leaves no file even for the first. An AEDF of blanks counts
    // as absent and gives way to the one in the settings. Five characters are refused, as are
    // eight in environment 1, while seven pass in environment 2.
    const QList<Caso> casos{
        {"tres notas, uma sem complemento", {12, 13, 14}, {13}, {}, {"Requisicao_15_", "Requisicao_16_"}, 16,
         {"1|RPS \"A 13\": Requisição não gerada pois RPS não possui complemento cadastrado.",
          "5|2 requisições de emissão de NFS-e foram geradas com sucesso"},
         QString(), QString(), "123456"},
        {"cliente sem e-mail", {12, 13}, {}, {"update CLIENTE set EMAILCLIENTE = null"}, {}, 14,
         {"1|Cliente 12 não possui E-MAIL"}, nadaGerado, QString(), QString()},
        {"sem CFPS", {12}, {}, {"update SERVICOCONTRATO set CFPS = null"}, {}, 14,
         {"1|RPS \"A 12\": O contrato com o cliente 12 não possui valor de CFPS especificado."}, nadaGerado, QString(),
         QString()},
        {"CFPS nao numerico", {12}, {}, {"update SERVICOCONTRATO set CFPS = '92A1'"}, {}, 14,
         {"1|RPS \"A 12\": O contrato com o cliente 12 possui um valor de CFPS inválido (92A1). O mesmo deve ser numérico."},
         nadaGerado, QString(), QString()},
        {"todas sem itens", {12}, {}, {"delete from SERVICONOTAITEM"}, {}, 14,
         {"1|RPS \"A 12\": Não foi possível gerar a requisição pois RPS já está cancelado.",
          "1|Todos os RPS informados já foram cancelados."},
         nadaGerado, QString(), QString()},
        {"mesma identificacao", {123456780, 123456781}, {}, {}, {}, 14,
         {"1|RPS \"A 123456781\": A identificação \"A_12345678\" da requisição repete a de outro RPS desta geração."},
         nadaGerado, QString(), QString()},
        {"AEDF de 5", {12}, {}, {"update CFGESCRITORIO set AEDFESCRIT = '12345'"}, {}, 14, {}, QString(), SnSoftplanAedf,
         QString()},
        {"AEDF de 8 da configuracao", {12}, {},
         {"update CFGESCRITORIO set AEDFESCRIT = null", "update CFGNFSE set CONFIGURACOES = 'AEDF=12345678'"}, {}, 14, {},
         QString(), SnSoftplanAedf, QString()},
        {"AEDF de 7 em homologacao", {12}, {},
         {"update CFGESCRITORIO set AEDFESCRIT = null", "update CFGNFSE set TIPOAMBIENTE = '2', CONFIGURACOES = 'AEDF=1234567'"},
         {"Requisicao_15_"}, 15, {}, QString(), QString(), "1234567"},
        {"AEDF da configuracao", {12}, {},
         {"update CFGESCRITORIO set AEDFESCRIT = '  '", "update CFGNFSE set CONFIGURACOES = 'AEDF=654321'"},
         {"Requisicao_15_"}, 15, {}, QString(), QString(), "654321"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        NotasSC0088(c.notas, c.semComplemento);
        for (const QString& s : c.sql) nDMConexao().Executar(s);
        QString erro;
        // The range goes from the first to the last invoice of the case, so those without a
        // complement inside it are visited too.
        const QStringList linhas = RodarSC0088(c.notas.first(), c.notas.last(), &erro);
        EXPECT_EQ(erro, c.erro);
        const QStringList arquivos = Requisicoes();
        EXPECT_EQ(arquivos.size(), c.arquivos.size()) << linhas.join(u'\n').toStdString();
        // The size check above does not stop the test, so the loop is limited to the shorter list
        // to stay within both.
        for (qsizetype i = 0; i < std::min(arquivos.size(), c.arquivos.size()); ++i) {
            EXPECT_TRUE(arquivos[i].startsWith(c.arquivos[i])) << arquivos[i].toStdString();
            // The full path of each file must also be in the message tree, as a child message of
            // type 4, so the user is told about what was written.
            EXPECT_TRUE(linhas.contains(QStringLiteral(">4|") + QDir(m_pasta.path()).filePath(arquivos[i])))
                << linhas.join(u'\n').toStdString();
        }
        if (!c.aedf.isEmpty() && !arquivos.isEmpty()) {
            EXPECT_TRUE(LerRequisicao(0).contains("<AEDF><AEDF>" + c.aedf + "</AEDF><TipoAedf>NORMAL</TipoAedf></AEDF>"))
                << LerRequisicao(0).toStdString();
        }
        // The second file must belong to invoice 14, which proves that it was invoice 13 that was
        // left out and not the last one.
        if (c.arquivos.size() == 2 && arquivos.size() == 2) {
            EXPECT_TRUE(LerRequisicao(1).contains(QStringLiteral("<Identificacao>A_14</Identificacao>")));
        }
        // A run that writes nothing must leave the number at 14. Otherwise the number is that of
        // the last file, for example 16 after two files from lot 15.
        EXPECT_EQ(NumeroLoteGravado(), c.loteGravado);
        for (const QString& m : c.mensagens) {
            EXPECT_TRUE(linhas.contains(m)) << m.toStdString() << "\n" << linhas.join(u'\n').toStdString();
        }
        if (!c.fim.isEmpty()) {
            // For an empty tree value(-1) gives an empty text, so the comparison fails cleanly
            // instead of reading out of bounds.
            EXPECT_EQ(linhas.value(linhas.size() - 1), c.fim);
        }
    }
}
