// The SOAP provider Abase: sending, query situations and cancellation.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseAbase_U.h"

using namespace apoio_provedores_soap;

namespace {

QString XsdAbase() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABase/2.01/nfse.xsd")); }

QString CargaAbase(const QString& envelope)
{
    // The search runs from the first CDATA opening to the last closing that is followed by the end
    // of nfseDadosMsg, so a "]]>" elsewhere in the content doesn't cut the payload short.
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    const qsizetype f = envelope.lastIndexOf(QStringLiteral("]]></nfseDadosMsg>"));
    // An empty string is returned when either mark is missing: a closing that isn't found is -1,
    // which is below any valid start. The 9 is the length of the CDATA opening, so marks at 100
    // and 400 give 291 characters from position 109.
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

// The verification code is derived from the number, so "91" gives both 91 and V91. The series is
// always A and the RPS number is what ties the note to a sent RPS.
QString NfseAbase(const char* numero, int rps)
{
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                          "<DataEmissao>2025-03-06T10:00:00</DataEmissao><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
                          "<Rps><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(QLatin1String(numero))
        .arg(rps);
}

} // namespace

// Three RPS: the lot declared UTF-8 with its namespaces and versao, three
// declaration signatures each in its Rps and the lot signature, valid
// against the provider's schema; the send's action and certificate; RPS
// already sent reported after the provider's messages.
TEST_F(ProvedoresSoapTeste, AbaseEnvioDeTresRps)
{
    // The address in the configuration leads the provider classes to the loopback server. The
    // requests hold a pointer to this object, so it must live until the calls are over.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/abase")));
    RpsProvedores rps;
    for (int n : {5, 6, 7}) rps.Linha(n, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 4205407}});
    const QString lote = TnGeradorLoteAbase().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The check stops at the opening of LoteRps, which fixes the declaration, both namespaces and
    // the order of the two attributes, but leaves the content to the schema validation below.
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "
                                               "xmlns=\"http://nfse.abase.com.br/nfse.xsd\" "
                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                               "<LoteRps versao=\"2.01\" Id=\"lote1\">")))
        << lote.left(300).toStdString();
    // The answer mixes a rejection with two notes, for RPS 5 and 6. RPS 7 gets no note, so it must
    // not be reported as already sent.
    m_servidor.Responder(QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/RecepcionarLoteRps"),
                         TnRespostaTeste::Texto(Envelope11Provedores(
                             QStringLiteral("<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta><ListaMensagemRetorno>"
                                            "<MensagemRetorno><Codigo>E10</Codigo><Mensagem>RPS duplicado</Mensagem>"
                                            "</MensagemRetorno></ListaMensagemRetorno>")
                             + NfseAbase("91", 5) + NfseAbase("92", 6)
                             + QStringLiteral("</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse>"))));
    TnTransmitidorLoteRequest req;
    req.Lote = lote;
    req.Certificado = CertificadoProvedores();
    req.QtdeRPSGerados = 3;
    req.CfgNfse = &cfg;
    req.NumeroLote = 7;
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteAbase().Exec(req);
    // Order counts in this comparison: the provider's message comes first, then the RPS in the
    // order of their notes.
    EXPECT_EQ(r.Erros, (QStringList{QStringLiteral("E10 - RPS duplicado"), QStringLiteral("RPS já enviado (nº 5, série A)"),
                                    QStringLiteral("RPS já enviado (nº 6, série A)")}));
    // The answer holds no protocol element, so the field must come back empty.
    EXPECT_EQ(r.Protocolo, QString());
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    const QString envelope = m_servidor.Ultima().Texto();
    // The two parts travel differently: the header is escaped text, while the data sits in a CDATA
    // section. That is why the payload helper looks for the latter only.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
        "<RecepcionarLoteRps xmlns=\"http://nfse.abase.com.br/NFSeWS\"><nfseCabecMsg>&lt;cabecalho versao=\"2.01\" "
        "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;&lt;versaoDados&gt;2.01&lt;/versaoDados&gt;&lt;/cabecalho&gt;"
        "</nfseCabecMsg><nfseDadosMsg><![CDATA[")))
        << envelope.left(500).toStdString();
    const QString assinado = CargaAbase(envelope);
    // Three declarations and the lot make four signatures, and the loop verifies them by index in
    // the text that was really sent.
    EXPECT_EQ(ContarAssinaturasXml(assinado), 4);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), k).Valida) << k;
    TnXMLDocument d;
    d.LoadFromXML(assinado);
    const QList<TnXmlNode> listaRps =
        TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X(QStringLiteral("ListaRps"))).ChildNodes();
    ASSERT_EQ(listaRps.size(), 3);
    // A valid signature could still stand in the wrong place, so it must be the second child of
    // its own Rps.
    for (const TnXmlNode& r2 : listaRps) EXPECT_EQ(r2.ChildNodes(1).LocalName(), QStringLiteral("Signature"));
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, XsdAbase()), QStringList());
}

