// NFS-e systems 126 (Coplan) and 17 (GovDigitalWS): one lot document of up
// to 50 RPS, every declaration and the lot signed, sent synchronously (Coplan
// over TLS without a client certificate, GovDigitalWS through the configured
// service), and their queries RPS by RPS, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nApoioTesteTls.h"
#include "nfse/rps/TarvoDPGerarArqRPSCoplan_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSGovDigitalWS_U.h"
#include <QDir>
#include <QSettings>

using namespace apoio_abrasf2;
using namespace apoio_tls;

namespace {

using GeradorCoplan = GeradorDeTeste<TTarvoDPGerarArqRPSCoplan>;
using GeradorGovDigital = GeradorDeTeste<TTarvoDPGerarArqRPSGovDigitalWS>;

// The Coplan answer: `conteudo` escaped in outputXML.
TnRespostaTeste RespostaCoplan(const QString& conteudo)
{
    // The escaping makes the inner document plain text inside outputXML, so the client has to read
    // that text and parse it as a second XML document.
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                                 "<r xmlns=\"Tributario\"><outputXML>") +
                                  conteudo.toHtmlEscaped() + QStringLiteral("</outputXML></r></S:Body></S:Envelope>"));
}

// %1 is used twice, so NFS-e 901 always carries the code V901. `protocolo` is pasted in as XML,
// for instance <Protocolo>PR-1</Protocolo>, and by default leaves no trace.
QString CompNfseCoplan(const char* nfse, const char* rps, const char* protocolo = "")
{
    return QStringLiteral("<CompNfse><Nfse versao=\"2.01\"><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1"
                          "</CodigoVerificacao><DataEmissao>2026-01-20T11:12:13</DataEmissao>%3<DeclaracaoPrestacaoServico>"
                          "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie>"
                          "<Tipo>1</Tipo></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico>"
                          "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(QString::fromLatin1(nfse), QString::fromLatin1(rps), QString::fromLatin1(protocolo));
}

// An empty `conteudo` gives a well-formed answer with neither NFS-e nor messages, a case that the
// two systems treat differently.
QString RespostaLoteCoplan(const QString& conteudo)
{
    return QStringLiteral("<EnviarLoteRpsSincronoResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">") + conteudo +
           QStringLiteral("</EnviarLoteRpsSincronoResposta>");
}

const QString kMensagemCoplan = QStringLiteral(
    "<ListaMensagemRetorno><MensagemRetorno><Codigo>E10</Codigo><Mensagem>RPS ja informado</Mensagem>"
    "</MensagemRetorno></ListaMensagemRetorno>");

} // namespace

// Serves both systems: Coplan talks to the TLS server held here, GovDigitalWS to the plain server
// of the base fixture. Sistema() chooses the one under test, and the generator or query class must
// belong to it.
class CoplanTeste : public Abrasf2Teste {
protected:
    CoplanTeste() : m_tls(OpcoesTlsTeste()) {}
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        ConfiarNaACDeTeste(m_pasta);
        // One text holds the keys of both systems. The Coplan addresses point at the TLS server
        // and the lot query of GovDigitalWS at the plain one, with its SOAP action and the element
        // that wraps its answer.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                             {QStringLiteral("URLEnvio=%1\r\nURLConsulta=%2\r\nSoapActionEnvio=urn:gov\r\n"
                                             "ElementoRespostaEnvio=outputXML\r\nURLConsultaLote=%3\r\n"
                                             "SoapActionConsultaLote=urn:govrps\r\nElementoRetornoConsultaLote=outputXML")
                                  .arg(m_tls.Url(QStringLiteral("/coplan/envio")), m_tls.Url(QStringLiteral("/coplan/consulta")),
                                       m_servidor.Url(QStringLiteral("/gov/consulta")))});
    }
    void TearDown() override
    {
        DeixarDeConfiarNaAC();
        Abrasf2Teste::TearDown();
    }
    // The class name is used both to register the generator and to create it. `lote` is the number
    // of the first lot; a run of more than 50 notes goes on from there.
    template <class Gerador>
    QStringList Gerar(const char* classe, int inicio, int fim, int lote = 10)
    {
        auto registro = RegistroGerador::De<Gerador>(classe);
        auto g = NovoNivelAbrasf<Gerador>(classe);
        Preparar(*g, inicio, fim, lote);
        g->Executar();
        return Arvore(g->MsgTree());
    }
    // The line that closes the report of each lot sent, naming the saved answer.
    QString Log(int lote) const
    {
        return QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
               m_pasta.filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(lote));
    }
    // Sending and queries reach the same TLS server, so the calls are told apart by path. The
    // order of arrival is kept, which lets the tests index them by lot or by RPS.
    QList<TnRequisicaoTeste> ChamadasTls(const char* caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const TnRequisicaoTeste& q : m_tls.Requisicoes())
            if (q.Caminho == QByteArray(caminho)) r << q;
        return r;
    }
    TnServidorTesteSoap m_tls;
};

