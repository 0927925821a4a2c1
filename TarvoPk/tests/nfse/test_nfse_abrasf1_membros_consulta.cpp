// The lot queries of the ABRASF 1.00 members (systems 12, 15, 16, 29 and
// 31), against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/TarvoWsdlSC0126_U.h"

using namespace apoio_abrasf2;

namespace {

// Situacao and Lote put this on the answer's root as its default namespace, so the elements nested
// in the answer inherit it.
const QString kNs100Consulta = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Only PR0119 is answered with this envelope, in keeping with the SOAP 1.2 binding that Descricao
// declares for it.
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// Builds the situation answer for lot 7, the lot that SetUp registers and Consultar asks about.
// The tests pass 2 for a lot not yet processed and 4 for a processed one.
QString Situacao(int situacao)
{
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"%1\"><NumeroLote>7</NumeroLote><Situacao>%2</Situacao>"
                          "</ConsultarSituacaoLoteRpsResposta>")
        .arg(kNs100Consulta)
        .arg(situacao);
}
// The interior is joined with + instead of going through arg(), so a percent sign in it cannot be
// taken for a placeholder.
QString Lote(const QString& interior)
{
    return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\">").arg(kNs100Consulta) + interior + QStringLiteral("</ConsultarLoteRpsResposta>");
}
// The RPS number is text, not an int, so a test can send "000123" or "12x". The NFS-e number also
// makes the verification code: 901 gives V-901.
QString CompNfse(int nfse, const QString& rps, const char* serie, const char* extra = "")
{
    // The first arg() fills both %1 places. The second fills %2, %3 and %4 in one pass by number,
    // not by position, so `extra` lands right after Numero although it is the last argument.
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero>%4<CodigoVerificacao>V-%1</CodigoVerificacao>"
                          "<DataEmissao>2024-03-05T14:30:00</DataEmissao><IdentificacaoRps><Numero>%2</Numero>"
                          "<Serie>%3</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>")
        .arg(nfse)
        .arg(rps, QString::fromLatin1(serie), QString::fromLatin1(extra));
}
// Wraps an answer in a SOAP body. The content goes in as it is: a caller whose service returns XML
// as a string must escape it first, while one that returns real elements passes it raw.
QString Envelope(const QString& ns, const QString& resposta, const QString& resultado, const QString& conteudo)
{
    // The closing text has its own numbering, with %1 as the result and %2 as the response,
    // because the inner element closes first. Content without its own xmlns falls under urn:r.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"%1\"><soap:Body><%2 xmlns=\"urn:r\">"
                          "<%3>")
               .arg(ns, resposta, resultado) +
           conteudo + QStringLiteral("</%1></%2></soap:Body></soap:Envelope>").arg(resultado, resposta);
}

// A member's query: the class, its system, the configuration it needs, and
// how its transport carries an answer of the situation and of the lot.
struct Membro {
    const char* nome;
    const char* classe;
    int sistema;
    // Loads the server with one situation answer and one lot answer. It is called again before
    // each run that needs a different situation.
    std::function<void(TnServidorTesteSoap&, const QString& situacao, const QString& lote)> responder;
    const char* extraInfNfse = "";  // what the provider's InfNfse carries after its number
};

// A minimal service description whose port address is the given URL. Its two soapAction values
// must stay equal to the actions under which the PR0119 entry registers its answers.
QString Descricao(const QString& endereco)
{
    return QStringLiteral("<?xml version=\"1.0\"?><wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:s=\"http://schemas.xmlsoap.org/wsdl/soap12/\" xmlns:tns=\"urn:t\" targetNamespace=\"urn:t\">"
                          "<wsdl:binding name=\"B\" type=\"tns:P\"><wsdl:operation name=\"ConsultarSituacaoLoteRPS\">"
                          "<s:operation soapAction=\"urn:foz:situacao\"/></wsdl:operation><wsdl:operation name=\"ConsultarLoteRPS\">"
                          "<s:operation soapAction=\"urn:foz:lote\"/></wsdl:operation></wsdl:binding>"
                          "<wsdl:service name=\"NFSEWS\"><wsdl:port name=\"NFSEWSSoap12\" binding=\"tns:B\">"
                          "<s:address location=\"%1\"/></wsdl:port></wsdl:service></wsdl:definitions>")
        .arg(endereco);
}

