// The ABRASF 2.0x generator table's shared parts (rate forms, registration
// digits, signing patterns) and the lot and lot query of NFS-e system 37
// (Porto Velho), against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSRO0017_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSRO0017_U.h"
#include "nfse/TarvoWsdlPortoVelhoRO_U.h"
#include <QScopeGuard>
#include <QSettings>

using namespace apoio_abrasf2;

namespace {

using GeradorPortoVelho = GeradorDeTeste<TTarvoDPGerarArqRPSRO0017>;

// The EnviarLoteRpsResposta of an accepted lot, as the service writes it.
QString LoteRecebido(const char* lote, const char* protocolo)
{
    // Both values go into one call of arg, which fills %1 and %2 in a single pass, so a lot or
    // protocol text that itself held a percent mark and a digit would not be filled again.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                          "<NumeroLote>%1</NumeroLote><DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                          "<Protocolo>%2</Protocolo></EnviarLoteRpsResposta>")
        .arg(QString::fromLatin1(lote), QString::fromLatin1(protocolo));
}

} // namespace

// Table tests of three helpers that take plain values, so no invoice, database or server is
// needed. The expected texts are the contract: a change in padding, rounding or tag matching shows
// here before it shows in a lot.
TEST(GeradorAbrasf2, FormasDaAliquotaEInscricaoSemZeros)
{
    // The form of the rate belongs to the system. 37 has four decimals and no padding, so 2.34567
    // gives 2.3457; 49 and 41 pad the integer part to two digits, 25 to five, and 19 does not pad.
    // A tie rounds up, 2.345 to 2.35. The minus sign is outside the padding: -2 in system 25 is
    // -00002.00, with five digits after the sign.
    const struct {
        int sistema;
        const char* aliquota;
        const char* esperado;
    } casos[] = {
        {37, "5", "5.0000"},      {37, "2.34567", "2.3457"}, {49, "5", "05.00"},        {49, "12.5", "12.50"},
        {49, "2", "02.00"},       {25, "5", "00005.00"},     {25, "2.346", "00002.35"}, {25, "0", "00000.00"},
        {41, "5", "05.00"},       {41, "12.5", "12.50"},     {19, "5", "5.00"},         {19, "2.345", "2.35"},
        {25, "-2", "-00002.00"},  {49, "-12.5", "-12.50"},  {37, "-0.5", "-0.5000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aliquota);
        const TnPerfilGeradorRps* p = PerfilGeradorRps(c.sistema);
        // Has to be an ASSERT: the next statement reads p->Aliquota, and a null profile would
        // crash the whole run instead of failing this test.
        ASSERT_NE(p, nullptr) << c.sistema;
        EXPECT_EQ(FormatarAliquotaRps(Decimal::fromString(QString::fromLatin1(c.aliquota)), p->Aliquota),
                  QString::fromLatin1(c.esperado));
    }
    // A system without a profile in the table gets null, not a default one, so a caller must test
    // the pointer before using it.
    EXPECT_EQ(PerfilGeradorRps(6), nullptr);

    // Punctuation goes first and leading zeros after it: 00012.345-6 becomes 000123456 and then
    // 123456. A registration made of zeros keeps one of them, and an empty one stays empty instead
    // of turning into 0.
    const struct {
        const char* inscricao;
        const char* esperado;
    } inscricoes[] = {{"00012.345-6", "123456"}, {"98765432109876", "98765432109876"}, {"000", "0"}, {"", ""}};
    for (const auto& c : inscricoes)
        EXPECT_EQ(InscricaoMunicipalSemZeros(QString::fromLatin1(c.inscricao)), QString::fromLatin1(c.esperado)) << c.inscricao;

    // The rules of the insertion: the tag name matches in either case but must match whole, so
    // LoteRpsX is passed over; just the first match changes; the new attribute goes after the
    // first existing one, or straight after the name if there is none. Without a match the text
    // comes back as it was.
    const struct {
        const char* xml;
        const char* esperado;
    } tags[] = {
        {"<a><LoteRps Id=\"lote1\"><b/></LoteRps></a>", "<a><LoteRps Id=\"lote1\" versao=\"2.01\"><b/></LoteRps></a>"},
        {"<loterps id='x' k=\"1\"/><LoteRps/>", "<loterps id='x' versao=\"2.01\" k=\"1\"/><LoteRps/>"},
        {"<LoteRpsX/><LoteRps>", "<LoteRpsX/><LoteRps versao=\"2.01\">"},
        {"<Outro/>", "<Outro/>"},
    };
    for (const auto& c : tags)
        EXPECT_EQ(AcrescentarAtributoNaTag(QString::fromLatin1(c.xml), QStringLiteral("LoteRps"), QStringLiteral("versao"),
                                           QStringLiteral("2.01")),
                  QString::fromLatin1(c.esperado));
}

// Signs one unsigned lot in each pattern and checks the number, order, validity and target of the
// signatures. The lot is generated once, so differences between the results come from the pattern
// alone.
TEST_F(Abrasf2Teste, PadroesDeAssinaturaDoLote)
{
    Sistema(37);
    for (int n = 5; n <= 6; ++n) NotaCompleta(n);
    auto registro = RegistroGerador::De<GeradorPortoVelho>("TGeradorPortoVelhoTeste");
    auto g = NovoNivelAbrasf<GeradorPortoVelho>("TGeradorPortoVelhoTeste");
    Preparar(*g, 5, 6);
    // The document level alone writes the lot file.
    g->TTarvoDPGerarArqRPSAbrasf::Executar();
    ASSERT_TRUE(QFile::exists(Arquivo(10))) << AvisosAbrasf(*g).join(u'\n').toStdString();
    // The file name must be set before the content is asked for, since the lot is read back from
    // the file just written and not taken from memory.
    g->FNomeArquivoLoteRPS = Arquivo(10);
    const QString lote = g->PegarConteudoArqXMLLote();
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const QString esquema = TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"));
    // The references are in the order of the signatures in the document: every RPS first, the lot
    // last. The ids count positions in the lot and not invoice numbers, so invoices 5 and 6 are
    // rps1 and rps2.
    const struct {
        TnAssinaturaLoteRps padrao;
        QStringList referencias;
    } casos[] = {
        {TnAssinaturaLoteRps::Nenhuma, {}},
        {TnAssinaturaLoteRps::SoLote, {"#lote1"}},
        {TnAssinaturaLoteRps::RpsELote, {"#rps1", "#rps2", "#lote1"}},
        {TnAssinaturaLoteRps::RpsSemNamespaceELote, {"#rps1", "#rps2", "#lote1"}},
        {TnAssinaturaLoteRps::DeclaracaoNoLugarELote, {"#rps1", "#rps2", "#lote1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.padrao));
        const QString assinado = AssinarLoteNoPadrao(*g, lote, CertificadoLoteAbrasf(), c.padrao);
        // The count must hold before the loop below asks for each signature by index. It also
        // catches a signature too many, which the loop would not see.
        ASSERT_EQ(ContarAssinaturasXml(assinado), c.referencias.size());
        for (int i = 0; i < c.referencias.size(); ++i) {
            // Verified against the certificate of the test authority, one signature at a time. For
            // the patterns with RPS signatures this also shows that signing the lot last leaves
            // the earlier ones valid.
            const TnVerificacaoXml v = VerificarAssinaturaXml(assinado, ac, i);
            EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
            EXPECT_EQ(v.Referencia, c.referencias[i]);
        }
        // A signature put in the wrong place could still verify, so the schema is checked as well.
        // The messages are joined into one text so that a failure prints them.
        EXPECT_EQ(TnValidadorXsd::Validar(assinado, esquema).join(u'\n').toStdString(), "");
        // Only the pattern that drops the Rps's own declaration of the namespace leaves none.
        EXPECT_EQ(assinado.contains(QStringLiteral("<Rps xmlns=")), c.padrao == TnAssinaturaLoteRps::RpsELote);
    }
    // Stronger than finding no signature: without signing, the text must come back identical, with
    // no reformatting on the way.
    EXPECT_EQ(AssinarLoteNoPadrao(*g, lote, CertificadoLoteAbrasf(), TnAssinaturaLoteRps::Nenhuma), lote);
}

// The whole path of a lot: invoices in the database, generation, signing, the SOAP call, and then
// the receipt as message, stored protocol and saved response. Each of the three invoices differs
// in a few fields, so the counts below tell which RPS a value came from.
TEST_F(Abrasf2Teste, PortoVelhoLoteDeTresRpsAssinadoEEnviado)
{
    Sistema(37);
    // Invoice 5 carries the special cases: a PIS of zero, 20.00 of retained ISS and special regime
    // 6. Invoice 6 is the cancelled one and invoice 7 has another issue date.
    NotaCompleta(5, {{"VALORPIS", "0"}, {"VALORISSRETIDO", "20.00"}}, "5", true,
                 {{"REGIMEESPECIALTRIBUTACAO", 6}, {"CODIGOCNAESERVICO", "6920601"}});
    NotaCompleta(6, {{"CANCELADANS", "1"}});
    NotaCompleta(7, {{"DATAEMISSAONS", QDate(2024, 3, 7)}});
    // These updates have no where clause and change every row, which is why the counts below
    // expect the values in all three RPS. They come after the invoices exist and before the
    // generation reads them.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01'");
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '0012.345-6'");
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com.br;b@y.com.br'");
    // The answer must be in place before Executar, which makes the call. It is tied to the SOAP
    // action, so a request with another action would not get it.
    ResponderServico(kNsServico + QStringLiteral("/RecepcionarLoteRps"),
                     {RespostaOutputXml(QStringLiteral("RecepcionarLoteRps"), LoteRecebido("10", "P-37"))});
    auto registro = RegistroGerador::De<GeradorPortoVelho>("TGeradorPortoVelhoTeste");
    auto g = NovoNivelAbrasf<GeradorPortoVelho>("TGeradorPortoVelhoTeste");
    Preparar(*g, 5, 7);
    // Called without naming a class, so the full generator runs and sends the lot, unlike the
    // tests that call the document level's Executar.
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
    const QList<TnRequisicaoTeste> chamadas = ChamadasSoap(m_servidor);
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].Caminho, QByteArray("/nfse/servico"));
    // The check starts at the colon because the namespace prefix is left open; the element name is
    // what matters here.
    EXPECT_TRUE(chamadas[0].Texto().contains(QStringLiteral(":RecepcionarLoteRpsRequest xmlns:")));
    EXPECT_EQ(ParteDaRequisicao(chamadas[0], "nfseCabecMsg"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" "
                             "versao=\"2.00\"><versaoDados>2.00</versaoDados></cabecalho>"));
    const QString enviado = ParteDaRequisicao(chamadas[0], "nfseDadosMsg");
    ASSERT_TRUE(enviado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "
                                                  "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"lote1\" versao=\"2.00\">")))
        << enviado.left(200).toStdString();
    const QString lote = SemDeclaracao(enviado);
    // The lot states version 2.00 in its attribute but is validated with the 2.01 schema, the same
    // one used for the signing patterns above.
    EXPECT_EQ(TnValidadorXsd::Validar(lote, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"))).join(u'\n').toStdString(), "");
    VerificarAssinaturasDoLote(lote, {"#rps1", "#rps2", "#rps3", "#lote1"});
    // The day of the generation, the invoice's issue date as competence.
    EXPECT_EQ(lote.count(QStringLiteral("<DataEmissao>2026-01-20</DataEmissao>")), 3);
    // Invoices 5 and 6 keep the default issue date of the test data and invoice 7 has its own, so
    // the two counts add up to the three RPS.
    EXPECT_EQ(lote.count(QStringLiteral("<Competencia>2024-03-05</Competencia>")), 2);
    EXPECT_EQ(lote.count(QStringLiteral("<Competencia>2024-03-07</Competencia>")), 1);
    // A zero PIS leaves no element; the others carry theirs.
    EXPECT_EQ(lote.count(QStringLiteral("<ValorPis>6.50</ValorPis>")), 2);
    // Equal to the count of 6.50 above, which proves that no ValorPis with another value, such as
    // 0.00, was written for invoice 5.
    EXPECT_EQ(lote.count(QStringLiteral("<ValorPis>")), 2);
    EXPECT_FALSE(lote.contains(QStringLiteral("<ValorDeducoes>")));
    // The rate 5 in the form of system 37, four decimals without padding.
    EXPECT_EQ(lote.count(QStringLiteral("<Aliquota>5.0000</Aliquota>")), 3);
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>17.01</ItemListaServico>")), 3);
    // The code was given with invoice 5 but is expected in all three RPS, while the special regime
    // given beside it is expected once.
    EXPECT_EQ(lote.count(QStringLiteral("<CodigoCnae>6920601</CodigoCnae>")), 3);
    // The retained ISS is summed with the ISS and marks the RPS.
    EXPECT_TRUE(lote.contains(QStringLiteral("<ValorIss>70.00</ValorIss><Aliquota>5.0000</Aliquota></Valores><IssRetido>1</IssRetido>")));
    // The two invoices without retained ISS. For invoice 5 the sum checked above is 50.00 of ISS
    // plus 20.00 retained, giving 70.00.
    EXPECT_EQ(lote.count(QStringLiteral("<IssRetido>2</IssRetido>")), 2);
    // Status 2 is the cancelled invoice 6.
    EXPECT_EQ(lote.count(QStringLiteral("<Status>2</Status>")), 1);
    // Four and not three: the provider is identified once in each RPS and once more in the lot
    // itself. The registration 0012.345-6 has lost its zeros and punctuation. The CNPJ below is
    // counted the same way.
    EXPECT_EQ(lote.count(QStringLiteral("<InscricaoMunicipal>123456</InscricaoMunicipal>")), 4);
    EXPECT_EQ(lote.count(QStringLiteral("<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>")), 4);
    // The client has two addresses separated by a semicolon, and just the first is sent.
    EXPECT_EQ(lote.count(QStringLiteral("<Email>a@x.com.br</Email>")), 3);
    EXPECT_EQ(lote.count(QStringLiteral("<Telefone>33334444</Telefone>")), 3);
    EXPECT_EQ(lote.count(QStringLiteral("<RegimeEspecialTributacao>6</RegimeEspecialTributacao>")), 1);
    EXPECT_EQ(lote.count(QStringLiteral("<QuantidadeRps>3</QuantidadeRps>")), 1);

    // The lot number and protocol in the message are those of the service's answer, 10 and P-37.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
              QStringList{QStringLiteral("O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. "
                                         "O protocolo de recebimento é P-37.")});
    // The protocol has to be stored as well as shown, because a later query of the lot sends it.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-37"));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
    EXPECT_EQ(NumeroLoteGravado(), 10);
    EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"))));
}