// 120 notes make lots 10, 11 and 12 with 50, 50 and 20 RPS. Each lot gets a different kind of
// answer, and the documents sent are then checked for numbering, signatures and schema.
TEST_F(CoplanTeste, CentoEVinteNotasEmLotesDeCinquentaAssinados)
{
    for (int n = 1; n <= 120; ++n) NotaCompleta(n);
    // 1: retained ISS of an optant; 2: retained, not an optant; 3: not retained.
    ExecutarOutroDesktop("update SERVICONOTA set VALORISSRETIDO = 50 where NUMERONS in (1, 2)");
    // With this the first lot holds all three cases: of the two notes with retained ISS, just the
    // optant's must carry a rate.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set OPTANTESIMPLESNACIONAL = '2' where NUMERONS = 2");
    // The dot tells the two systems apart: Coplan sends 0107, GovDigitalWS keeps 01.07.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '01.07'");
    Sistema(126);
    // The answers are used in order, one for each lot: an NFS-e, a refusal, and an empty answer.
    m_tls.Responder(QStringLiteral("/coplan/envio"), QString(),
                    {RespostaCoplan(RespostaLoteCoplan(QStringLiteral("<ListaNfse>") + CompNfseCoplan("901", "1") +
                                                 QStringLiteral("</ListaNfse>"))),
                     RespostaCoplan(RespostaLoteCoplan(kMensagemCoplan)), RespostaCoplan(RespostaLoteCoplan(QString()))});
    const QStringList arvore = Gerar<GeradorCoplan>("TGeradorCoplanTeste", 1, 120);
    // The refusal of lot 11 does not stop lot 12. An empty answer is a warning for Coplan, not a
    // refusal, and the issue date is shown just as the answer wrote it.
    EXPECT_EQ(arvore.join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("5 O lote RPS nº 10 (NFSe nº 901, RPS nº 1 série A, código de verificação V901, "
                                          "emitida em 2026-01-20T11:12:13) foi recebido e processado com sucesso pelo site "
                                          "da prefeitura. "),
                           Log(10), QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(11),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("  4 E10 - RPS ja informado"), Log(11),
                           QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(12),
                           QStringLiteral("1 O lote RPS nº 12 foi recebido pelo site da prefeitura, mas a resposta não trouxe "
                                          "NFS-e. Consulte o lote RPS para obter as NFS-e geradas."),
                           Log(12)})
                  .join(u'\n'));
    // The lot number is the protocol; the lot without NFS-e is recorded for its query.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 2);
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString(), QStringLiteral("10"));
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 12").toString(), QStringLiteral("12"));
    // Position 1 is the NFS-e number; the list also holds the code and the date, as the later
    // tests show in full.
    EXPECT_EQ(NFSeDoComplemento(1)[1], QStringLiteral("901"));
    // The refused lot 11 has used up its number too, so the last one stored is 12.
    EXPECT_EQ(NumeroLoteGravado(), 12);

    const QList<TnRequisicaoTeste> chamadas = ChamadasTls("/coplan/envio");
    ASSERT_EQ(chamadas.size(), 3);
    // 50 + 50 + 20 = 120. The last entry proves that the remainder gets a lot of its own.
    const int rps[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chamadas[i].SoapAction, QStringLiteral("Tributarioaction/ANFSE_WEB_SERVICE.RECEPCIONARLOTERPSSINCRONO"));
        EXPECT_FALSE(chamadas[i].CertificadoCliente);
        // Header and lot travel as two CDATA blocks, the lot with a declaration of its own. The Id
        // is lote1 in all three requests, although the lots are numbered 10 to 12.
        EXPECT_TRUE(chamadas[i].Texto().startsWith(QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            "<S:Body><nfse_web_service.RECEPCIONARLOTERPSSINCRONO xmlns=\"Tributario\"><Recepcionarloterpssincronorequest>"
            "<nfseCabecMsg><![CDATA[<cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.01\"><versaoDados>2.01"
            "</versaoDados></cabecalho>]]></nfseCabecMsg><nfseDadosMsg><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<EnviarLoteRpsSincronoEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"lote1\" versao=\"2.01\">")))
            << chamadas[i].Texto().left(700).toStdString();
        const QString lote = SemDeclaracao(DadosCdata(chamadas[i]));
        EXPECT_TRUE(lote.contains(QStringLiteral("<QuantidadeRps>%1</QuantidadeRps>").arg(rps[i])));
        // The Ids restart in every lot: the third one runs from rps1 to rps20 although its notes
        // are 101 to 120. The next line makes sure that no further RPS slipped in.
        EXPECT_TRUE(lote.contains(QStringLiteral("<InfDeclaracaoPrestacaoServico Id=\"rps%1\">").arg(rps[i])));
        EXPECT_FALSE(lote.contains(QStringLiteral("Id=\"rps%1\"").arg(rps[i] + 1)));
        // One signature for each RPS and one for the lot: 51, 51 and 21.
        EXPECT_EQ(ContarAssinaturasXml(lote), rps[i] + 1);
        EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>0107</ItemListaServico>")), rps[i]);
        // Coplan leaves ValorIss out of every RPS, where GovDigitalWS sends it.
        EXPECT_FALSE(lote.contains(QStringLiteral("<ValorIss>")));
        EXPECT_EQ(lote.count(QStringLiteral("<InscricaoMunicipal>0</InscricaoMunicipal>")), rps[i]);
    }
    const QString primeiro = SemDeclaracao(DadosCdata(chamadas[0]));
    // Only note 1 has a rate, since its ISS is retained and its issuer is an optant.
    EXPECT_EQ(primeiro.count(QStringLiteral("<Aliquota>")), 1);
    // The rate is a fraction padded with zeros to eight characters: 5 % becomes 00000.05.
    EXPECT_TRUE(primeiro.contains(QStringLiteral("<ValorCsll>10.00</ValorCsll><Aliquota>00000.05</Aliquota></Valores>"
                                                 "<IssRetido>1</IssRetido>")));
    // Notes 1 and 2 are both marked as retained, so the single Aliquota above is not explained by
    // retention alone.
    EXPECT_EQ(primeiro.count(QStringLiteral("<IssRetido>1</IssRetido>")), 2);
    // The errors are joined and compared with an empty text, so a failure prints what the schema
    // rejected. The document is checked with its signatures in place.
    EXPECT_EQ(TnValidadorXsd::Validar(primeiro, TnValidadorXsd::Esquema(QStringLiteral("nfse/Coplan/2.01/nfse.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    // The signatures are counted in document order: 0 and 49 are the first and last RPS, 50 is the
    // lot. Each must refer to its own element, such as #rps50 for index 49, and its certificate is
    // checked against the test authority.
    for (int indice : {0, 49, 50}) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(primeiro, TnTesteCertificados::Padrao().AC().CertificadoDer, indice);
        EXPECT_TRUE(v.Valida) << indice << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, indice == 50 ? QStringLiteral("#lote1") : QStringLiteral("#rps%1").arg(indice + 1));
    }
    // The signature follows the element it signs as a sibling and does not sit inside it.
    EXPECT_TRUE(primeiro.contains(QStringLiteral("</InfDeclaracaoPrestacaoServico><Signature")));
    EXPECT_TRUE(primeiro.contains(QStringLiteral("</LoteRps><Signature")));
}

// Three runs over the plain server: an empty answer, two NFS-e with a message beside them, and an
// NFS-e without a protocol.
TEST_F(CoplanTeste, GovDigitalWSComOServicoConfigurado)
{
    NotaCompleta(5);
    NotaCompleta(6);
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '01.07'");
    Sistema(17);
    // Replaces the settings of SetUp as a whole. The address, SOAP action and answer element come
    // from here, as this system takes its service from the configuration.
    ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                         {QStringLiteral("URLEnvio=%1\r\nSoapActionEnvio=urn:gov\r\nElementoRespostaEnvio=outputXML")
                              .arg(m_servidor.Url(QStringLiteral("/gov/envio")))});
    const QString mensagem = QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo><Mensagem>Aviso"
                                            "</Mensagem></MensagemRetorno></ListaMensagemRetorno>");
    // One answer for each of the three runs below, in that order; all of them are tied to the
    // action urn:gov.
    m_servidor.Responder(QStringLiteral("/gov/envio"), QStringLiteral("urn:gov"),
                         {RespostaOutputXml(QStringLiteral("r"), RespostaLoteCoplan(QString())),
                          RespostaOutputXml(QStringLiteral("r"),
                                            RespostaLoteCoplan(QStringLiteral("<ListaNfse>") + CompNfseCoplan("71", "5", "<Protocolo>PR-1</Protocolo>") +
                                                         CompNfseCoplan("72", "6", "<Protocolo>PR-2</Protocolo>") +
                                                         QStringLiteral("</ListaNfse>") + mensagem)),
                          RespostaOutputXml(QStringLiteral("r"),
                                            RespostaLoteCoplan(QStringLiteral("<ListaNfse>") + CompNfseCoplan("73", "5") +
                                                         QStringLiteral("</ListaNfse>")))});
    // Neither NFS-e nor messages: refused with no problem.
    EXPECT_EQ(Gerar<GeradorGovDigital>("TGeradorGovDigitalTeste", 5, 6).join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 0 problema(s)."), Log(10)})
                  .join(u'\n'));
    // The refusal records nothing, and the next run sends lot 10 again.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);

    // Two NFS-e (the message stays unshown): reported, the first protocol recorded.
    EXPECT_EQ(Gerar<GeradorGovDigital>("TGeradorGovDigitalTeste", 5, 6).join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("5 Foram geradas 2 NFSe a partir do lote informado. "),
                           QStringLiteral("  4 NFSe nº 71, RPS nº 5 série A, código de verificação V71, emitida em "
                                          "20/01/2026 11:12:13"),
                           QStringLiteral("  4 NFSe nº 72, RPS nº 6 série A, código de verificação V72, emitida em "
                                          "20/01/2026 11:12:13"),
                           QStringLiteral("5 O lote RPS nº 10 (NFSe nº 71, RPS nº 5 série A, código de verificação V71, "
                                          "emitida em 20/01/2026 11:12:13) foi recebido e processado com sucesso pelo site "
                                          "da prefeitura. "),
                           Log(10)})
                  .join(u'\n'));
    // The second NFS-e brought PR-2, but a lot has one row and the first protocol found is the one
    // kept.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString(), QStringLiteral("PR-1"));
    // Each NFS-e goes to the note whose RPS number it carries, so note 6 gets 72. Here the date is
    // reformatted: 2026-01-20T11:12:13 becomes 20/01/2026 11:12:13.
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "72", "V72", "20/01/2026 11:12:13"}));

    // Without Protocolo the lot number stands for it.
    Gerar<GeradorGovDigital>("TGeradorGovDigitalTeste", 5, 5, 11);
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 11").toString(), QStringLiteral("11"));

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/gov/envio");
    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].SoapAction, QStringLiteral("urn:gov"));
    // The envelope differs from Coplan's in its prefixes, its empty Header and its own namespaces
    // for service and header. The lot inside is again a CDATA block with its declaration.
    EXPECT_TRUE(chamadas[0].Texto().startsWith(
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/"
                       "soap/envelope/\" xmlns:nfse=\"") +
        SnNamespaceServicoGovDigital +
        QStringLiteral("\"><soapenv:Header/><soapenv:Body><nfse:RecepcionarLoteRpsSincronoRequest><nfseCabecMsg><![CDATA["
                       "<cabecalho xmlns=\"") +
        SnNamespaceCabecalhoGovDigital +
        QStringLiteral("\" versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>]]></nfseCabecMsg><nfseDadosMsg>"
                       "<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsSincronoEnvio")))
        << chamadas[0].Texto().left(700).toStdString();
    const QString lote = SemDeclaracao(DadosCdata(chamadas[0]));
    // Checked against the general ABRASF 2.01 schema, not against the Coplan one.
    EXPECT_EQ(TnValidadorXsd::Validar(lote, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    // The service code keeps its dot, and ValorIss is sent while Aliquota is not: on these points
    // the reverse of the Coplan lot.
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>01.07</ItemListaServico>")), 2);
    EXPECT_EQ(lote.count(QStringLiteral("<ValorIss>50.00</ValorIss>")), 2);
    EXPECT_FALSE(lote.contains(QStringLiteral("<Aliquota>")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<InscricaoMunicipal>123456</InscricaoMunicipal>")));
    // Two RPS and the lot. The ASSERT guards the indices used below.
    ASSERT_EQ(ContarAssinaturasXml(lote), 3);
    // Index 1 is the second RPS and index 2 the lot.
    for (int indice : {1, 2}) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, indice);
        EXPECT_TRUE(v.Valida) << indice << ": " << v.Erro.toStdString();
    }
}

namespace {
// The answer to a query by RPS. Both systems' query tests use it, each in its own envelope.
QString RespostaRpsCoplan(const QString& conteudo)
{
    return QStringLiteral("<ConsultarNfseRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">") + conteudo +
           QStringLiteral("</ConsultarNfseRpsResposta>");
}
QString MensagemRpsCoplan(const char* codigo, const char* texto)
{
    // A single message, shown in the tree as code, dash and text, for instance "E10 - RPS ja
    // informado".
    return QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>%1</Codigo><Mensagem>%2</Mensagem>"
                          "</MensagemRetorno></ListaMensagemRetorno>")
        .arg(QString::fromLatin1(codigo), QString::fromLatin1(texto));
}
void ProtocoloDasNotasCoplan(int lote, int inicio, int fim)
{
    // The query takes its RPS numbers from NUMERONSINICIO to NUMERONSFIM and the series from this
    // row. The protocol is the lot number, as the Coplan sending records it.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", lote}, {"PROTOCOLORECEB", QString::number(lote)},
                                      {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                      {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", inicio}, {"NUMERONSFIM", fim}});
}
} // namespace

// The query sends one request for each RPS in the range and reports each answer by itself.
TEST_F(CoplanTeste, ConsultaCoplanRpsARps)
{
    // Note 11 is missing on purpose: the query walks the numbers of the range and must ask for it
    // all the same.
    NotaCompleta(10);
    NotaCompleta(12);
    Sistema(126);
    // The punctuation has to go: the request carries 473182.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '47.318-2'");
    ProtocoloDasNotasCoplan(7, 10, 12);
    // A range that ends before it starts, for the last check of this test.
    ProtocoloDasNotasCoplan(8, 9, 8);
    // In the order of the RPS: 10 confirmed, 11 with an error, 12 confirmed.
    m_tls.Responder(QStringLiteral("/coplan/consulta"), QString(),
                    {RespostaCoplan(RespostaRpsCoplan(CompNfseCoplan("801", "10"))),
                     RespostaCoplan(RespostaRpsCoplan(MensagemRpsCoplan("E10", "RPS ja informado"))),
                     RespostaCoplan(RespostaRpsCoplan(CompNfseCoplan("803", "12")))});
    const auto log = [this](int rps) {
        return QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
               m_pasta.filePath(QStringLiteral("Consulta_Lote_7_RPS_%1_response.xml").arg(rps));
    };
    {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSCoplan", 7, m_pasta.path());
        c->Executar();
        // Each RPS has its own block closed by its own log line, and the error on RPS 11 does not
        // keep RPS 12 from being asked.
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "),
                               QStringLiteral("  4 NFSe nº 801, RPS nº 10 série A, código de verificação V801, emitida em "
                                              "2026-01-20T11:12:13"),
                               log(10),
                               QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                               QStringLiteral("  4 E10 - RPS ja informado"), log(11),
                               QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "),
                               QStringLiteral("  4 NFSe nº 803, RPS nº 12 série A, código de verificação V803, emitida em "
                                              "2026-01-20T11:12:13"),
                               log(12)})
                      .join(u'\n'));
    }
    // The stored date is in day/month/year form although the tree shows it as received.
    EXPECT_EQ(NFSeDoComplemento(10), (QStringList{"1", "801", "V801", "20/01/2026 11:12:13"}));
    EXPECT_EQ(NFSeDoComplemento(12)[1], QStringLiteral("803"));
    // Every RPS keeps its logs; the list file keeps every confirmed RPS.
    for (int rps : {10, 11, 12})
        EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Consulta_Lote_7_RPS_%1_response.xml").arg(rps)))) << rps;
    // Both numbers must be there: the answer for RPS 12 may not overwrite what RPS 10 had added.
    const QString lista = Ler(m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_7.xml")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<Numero>801</Numero>")) && lista.contains(QStringLiteral("<Numero>803</Numero>")))
        << lista.toStdString();

    const QList<TnRequisicaoTeste> chamadas = ChamadasTls("/coplan/consulta");
    ASSERT_EQ(chamadas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chamadas[i].SoapAction, QStringLiteral("Tributarioaction/ANFSE_WEB_SERVICE.CONSULTARNFSEPORRPS"));
        EXPECT_FALSE(chamadas[i].CertificadoCliente);
        EXPECT_TRUE(chamadas[i].Texto().contains(QStringLiteral("<S:Body><nfse_web_service.CONSULTARNFSEPORRPS xmlns=\"Tributario\">"
                                                                "<Consultarnfseporrpsrequest><nfseCabecMsg>")));
        const QString pedido = DadosCdata(chamadas[i]);
        // The tab after IdentificacaoRps is part of the request as sent, and the comparison is
        // exact. The number follows the call: 10, 11, 12.
        EXPECT_EQ(pedido, QStringLiteral("<ConsultarNfseRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><IdentificacaoRps>\t"
                                         "<Numero>%1</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Prestador>"
                                         "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>473182"
                                         "</InscricaoMunicipal></Prestador></ConsultarNfseRpsEnvio>")
                              .arg(10 + i));
        EXPECT_EQ(TnValidadorXsd::Validar(pedido, TnValidadorXsd::Esquema(QStringLiteral("nfse/Coplan/2.01/nfse.xsd")))
                      .join(u'\n')
                      .toStdString(),
                  "");
    }

    // The last RPS below the first: no exchange, no message.
    auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSCoplan", 8, m_pasta.path());
    c->Executar();
    EXPECT_TRUE(Arvore(c->MsgTree()).isEmpty());
    // The total is still that of lot 7, so lot 8 sent nothing.
    EXPECT_EQ(ChamadasTls("/coplan/consulta").size(), 3);
}

