// The Florianópolis NFPS-e generator against the loopback server: one signed
// document per invoice, each under a lot number of its own, recorded as soon
// as the service issues its NFS-e.
#include "ApoioTesteGerarArqRpsAbrasf.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSoftplan_U.h"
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

// The number appears twice in the answer: softplanAceita(901) issues numero 901 with verification
// code V901. The tests then look for V901 as the recorded protocol and 901 as the NFS-e number.
QString softplanAceita(int numero)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<retorno><xmlNfpse><cod>0</cod><numero>%1</numero>"
                          "<verificacao>V%1</verificacao><emissao>2024-03-05T10:00:00</emissao>"
                          "<processamento>2024-03-05T10:00:05</processamento></xmlNfpse></retorno>")
        .arg(numero);
}

// A refusal keeps the xmlNfpse element but carries a message in place of numero and verificacao.
// The text goes in unescaped, so it must already be valid as XML content.
QString softplanRecusa(const char* texto)
{
    return QStringLiteral("<retorno><xmlNfpse><message>%1</message></xmlNfpse></retorno>").arg(QString::fromUtf8(texto));
}

// Flattens the message tree depth first into "type|text" lines, with one '>' in front for each
// level below the root. A grandchild of type 4 thus reads ">>4|Nota A13 retorno: AEDF vencida",
// which lets the tests compare plain string lists.
QStringList softplanLinhas(const TnMsgTree& t)
{
    QStringList l;
    // A std::function, since the lambda has to call itself by name through the reference capture.
    std::function<void(const TnMensagem&, const QString&)> add = [&](const TnMensagem& m, const QString& p) {
        l << p + QStringLiteral("%1|%2").arg(int(m.Tipo)).arg(m.Texto);
        for (const TnMensagem& f : m.Filhos) add(f, p + u'>');
    };
    for (const TnMensagem& m : t.Itens()) add(m, QString());
    return l;
}

class GerarSoftplanTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        // Rodar creates the generator through this name, so the registration must be in place
        // before any run and is undone in TearDown.
        nRegisterClass(QStringLiteral("TSoftplanComCertificado"),
                       [] { return static_cast<TnDataModule*>(new SoftplanComCertificado()); });
        // CODIGOCFGNFSE points at the CFGNFSE row inserted below; the two codes must stay equal.
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 108, CODIGOCFGNFSE = 1"));
        // NUMEROLOTE holds the last lot used: with 14 stored, the runs start at lot 15, and a run
        // that sends nothing must leave 14 behind. SITUACAOTRIBUTARIAIPM 1 is what comes out as
        // cst 0 in the document.
        nDMConexao().Executar(
            QStringLiteral("update CFGESCRITORIO set AEDFESCRIT = '123456', SITUACAOTRIBUTARIAIPM = '1', NUMEROLOTE = 14"));
        nDMConexao().Executar(QStringLiteral("update SERVICOCONTRATO set CFPS = '9201'"));
        // The ampersand is there to prove escaping: the document must carry "A &amp; B Ltda".
        nDMConexao().Executar(QStringLiteral("update CLIENTE set RAZAOSOCIALCLIENTE = 'A & B Ltda'"));
        // The password is stored encrypted, and CONFIGURACOES is a list of name=value lines
        // separated by CR LF. Both addresses lead to the loopback server, on separate paths so
        // that token requests and documents can be told apart.
        InserirLinha(QStringLiteral("CFGNFSE"),
                     {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Florianópolis"}, {"TIPOAMBIENTE", "1"}, {"SENHA", nSegredo::Cifrar(QStringLiteral("s1"))},
                      {"CONFIGURACOES", QStringLiteral("URLEnvio=%1\r\nLogin=usu\r\nURLToken=%2")
                                            .arg(m_servidor.Url(QStringLiteral("/nfpse")), m_servidor.Url(QStringLiteral("/token")))}});
        // Five token answers cover the longest run here, three documents, even if a token is
        // requested for each one.
        QList<TnRespostaTeste> tokens;
        for (int i = 0; i < 5; ++i) tokens << TnRespostaTeste::Texto(QStringLiteral("{\"access_token\":\"tk\"}"));
        m_servidor.Responder(QStringLiteral("/token"), QString(), tokens);
    }
    void TearDown() override
    {
        nUnRegisterClass(QStringLiteral("TSoftplanComCertificado"));
        GerarArqRpsAbrasfTeste::TearDown();
    }
    // Notes 12 to `fim`, items with activity and CNAE.
    void Notas(int fim)
    {
        // A `fim` below 12 creates no note.
        for (int n = 12; n <= fim; ++n) NotaCompleta(n);
        // The update has no where clause but reaches just the items that exist now; an item
        // inserted later must bring its own CODIGOMUNICIPAL. The part after the bar ends up as
        // idCNAE 6920.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1701|6920'"));
    }
    // Runs the generator over notes 12 to `fim` of series A and returns the flattened message
    // tree, even when the run was cut short by one of the exceptions caught below.
    QStringList Rodar(int fim, const QList<TnRespostaTeste>& respostas, QString* erro = nullptr)
    {
        m_servidor.Responder(QStringLiteral("/nfpse"), QString(), respostas);
        // Marks where this run's requests begin, so that Envios leaves out those of earlier runs
        // on the same server.
        m_inicio = int(m_servidor.Requisicoes().size());
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSSoftplan>("TSoftplanComCertificado");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("12");
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        // One above the NUMEROLOTE of 14 set in SetUp.
        g->Param("pLote").SetValue("15");
        g->Param("pPath").SetValue(m_pasta.path());
        // An EAbort is swallowed because its outcome is judged from the message tree. An
        // EnException goes to `erro` when the caller expects one; otherwise it fails the test
        // without stopping it.
        try {
            g->Executar();
        } catch (const EAbort&) {
        } catch (const EnException& e) {
            if (erro) *erro = e.Message();
            else ADD_FAILURE() << e.Message().toStdString();
        }
        return softplanLinhas(g->MsgTree());
    }
    // Bodies of the documents posted since the last Rodar, in order of arrival; token requests are
    // filtered out by path.
    QList<QString> Envios() const
    {
        QList<QString> r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes().mid(m_inicio))
            if (q.Caminho == "/nfpse") r << q.Texto();
        return r;
    }
    // "lot:protocol:first:last" of each protocol row, by lot.
    static QStringList Protocolos()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NUMEROLOTERPS, PROTOCOLORECEB, NUMERONSINICIO, NUMERONSFIM from LOTERPSPROTOCOLO order by NUMEROLOTERPS"));
        while (q.next())
            r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(u':');
        return r;
    }
    // Belongs to the fixture object, so it survives the TearDown and SetUp calls made by hand in
    // OQueEncerraAExecucao.
    TnServidorTesteSoap m_servidor;
    int m_inicio = 0;  // the requests before the run
};

} // namespace

