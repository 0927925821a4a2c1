// The RPS lot, its sending and the lot query of NFS-e system 67 (FissLex),
// against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSFissLex_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSFissLex_U.h"
#include "nfse/TarvoWsdlFissLex_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorFissLex = GeradorDeTeste<TTarvoDPGerarArqRPSFissLex>;

// Namespace with two slashes after "http:", the form the provider's answers carry in these tests.
// ErrosEsquema100 searches the lot for this exact text, so changing it here also changes what is
// swapped before the validation.
const QString kNsCurto = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
const QString kAcaoEnvio = QStringLiteral("FISS-LEXaction/AWS_RECEPCIONARLOTERPS.Execute");
const QString kAcaoConsulta = QStringLiteral("FISS-LEXaction/AWS_CONSULTALOTERPS.Execute");

// Validates a lot against the ABRASF 1.00 schema and returns the errors, an empty list when it is
// valid. `xml` is taken by value, so the namespace swap touches a copy and the caller's text stays
// as it was sent.
QStringList ErrosEsquema100(QString xml)
{
    // XSD validation compares namespaces character by character, so the two-slash form is changed
    // to the one-slash form before Validar sees the lot.
    xml.replace(kNsCurto, QStringLiteral("http:/www.abrasf.org.br/nfse.xsd"));
    return TnValidadorXsd::Validar(SemDeclaracao(xml), TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/1.00/nfse.xsd")));
}

// The provider's answer to the sending: `resposta` escaped in Enviarloterpsresposta.
TnRespostaTeste RespostaEnvio(const QString& resposta)
{
    // Escaping makes the inner answer the text of one element instead of child nodes, so the
    // client has to read that text and parse it a second time.
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                                                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                                                 "<WS_RecepcionarLoteRps.ExecuteResponse xmlns=\"FISS-LEX\"><Enviarloterpsresposta>") +
                                  resposta.toHtmlEscaped() +
                                  QStringLiteral("</Enviarloterpsresposta></WS_RecepcionarLoteRps.ExecuteResponse>"
                                                 "</SOAP-ENV:Body></SOAP-ENV:Envelope>"));
}

// The provider's answer to the query, `conteudo` inside its response element.
TnRespostaTeste RespostaConsulta(const QString& conteudo)
{
    // Unlike the answer to the sending, `conteudo` goes in unescaped as child elements, so the
    // caller must pass well-formed XML.
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                                                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                                                 "<WS_ConsultaLoteRps.ExecuteResponse xmlns=\"FISS-LEX\">") +
                                  conteudo +
                                  QStringLiteral("</WS_ConsultaLoteRps.ExecuteResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
}

// Builds one entry of ListaNfse. The marker %2 stands twice, so the RPS number fills both the
// verification code and IdentificacaoRps: CompNfse(901, 5, "B") gives NFS-e 901, code V-5 and RPS
// 5 of series B.
QString CompNfse(int nfse, int rps, const char* serie)
{
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V-%2</CodigoVerificacao>"
                          "<DataEmissao>2024-03-06T09:10:11</DataEmissao><IdentificacaoRps><Numero>%2</Numero>"
                          "<Serie>%3</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>")
        .arg(nfse)
        .arg(rps)
        .arg(QString::fromLatin1(serie));
}

// Fixture that puts the base fixture's data under system 67 and points sending and query at two
// paths of the loopback server, so a test can tell the two kinds of request apart.
class FissLexTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because system 67 and its addresses are then written over
        // the configuration row it leaves.
        Abrasf2Teste::SetUp();
        Sistema(67);
        Enderecos(m_servidor.Url(QStringLiteral("/fisslex/envio")));
    }
    // The configuration's addresses: `envio` and the server's query.
    void Enderecos(const QString& envio)
    {
        // This is an update, so the row with CODIGOCFGNFSE = 1 must already exist or the addresses
        // would silently not be set. An empty `envio` leaves the key URLEnvio present without a
        // value, the case of the refused sending.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ? where CODIGOCFGNFSE = 1",
                             {QStringLiteral("URLEnvio=%1\r\nURLConsulta=%2").arg(envio, m_servidor.Url(QStringLiteral("/fisslex/consulta")))});
    }
};

} // namespace

