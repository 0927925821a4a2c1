// The RPS lot and the lot queries of NFS-e system 42 (MG0420), against the
// loopback server: ABRASF 1.00 in the schema's short namespace, the lot file
// in Latin-1, the lot sent under the UTF-8 declaration in the municipality's
// envelope.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSMG0420_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSMG0420_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorMG0420 = GeradorDeTeste<TTarvoDPGerarArqRPSMG0420>;

// The spelling used in what is sent and answered. It differs from kNsEsquema by one slash, and
// namespaces are compared character by character, so a document in this form would not match the
// schema.
const QString kNsCurtoMG0420 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
// The namespace as the published 1.00 schema spells it.
const QString kNsEsquema = QStringLiteral("http:/www.abrasf.org.br/nfse.xsd");

QStringList ErrosEsquema100MG0420(QString xml)
{
    // Works on its own copy of the text, so the caller can still verify signatures on the
    // original, which this replacement would break. An empty list means the document is valid.
    xml.replace(kNsCurtoMG0420, kNsEsquema);
    return TnValidadorXsd::Validar(SemDeclaracao(xml), TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/1.00/nfse.xsd")));
}

// The municipality's answer: `conteudo` escaped in outputXML of `<operacao>Response`.
TnRespostaTeste RespostaMG0420(const char* operacao, const QString& conteudo)
{
    return RespostaOutputXml(QString::fromLatin1(operacao), conteudo);
}

// The lot number is fixed at 7, the lot the queries here ask about. The tests use situations 2, 3
// and 4.
QString SituacaoMG0420(int situacao)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsResposta xmlns=\"%1\">"
                          "<NumeroLote>7</NumeroLote><Situacao>%2</Situacao></ConsultarSituacaoLoteRpsResposta>")
        .arg(kNsCurtoMG0420)
        .arg(situacao);
}

// The system is chosen here, after the base fixture is set up, because all the tests below are
// about system 42.
class MG0420Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(42);
        Enderecos("/jf/envio", "/jf/consulta");
    }
};

} // namespace