TEST(SoftplanCst, SituacaoDoEscritorio)
{
    // 6 and 7 share the code 12. 0x101 is 257, whose low byte is 1, and must give the same "0" as
    // 1.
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
    // Second item of note 13, 1 x 10.00, tied to service 11 inserted just above. It is expected
    // back in dadosAdicionais as "Desconto: 10.00".
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 13}, {"SEQSERVNOTAITEM", 2},
                                     {"CODIGOSERVICOESCRIT", 11}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "10.00"},
                                     {"VALORTOTALSERVNOTAITEM", "10.00"}, {"CODIGOMUNICIPAL", "1701|6920"}});
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set VALORCSLL = 0, VALORPIS = 0, VALORCOFINS = 0 where NUMERONS = 13"));
    const QStringList linhas = Rodar(14, {TnRespostaTeste::Texto(softplanAceita(901)), TnRespostaTeste::Texto(softplanAceita(902)),
                                          TnRespostaTeste::Texto(softplanAceita(903))});
    const QList<QString> envios = Envios();
    // An assertion that stops the test, because envios[1] is read further down.
    ASSERT_EQ(envios.size(), 3) << linhas.join(u'\n').toStdString();
    const QString doc = envios.first();
    // Each fragment is matched whole, so it also fixes the element order, which is alphabetical,
    // with Signature right after the last value. The tax follows from the figures: 1000.00 x 0.050
    // = 50.00.
    for (const char* trecho :
         {"<xmlProcessamentoNfpse><bairroTomador>Centro</bairroTomador><baseCalculo>1000.00</baseCalculo>"
          "<baseCalculoSubstituicao>0</baseCalculoSubstituicao><cfps>9201</cfps>"
          "<codigoMunicipioTomador>4205407</codigoMunicipioTomador><codigoPostalTomador>88015200</codigoPostalTomador>"
          "<complementoEnderecoTomador/><dadosAdicionais>",
          "<itemServico><aliquota>0.050</aliquota><baseCalculo>0.00</baseCalculo><cst>0</cst>",
          "<idCNAE>6920</idCNAE><quantidade>1.00</quantidade><valorTotal>1000.00</valorTotal>"
          "<valorUnitario>1000.00</valorUnitario></itemServico></itensServico>",
          "<numeroAEDF>123456</numeroAEDF><numeroEnderecoTomador>100</numeroEnderecoTomador><paisTomador>1058</paisTomador>"
          "<razaoSocialTomador>A &amp; B Ltda</razaoSocialTomador><telefoneTomador>(48) 3333.4444</telefoneTomador>"
          "<ufTomador>SC</ufTomador><valorISSQN>50.00</valorISSQN><valorISSQNSubstituicao>0</valorISSQNSubstituicao>"
          "<valorTotalServicos>1000.00</valorTotalServicos><Signature"})
        EXPECT_TRUE(doc.contains(QString::fromUtf8(trecho))) << trecho << "\n" << doc.toStdString();
    // Cuts from the opening tag up to, but not including, the closing one. The carriage return
    // must travel as &#13;, since an XML parser would turn a raw one into a plain line feed.
    const qsizetype d = envios[1].indexOf(QStringLiteral("<dadosAdicionais>"));
    EXPECT_EQ(envios[1].mid(d, envios[1].indexOf(QStringLiteral("</dadosAdicionais>")) - d).toStdString(),
              "<dadosAdicionais>Desconto: 10.00 &#13;\nReten\xC3\xA7\xC3\xA3o IRRF: R$ 15.00&#13;\n");
    // Verified on the text the server received, so a change made to the signed content after
    // signing would show up here.
    for (const QString& e : envios) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(e, TnTesteCertificados::Padrao().AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments")));
    }
    // Each row holds the range of the whole run, 12 to 14, rather than its own note, and the
    // verification code serves as the protocol.
    EXPECT_EQ(Protocolos(), (QStringList{"15:V901:12:14", "16:V902:12:14", "17:V903:12:14"}));
    EXPECT_EQ(NumeroLoteGravado(), 17);
    // Note 13 is the second one sent, so it must receive the second answer, 902.
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 13").toString(), QStringLiteral("902"));
    EXPECT_EQ(Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 13").toString(), QStringLiteral("V902"));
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
    // Computed once before the loop, so it relies on m_pasta keeping its folder through the
    // repeated SetUp calls.
    const QString resp13 = QDir(m_pasta.path()).filePath(QStringLiteral("Envio_Lote16_A13_response.xml"));
    struct Caso {
        const char* nome;
        // Extra setup for the case; an empty string means none.
        const char* sql;
        QList<TnRespostaTeste> respostas;
        int envios;
        QStringList protocolos;
        int loteGravado;
        QStringList fim;  // the tail of the message tree
        // Message of the expected EnException, empty when the run must end without one.
        QString erro;
    };
    // In the first two cases note 13 uses lot 16 but gets no NFS-e, so the stored lot stays at 15.
    // Just A 14 is listed as not sent, because A 13 did reach the service. Without a CFPS the run
    // stops before the first document, and all three notes are listed.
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
        // The framework has already called SetUp once, so each case tears that state down before
        // building its own; the last SetUp is matched by the framework's TearDown.
        TearDown();
        SetUp();
        Notas(14);
        // Runs after Notas so that it also reaches the rows created there.
        if (*c.sql) nDMConexao().Executar(QString::fromLatin1(c.sql));
        QString erro;
        const QStringList linhas = Rodar(14, c.respostas, &erro);
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(Envios().size(), c.envios);
        EXPECT_EQ(Protocolos(), c.protocolos);
        EXPECT_EQ(NumeroLoteGravado(), c.loteGravado);
        // Compares as many final lines as `fim` has, leaving earlier messages free; an empty `fim`
        // checks nothing of the tree.
        EXPECT_EQ(linhas.mid(linhas.size() - c.fim.size()).join(u'\n').toStdString(), c.fim.join(u'\n').toStdString());
    }
}
