// The lot of NFS-e systems 38 and 80 (SimplISS) and its lot query, against
// the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSSimplISS_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSRSSimplISS_U.h"
#include "nfse/TarvoWsdlSimplISS_U.h"
#include "seguranca/nSegredo.h"

using namespace apoio_abrasf2;

namespace {

using GeradorSimplISS = GeradorDeTeste<TTarvoDPGerarArqRPSSimplISS>;

// Gives the SOAP action of an operation. The tests register each canned answer under a path
// together with this action, so the operation name here and in RespostaSimplISS must agree.
QString AcaoSimplISS(const char* operacao)
{
    return NamespaceServicoSimplISS() + QStringLiteral("/INfseService/") + QString::fromLatin1(operacao);
}

// The provider's SOAP answer: `resultado` as the operation's result element.
TnRespostaTeste RespostaSimplISS(const char* operacao, const QString& resultado)
{
    // The two-value arg call fills %1 and %2 in one pass and binds only to the opening literal.
    // The result is joined on outside it, so a percent sign in the result is never taken for a
    // placeholder.
    return TnRespostaTeste::Texto(
        QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><%1Response xmlns=\"%2\">")
            .arg(QString::fromLatin1(operacao), NamespaceServicoSimplISS()) +
        resultado + QStringLiteral("</%1Response></s:Body></s:Envelope>").arg(QString::fromLatin1(operacao)));
}

// The xmlns on NumeroLote covers that element alone. The siblings passed in carry no prefix and
// inherit the service namespace from the Response element around them. The lot number is fixed at
// 7, so callers have to prepare lot 7.
QString RecebidoSimplISS(const char* conteudo)
{
    return QStringLiteral("<RecepcionarLoteRpsResult><NumeroLote xmlns=\"%1\">7</NumeroLote>").arg(NamespaceSchemaSimplISS()) +
           QString::fromUtf8(conteudo) + QStringLiteral("</RecepcionarLoteRpsResult>");
}

// Adds to the ABRASF fixture what SimplISS needs: its two service paths, a login and password for
// the request header, and a known last lot number.
class SimplISSTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Enderecos("/simpliss/envio", "/simpliss/consulta");
        // The login is appended with || so the settings already there stay, and the leading line
        // break puts it on a line of its own. The password is stored encrypted and contains an
        // ampersand on purpose: the requests must show it decrypted and then escaped for XML.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = CONFIGURACOES || ?, SENHA = ? where CODIGOCFGNFSE = 1",
                             {QStringLiteral("\r\nLogin=12345678000190"), nSegredo::Cifrar(QStringLiteral("s&nha"))});
        // With 6 as the last lot used, the lot sent is 7. The counter must read 7 after an
        // accepted lot and still 6 after a refused one.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 6");
    }
};

} // namespace