// Checks that bad data stops the lot before a file is written. Each refused case breaks one rule,
// so its warnings cannot be mixed with those of another.
TEST_F(Abrasf2Teste, PortoVelhoRecusaCodigoLongoERegimeForaDaLista)
{
    Sistema(37);
    // 17.015 has six characters with the point, one over the limit of five, while 1701 has four
    // and passes. Regime 7 is reported twice, by the generator's own check and by the schema
    // pattern. Regime 5 is the control case: no warnings and a file.
    const struct {
        const char* codigo;
        QVariant regime;
        QStringList avisos;
    } casos[] = {
        {"17.015", QVariant(),
         {QStringLiteral("Serviço CONSULTORIA com código municipal inválido: 17.015 (deve possuir no máximo 5 caracteres, "
                         "incluindo o ponto)."),
          QStringLiteral("Lote RPS não gerado.")}},
        {"1701", 7,
         {QStringLiteral("RPS \"A 5\": \"Regime Especial Tributação\" inválido. Por favor verifique o complemento do RPS."),
          // The schema's pattern of the regime (1 to 6).
          QStringLiteral("RPS \"A 5\": O valor do campo 'RegimeEspecialTributacao' (\"7\") não está no formato aceito pela prefeitura"),
          QStringLiteral("Lote RPS não gerado.")}},
        {"1701", 5, {}},
    };
    NotaCompleta(5);
    auto registro = RegistroGerador::De<GeradorPortoVelho>("TGeradorPortoVelhoTeste");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = ?", {QString::fromLatin1(c.codigo)});
        ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = ?", {c.regime});
        // The cases share one file name, so a file left by an earlier case would make a refused
        // lot look generated.
        QFile::remove(Arquivo(10));
        // A new level for each case, so that the warnings compared below are those of this case
        // alone.
        auto g = NovoNivelAbrasf<GeradorPortoVelho>("TGeradorPortoVelhoTeste");
        Preparar(*g, 5, 5);
        g->TTarvoDPGerarArqRPSAbrasf::Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), c.avisos.join(u'\n')) << AvisosAbrasf(*g).join(u'\n').toStdString();
        // The file exists exactly when there are no warnings; a lot that is refused must not leave
        // a partial one.
        EXPECT_EQ(QFile::exists(Arquivo(10)), c.avisos.isEmpty());
    }
}