// The lot's situation decides: 3 without messages gives one portal advice
// (production or demonstration by environment), with messages none; no
// situation gives "Erro Desconhecido" only without messages; 4 queries each
// RPS of the range, and XML holds the last answer and two line breaks.
TEST_F(ProvedoresSoapTeste, AbaseSituacoesDaConsulta)
{
    const QString erro = QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E5</Codigo><Mensagem>Falhou</Mensagem>"
                                        "</MensagemRetorno></ListaMensagemRetorno>");
    // An empty situation leaves the element out of the answer. With situation 3 or none, the
    // provider's message replaces the general text: "E5 - Falhou" stands alone, without the portal
    // advice or the unknown error.
    const struct {
        const char* ambiente;
        const char* situacao;
        bool comMensagem;
        QStringList erros;
    } casos[] = {
        {"1", "3", false, {SnAbaseAvisoPortal.arg(QStringLiteral("http://nfse.abase.com.br/login"))}},
        {"2", "3", false, {SnAbaseAvisoPortal.arg(QStringLiteral("http://demonstracao.nfse.abase.com.br/login"))}},
        {"1", "3", true, {QStringLiteral("E5 - Falhou")}},
        {"1", "", false, {SnAbaseErroDesconhecido}},
        {"1", "", true, {QStringLiteral("E5 - Falhou")}},
        {"1", "2", false, {QStringLiteral("Lote ainda não processado")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ambiente) + "/" + c.situacao + (c.comMensagem ? "/m" : ""));
        // A server for each case starts with no requests, so the count of one below belongs to
        // this case alone.
        TnServidorTesteSoap servidor;
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("Url=") + servidor.Url(QStringLiteral("/abase")));
        // The situation is sent with a space on both sides, so the query has to trim it before
        // comparing: " 3 " must count as 3.
        servidor.Responder(QStringLiteral("/abase"), QString(),
                           TnRespostaTeste::Texto(Envelope11Provedores(
                               QStringLiteral("<ConsultarLoteRpsResposta>") + (c.comMensagem ? erro : QString())
                               + (*c.situacao ? QStringLiteral("<Situacao> %1 </Situacao>").arg(QLatin1String(c.situacao)) : QString())
                               + QStringLiteral("</ConsultarLoteRpsResposta>"))));
        TnConsultadorNfseRequest q;
        q.CfgNfse = &cfg;
        q.CnpjEscrit = QStringLiteral("11222333000181");
        q.InscrMunicEscrit = QStringLiteral("12345");
        q.Protocolo = QStringLiteral("AB-1");
        q.NumeroLoteRPS = 7;
        q.NumeroNSInicio = 10;
        q.NumeroNSFim = 12;
        q.PastaLogs = Pasta();
        const TnConsultadorNfseResponse r = TnConsultadorNfseAbase().Exec(q);
        EXPECT_EQ(r.Erros, c.erros);
        // The range 10 to 12 is filled in, yet one request is expected: these situations must not
        // start the queries by RPS.
        EXPECT_EQ(servidor.Requisicoes().size(), 1);
        // The request is compared with its runs of spaces, so a change in the indentation of the
        // template fails here even if the XML means the same.
        EXPECT_TRUE(CargaAbase(servidor.Ultima().Texto())
                        .endsWith(QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"http://nfse.abase.com.br/nfse.xsd\">   <Prestador>"
                                                 "      <CpfCnpj>         <Cnpj>11222333000181</Cnpj>      </CpfCnpj>"
                                                 "      <InscricaoMunicipal>12345</InscricaoMunicipal>   </Prestador>"
                                                 "   <Protocolo>AB-1</Protocolo></ConsultarLoteRpsEnvio>")))
            << servidor.Ultima().Texto().toStdString();
    }

    // Situation 4: one query per RPS, logged by its number.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/abase")));
    // The two actions are registered apart on the same path, so the lot query gets situation 4 and
    // the queries by RPS get their own answers.
    m_servidor.Responder(QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/ConsultaLoteRps"),
                         TnRespostaTeste::Texto(Envelope11Provedores(
                             QStringLiteral("<ConsultarLoteRpsResposta><Situacao>4</Situacao></ConsultarLoteRpsResposta>"))));
    QList<TnRespostaTeste> rpsRespostas;
    // RPS 10, 11 and 12 receive notes 910, 911 and 912. The inner parentheses make the escaping
    // cover the whole inner document but not the Result element around it. The temporary byte
    // array lives until the end of the statement, so its pointer is still valid inside the helper.
    for (int n : {10, 11, 12})
        rpsRespostas << TnRespostaTeste::Texto(Envelope11Provedores(
            QStringLiteral("<ConsultaNfseRpsResponse><ConsultaNfseRpsResult>")
            + (QStringLiteral("<ConsultarNfseRpsResposta>") + NfseAbase(QByteArray::number(900 + n).constData(), n)
               + QStringLiteral("</ConsultarNfseRpsResposta>"))
                  .toHtmlEscaped()
            + QStringLiteral("</ConsultaNfseRpsResult></ConsultaNfseRpsResponse>")));
    m_servidor.Responder(QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/ConsultaNfseRps"), rpsRespostas);
    TnConsultadorNfseRequest q;
    q.CfgNfse = &cfg;
    q.CnpjEscrit = QStringLiteral("11222333000181");
    q.InscrMunicEscrit = QStringLiteral("12345");
    q.Protocolo = QStringLiteral("AB-1");
    q.NumeroLoteRPS = 7;
    q.NumeroNSInicio = 10;
    q.NumeroNSFim = 12;
    // The series is needed from here on, because the queries by RPS identify each one by number
    // and series.
    q.SerieRPSOriginal = QStringLiteral("A");
    q.PastaLogs = Pasta();
    const TnConsultadorNfseResponse r = TnConsultadorNfseAbase().Exec(q);
    for (int n : {10, 11, 12})
        EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Consultar_rps_%1_request.xml").arg(n)))) << n;
    // The third entry is read by index below, so the test stops here if fewer notes came back.
    ASSERT_EQ(r.NfseGeradas.size(), 3);
    EXPECT_EQ(r.NfseGeradas[2].NfseNumero, QStringLiteral("912"));
    EXPECT_EQ(r.NfseGeradas[2].NumeroNS, 12);
    EXPECT_EQ(r.NfseGeradas[2].SerieNS, QStringLiteral("A"));
    // The XML is the unescaped inner document of the last answer, for RPS 12, and not the three
    // joined together.
    EXPECT_EQ(r.XML, QStringLiteral("<ConsultarNfseRpsResposta>") + NfseAbase("912", 12)
                         + QStringLiteral("</ConsultarNfseRpsResposta>\r\n\r\n"));
    EXPECT_TRUE(CargaAbase(m_servidor.Ultima().Texto()).contains(QStringLiteral("<IdentificacaoRps><Numero>12</Numero><Serie>A</Serie>")));
}