// Sends the same two notes under both system codes and follows the lot from the file on disk,
// through the SOAP envelope and the schema, to what an accepted answer leaves in the database.
TEST_F(SimplISSTeste, LoteDeDuasNotasAceito)
{
    NotaCompleta(5, {}, "2.5");
    // The only difference in values from note 5 is the withheld ISS of 20.00, which switches
    // IssRetido from 2 to 1, adds ValorIssRetido and lowers the net value.
    NotaCompleta(6, {{"VALORISSRETIDO", "20.00"}}, "2.5");
    // A whole quantity and a fractional one, because they are written differently: '2' is expected
    // as 2, while '1.5' is expected as 1.50.
    ExecutarOutroDesktop("update SERVICONOTAITEM set QTDADESERVNOTAITEM = '2' where NUMERONS = 5");
    ExecutarOutroDesktop("update SERVICONOTAITEM set QTDADESERVNOTAITEM = '1.5' where NUMERONS = 6");
    // Registered once, before the loop, and used by both rounds.
    m_servidor.Responder(QStringLiteral("/simpliss/envio"), AcaoSimplISS("RecepcionarLoteRps"),
                         RespostaSimplISS("RecepcionarLoteRps",
                                          RecebidoSimplISS("<DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                                                           "<Protocolo>P-7</Protocolo>")));
    auto registro = RegistroGerador::De<GeradorSimplISS>("TGeradorSimplISSTeste");
    for (int sistema : {80, 38}) {
        SCOPED_TRACE(sistema);
        Sistema(sistema);
        // An accepted round moves the counter to 7, stores a protocol and records a lot query. All
        // three are put back here, or the second round would start from the first one's results
        // and the list of queried lots would hold 7 twice.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 6");
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        ConsultaLoteAbrasfDupla::Lotes().clear();
        // The server's calls add up over the rounds, so the check below compares with the count
        // before this run instead of expecting a fixed number.
        const qsizetype antes = Chamadas("/simpliss/envio").size();
        auto g = NovoNivelAbrasf<GeradorSimplISS>("TGeradorSimplISSTeste");
        // Notes 5 to 6 go into lot 7.
        Preparar(*g, 5, 6, 7);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
        // Stops the test when nothing was sent, since the code below reads the last call.
        ASSERT_EQ(Chamadas("/simpliss/envio").size(), antes + 1);

        // The file declares both prefixes; the text sent leaves them to the envelope.
        const QString arquivo = Ler(Arquivo(7));
        // The closing quote is part of the match, so a longer address that merely begins with the
        // service namespace does not pass.
        EXPECT_TRUE(arquivo.contains(QStringLiteral("<sis:EnviarLoteRpsEnvio xmlns:sis=\"") + NamespaceServicoSimplISS() + u'"'))
            << arquivo.left(300).toStdString();
        EXPECT_TRUE(arquivo.contains(QStringLiteral("<nfse:LoteRps xmlns:nfse=\"") + NamespaceSchemaSimplISS() + u'"'));
        const QString envelope = Chamadas("/simpliss/envio").last().Texto();
        // EnviarLoteRpsEnvio must close right after its name, which proves that its own namespace
        // declaration is gone. The space after LoteRps leaves room for its attributes.
        EXPECT_TRUE(envelope.contains(QStringLiteral("<sis:RecepcionarLoteRps xmlns=\"") + NamespaceSchemaSimplISS() +
                                      QStringLiteral("\"><sis:EnviarLoteRpsEnvio><nfse:LoteRps ")))
            << envelope.left(900).toStdString();
        // P1 is the login line added in SetUp and P2 the decrypted password, with its ampersand
        // escaped.
        EXPECT_TRUE(envelope.contains(QStringLiteral("<sis:pParam><sis1:P1>12345678000190</sis1:P1><sis1:P2>s&amp;nha</sis1:P2>")));
        EXPECT_EQ(ContarAssinaturasXml(envelope), 0);

        // The lot, read from the text sent, against the provider's schema.
        const qsizetype ini = envelope.indexOf(QStringLiteral("<nfse:LoteRps "));
        const QString fim = QStringLiteral("</nfse:LoteRps>");
        // The length runs from the opening tag to the end of the closing one. With the start at
        // 100 and the closing tag, 15 characters long, at 500, it is 500 + 15 - 100 = 415.
        const QString loteRps = envelope.mid(ini, envelope.indexOf(fim) + fim.size() - ini);
        // The piece cut out uses the nfse prefix but depends on the envelope to declare it, so the
        // new root has to bind it again. The root itself goes into the schema namespace through
        // the default xmlns.
        const QString documento = QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\" xmlns:nfse=\"%1\">").arg(NamespaceSchemaSimplISS()) +
                                  loteRps + QStringLiteral("</EnviarLoteRpsEnvio>");
        // The validator's problems are joined into one text, so a failure prints them and an empty
        // text means the document is valid.
        EXPECT_EQ(TnValidadorXsd::Validar(documento, TnValidadorXsd::Esquema(QStringLiteral("nfse/SimplISS/1.00/nfse_3.xsd")))
                      .join(u'\n')
                      .toStdString(),
                  "");
        TnXMLDocument doc;
        doc.LoadFromXML(documento);
        const TnXmlNode lote = doc.DocumentElement().ChildNodes(0);
        // The id does not follow the lot number: lot 7 still has lote1.
        EXPECT_EQ(lote.Attribute(QStringLiteral("id")), QStringLiteral("lote1"));
        EXPECT_EQ(lote.ChildValues(QStringLiteral("NumeroLote")), QStringLiteral("7"));
        EXPECT_EQ(lote.ChildValues(QStringLiteral("QuantidadeRps")), QStringLiteral("2"));
        const QList<TnXmlNode> rps = lote.FindNode(QStringLiteral("ListaRps")).ChildNodes();
        // The loop below indexes both entries, so a wrong count must end the test here.
        ASSERT_EQ(rps.size(), 2);
        // Both notes have ISS of 1000.00 x 2.5% = 25.00. The net value of the first is 1000.00 -
        // 6.50 - 30.00 - 15.00 - 10.00 = 938.50, with the ISS not deducted because it is not
        // withheld. The second also loses the 20.00 withheld, giving 918.50.
        const struct {
            const char* id;
            const char* valores;
            const char* quantidade;
        } esperados[] = {
            {"InfRps1",
             "<ValorServicos>1000.00</ValorServicos><ValorDeducoes>0</ValorDeducoes><ValorPis>6.50</ValorPis>"
             "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll>"
             "<IssRetido>2</IssRetido><ValorIss>25.00</ValorIss><OutrasRetencoes>0.00</OutrasRetencoes>"
             "<BaseCalculo>1000.00</BaseCalculo><Aliquota>2.5</Aliquota><ValorLiquidoNfse>938.50</ValorLiquidoNfse>"
             "<DescontoIncondicionado>0.00</DescontoIncondicionado><DescontoCondicionado>0.00</DescontoCondicionado>",
             "2"},
            {"InfRps2",
             "<ValorServicos>1000.00</ValorServicos><ValorDeducoes>0</ValorDeducoes><ValorPis>6.50</ValorPis>"
             "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll>"
             "<IssRetido>1</IssRetido><ValorIss>25.00</ValorIss><ValorIssRetido>20.00</ValorIssRetido>"
             "<OutrasRetencoes>0.00</OutrasRetencoes><BaseCalculo>1000.00</BaseCalculo><Aliquota>2.5</Aliquota>"
             "<ValorLiquidoNfse>918.50</ValorLiquidoNfse><DescontoIncondicionado>0.00</DescontoIncondicionado>"
             "<DescontoCondicionado>0.00</DescontoCondicionado>",
             "1.50"},
        };
        for (int i = 0; i < 2; ++i) {
            const TnXmlNode inf = rps[i].ChildNodes(0);
            // The ids count positions in the lot, not note numbers: notes 5 and 6 become InfRps1
            // and InfRps2.
            EXPECT_EQ(inf.Attribute(QStringLiteral("id")), QString::fromLatin1(esperados[i].id));
            const TnXmlNode servico = inf.FindNode(QStringLiteral("Servico"));
            QString valores;
            // Rebuilt from local names, so prefixes do not matter, but a missing, extra or
            // reordered element changes the text and fails the comparison.
            for (const TnXmlNode& v : servico.FindNode(QStringLiteral("Valores")).ChildNodes())
                valores += QStringLiteral("<%1>%2</%1>").arg(v.LocalName(), v.Text());
            EXPECT_EQ(valores.toStdString(), esperados[i].valores);
            // The items close the service, after its municipality.
            const QList<TnXmlNode> filhos = servico.ChildNodes();
            EXPECT_EQ(filhos[filhos.size() - 2].LocalName(), QStringLiteral("CodigoMunicipio"));
            const TnXmlNode item = filhos.last();
            EXPECT_EQ(item.LocalName(), QStringLiteral("ItensServico"));
            EXPECT_EQ(item.ChildValues(QStringLiteral("Descricao")), QStringLiteral("CONSULTORIA"));
            EXPECT_EQ(item.ChildValues(QStringLiteral("Quantidade")), QString::fromLatin1(esperados[i].quantidade));
            // The unit value is expected to stay 1000.00 whether the quantity is 2 or 1.50.
            EXPECT_EQ(item.ChildValues(QStringLiteral("ValorUnitario")), QStringLiteral("1000.00"));
            const TnXmlNode identificacao = inf.FindNode(QStringLiteral("Tomador")).FindNode(QStringLiteral("IdentificacaoTomador"));
            EXPECT_EQ(identificacao.FindNode(QStringLiteral("CpfCnpj")).ChildValues(QStringLiteral("Cnpj")),
                      QStringLiteral("11444777000161"));
            EXPECT_FALSE(inf.FindNode(QStringLiteral("OutrasInformacoes")));
        }

        EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
                  QStringList{QStringLiteral("O lote RPS nº 7 foi recebido com sucesso pelo site da prefeitura. "
                                             "O protocolo de recebimento é P-7.")});
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 7").toString(), QStringLiteral("P-7"));
        // Acceptance must start the query of this lot exactly once; the double keeps the numbers
        // it was asked for.
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{7});
        EXPECT_EQ(NumeroLoteGravado(), 7);
    }
}

