// NFS-e system 59 (DBSeller) against the loopback server: the ABRASF 1.00
// lots of 50 RPS sent as text in RecepcionarLoteRps, the refusal of
// ErroWebServiceResposta, and the configurable lot query (situation, then lot).
#include "ApoioTesteAbrasf2.h"
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsDBSeller_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorDBSeller = GeradorDeTeste<TTarvoDPGerarArqRpsDBSeller>;

// The element name "return" has to agree with ElementoRespostaEnvio and the two
// ElementoRetornoConsulta settings that SetUp writes, so this helper can answer both the sending
// and the two queries.
TnRespostaTeste RespostaDBSeller(const QString& conteudo) { return RespostaNoElemento(QStringLiteral("return"), conteudo); }

// One arg call fills both %1 marks, so the protocol follows the lot number: 11 gives NumeroLote 11
// and Protocolo P-11.
TnRespostaTeste LoteRecebidoDBSeller(int lote)
{
    return RespostaDBSeller(QStringLiteral("<EnviarLoteRpsResposta><NumeroLote>%1</NumeroLote><DataRecebimento>"
                                           "2026-01-20T10:00:05</DataRecebimento><Protocolo>P-%1</Protocolo>"
                                           "</EnviarLoteRpsResposta>")
                                .arg(lote));
}

// The text a request carries in the CDATA of its xml element.
QString TextoDoXmlDBSeller(const TnRequisicaoTeste& r)
{
    // Cuts the text between the two markers, or gives an empty string when the opening one is
    // absent. The opening marker has 23 characters: found at 100, with the closing one at 400, it
    // yields 277 characters from position 123. Nothing is unescaped, since CDATA content is
    // carried literally.
    const QString t = r.Texto();
    const QString de = QStringLiteral("<xml xmlns=\"\"><![CDATA[");
    const qsizetype i = t.indexOf(de);
    if (i < 0) return QString();
    return t.mid(i + de.size(), t.indexOf(QStringLiteral("]]></xml>")) - i - de.size());
}

} // namespace

// Fixture for system 59. SetUp points the sending and both queries at the loopback server; Gerar
// runs one generation for the sending tests, while the query test queues its own answers and
// creates the query object itself.
class DBSellerTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(59);
        // CONFIGURACOES holds name=value lines parted by CR LF. Both queries use %2, the same
        // address, so the server can tell them apart only by SOAP action, urn:situacao or
        // urn:lote. The statement is an update, so the CFGNFSE row must already exist.
        ExecutarOutroDesktop(
            "update CFGNFSE set CONFIGURACOES = ?",
            {QStringLiteral("URLEnvio=%1\r\nSoapActionEnvio=urn:enviar\r\nElementoRespostaEnvio=return\r\n"
                            "URLConsultaSituacaoLote=%2\r\nSoapActionConsultaSituacaoLote=urn:situacao\r\n"
                            "ElementoRetornoConsultaSituacaoLote=return\r\nURLConsultaLote=%2\r\n"
                            "SoapActionConsultaLote=urn:lote\r\nElementoRetornoConsultaLote=return")
                 .arg(m_servidor.Url(QStringLiteral("/db/envio")), m_servidor.Url(QStringLiteral("/db/consulta")))});
    }
    // Queues the answers before the generator runs, as each lot is answered during Executar, and
    // returns the messages as lines of text. The answers are used in list order, one for each lot
    // sent.
    QStringList Gerar(int inicio, int fim, const QList<TnRespostaTeste>& respostas)
    {
        m_servidor.Responder(QStringLiteral("/db/envio"), QStringLiteral("urn:enviar"), respostas);
        // The registration is kept in a local although it is not read again: it has to outlive the
        // creation by name on the next line, which uses the same string. Locals are destroyed in
        // reverse order, so g goes before registro.
        auto registro = RegistroGerador::De<GeradorDBSeller>("TGeradorDBSellerTeste");
        auto g = NovoNivelAbrasf<GeradorDBSeller>("TGeradorDBSellerTeste");
        Preparar(*g, inicio, fim);
        g->Executar();
        return Arvore(g->MsgTree());
    }
};