// Separates an answer that arrived but cannot be read from a call that failed. In the first case
// the service may already have handled the request, so the message asks the user to query again
// later.
TEST_F(Abrasf2Teste, PortoVelhoServicoAvisaConsultarDepoisSeARespostaNaoSeLe)
{
    // A cut envelope that does not parse, a well-formed one without outputXML, and an empty HTTP
    // 500. The first two are conversion errors; the third must not be reported as one.
    const struct {
        TnRespostaTeste resposta;
        bool conversao;
    } casos[] = {
        {TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>")), true},
        {TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                               "<R/></S:Body></S:Envelope>")),
         true},
        {TnRespostaTeste::Vazia(500), false},
    };
    for (const auto& c : casos) {
        ResponderServico(kNsServico + QStringLiteral("/ConsultarLoteRps"), {c.resposta});
        TWsdlServicoConsultaLoteRO0017 s(UrlDescricao(), QStringLiteral("Consulta_Lote_7"), m_pasta.path(), false);
        try {
            s.ChamarAndLog(QStringLiteral("<x/>"));
            // Reached if the call returns normally; without it a swallowed error would let the
            // test pass.
            ADD_FAILURE() << "no error";
        } catch (const EnException& e) {
            // Comparing the two booleans tests both directions: the conversion text must be there
            // for the first two answers and absent for the HTTP 500. The ending below works alike.
            EXPECT_EQ(e.Message().startsWith(SnPortoVelhoConversaoResposta), c.conversao) << e.Message().toStdString();
            EXPECT_EQ(e.Message().endsWith(SnPortoVelhoConsultarDepois), c.conversao) << e.Message().toStdString();
            // One full stop between the service's text and the request to query again.
            EXPECT_FALSE(e.Message().contains(QStringLiteral(".."))) << e.Message().toStdString();
        }
    }
    // The whole text of an answer without outputXML.
    ResponderServico(kNsServico + QStringLiteral("/ConsultarLoteRps"),
                     {TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                            "<S:Body><R/></S:Body></S:Envelope>"))});
    try {
        TWsdlServicoConsultaLoteRO0017(UrlDescricao(), QStringLiteral("Consulta_Lote_7"), m_pasta.path(), false)
            .ChamarAndLog(QStringLiteral("<x/>"));
        ADD_FAILURE() << "no error";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao realizar conversão dos dados de resposta XML: a resposta do serviço "
                                              "\"Consulta_Lote_7\" não traz o elemento \"outputXML\". Por favor, execute a "
                                              "consulta de lote RPS novamente mais tarde."));
    }
    // An answer read: its outputXML, the envelope left behind.
    ResponderServico(kNsServico + QStringLiteral("/ConsultarLoteRps"),
                     {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"), QStringLiteral("<a>1 &amp; 2</a>"))});
    TWsdlServicoConsultaLoteRO0017 s(UrlDescricao(), QStringLiteral("Consulta_Lote_7"), m_pasta.path(), false);
    // The text is unescaped once, out of the envelope, and no further: &amp; has to survive
    // because the result is itself XML, and a bare & would make it unreadable.
    EXPECT_EQ(s.ChamarAndLog(QStringLiteral("<x/>")), QStringLiteral("<a>1 &amp; 2</a>"));
    // The server keeps the calls of the earlier cases too, so the last one is the call just made.
    EXPECT_EQ(ChamadasSoap(m_servidor).last().SoapAction, kNsServico + QStringLiteral("/ConsultarLoteRps"));
    EXPECT_TRUE(ChamadasSoap(m_servidor).last().Texto().contains(QStringLiteral(":ConsultarLoteRpsRequest xmlns:")));
}

namespace {

QString RespostaConsultaPV(const QString& conteudo)
{
    // The content is joined with plus and not passed to arg, so percent marks in it need no care.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsResposta "
                          "xmlns=\"http://www.abrasf.org.br/nfse.xsd\">") +
           conteudo + QStringLiteral("</ConsultarLoteRpsResposta>");
}

// A CompNfse of the ABRASF 2.00 answer: NFS-e `nfse` of RPS `rps`.
QString CompNfse(int nfse, int rps, const char* verificacao, const char* emissao)
{
    // Each arg fills the lowest number still open, everywhere it occurs: nfse takes both %1, rps
    // takes %2, and the last call fills %3 and %4 together. CompNfse(901, 5, ...) gives Id n901,
    // Numero 901 and an RPS with Numero 5. Changing the order of the calls would swap the two
    // numbers without an error.
    return QStringLiteral("<CompNfse><Nfse versao=\"2.00\"><InfNfse Id=\"n%1\"><Numero>%1</Numero>"
                          "<CodigoVerificacao>%3</CodigoVerificacao><DataEmissao>%4</DataEmissao>"
                          "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps>"
                          "<Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(nfse)
        .arg(rps)
        .arg(QString::fromLatin1(verificacao), QString::fromLatin1(emissao));
}

} // namespace

// Queries the same lot three times, with a refusal, a lot not ready and a success. The success
// comes last because it records the NFS-e, and the check that a refusal records nothing needs
// untouched invoices.
TEST_F(Abrasf2Teste, PortoVelhoConsultaDoLote)
{
    Sistema(37);
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '0012.345-6'");
    // The protocol holds the three characters that XML must escape in text, so the request checked
    // below would be malformed if it were inserted raw.
    ProtocoloDoLote(7, QStringLiteral("P<&>7"));
    const QString acao = kNsServico + QStringLiteral("/ConsultarLoteRps");
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    const QString lista = m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_7.xml"));

    // Two messages of the lot: a refusal, one line each, nothing recorded.
    ResponderServico(acao, {RespostaOutputXml(
                               QStringLiteral("ConsultarLoteRps"),
                               RespostaConsultaPV(QStringLiteral(
                                   "<Situacao>3</Situacao><ListaMensagemRetornoLote>"
                                   "<MensagemRetorno><IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                                   "</IdentificacaoRps><Codigo>E10</Codigo><Mensagem>Aliquota invalida</Mensagem></MensagemRetorno>"
                                   "<MensagemRetorno><Codigo>E22</Codigo><Mensagem>CNPJ &amp; IM</Mensagem></MensagemRetorno>"
                                   "<MensagemRetorno></MensagemRetorno></ListaMensagemRetornoLote>")))});
    {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSRO0017", 7, m_pasta.path());
        c->Executar();
        // Each line is the indentation of the node, its message type and its text. The answer has
        // three MensagemRetorno but two lines are expected: the empty one is dropped. The &amp; of
        // the second arrives as a plain &.
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                               QStringLiteral("  4 E10 - Aliquota invalida"), QStringLiteral("  4 E22 - CNPJ & IM"),
                               QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log}).join(u'\n'));
        // Index 1 is the NFS-e number, in the order of the lists compared at the end of this test;
        // empty means that nothing was recorded.
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
        EXPECT_FALSE(QFile::exists(lista));
        // The request: the registration's digits, every value escaped, valid for the schema.
        const QString pedido = ParteDaRequisicao(ChamadasSoap(m_servidor).last(), "nfseDadosMsg");
        EXPECT_TRUE(pedido.contains(QStringLiteral("<InscricaoMunicipal>123456</InscricaoMunicipal>"))) << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<Protocolo>P&lt;&amp;&gt;7</Protocolo>"))) << pedido.toStdString();
        // The query is validated with the 2.00 schema, while the lot tests use the 2.01 one.
        EXPECT_EQ(TnValidadorXsd::Validar(SemDeclaracao(pedido),
                                          TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.00/nfse_v200.xsd"))).join(u'\n').toStdString(), "");
    }

    // Only ListaMensagemRetorno: the lot is not ready.
    ResponderServico(acao, {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"),
                                              RespostaConsultaPV(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno>"
                                                                              "<Codigo>E4</Codigo><Mensagem>Lote em processamento"
                                                                              "</Mensagem></MensagemRetorno></ListaMensagemRetorno>")))});
    {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSRO0017", 7, m_pasta.path());
        c->Executar();
        // The text of E4 is not shown: messages in ListaMensagemRetorno, as opposed to
        // ListaMensagemRetornoLote, lead to a general request to try later.
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                               QStringLiteral("  4 A consulta não conseguiu obter no momento informações sobre problemas no "
                                              "processamento do lote. Por favor tente mais tarde."),
                               QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log}).join(u'\n'));
    }

    // Three NFS-e: recorded, listed, and their list saved in ISO-8859-1.
    ResponderServico(acao, {RespostaOutputXml(
                               QStringLiteral("ConsultarLoteRps"),
                               RespostaConsultaPV(QStringLiteral("<Situacao>4</Situacao><ListaNfse>") +
                                                CompNfse(901, 5, "V-5", "2026-01-21T08:30:00") +
                                                CompNfse(902, 6, "V-6", "2026-01-21T08:30:01") +
                                                CompNfse(903, 7, "V-7", "2026-01-21") + QStringLiteral("</ListaNfse>")))});
    auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSRO0017", 7, m_pasta.path());
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    // One heading, three NFS-e and the line with the log file. Asserted first, because the lines
    // below are read by index.
    ASSERT_EQ(arvore.size(), 5) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5 A consulta do lote confirmou a geração de 3 NFSe a partir do lote informado. "));
    EXPECT_TRUE(arvore[1].startsWith(QStringLiteral("  4 NFSe nº 901, RPS nº 5 série A"))) << arvore[1].toStdString();
    EXPECT_EQ(arvore[4], QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log);
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "21/01/2026 08:30:00"}));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V-6", "21/01/2026 08:30:01"}));
    // The third NFS-e came with a date and no time, which is accepted and recorded as midnight.
    EXPECT_EQ(NFSeDoComplemento(7), (QStringList{"1", "903", "V-7", "21/01/2026 00:00:00"}));
    QFile f(lista);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as raw bytes, without decoding, so the comparison is with what was written to disk,
    // including the declared encoding.
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ArrayOfTcCompNfse ")) << bytes.left(80).toStdString();
    EXPECT_EQ(bytes.count("<tcCompNfse><Nfse><InfNfse"), 3);
    EXPECT_TRUE(bytes.contains("<Numero>903</Numero>"));
}