// Runs the whole path of an accepted lot: ten invoices, the generator, the request the server
// received, the lot inside it, its signatures, and finally the protocol row and the messages.
TEST_F(FissLexTeste, LoteAssinadoEnviadoEProtocoloDoLoteEnviado)
{
    // The clock is set before the generator runs because the lot's Id contains the moment: 5 March
    // 2024 at 14:07:09 becomes 05032024140709.
    SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    for (int n = 1; n <= 10; ++n) NotaCompleta(n, {}, "2.5");
    // The dot is there to be removed: ItemListaServico is expected as 105 further down.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1.05'");
    ExecutarOutroDesktop("update CFGESCRITORIO set SERIERPS = 'B'");
    // Two addresses are stored to see that the lot takes the first one alone. The client is also
    // tied to company 1, establishment 1, and its InscricaoMunicipal is later expected to be
    // 12.345-6, the value the query test sends for the provider.
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com;b@y.com', CODIGOEMPRESA = 1, CODIGOESTAB = 1");
    // The answer names lot 99 on purpose, while the run sends lot 7, so the checks at the end can
    // tell which of the two numbers is recorded.
    m_servidor.Responder(QStringLiteral("/fisslex/envio"), kAcaoEnvio,
                         RespostaEnvio(QStringLiteral("<EnviarLoteRpsResposta xmlns=\"%1\"><NumeroLote>99</NumeroLote>"
                                                      "<DataRecebimento>2024-03-05T14:07:10</DataRecebimento>"
                                                      "<Protocolo>P-67</Protocolo></EnviarLoteRpsResposta>")
                                           .arg(kNsCurto)));
    auto registro = RegistroGerador::De<GeradorFissLex>("TGeradorFissLexTeste");
    // The name must be the one the generator was registered under just before.
    auto g = NovoNivelAbrasf<GeradorFissLex>("TGeradorFissLexTeste");
    // Invoices 1 to 10 go into lot 7.
    Preparar(*g, 1, 10, 7);
    g->Executar();

    // Comparing the joined text rather than a count makes a failure print the messages themselves.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
    const QList<TnRequisicaoTeste> chamadas = ChamadasSoap(m_servidor);
    // ASSERT and not EXPECT, since chamadas[0] is read from here on and would be out of range on
    // an empty list.
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].SoapAction, kAcaoEnvio);
    TnXMLDocument envelope;
    envelope.LoadFromXML(chamadas[0].Texto(), QStringLiteral("envio"));
    const TnXmlNode operacao = TnXmlUtils::PegarNodePorNome(envelope.DocumentElement(), QStringLiteral("WS_RecepcionarLoteRps.Execute"));
    ASSERT_FALSE(operacao.IsNull()) << chamadas[0].Texto().toStdString();
    EXPECT_EQ(operacao.NamespaceURI(), QStringLiteral("FISS-LEX"));
    ASSERT_EQ(operacao.ChildCount(), 1);
    const TnXmlNode parametro = operacao.ChildNodes()[0];
    EXPECT_EQ(parametro.LocalName(), QStringLiteral("Enviarloterpsenvio"));
    EXPECT_EQ(parametro.NamespaceURI(), QStringLiteral("FISS-LEX"));
    // Text() undoes the escaping of the parameter, which leaves the lot as an XML document of its
    // own.
    const QString lote = parametro.Text();
    EXPECT_EQ(ErrosEsquema100(lote).join(u'\n').toStdString(), "");
    // Repeating the same namespace on an Rps would still satisfy the schema, so this is checked in
    // the raw text.
    EXPECT_FALSE(lote.contains(QStringLiteral("<Rps xmlns=")));

    TnXMLDocument doc;
    doc.LoadFromXML(SemDeclaracao(lote), QStringLiteral("lote"));
    const TnXmlNode loteRps = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("LoteRps"));
    // The Id is "lote", the lot number 7, the date 05032024 and the time 140709, run together.
    EXPECT_EQ(loteRps.Attribute(QStringLiteral("Id")), QStringLiteral("lote705032024140709"));
    EXPECT_EQ(loteRps.Attribute(QStringLiteral("versao")), QStringLiteral("1.00"));
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(loteRps, QStringLiteral("ListaRps"));
    // Stops the test unless there are ten children, because index 9 is read next.
    ASSERT_EQ(lista.ChildCount(), 10);
    // The tenth RPS is taken because its two-digit number shows the zero padding of the Id: 10
    // replaces the last two zeros instead of being appended to them.
    const TnXmlNode decimo = lista.ChildNodes()[9].ChildNodes(QStringLiteral("InfRps"));
    EXPECT_EQ(decimo.Attribute(QStringLiteral("Id")), QStringLiteral("rps0000000000000010"));
    // Finds the element by name below the tenth InfRps, at whatever depth it stands.
    const auto valor = [&decimo](const char* nome) { return TnXmlUtils::PegarNodePorNome(decimo, QString::fromLatin1(nome)).Text(); };
    // B is the office's SERIERPS, which takes the place of the invoice's own series.
    EXPECT_EQ(valor("Serie"), QStringLiteral("B"));
    // The rate is stored as a percentage and sent as a fraction with four decimals: 2.5 / 100 =
    // 0.0250.
    EXPECT_EQ(valor("Aliquota"), QStringLiteral("0.0250"));
    EXPECT_EQ(valor("ItemListaServico"), QStringLiteral("105"));
    EXPECT_EQ(valor("Email"), QStringLiteral("a@x.com"));
    // The search is narrowed to the client's identification first, because the provider has an
    // InscricaoMunicipal of its own in the lot.
    const TnXmlNode identificacao = TnXmlUtils::PegarNodePorNome(decimo, QStringLiteral("IdentificacaoTomador"));
    EXPECT_EQ(TnXmlUtils::PegarNodePorNome(identificacao, QStringLiteral("InscricaoMunicipal")).Text(), QStringLiteral("12.345-6"));

    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const QString assinado = SemDeclaracao(lote);
    // Ten signatures for the InfRps elements and one for the lot make 11.
    ASSERT_EQ(ContarAssinaturasXml(assinado), 11);
    for (int i = 0; i < 11; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(assinado, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
    }
    // The lot's signature is the last, at index 10 counting from zero, and must point to the Id of
    // LoteRps.
    EXPECT_EQ(VerificarAssinaturaXml(assinado, ac, 10).Referencia, QStringLiteral("#lote705032024140709"));

    // The protocol is recorded under the lot sent, not the 99 of the answer.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 7").toString(), QStringLiteral("P-67"));
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO where NUMEROLOTERPS = 99").toInt(), 0);
    EXPECT_TRUE(g->MsgTree().Textos(ntMsgConfirmacao).join(u'\n').contains(QStringLiteral("O lote RPS nº 7 ")))
        << g->MsgTree().Textos(ntMsgConfirmacao).join(u'\n').toStdString();
    // The lot query follows the accepted sending once, for the lot sent.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{7});
}