// Unlike the Coplan query, this one gathers the answers of all RPS into a single report, with a
// folder for the lot.
TEST_F(CoplanTeste, ConsultaGovDigitalWSResumeOLote)
{
    // Of RPS 5 to 7 only 6 has a note here, and it is also the one that is confirmed.
    NotaCompleta(6);
    Sistema(17);
    ProtocoloDoLote(7, QStringLiteral("P7"));
    const auto resposta = [](const QString& conteudo) { return RespostaOutputXml(QStringLiteral("r"), RespostaRpsCoplan(conteudo)); };
    // The first three answers serve RPS 5, 6 and 7 in the first query; the empty one is for the
    // second query at the end.
    m_servidor.Responder(QStringLiteral("/gov/consulta"), QStringLiteral("urn:govrps"),
                         {resposta(MensagemRpsCoplan("E5", "Falha 5")), resposta(CompNfseCoplan("606", "6")),
                          resposta(MensagemRpsCoplan("E7", "Falha 7")), resposta(QString())});
    // The name ends in a date and time run together: 20012026100000 is 20/01/2026 10:00:00.
    const QString pasta = m_pasta.filePath(QStringLiteral("Consulta_lote_7_20012026100000"));
    const QString linhaPasta = QStringLiteral("4 Para mais informações, consulte os arquivos da pasta: ") + pasta;
    // Builds a new query object for each call, so nothing of the first result can show up in the
    // second. The certificate is set before Executar.
    const auto consultar = [this] {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRpsGovDigitalWS", 7, m_pasta.path());
        c->SetCertSelecionado(CertificadoLoteAbrasf());
        c->Executar();
        return Arvore(c->MsgTree()).join(u'\n');
    };
    // The lines are grouped by outcome, not by RPS: first the confirmed NFS-e, then the errors of
    // 5 and 7 under one heading, and the folder once at the end.
    EXPECT_EQ(consultar(),
              (QStringList{QStringLiteral("5 A consulta confirmou a geração de 1 NFSe a partir do lote informado. "),
                           QStringLiteral("  4 NFSe nº 606, RPS nº 6 série A, código de verificação V606, emitida em "
                                          "20/01/2026 11:12:13"),
                           QStringLiteral("0 Ocorreram problemas na consulta do lote rps. "), QStringLiteral("  4 E5 - Falha 5"),
                           QStringLiteral("  4 E7 - Falha 7"), linhaPasta})
                  .join(u'\n'));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "606", "V606", "20/01/2026 11:12:13"}));
    // Each RPS leaves two files, failed ones included: one in the folder of the lot and the
    // response log beside it.
    for (int rps : {5, 6, 7}) {
        EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("Consulta_RPS_%1.xml").arg(rps)))) << rps;
        EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Consultar_Lote_7_RPS_%1_response.xml").arg(rps)))) << rps;
    }
    EXPECT_TRUE(Ler(QDir(pasta).filePath(QStringLiteral("Consulta_RPS_6.xml"))).contains(QStringLiteral("<Numero>606</Numero>")));
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/gov/consulta");
    // Counted before the second query runs, so these are the three requests of the first.
    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].SoapAction, QStringLiteral("urn:govrps"));
    // The query header is not that of the sending: it says version 2.00 and uses the prefix ns2,
    // while the lot goes out with 2.01.
    EXPECT_TRUE(chamadas[0].Texto().startsWith(
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/"
                       "soap/envelope/\" xmlns:nfse=\"") +
        SnNamespaceServicoGovDigital +
        QStringLiteral("\"><soapenv:Header/><soapenv:Body><nfse:ConsultarNfsePorRpsRequest><nfseCabecMsg><![CDATA["
                       "<ns2:cabecalho xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:ns2=\"http://www.abrasf.org.br/"
                       "nfse.xsd\" versao=\"2.00\"><ns2:versaoDados>2.00</ns2:versaoDados></ns2:cabecalho>]]></nfseCabecMsg>")))
        << chamadas[0].Texto().toStdString();
    // The third call is RPS 7, asked although it has no note. The body has the same form as
    // Coplan's, tab included.
    EXPECT_EQ(DadosCdata(chamadas[2]),
              QStringLiteral("<ConsultarNfseRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><IdentificacaoRps>\t"
                             "<Numero>7</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Prestador><CpfCnpj>"
                             "<Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>123456</InscricaoMunicipal>"
                             "</Prestador></ConsultarNfseRpsEnvio>"));

    // Answers with neither NFS-e nor messages.
    EXPECT_EQ(consultar(), QStringLiteral("1 A consulta não detectou NFSe geradas a partir do lote informado\n") + linhaPasta);
}