// Three invoices for three takers go out in one lot, each taker covering a different mix of
// registration and phone. The same lot is then checked twice, as the Latin-1 file on disk and as
// the text sent under a UTF-8 declaration.
TEST_F(MG0420Teste, LoteDeTresRpsLatin1AssinadoEEnviado)
{
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Outra"},
                               {"CODIGORAIS", 4200051}, {"CODIGOFEDERAL", 4200051}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "77.88-9"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 10}});
    // A registration made of punctuation alone: nothing is left once it is reduced to digits, so
    // the element must be absent.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 6}, {"NOMEPESSOA", "Pontos"}, {"INSCRMUNIC", "./-"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 10}});
    // This client lives in municipality 20 although its person row is in 10. The lot is expected
    // to have no registration for it, so what counts is the client's municipality. Its phone,
    // "(48)" and "3333-4444", must become 4833334444.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 13}, {"RAZAOSOCIALCLIENTE", "Cliente Treze"}, {"INSCRFEDERAL", "11.444.777/0001-61"},
                             {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"LOGRADCLIENTE", "AV"},
                             {"ENDERECOCLIENTE", "Central"}, {"NUMENDERCLIENTE", "1"}, {"BAIRROENDERCLIENTE", "Centro"},
                             {"CEPENDERCLIENTE", "88015-200"}, {"CODIGOPESSOA", 5}, {"DDDFONECLIENTE", "(48)"},
                             {"NUMEROFONECLIENTE", "3333-4444"}});
    // Same municipality as the first taker, but tied to the person with the punctuation-only
    // registration, and with no phone.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 14}, {"RAZAOSOCIALCLIENTE", "Cliente Quatorze"},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                             {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Central"}, {"NUMENDERCLIENTE", "2"},
                             {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88015-200"}, {"CODIGOPESSOA", 6}});
    // The two new clients each get a service contract row of their own before invoices are created
    // for them.
    for (const QVariantMap& c : {QVariantMap{{"CODIGOCLIENTE", 13}}, QVariantMap{{"CODIGOCLIENTE", 14}}})
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", c.value("CODIGOCLIENTE")}, {"IRRF", "1"},
                                         {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    // The area code is stored alone and again inside the number. The lot must show 1155551234,
    // with the 11 once and not twice.
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5, DDDFONECLIENTE = '11', "
                         "NUMEROFONECLIENTE = '(11) 5555.1234' where CODIGOCLIENTE = 12");
    // The dash is outside Latin-1 while the accented letters are inside it, so one description
    // exercises both ways of writing a character to the file.
    ExecutarOutroDesktop("update SERVICOESCRIT set DESCRSERVICOESCRIT = 'AÇÃO – ç'");
    NotaCompleta(5);
    // Invoice 6 goes to client 13 and invoice 7 to client 14; the rows of the expected table below
    // follow this order.
    NotaCompleta(6, {{"CODIGOCLIENTE", 13}});
    NotaCompleta(7, {{"CODIGOCLIENTE", 14}});
    m_servidor.Responder(QStringLiteral("/jf/envio"), QString(),
                         RespostaMG0420("RecepcionarLoteRps",
                                  QStringLiteral("<EnviarLoteRpsResposta xmlns=\"%1\"><NumeroLote>10</NumeroLote>"
                                                 "<DataRecebimento>2026-01-20T10:00:05</DataRecebimento><Protocolo>P-42"
                                                 "</Protocolo></EnviarLoteRpsResposta>")
                                      .arg(kNsCurtoMG0420)));
    auto registro = RegistroGerador::De<GeradorMG0420>("TGeradorMG0420Teste");
    auto g = NovoNivelAbrasf<GeradorMG0420>("TGeradorMG0420Teste");
    Preparar(*g, 5, 7);
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
    // The file: Latin-1 under its declaration, a character Latin-1 lacks as a reference.
    QFile f(Arquivo(10));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as raw bytes, because a parser would decode the text and hide which encoding the file
    // uses.
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.left(60).toStdString();
    // In Latin-1, C7 is Ç, C3 is Ã and E7 is ç, one byte each, and 8211 is the decimal code of the
    // dash. A hex escape takes in any hex digit after it; here the O and the closing quote end
    // them.
    EXPECT_TRUE(bytes.contains("A\xC7\xC3O &#8211; \xE7")) << bytes.toStdString();
    TnXMLDocument lido;
    // Read back through the parser, the numeric reference is a dash again, so the file loses
    // nothing.
    lido.LoadFromFile(Arquivo(10));
    EXPECT_TRUE(lido.XML().contains(QStringLiteral("AÇÃO – ç")));

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/jf/envio");
    ASSERT_EQ(chamadas.size(), 1);
    const QString enviado = DadosCdata(chamadas[0]);
    // The text sent is declared as UTF-8 although the file of the same lot says ISO-8859-1. Its
    // root is already EnviarLoteRpsEnvio, so it can be validated without a new wrapper.
    ASSERT_TRUE(enviado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio xmlns=\"") +
                                   kNsCurtoMG0420 + QStringLiteral("\"><LoteRps Id=\"lote\" versao=\"1.00\"><NumeroLote>10</NumeroLote>")))
        << enviado.left(300).toStdString();
    // The bare declaration has to be gone, since XML allows just one and only at the start.
    EXPECT_FALSE(enviado.contains(QStringLiteral("<?xml version=\"1.0\"?>")));
    EXPECT_EQ(ErrosEsquema100MG0420(enviado).join(u'\n').toStdString(), "");

    TnXMLDocument doc;
    doc.LoadFromXML(SemDeclaracao(enviado), QStringLiteral("lote"));
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("ListaRps"));
    ASSERT_EQ(lista.ChildCount(), 3);
    // Row 2 has no registration because of its municipality and row 3 because no digits remain. An
    // empty string in the table stands for an element that is not there.
    const struct {
        const char* id;
        const char* inscricao;  // the taker's, empty: none
        const char* telefone;
    } rps[] = {{"1", "77889", "1155551234"}, {"2", "", "4833334444"}, {"3", "", ""}};  // the phones as typed, in digits
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TnXmlNode inf = lista.ChildNodes()[i].ChildNodes(QStringLiteral("InfRps"));
        EXPECT_EQ(inf.Attribute(QStringLiteral("Id")), QString::fromLatin1(rps[i].id));
        // Attribute names are case-sensitive in XML, so the lower-case form is checked separately:
        // the signatures refer to Id.
        EXPECT_EQ(inf.Attribute(QStringLiteral("id")), QString());
        const TnXmlNode tomador = inf.ChildNodes(QStringLiteral("Tomador"));
        // The search stays inside Tomador, so the provider's registration cannot be found in its
        // place.
        const TnXmlNode im = TnXmlUtils::PegarNodePorNome(tomador, QStringLiteral("InscricaoMunicipal"));
        EXPECT_EQ(im.IsNull() ? QString() : im.Text(), QString::fromLatin1(rps[i].inscricao));
        const TnXmlNode fone = TnXmlUtils::PegarNodePorNome(tomador, QStringLiteral("Telefone"));
        EXPECT_EQ(fone.IsNull() ? QString() : fone.Text(), QString::fromLatin1(rps[i].telefone));
    }
    const QString semDeclaracao = SemDeclaracao(enviado);
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    // The Rps are signed in order and the lot last. The ids are bare numbers, so the references
    // are "#1" to "#3" and then "#lote".
    const QStringList referencias{"#1", "#2", "#3", "#lote"};
    ASSERT_EQ(ContarAssinaturasXml(semDeclaracao), referencias.size());
    for (int i = 0; i < referencias.size(); ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(semDeclaracao, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, referencias[i]);
    }
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString(), QStringLiteral("P-42"));
}