// An empty sending address must end the run with an exception that names the missing key, before
// any request is made or protocol row written.
TEST_F(FissLexTeste, EnvioSemEnderecoRecusadoSemNadaNaRede)
{
    NotaCompleta(5);
    // Empties URLEnvio alone; the query address stays filled, so the error can come from nothing
    // but the sending address.
    Enderecos(QString());
    auto registro = RegistroGerador::De<GeradorFissLex>("TGeradorFissLexTeste");
    auto g = NovoNivelAbrasf<GeradorFissLex>("TGeradorFissLexTeste");
    Preparar(*g, 5, 5, 7);
    try {
        g->Executar();
        // Reached when Executar returns normally, which would otherwise let the test pass without
        // an error having been raised.
        ADD_FAILURE() << "no error";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("URLEnvio"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
}

// Queries the same lot four times with different answers and compares the message tree and the
// invoices' complement rows after them. The cases that write nothing come first, so the checks for
// empty values are not disturbed by the last one, which writes.
TEST_F(FissLexTeste, ConsultaDoLote)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    // The protocol contains markup characters so that the request shows whether values are
    // escaped.
    ProtocoloDoLote(7, QStringLiteral("P<7>"));
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    // Sets the answer, runs a new query object and returns its messages as one text, so what is
    // compared belongs to that run alone.
    const auto consultar = [&](const TnRespostaTeste& resposta) {
        m_servidor.Responder(QStringLiteral("/fisslex/consulta"), kAcaoConsulta, resposta);
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSFissLex", 7, m_pasta.path());
        c->Executar();
        return Arvore(c->MsgTree()).join(u'\n');
    };
    // Closing line shared by the outcomes: it names the file of the answer, whose path depends on
    // the temporary folder and is therefore put together here.
    const QString rodape = QStringLiteral("\n4 Para mais informações, consulte o arquivo: ") + log;

    // Messages (a lower-case m); a message without correction or code gives empty parts.
    EXPECT_EQ(consultar(RespostaConsulta(
                  QStringLiteral("<Listamensagemretorno><tcMensagemRetorno><Codigo>E1</Codigo><Mensagem>Em processamento"
                                 "</Mensagem><Correcao>Aguarde</Correcao></tcMensagemRetorno><tcMensagemRetorno>"
                                 "<Mensagem>Sem codigo</Mensagem></tcMensagemRetorno></Listamensagemretorno>"))),
              QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS.\n"
                             "  4 E1 - Em processamento - Aguarde\n  4  - Sem codigo - ") +
                  rodape);
    // The request: the body in the standard envelope, the values escaped, with the action.
    const TnRequisicaoTeste pedido = ChamadasSoap(m_servidor).last();
    // `pedido` is the latest request on the server, which at this point is the one of the first
    // query.
    EXPECT_EQ(pedido.SoapAction, kAcaoConsulta);
    EXPECT_EQ(pedido.Texto(),
              QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                             "<WS_ConsultaLoteRps.Execute xmlns=\"FISS-LEX\"><Consultarloterpsenvio><Prestador xmlns=\"\">"
                             "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12.345-6</InscricaoMunicipal></Prestador>"
                             "<Protocolo xmlns=\"\">P&lt;7&gt;</Protocolo></Consultarloterpsenvio></WS_ConsultaLoteRps.Execute>"
                             "</soap:Body></soap:Envelope>"));

    // Entries without IdentificacaoRps: a success of none, nothing written.
    EXPECT_EQ(consultar(RespostaConsulta(QStringLiteral("<Listamensagemretorno/><ListaNfse><CompNfse><Nfse><InfNfse>"
                                                        "<Numero>1</Numero></InfNfse></Nfse></CompNfse></ListaNfse>"))),
              QStringLiteral("5 A consulta do lote confirmou a geração de 0 NFSe a partir do lote informado. ") + rodape);
    // Index 1 is the NFS-e number, as the full rows compared at the end show; empty means the
    // invoice was not updated.
    EXPECT_EQ(NFSeDoComplemento(5)[1], QString());

    // No response element: a failure naming the answer file, nothing written.
    EXPECT_EQ(consultar(TnRespostaTeste::Texto(QStringLiteral("<Outro/>"))),
              QStringLiteral("0 A resposta da consulta do lote não traz o elemento \"WS_ConsultaLoteRps.ExecuteResponse\": ") + log +
                  rodape);

    // The NFS-e of a lot sent under the office's series B update the invoices of the row's series A.
    const QString arvore = consultar(RespostaConsulta(QStringLiteral("<ListaNfse>") + CompNfse(901, 5, "B") + CompNfse(902, 6, "B") +
                                                      QStringLiteral("</ListaNfse>")));
    EXPECT_TRUE(arvore.startsWith(QStringLiteral("5 A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. ")))
        << arvore.toStdString();
    // Answer entry 901 for RPS 5 ends up as number, verification code and issue date, the last
    // turned from 2024-03-06T09:10:11 into 06/03/2024 09:10:11.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "06/03/2024 09:10:11"}));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V-6", "06/03/2024 09:10:11"}));
    // Invoice 7 has no entry in the answer, so its row must stay without a number.
    EXPECT_EQ(NFSeDoComplemento(7)[1], QString());
}