// The order matters: later tests pick Pronim, PE0111 and SC0126 by the indexes 2, 3 and 4. Add new
// members at the end or adjust those indexes.
QList<Membro> Membros()
{
    return {
        {"RN0089", "TTarvoDPConsultarLoteRpsRN0089", 15,
         [](TnServidorTesteSoap& s, const QString& sit, const QString& lote) {
             // Both answers share one address and an empty action, so the list order pairs them
             // with the queries: situation first, lot second.
             s.Responder(QStringLiteral("/c"), QString(),
                         {RespostaOutputXml(QStringLiteral("ConsultarSituacaoLoteRps"), sit),
                          RespostaOutputXml(QStringLiteral("ConsultarLoteRps"), lote)});
         }},
        {"PR0119", "TTarvoConsultarLoteRPSPR0119", 16,
         [](TnServidorTesteSoap& s, const QString& sit, const QString& lote) {
             // The description is served at /foz but points to /c, so the configured address and
             // the one that receives the posts differ.
             s.Responder(QStringLiteral("/foz"), QString(), TnRespostaTeste::Texto(Descricao(s.Url(QStringLiteral("/c")))));
             // Each answer is tied to its own action here, so the pairing does not rest on the
             // order of the queries.
             s.Responder(QStringLiteral("/c"), QStringLiteral("urn:foz:situacao"),
                         TnRespostaTeste::Texto(Envelope(kSoap12, QStringLiteral("ConsultarSituacaoLoteRPSResponse"),
                                                         QStringLiteral("ConsultarSituacaoLoteRPSResult"), sit)));
             s.Responder(QStringLiteral("/c"), QStringLiteral("urn:foz:lote"),
                         TnRespostaTeste::Texto(Envelope(kSoap12, QStringLiteral("ConsultarLoteRPSResponse"),
                                                         QStringLiteral("ConsultarLoteRPSResult"), lote)));
         }},
        {"Pronim", "TTarvoConsultarLoteRPSPronim", 29,
         [](TnServidorTesteSoap& s, const QString& sit, const QString& lote) {
             // The actions are read from the port definition of the Pronim unit, so the test keeps
             // no second copy of those strings.
             const TnPortaSoap p = INFSEConsultas::Porta();
             // The result is a string that holds XML, so the answer is escaped once and its tags
             // travel as text within the result element.
             s.Responder(QStringLiteral("/c"), p.AcaoDe(QStringLiteral("ConsultarSituacaoLoteRps")),
                         TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("ConsultarSituacaoLoteRpsResponse"),
                                                         QStringLiteral("ConsultarSituacaoLoteRpsResult"), sit.toHtmlEscaped())));
             s.Responder(QStringLiteral("/c"), p.AcaoDe(QStringLiteral("ConsultarLoteRps")),
                         TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("ConsultarLoteRpsResponse"),
                                                         QStringLiteral("ConsultarLoteRpsResult"), lote.toHtmlEscaped())));
         }},
        {"PE0111", "TTarvoConsultarLoteRPSPE0111", 31,
         [](TnServidorTesteSoap& s, const QString& sit, const QString& lote) {
             // The municipality's own answers carry the ABRASF content in its operations' elements.
             QString situacao = sit, l = lote;
             // replace() changes every occurrence, so the opening and closing tags are renamed
             // together. The two endings differ: the situation root becomes ...Response and the
             // lot root becomes ...Result.
             situacao.replace(QStringLiteral("ConsultarSituacaoLoteRpsResposta"), QStringLiteral("ConsultarSituacaoLoteRpsResponse"));
             l.replace(QStringLiteral("ConsultarLoteRpsResposta"), QStringLiteral("ConsultarLoteRpsResult"));
             // The wrapper names R and X match no operation, so the content has to be found by its
             // own element names. It travels as real elements, not escaped.
             s.Responder(QStringLiteral("/c"), QString(),
                         {TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("R"), QStringLiteral("X"), situacao)),
                          TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("R"), QStringLiteral("X"), l))});
         }},
        {"SC0126", "TTarvoConsultarLoteRPSSC0126", 12,
         [](TnServidorTesteSoap& s, const QString& sit, const QString& lote) {
             // Both results sit in an element called "return" and hold escaped XML. Only the
             // response element around it differs between the two queries.
             s.Responder(QStringLiteral("/c"), QString(),
                         {TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("ConsultarSituacaoLoteRpsResponse"),
                                                          QStringLiteral("return"), sit.toHtmlEscaped())),
                          TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("ConsultarLoteRpsResponse"),
                                                          QStringLiteral("return"), lote.toHtmlEscaped()))});
         },
         "<Outro>x</Outro>"},
    };
}