// Follows one run from the split into lots to the records it leaves: the requests are checked one
// by one, then the lot queries it started, the stored protocols and the last lot number.
TEST_F(DBSellerTeste, CentoEVinteNotasEmTresLotesAssinados)
{
    for (int n = 1; n <= 120; ++n) NotaCompleta(n);
    Gerar(1, 120, {LoteRecebidoDBSeller(10), LoteRecebidoDBSeller(11), LoteRecebidoDBSeller(12)});
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/db/envio");
    // Stops the test here on a wrong count, because the loop and the check on the third request
    // index the list directly.
    ASSERT_EQ(chamadas.size(), 3);
    // 120 invoices at 50 per lot leave 120 - 50 - 50 = 20 for the last one.
    const int rps[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chamadas[i].SoapAction, QStringLiteral("urn:enviar"));
        // The lot travels as text, after its own declaration.
        EXPECT_TRUE(chamadas[i].Texto().contains(QStringLiteral("<RecepcionarLoteRps xmlns=\"") + SnNamespaceServicoDBSeller +
                                                 QStringLiteral("\"><xml xmlns=\"\"><![CDATA[<?xml version=\"1.0\" "
                                                                "encoding=\"UTF-8\"?><EnviarLoteRpsEnvio xmlns=\"http://"
                                                                "www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><LoteRps "
                                                                "Id=\"lote1\"><NumeroLote>%1</NumeroLote>")
                                                     .arg(10 + i)))
            << chamadas[i].Texto().left(600).toStdString();
        // The checks below work on the lot taken back out of the received request, so the
        // signature is verified after transport and not as it was built.
        const QString lote = SemDeclaracao(TextoDoXmlDBSeller(chamadas[i]));
        EXPECT_TRUE(lote.contains(QStringLiteral("<QuantidadeRps>%1</QuantidadeRps>").arg(rps[i])));
        // Exactly one signature is expected, that of the lot; signing each RPS as well would raise
        // the count.
        ASSERT_EQ(ContarAssinaturasXml(lote), 1);
        const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // The Id stays lote1 in all three requests while NumeroLote goes 10, 11, 12, so the
        // reference does not depend on i.
        EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));
    }
    // The first two lots take 1 to 100, so the third has to open its range with 101.
    EXPECT_TRUE(TextoDoXmlDBSeller(chamadas[2]).contains(QStringLiteral("<Numero>101</Numero>")));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11, 12}));
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 3);
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 11").toString(), QStringLiteral("P-11"));
    // Lots 10, 11 and 12 were used, and the last of them is what stays recorded.
    EXPECT_EQ(NumeroLoteGravado(), 12);
}