// The office's RPS series and the client's address number tell an empty text
// from null: a null series keeps the run's, an empty one empties Serie (the
// element then goes); a null number stops the lot, an empty one is sent empty.
TEST_F(FissLexTeste, SerieENumeroVaziosNaoSaoNulos)
{
    NotaCompleta(5);
    // The values are SQL literals with their own quotes, because NULL and '' have to reach the
    // database as two different things; a bound text could not be written so plainly in one table.
    const struct {
        const char* serie;   // SQL literal of CFGESCRITORIO.SERIERPS
        const char* numero;  // SQL literal of CLIENTE.NUMENDERCLIENTE
        const char* esperada; // Serie of the lot; nullptr: no element
        bool gerado;
    } casos[] = {
        {"NULL", "'100'", "A", true},
        {"''", "'100'", nullptr, true},
        {"'B'", "''", "B", true},
        {"NULL", "NULL", "A", false},
    };
    auto registro = RegistroGerador::De<GeradorFissLex>("TGeradorFissLexTeste");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.serie) + " " + c.numero);
        ExecutarOutroDesktop(QStringLiteral("update CFGESCRITORIO set SERIERPS = %1").arg(QLatin1String(c.serie)));
        ExecutarOutroDesktop(QStringLiteral("update CLIENTE set NUMENDERCLIENTE = %1").arg(QLatin1String(c.numero)));
        // The cases share lot 7 and so the same file name; a file left by the previous case would
        // make a refused lot look generated.
        QFile::remove(Arquivo(7));
        auto g = NovoNivelAbrasf<GeradorFissLex>("TGeradorFissLexTeste");
        Preparar(*g, 5, 5, 7);
        // The qualified name bypasses virtual dispatch and runs the Executar of
        // TTarvoDPGerarArqRPSAbrasf itself. The test looks at the file and sets up no answer for a
        // sending.
        g->TTarvoDPGerarArqRPSAbrasf::Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'),
                  c.gerado ? QString() : QStringLiteral("Cliente não possui NUMERO de Endereço:\nLote RPS não gerado."))
            << AvisosAbrasf(*g).join(u'\n').toStdString();
        ASSERT_EQ(QFile::exists(Arquivo(7)), c.gerado);
        // A refused lot has no file to read, so the case ends here.
        if (!c.gerado) continue;
        TnXMLDocument doc;
        doc.LoadFromXML(Ler(Arquivo(7)), QStringLiteral("lote"));
        const TnXmlNode identificacao = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("IdentificacaoRps"));
        const TnXmlNode serie = TnXmlUtils::PegarNodePorNome(identificacao, QStringLiteral("Serie"));
        // A missing element and an empty one are different results: with series '' the node itself
        // must be null.
        EXPECT_EQ(serie.IsNull(), c.esperada == nullptr);
        if (c.esperada) {
            EXPECT_EQ(serie.Text(), QString::fromLatin1(c.esperada));
        }
        // Goes through Tomador first, so that an address elsewhere in the lot cannot be picked up.
        const TnXmlNode endereco = TnXmlUtils::PegarNodePorNome(
            TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("Tomador")), QStringLiteral("Endereco"));
        const TnXmlNode numero = endereco.FindNode(QStringLiteral("Numero"));
        // The element must be present even when the number is empty, as in the case with series
        // 'B'.
        ASSERT_FALSE(numero.IsNull());
        // Removing the quotes turns the SQL literal into the expected text: '100' gives 100 and ''
        // gives an empty text.
        EXPECT_EQ(numero.Text(), QString::fromLatin1(c.numero).remove(u'\''));
    }
}