// Fixture for one lot query at a time. A test calls Configurar, loads the answers with the
// member's responder, runs Consultar, then checks the message tree, the database and Postagens.
class ConsultaMembrosTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        // Notes 5 to 7 must exist before an answer can be written to them; the answers below refer
        // to RPS 5 and 6.
        for (int n = 5; n <= 7; ++n) NotaCompleta(n);
        // P-7 is the protocol that the request checks expect to find for lot 7.
        ProtocoloDoLote(7, QStringLiteral("P-7"));
    }
    // Selects the member's system and points every query address at the loopback server.
    void Configurar(const Membro& m)
    {
        Sistema(m.sistema);
        const QString c = m_servidor.Url(QStringLiteral("/c"));
        // System 16 is given the address of the service description and reaches /c through it. The
        // others post to /c directly.
        const QString consulta = m.sistema == 16 ? m_servidor.Url(QStringLiteral("/foz?WSDL")) : c;
        // The settings are name=value lines parted by CR LF. %1 fills three of them and %2 only
        // URLConsulta, so for system 16 that line alone holds the /foz address.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ? where CODIGOCFGNFSE = 1",
                             {QStringLiteral("URLEnvio=%1\r\nURLConsulta=%2\r\nURLConsultaSituacao=%1\r\nURLConsultaLote=%1").arg(c, consulta)});
    }
    // Runs the query of `m`; its message tree.
    QStringList Consultar(const Membro& m)
    {
        auto c = ConsultaDoLote(m.classe, 7, m_pasta.path());
        // The certificate has to be in place before Executar, since a member such as SC0126 signs
        // its requests. It is set for every member, which keeps this helper common to all.
        c->SetCertSelecionado(CertificadoLoteAbrasf());
        c->Executar();
        // Each line of the flattened tree starts with a number before the text, which is why the
        // expected messages read "0 Lote ainda..." or "5 A consulta...".
        return Arvore(c->MsgTree());
    }
    // The posts the server received since the last mark.
    QList<TnRequisicaoTeste> Postagens() const
    {
        QList<TnRequisicaoTeste> r;
        const QList<TnRequisicaoTeste> todas = m_servidor.Requisicoes();
        // Starts at the mark, so requests of earlier runs do not count. The POST filter leaves out
        // PR0119's fetch of the description, so its two queries count as 2.
        for (qsizetype i = m_marca; i < todas.size(); ++i)
            if (todas[i].Metodo == "POST") r << todas[i];
        return r;
    }
    // Call it before Consultar; a mark set after the run would hide that run's own posts.
    void Marcar() { m_marca = m_servidor.Requisicoes().size(); }
    // Zero counts from the first request, so a test with a single run needs no mark.
    qsizetype m_marca = 0;
};

} // namespace