// Shows that the service takes its description address and its namespace from the settings. The
// namespace must reach the SOAP action, the request element and NamespacePortoVelho alike, or the
// service would not recognise the call.
TEST_F(Abrasf2Teste, PortoVelhoEnderecoENamespaceSaoConfiguracoes)
{
    QSettings cfg;
    cfg.setValue(QStringLiteral("nfse/servicos/") + SnChavePortoVelhoWsdl, UrlDescricao());
    cfg.setValue(QStringLiteral("nfse/servicos/") + SnChavePortoVelhoNamespace, QStringLiteral("urn:pv"));
    // QSettings outlives the test, so the keys must go even when an assertion ends it early;
    // otherwise later tests would use urn:pv. The guard needs a name, since a temporary would run
    // at once. Removing a key also removes those below it.
    const auto limpar = qScopeGuard([] {
        QSettings s;
        s.remove(QStringLiteral("nfse/servicos/PortoVelho"));
    });
    // The answer is registered under the configured namespace, so a call that still used the
    // default one would not find it.
    ResponderServico(QStringLiteral("urn:pv/RecepcionarLoteRps"),
                     {RespostaOutputXml(QStringLiteral("RecepcionarLoteRps"), QStringLiteral("<ok/>"))});
    // No address: the description of the setting.
    TWsdlServicoEnviarRO0017 s(QString(), QStringLiteral("Envio_Lote_3"), m_pasta.path(), false);
    EXPECT_EQ(s.ChamarAndLog(QStringLiteral("<lote/>")), QStringLiteral("<ok/>"));
    const TnRequisicaoTeste r = ChamadasSoap(m_servidor).last();
    EXPECT_EQ(r.SoapAction, QStringLiteral("urn:pv/RecepcionarLoteRps"));
    EXPECT_TRUE(r.Texto().contains(QStringLiteral(":RecepcionarLoteRpsRequest xmlns:NS1=\"urn:pv\""))) << r.Texto().toStdString();
    EXPECT_EQ(NamespacePortoVelho(), QStringLiteral("urn:pv"));
}