// The cancellation request valid against the schema and signed into
// Pedido; a cancelled NFS-e takes the answer's date, or the clock's without one.
TEST_F(ProvedoresSoapTeste, AbaseCancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/abase")));
    // Two answers are given for two calls: the first carries a cancellation date, the second only
    // a confirmation with the number. The order must match that of the calls below.
    m_servidor.Responder(
        QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/CancelaNfse"),
        {TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral(
             "<CancelarNfseResposta><RetCancelamento><NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento>"
             "<IdentificacaoNfse><Numero>91</Numero></IdentificacaoNfse></InfPedidoCancelamento></Pedido>"
             "<DataHoraCancelamento>2025-03-09T14:20:00</DataHoraCancelamento></Confirmacao></NfseCancelamento>"
             "</RetCancelamento></CancelarNfseResposta>"))),
         TnRespostaTeste::Texto(Envelope11Provedores(
             QStringLiteral("<CancelarNfseResposta><Confirmacao><Numero>91</Numero></Confirmacao></CancelarNfseResposta>")))});
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = QStringLiteral("91");
    c.CnpjEscrit = QStringLiteral("11222333000181");
    c.InscrMunicipalEscrit = QStringLiteral("12345");
    c.CodigoMunicipioNota = QStringLiteral("4205407");
    c.Certificado = CertificadoProvedores();
    c.CfgNfse = &cfg;
    c.PastaLogs = Pasta();
    const TnCanceladorNfseResponse r = TnCanceladorNfseAbase().Exec(c);
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.DataCancelamento, QDateTime(QDate(2025, 3, 9), QTime(14, 20)));
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    // The request is read before the second call, which would replace it as the server's last one.
    const QString pedido = CargaAbase(m_servidor.Ultima().Texto());
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, XsdAbase()), QStringList());
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, AcProvedores());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#canc1"));
    // The signature must close Pedido from the inside, after the signed element with the Id canc1.
    // Outside it the text would end differently.
    EXPECT_TRUE(pedido.endsWith(QStringLiteral("</Signature></Pedido></CancelarNfseEnvio>")));
    // The same request object is sent again, so only the answer differs between the two results.
    const TnCanceladorNfseResponse semData = TnCanceladorNfseAbase().Exec(c);
    EXPECT_TRUE(semData.Sucesso);
    // The second answer has no date, so this moment can't come from it. The comparison to the
    // second holds only because the clock is fixed for the test.
    EXPECT_EQ(semData.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
}