// Runs each member twice against the same database and server: first with the lot unprocessed,
// then processed.
TEST_F(ConsultaMembrosTeste, SituacaoNaoProcessadaEOLotePedido)
{
    for (const Membro& m : Membros()) {
        SCOPED_TRACE(m.nome);
        // The same lot answer serves both runs, so only the situation code decides whether the
        // note gets written.
        const QString nfse =
            Lote(QStringLiteral("<ListaNfse>") + CompNfse(901, QStringLiteral("5"), "A", m.extraInfNfse) + QStringLiteral("</ListaNfse>"));
        // The previous member's second run left 901 on the note. Without this reset the check for
        // an empty number would fail from the second member on.
        ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = null, NFSECODIGOVERIF = null, NFSEDATAEMISSAO = null");
        Marcar();
        Configurar(m);
        m.responder(m_servidor, Situacao(2), nfse);
        const QStringList arvore = Consultar(m);
        if (m.sistema == 16) {
            // Asked for whatever the situation.
            EXPECT_EQ(Postagens().size(), 2);
            EXPECT_TRUE(arvore.value(0).startsWith(QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe")))
                << arvore.join(u'\n').toStdString();
        } else {
            // One post means that the query stopped after the situation, even though a lot answer
            // was ready.
            EXPECT_EQ(Postagens().size(), 1);
            EXPECT_EQ(arvore.value(0), QStringLiteral("0 Lote ainda não processado")) << arvore.join(u'\n').toStdString();
            // Index 1 is the NFS-e number, which must still be empty.
            EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
        }

        // Processed: the lot is asked for and its NFS-e written.
        Marcar();
        // System 16 already wrote the note in the first run, so it is cleared again to make sure
        // the values checked below come from this run.
        ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = null, NFSECODIGOVERIF = null, NFSEDATAEMISSAO = null");
        // Loads the answers again, now with situation 4, because the first run was set up with
        // situation 2.
        m.responder(m_servidor, Situacao(4), nfse);
        const QStringList processado = Consultar(m);
        EXPECT_EQ(Postagens().size(), 2);
        EXPECT_TRUE(processado.value(0).startsWith(QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe")))
            << processado.join(u'\n').toStdString();
        // The date 2024-03-05T14:30:00 from the answer is read back as 05/03/2024 14:30:00, and
        // 901 also appears in the code V-901.
        EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-901", "05/03/2024 14:30:00"}));
    }
}

// Compares Pronim's two requests as exact text, so a change in spacing, attribute order or
// declaration fails here.
TEST_F(ConsultaMembrosTeste, PronimRequisicoesSemNamespace)
{
    const Membro m = Membros()[2];
    Configurar(m);
    // An empty note list is enough, since only the requests are examined. The situation must be 4,
    // or the second request would not be sent.
    m.responder(m_servidor, Situacao(4), Lote(QStringLiteral("<ListaNfse/>")));
    (void)Consultar(m);
    const QList<TnRequisicaoTeste> p = Postagens();
    // An ASSERT, because p[0] and p[1] are indexed below and a shorter list would be read out of
    // bounds.
    ASSERT_EQ(p.size(), 2);
    // Takes the request document out of the xmlEnvio element, so the envelope plays no part in the
    // comparison.
    const auto pedido = [](const TnRequisicaoTeste& r) {
        return TnSoapUtils::Desenvelopar(r.Texto(), QStringLiteral("xmlEnvio"), QStringLiteral("requisição"));
    };
    // The runs of spaces are part of the expected text. The registration keeps its punctuation,
    // 12.345-6, while the CNPJ goes as digits only.
    const QString prestador = QStringLiteral("  <Prestador>    <Cnpj>11222333000181</Cnpj>    <InscricaoMunicipal>12.345-6</InscricaoMunicipal>"
                                             "  </Prestador>  <Protocolo>P-7</Protocolo>");
    // Only the xsi and xsd prefixes are declared, with no default namespace. The final > closes
    // the root's opening tag, whose name is put in front of this text.
    const QString declaracoes = QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">");
    EXPECT_EQ(pedido(p[0]).toStdString(), (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsEnvio") +
                                           declaracoes + prestador + QStringLiteral("</ConsultarSituacaoLoteRpsEnvio>"))
                                              .toStdString());
    EXPECT_EQ(pedido(p[1]).toStdString(), (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio") + declaracoes +
                                           prestador + QStringLiteral("</ConsultarLoteRpsEnvio>"))
                                              .toStdString());
}

// Three runs on one member: a good answer with awkward values, an RPS number that cannot be read,
// and a situation answer that holds only messages.
TEST_F(ConsultaMembrosTeste, PE0111RequisicoesLeiturasEDatas)
{
    const Membro m = Membros()[3];
    Configurar(m);
    // Note 123 is the target for the answer's RPS number "000123", which has to match in spite of
    // its leading zeros.
    NotaCompleta(123);
    // With no municipal registration stored, the requests must leave the element out instead of
    // sending it empty.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    // The protocol says series A while the answer below says Z, and the note must be found all the
    // same.
    ExecutarOutroDesktop("update LOTERPSPROTOCOLO set SERIERPSORIGINAL = 'A'");
    m.responder(m_servidor, Situacao(4),
                Lote(QStringLiteral("<ListaNfse>") + CompNfse(901, QStringLiteral("000123"), "Z") + QStringLiteral("</ListaNfse>")));
    const QStringList arvore = Consultar(m);
    EXPECT_TRUE(arvore.value(0).startsWith(QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe"))) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(NFSeDoComplemento(123), (QStringList{"1", "901", "V-901", "05/03/2024 14:30:00"}));
    // Neither request carries a blank registration.
    const QList<TnRequisicaoTeste> p = Postagens();
    ASSERT_EQ(p.size(), 2);
    const QString ns = QStringLiteral("http://olinda.nfse.invalid/");
    // The operation name picks the request: the situation is p[0] and the lot p[1]. The expected
    // text has Cnpj as the only child of Prestador.
    for (const char* op : {"ConsultarSituacaoLoteRps", "ConsultarLoteRps"})
        EXPECT_TRUE(p[QString::fromLatin1(op).startsWith(QLatin1String("ConsultarSituacao")) ? 0 : 1].Texto().contains(
            QStringLiteral("<%1 xmlns=\"%2\"><Arg><Prestador><Cnpj>11222333000181</Cnpj></Prestador><Protocolo>P-7</Protocolo></Arg></%1>")
                .arg(QString::fromLatin1(op), ns)))
            << op;
    EXPECT_TRUE(p[0].Texto().startsWith(QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope"))) << p[0].Texto().toStdString();

    // An RPS number that is not a number: a failure naming the answer file, nothing written.
    Marcar();
    // Clears what the first run wrote, so an empty number at the end shows that the failed run
    // stored nothing.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = null, NFSECODIGOVERIF = null, NFSEDATAEMISSAO = null");
    m.responder(m_servidor, Situacao(4),
                Lote(QStringLiteral("<ListaNfse>") + CompNfse(902, QStringLiteral("12x"), "A") + QStringLiteral("</ListaNfse>")));
    const QString falha = Consultar(m).join(u'\n');
    EXPECT_TRUE(falha.startsWith(QStringLiteral("0 O elemento \"Numero\" da resposta não é um número inteiro (\"12x\")"))) << falha.toStdString();
    // The answer file lies in the test's own folder and carries the lot number, 7, in its name.
    EXPECT_TRUE(falha.contains(m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml")))) << falha.toStdString();
    EXPECT_EQ(NFSeDoComplemento(123)[1], QString());

    // A situation answer with messages: code and text joined.
    Marcar();
    // Replaces the situation answer with one that has no Situacao element, only a return message.
    m_servidor.Responder(QStringLiteral("/c"), QString(),
                         TnRespostaTeste::Texto(Envelope(kSoap11, QStringLiteral("ConsultarSituacaoLoteRpsResponse"), QStringLiteral("R"),
                                                         QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo>"
                                                                        "<Mensagem>Protocolo desconhecido</Mensagem></MensagemRetorno>"
                                                                        "</ListaMensagemRetorno>"))));
    // Only the first two lines are compared: the general failure, then E4 and its text joined by "
    // - ".
    EXPECT_EQ(Consultar(m).mid(0, 2), (QStringList{"0 Ocorreram problemas durante a consulta da situação do lote RPS.",
                                                   "  4 E4 - Protocolo desconhecido"}));
    // A single post: the messages end the query before the lot is asked for.
    EXPECT_EQ(Postagens().size(), 1);
}

// Checks that notes are located despite foreign series in the answer, and that both requests are
// signed over the Prestador element.
TEST_F(ConsultaMembrosTeste, SC0126PrestadorAssinadoESerieDoProtocolo)
{
    const Membro m = Membros()[4];
    Configurar(m);
    // Must run before the insert below: it has no where clause and would overwrite that row's
    // series Q as well.
    ExecutarOutroDesktop("update LOTERPSPROTOCOLO set SERIERPSORIGINAL = 'A'");
    // A second lot whose range, 5 to 7, also covers the RPS returned below but with series Q.
    // Picking this row instead of lot 7's would give the wrong series.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 6}, {"PROTOCOLORECEB", "P-6"},
                                      {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                      {"SERIERPSORIGINAL", "Q"}, {"NUMERONSINICIO", 5}, {"NUMERONSFIM", 7}});
    // The provider's InfNfse carries one more element after its number.
    m.responder(m_servidor, Situacao(4),
                Lote(QStringLiteral("<ListaNfse>") + CompNfse(901, QStringLiteral("5"), "ZZ", "<Outro>x</Outro>") +
                     CompNfse(902, QStringLiteral("6"), "B", "<Outro>x</Outro>") + QStringLiteral("</ListaNfse>")));
    const QStringList arvore = Consultar(m);
    EXPECT_TRUE(arvore.value(0).startsWith(QStringLiteral("5 A consulta do lote confirmou a geração de 2 NFSe"))) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-901", "05/03/2024 14:30:00"}));
    EXPECT_EQ(NFSeDoComplemento(6)[1], QStringLiteral("902"));

    const QList<TnRequisicaoTeste> p = Postagens();
    ASSERT_EQ(p.size(), 2);
    // The test authority's certificate, handed to the verification of each signature.
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    // The situation and the lot request are checked separately, as each must carry its own
    // signature.
    for (const TnRequisicaoTeste& r : p) {
        const QString pedido = SemDeclaracao(TnSoapUtils::Desenvelopar(r.Texto(), QStringLiteral("XML"), QStringLiteral("requisição")));
        EXPECT_TRUE(pedido.contains(QStringLiteral("<Prestador id=\"assinar\">"))) << pedido.toStdString();
        // Exactly one signature is required before verifying; an ASSERT ends the test here, since
        // the checks below would mean little otherwise.
        ASSERT_EQ(ContarAssinaturasXml(pedido), 1);
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, ac, 0);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // The reference must name the id seen on Prestador, which shows that the signature covers
        // that element and not the whole document.
        EXPECT_EQ(v.Referencia, QStringLiteral("#assinar"));
    }
}