// Two answers that must not count as a reception: one with the provider's list of errors, and one
// whose result element has another name. Nothing is reset between them, because neither may leave
// a trace.
TEST_F(SimplISSTeste, LoteRecusadoOuSemResultadoNaoMudaNada)
{
    Sistema(80);
    NotaCompleta(5);
    auto registro = RegistroGerador::De<GeradorSimplISS>("TGeradorSimplISSTeste");
    // The second case does contain a Protocolo, but under an unexpected element, so the protocol
    // must not be picked up from just anywhere in the answer.
    const struct {
        QString resultado;
        QStringList erros;
    } casos[] = {
        {RecebidoSimplISS("<ListaMensagemRetorno><MensagemRetorno><Codigo>E10</Codigo><Mensagem>Lote invalido</Mensagem>"
                          "</MensagemRetorno></ListaMensagemRetorno>"),
         {QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 1 problema(s).")}},
        {QStringLiteral("<OutraCoisa><Protocolo>P-9</Protocolo></OutraCoisa>"),
         {QStringLiteral("A resposta do envio do lote RPS nº 7 não trouxe o resultado da recepção do lote "
                         "(RecepcionarLoteRpsResult).")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.erros.first().toStdString());
        // Each case registers its answer for the same path and action, and the latest one has to
        // be the one served.
        m_servidor.Responder(QStringLiteral("/simpliss/envio"), AcaoSimplISS("RecepcionarLoteRps"),
                             RespostaSimplISS("RecepcionarLoteRps", c.resultado));
        auto g = NovoNivelAbrasf<GeradorSimplISS>("TGeradorSimplISSTeste");
        Preparar(*g, 5, 5, 7);
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), c.erros);
        const QStringList info = g->MsgTree().Textos(ntMsgInformacao);
        ASSERT_FALSE(info.isEmpty());
        // Only the fixed start and end are compared, because the folder in between varies from run
        // to run.
        EXPECT_TRUE(info.last().startsWith(QStringLiteral("Para mais informações, consulte o arquivo: ")) &&
                    info.last().endsWith(QStringLiteral("_response.xml")))
            << info.last().toStdString();
        EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
        EXPECT_TRUE(ConsultaLoteAbrasfDupla::Lotes().isEmpty());
        EXPECT_EQ(NumeroLoteGravado(), 6);
    }
}

namespace {

// Binds the prefix a to the schema namespace, so the content passed in must use that prefix,
// unlike the unprefixed content of RecebidoSimplISS.
QString RespostaConsultaSimplISS(const QString& conteudo)
{
    return QStringLiteral("<ConsultarLoteRpsResult xmlns:a=\"%1\">").arg(NamespaceSchemaSimplISS()) + conteudo +
           QStringLiteral("</ConsultarLoteRpsResult>");
}

// The RPS number fills both places marked %2, so the verification code follows from it: NFS-e 901
// for RPS 5 gets V-5. The series A and type 1 are fixed.
QString CompNfseSimplISS(int nfse, int rps, const char* emissao)
{
    return QStringLiteral("<a:CompNfse><a:Nfse><a:InfNfse><a:Numero>%1</a:Numero><a:CodigoVerificacao>V-%2</a:CodigoVerificacao>"
                          "<a:DataEmissao>%3</a:DataEmissao><a:IdentificacaoRps><a:Numero>%2</a:Numero><a:Serie>A</a:Serie>"
                          "<a:Tipo>1</a:Tipo></a:IdentificacaoRps></a:InfNfse></a:Nfse></a:CompNfse>")
        .arg(nfse)
        .arg(rps)
        .arg(QString::fromLatin1(emissao));
}

} // namespace

// Queries lot 12 twice, first with an error answer and then with two invoices. The first must
// leave the notes untouched, so that what is read at the end comes from the second.
TEST_F(SimplISSTeste, ConsultaDoLote)
{
    Sistema(38);
    // Note 7 is never mentioned in an answer; it is there to show that the query writes only to
    // the notes returned.
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    ProtocoloDoLote(12, QStringLiteral("P-12"));
    const auto responder = [&](const QString& conteudo) {
        m_servidor.Responder(QStringLiteral("/simpliss/consulta"), AcaoSimplISS("ConsultarLoteRps"),
                             RespostaSimplISS("ConsultarLoteRps", RespostaConsultaSimplISS(conteudo)));
    };

    // Correcao is sent empty, which is why the expected message ends in a dash and a space.
    responder(QStringLiteral("<a:ListaMensagemRetorno><a:MensagemRetorno><a:Codigo>E4</a:Codigo><a:Mensagem>X</a:Mensagem>"
                             "<a:Correcao></a:Correcao></a:MensagemRetorno></a:ListaMensagemRetorno>"));
    {
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSRSSimplISS", 12, m_pasta.path());
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n').toStdString(),
                  "0 A consulta do lote detectou problemas durante o processamento do lote RPS.\n  4 E4 - X - ");
        // Position 1 holds the NFS-e number, as the full lists compared further down show; empty
        // means none was written.
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
        // The provider's Cnpj is the office's login; the registration and the protocol the lot's.
        const QString pedido = Chamadas("/simpliss/consulta").last().Texto();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<nfse:Cnpj>12345678000190</nfse:Cnpj>"))) << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<nfse:Protocolo>P-12</nfse:Protocolo>")));
        EXPECT_TRUE(pedido.contains(QStringLiteral("<sis1:P2>s&amp;nha</sis1:P2>")));
        EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Consulta_Lote_12_response.xml"))));
    }

    responder(QStringLiteral("<a:ListaNfse>") + CompNfseSimplISS(901, 5, "2024-03-05T14:30:00") +
              CompNfseSimplISS(902, 6, "2024-03-06T09:15:00") + QStringLiteral("</a:ListaNfse>"));
    auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSRSSimplISS", 12, m_pasta.path());
    q->Executar();
    const QStringList arvore = Arvore(q->MsgTree());
    // One heading plus one line for each of the two invoices; the lines below index into this
    // list.
    ASSERT_EQ(arvore.size(), 3) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5 A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    EXPECT_TRUE(arvore[1].startsWith(QStringLiteral("  4 NFSe nº 901, RPS nº 5 série A"))) << arvore[1].toStdString();
    // Only the day of the issue date is kept: 2024-03-05T14:30:00 is read back as 05/03/2024 with
    // the time at zero.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "05/03/2024 00:00:00"}));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V-6", "06/03/2024 00:00:00"}));
    EXPECT_EQ(NFSeDoComplemento(7)[1], QString());
}