// Calls AdicionarCabecalho directly, with no lot prepared. It drops the first bare declaration,
// wherever it stands, and puts the UTF-8 one in front. A declaration that names an encoding does
// not match and stays, and of two bare ones the second remains.
TEST_F(MG0420Teste, CabecalhoDoTextoEnviado)
{
    TTarvoDPGerarArqRPSMG0420 g;
    const struct {
        const char* assinado;
        const char* enviado;
    } casos[] = {
        {"<a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
        {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
        {"<a/><?xml version=\"1.0\"?><?xml version=\"1.0\"?>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/><?xml version=\"1.0\"?>"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(g.AdicionarCabecalho(QString::fromLatin1(c.assinado)), QString::fromLatin1(c.enviado)) << c.assinado;
}

// The query has two steps: it asks for the situation first and requests the lot only when that
// answer is 3 or 4. The tree then points to the log of the step that was reached last.
TEST_F(MG0420Teste, ConsultaSituacaoEntaoLote)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    // A protocol with all three characters that need escaping in XML text.
    ProtocoloDoLote(7, QStringLiteral("P<&>7"));
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    const QString logSituacao = m_pasta.filePath(QStringLiteral("Consulta_Situacao_Lote_7_response.xml"));

    // Not yet processed: the situation alone, at level 0, and no lot request.
    // The request: the values as stored, escaped.
    m_servidor.Responder(QStringLiteral("/jf/consulta"), QString(), RespostaMG0420("ConsultarSituacaoLoteRps", SituacaoMG0420(2)));
    {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSMG0420", 7, m_pasta.path());
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("0 Lote ainda não processado"),
                               QStringLiteral("4 Para mais informações, consulte o arquivo: ") + logSituacao}).join(u'\n'));
        const QList<TnRequisicaoTeste> chamadas = Chamadas("/jf/consulta");
        // A single request proves that situation 2 ended the query before the lot was asked for.
        ASSERT_EQ(chamadas.size(), 1);
        EXPECT_TRUE(chamadas[0].Texto().contains(QStringLiteral(":ConsultarSituacaoLoteRpsRequest ")));
        const QString pedido = DadosCdata(chamadas[0]);
        // The registration keeps its stored punctuation, 12.345-6, and the spaces between the
        // elements are part of the expected text, so the comparison is exact to the character.
        EXPECT_EQ(pedido.toStdString(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsEnvio "
                                         "xmlns=\"http://www.abrasf.org.br/nfse.xsd\">  <Prestador>    <Cnpj>11222333000181"
                                         "</Cnpj>    <InscricaoMunicipal>12.345-6</InscricaoMunicipal>  </Prestador>  "
                                         "<Protocolo>P&lt;&amp;&gt;7</Protocolo></ConsultarSituacaoLoteRpsEnvio>").toStdString());
        EXPECT_EQ(ErrosEsquema100MG0420(pedido).join(u'\n').toStdString(), "");
    }

    // Situation messages: "code - text - correction" each.
    m_servidor.Responder(QStringLiteral("/jf/consulta"), QString(),
                         RespostaMG0420("ConsultarSituacaoLoteRps",
                                  QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"%1\"><ListaMensagemRetorno>"
                                                 "<MensagemRetorno><Codigo>E1</Codigo><Mensagem>Protocolo</Mensagem>"
                                                 "<Correcao>Envie de novo</Correcao></MensagemRetorno></ListaMensagemRetorno>"
                                                 "</ConsultarSituacaoLoteRpsResposta>")
                                      .arg(kNsCurtoMG0420)));
    {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSMG0420", 7, m_pasta.path());
        c->Executar();
        // The correction is added as a third part when the message has one.
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("0 Ocorreram problemas durante a consulta da situação do lote RPS."),
                               QStringLiteral("  4 E1 - Protocolo - Envie de novo"),
                               QStringLiteral("4 Para mais informações, consulte o arquivo: ") + logSituacao}).join(u'\n'));
        // The server's list keeps growing across the blocks: one request from the first and one
        // from this, so no lot request was made here either.
        EXPECT_EQ(Chamadas("/jf/consulta").size(), 2);
    }

    // Processed with errors (3) and processed (4): the lot request follows.
    for (int situacao : {3, 4}) {
        SCOPED_TRACE(situacao);
        // Requests of earlier rounds are still listed, so each round is measured from its own
        // start: 2 grows to 4, then 4 to 6.
        const qsizetype antes = Chamadas("/jf/consulta").size();
        // The answers are queued in the order of the steps, the situation first and the lot
        // second; swapped, each step would receive the other's document.
        m_servidor.Responder(QStringLiteral("/jf/consulta"), QString(),
                             {RespostaMG0420("ConsultarSituacaoLoteRps", SituacaoMG0420(situacao)),
                              RespostaMG0420("ConsultarLoteRps",
                                       QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\"><ListaMensagemRetorno>"
                                                      "<MensagemRetorno><Codigo>E10</Codigo><Mensagem>Aliquota</Mensagem>"
                                                      "</MensagemRetorno></ListaMensagemRetorno></ConsultarLoteRpsResposta>")
                                           .arg(kNsCurtoMG0420))});
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSMG0420", 7, m_pasta.path());
        c->Executar();
        // Without a correction the line ends after the text, with no dash left over. The file
        // named is the log of the lot, not that of the situation.
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                               QStringLiteral("  4 E10 - Aliquota"),
                               QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log}).join(u'\n'));
        const QList<TnRequisicaoTeste> chamadas = Chamadas("/jf/consulta");
        ASSERT_EQ(chamadas.size(), antes + 2);
        EXPECT_TRUE(chamadas.last().Texto().contains(QStringLiteral(":ConsultarLoteRpsRequest ")));
        EXPECT_TRUE(chamadas.last().Texto().contains(QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">")));
    }
    // After refusals in every round, invoice 5 still has no NFS-e number.
    EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
}