TEST_F(DBSellerTeste, ErroDoServicoComCodigoRecusaOLote)
{
    NotaCompleta(5);
    const QString log = QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                        m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"));
    // The answer has two CodigoErro but only E1 is followed by a MensagemErro. The expected tree
    // counts 1 problem and shows just "E1 - Falha", so the bare E2 adds no line.
    const QStringList arvore =
        Gerar(5, 5, {RespostaDBSeller(QStringLiteral("<ErroWebServiceResposta><CodigoErro>E1</CodigoErro><MensagemErro>"
                                                     "Falha</MensagemErro><CodigoErro>E2</CodigoErro></ErroWebServiceResposta>"))});
    // Both lists are joined into one string so that a failure prints the whole tree, order
    // included.
    EXPECT_EQ(arvore.join(u'\n'), (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                                               QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                                               QStringLiteral("  4 E1 - Falha"), log})
                                      .join(u'\n'));
    // A refused lot leaves no protocol row and starts no lot query. The second run below relies on
    // this: the row and the query found afterwards can only be its own.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
    EXPECT_TRUE(ConsultaLoteAbrasfDupla::Lotes().isEmpty());

    // Without CodigoErro the element is read as the configurable level reads it.
    Gerar(5, 5, {RespostaDBSeller(QStringLiteral("<ErroWebServiceResposta><NumeroLote>10</NumeroLote><Protocolo>P-X"
                                                 "</Protocolo><DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                                                 "</ErroWebServiceResposta>"))});
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-X"));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10}));
}

// Three runs of the same query meet three situations in turn: not processed, refused with a
// message, and processed. Only the last goes on to ask for the lot.
TEST_F(DBSellerTeste, ConsultaDaSituacaoEDoLote)
{
    // Number 5 is also the RPS number in the lot answer below, which ties NFS-e 88 to this
    // invoice.
    NotaCompleta(5);
    // The ampersand is there to test escaping: the CDATA content is itself an XML document, so the
    // protocol must appear in it as P&amp;1.
    ProtocoloDoLote(7, QStringLiteral("P&1"));
    const auto situacao = [](const QString& conteudo) {
        return RespostaDBSeller(QStringLiteral("<ConsultarSituacaoLoteRpsResposta><NumeroLote>7</NumeroLote>") + conteudo +
                                QStringLiteral("</ConsultarSituacaoLoteRpsResposta>"));
    };
    // One answer per run, in this order. The third also carries an empty ListaMensagemRetorno,
    // which must not be taken for a refusal, since Situacao 3 has to lead on to the lot request.
    m_servidor.Responder(QStringLiteral("/db/consulta"), QStringLiteral("urn:situacao"),
                         {situacao(QStringLiteral("<Situacao>2</Situacao>")),
                          situacao(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E5</Codigo><Mensagem>"
                                                  "Protocolo</Mensagem></MensagemRetorno></ListaMensagemRetorno>")),
                          situacao(QStringLiteral("<ListaMensagemRetorno/><Situacao>3</Situacao>"))});
    m_servidor.Responder(
        QStringLiteral("/db/consulta"), QStringLiteral("urn:lote"),
        RespostaDBSeller(QStringLiteral(
            "<ConsultarLoteRpsResposta><ListaNfse><CompNfse><Nfse><InfNfse><Numero>88</Numero><CodigoVerificacao>C88"
            "</CodigoVerificacao><DataEmissao>2026-01-21T08:09:10</DataEmissao><IdentificacaoRps><Numero>5</Numero>"
            "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse></ListaNfse>"
            "</ConsultarLoteRpsResposta>")));
    const QString logSituacao = QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                                m_pasta.filePath(QStringLiteral("Consultar_Situacao_Lote_7_response.xml"));
    // Creates a new query object for each run, so the tree returned holds the messages of that run
    // alone.
    const auto consultar = [&] {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRpsDBSeller", 7, m_pasta.path());
        c->Executar();
        return Arvore(c->MsgTree()).join(u'\n');
    };
    // Not yet processed: no lot request.
    EXPECT_EQ(consultar(), QStringLiteral("1 Lote ainda não processado\n") + logSituacao);
    EXPECT_TRUE(Chamadas("/db/consulta").size() == 1);
    EXPECT_EQ(consultar(), (QStringList{QStringLiteral("0 Ocorreram problemas durante a consulta da situação do lote RPS."),
                                        QStringLiteral("  4 E5 - Protocolo"), logSituacao})
                               .join(u'\n'));
    // The second run added one request, not two: a message in the situation answer ends the query
    // before the lot is asked for.
    EXPECT_EQ(Chamadas("/db/consulta").size(), 2);
    // Processed with errors: the lot is asked for and its NFS-e written.
    EXPECT_EQ(consultar(),
              (QStringList{QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "),
                           QStringLiteral("  4 NFSe nº 88, RPS nº 5 série A, código de verificação C88, emitida em "
                                          "21/01/2026 08:09:10"),
                           QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                               m_pasta.filePath(QStringLiteral("Consultar_Lote_7_response.xml"))})
                  .join(u'\n'));
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "88", "C88", "21/01/2026 08:09:10"}));

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/db/consulta");
    // One request from each of the first two runs and two from the third make 4, which puts the
    // lot request at index 3.
    ASSERT_EQ(chamadas.size(), 4);
    EXPECT_EQ(chamadas[3].SoapAction, QStringLiteral("urn:lote"));
    const QString prestador = QStringLiteral("<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12.345-6"
                                             "</InscricaoMunicipal></Prestador><Protocolo>P&amp;1</Protocolo>");
    // Inside the CDATA the situation request has an extra ConsultarSituacaoLoteRps element around
    // its Envio element; the lot request, checked next, starts directly with
    // ConsultarLoteRpsEnvio.
    EXPECT_TRUE(chamadas[0].Texto().contains(
        QStringLiteral("<ii:ConsultarSituacaoLoteRps xmlns:ii=\"") + SnNamespaceServicoDBSeller +
        QStringLiteral("\"><xml xmlns=\"\"><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRps>"
                       "<ConsultarSituacaoLoteRpsEnvio>") +
        prestador + QStringLiteral("</ConsultarSituacaoLoteRpsEnvio></ConsultarSituacaoLoteRps>]]></xml>")))
        << chamadas[0].Texto().toStdString();
    EXPECT_TRUE(chamadas[3].Texto().contains(QStringLiteral("<ii:ConsultarLoteRps xmlns:ii=\"") + SnNamespaceServicoDBSeller +
                                             QStringLiteral("\"><xml xmlns=\"\"><![CDATA[<?xml version=\"1.0\" "
                                                            "encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio>") +
                                             prestador + QStringLiteral("</ConsultarLoteRpsEnvio>]]></xml>")))
        << chamadas[3].Texto().toStdString();
}
