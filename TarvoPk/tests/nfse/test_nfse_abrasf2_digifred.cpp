// The RPS lots of NFS-e system 25 (Digifred), in parts of a limited number
// of RPS, and its lot query, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSDigifred_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSDigifred_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorDigifred = GeradorDeTeste<TTarvoDPGerarArqRPSDigifred>;

// One number fills both %1 places, so lot 11 is acknowledged with NumeroLote 11 and protocol D-11.
// Protocols therefore differ between the parts of one run.
TnRespostaTeste LoteRecebidoDigifred(int lote)
{
    return RespostaOutputXml(QStringLiteral("RecepcionarLoteRps"),
                             QStringLiteral("<EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><NumeroLote>%1"
                                            "</NumeroLote><DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                                            "<Protocolo>D-%1</Protocolo></EnviarLoteRpsResposta>")
                                 .arg(lote));
}

} // namespace

// Fixture for system 25. Gerar drives a whole run of the generator and returns the lots as the
// server received them, so the tests judge the text sent and not the file on disk. The query test
// builds its own requests and does not go through Gerar.
class DigifredTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(25);
    }
    // Runs invoices `inicio`..`fim` from lot 10; the lots sent, in order.
    QStringList Gerar(int inicio, int fim, int lotes)
    {
        // One acknowledgement is queued per expected lot, numbered from 10 as the generator
        // numbers its parts: lotes = 3 prepares the answers for 10, 11 and 12.
        QList<TnRespostaTeste> respostas;
        for (int i = 0; i < lotes; ++i) respostas << LoteRecebidoDigifred(10 + i);
        ResponderServico(kNsServico + QStringLiteral("/RecepcionarLoteRps"), respostas);
        // The counter is reached through the class and not through the generator object, so it
        // outlives a run. It is set to zero here to let a test read the count of this run alone.
        GeradorDigifred::Escolhas() = 0;
        // The registration and the creation below must use the same name. The object is held in a
        // local until the run has ended.
        auto registro = RegistroGerador::De<GeradorDigifred>("TGeradorDigifredTeste");
        auto g = NovoNivelAbrasf<GeradorDigifred>("TGeradorDigifredTeste");
        Preparar(*g, inicio, fim);
        g->Executar();
        // Joining the texts and comparing them with an empty string makes a failure print the
        // messages themselves, where a size check would print just a number.
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
        // The query double has one entry per lot of the run, so a part that was sent but not
        // handed on to the query shows up here.
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes().size(), lotes);
        QStringList r;
        // The requests are reduced to their nfseDadosMsg part in the order the server lists them,
        // which lets the callers index the result by part: index 0 is lot 10.
        for (const TnRequisicaoTeste& q : ChamadasSoap(m_servidor)) r << ParteDaRequisicao(q, "nfseDadosMsg");
        return r;
    }
};

// Covers the split by quantity and what restarts or goes on from one part to the next: the ids
// inside the XML restart, while the lot numbers and invoice numbers go on.
TEST_F(DigifredTeste, CentoEVinteNotasEmTresLotes)
{
    for (int n = 1; n <= 120; ++n) NotaCompleta(n);
    const QStringList lotes = Gerar(1, 120, 3);
    ASSERT_EQ(lotes.size(), 3);
    // With at most 50 RPS to a lot, 120 invoices give 50 + 50 + 20. The last part is deliberately
    // not full, so its totals must come from its own content.
    const int rps[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The Id is lote1 in the three parts because it only has to be unique inside its own
        // document; NumeroLote is what tells them apart, 10 + 2 = 12 for the last.
        EXPECT_TRUE(lotes[i].startsWith(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                                                       "<LoteRps Id=\"lote1\" versao=\"2.00\"><NumeroLote>%1</NumeroLote>")
                                            .arg(10 + i)))
            << lotes[i].left(200).toStdString();
        EXPECT_EQ(lotes[i].count(QStringLiteral("<InfDeclaracaoPrestacaoServico Id=\"rps")), rps[i]);
        // The highest id equals the size of the part, so numbering starts again at rps1 in each
        // lot: the third ends at rps20, not at rps120.
        EXPECT_TRUE(lotes[i].contains(QStringLiteral("<InfDeclaracaoPrestacaoServico Id=\"rps%1\">").arg(rps[i])));
        EXPECT_TRUE(lotes[i].contains(QStringLiteral("<QuantidadeRps>%1</QuantidadeRps>").arg(rps[i])));
        // One signature per declaration plus one over the lot: 51, 51 and 21.
        EXPECT_EQ(ContarAssinaturasXml(lotes[i]), rps[i] + 1);
        // The Rps elements take the namespace from EnviarLoteRpsEnvio; a declaration repeated on
        // them would change the text that is sent.
        EXPECT_FALSE(lotes[i].contains(QStringLiteral("<Rps xmlns=")));
    }
    // The first declaration and the lot of the last part verify.
    for (int indice : {0, 20}) {
        // The signatures are counted from zero in document order. The 20 declarations of the last
        // part take 0 to 19, which leaves index 20 for the lot.
        const TnVerificacaoXml v = VerificarAssinaturaXml(lotes[2], TnTesteCertificados::Padrao().AC().CertificadoDer, indice);
        EXPECT_TRUE(v.Valida) << indice << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, indice == 0 ? QStringLiteral("#rps1") : QStringLiteral("#lote1"));
    }
    // The invoice number does not restart with the ids: after two parts of 50, the third opens
    // with invoice 101.
    EXPECT_TRUE(lotes[2].contains(QStringLiteral("<IdentificacaoRps><Numero>101</Numero>")));
    // The count stays at 1 although three lots were sent, so whatever it counts happens once for
    // the run and not once for each part.
    EXPECT_EQ(GeradorDigifred::Escolhas(), 1);
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11, 12}));
    // Each part leaves its own protocol row, since each was acknowledged with a protocol of its
    // own.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 3);
    EXPECT_EQ(NumeroLoteGravado(), 12);
}

// Covers the smaller limit that goes with one municipality code, and the formats of dates, rates
// and contact.
TEST_F(DigifredTeste, MunicipioDeLotesDeTresEDataSemHora)
{
    // There is no where clause, so the code applies whichever municipality row the generator
    // reads. With it the limit falls from 50 to 3, and 7 invoices split into 3 + 3 + 1.
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 4314902");
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'c@x.com.br'");
    // Invoice 7 gets the odd rate because it ends up alone in the last lot, where its values can
    // be checked without the other invoices in the way.
    for (int n = 1; n <= 7; ++n) NotaCompleta(n, {}, n == 7 ? "2.346" : "5");
    const QStringList lotes = Gerar(1, 7, 3);
    ASSERT_EQ(lotes.size(), 3);
    // The blank after the element name keeps closing tags out of the count, so the result is the
    // number of declarations.
    EXPECT_EQ(lotes[0].count(QStringLiteral("<InfDeclaracaoPrestacaoServico ")), 3);
    EXPECT_EQ(lotes[1].count(QStringLiteral("<InfDeclaracaoPrestacaoServico ")), 3);
    EXPECT_EQ(lotes[2].count(QStringLiteral("<InfDeclaracaoPrestacaoServico ")), 1);
    // The lot of one RPS, as the published schema of its shape (2.01: dates
    // as dates, the declaration with its id) takes it; the lot keeps
    // declaring version 2.00.
    const QString ultimo = lotes[2];
    // The validator's messages are compared as one text, so a failure prints what the schema
    // objected to.
    EXPECT_EQ(TnValidadorXsd::Validar(ultimo, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"))).join(u'\n').toStdString(), "");
    EXPECT_TRUE(ultimo.contains(QStringLiteral("<DataEmissao>2024-03-05</DataEmissao>")));
    EXPECT_TRUE(ultimo.contains(QStringLiteral("<Competencia>2024-03-05</Competencia>")));
    // The rate is rounded to two decimals and padded with zeros to eight characters: 2.346 becomes
    // 00002.35, and 5 becomes 00005.00 in the first lot.
    EXPECT_TRUE(ultimo.contains(QStringLiteral("<Aliquota>00002.35</Aliquota>")));
    EXPECT_TRUE(lotes[0].contains(QStringLiteral("<Aliquota>00005.00</Aliquota>")));
    // The phone is never sent; the e-mail is.
    EXPECT_TRUE(ultimo.contains(QStringLiteral("<Contato><Email>c@x.com.br</Email></Contato>")));
    EXPECT_FALSE(ultimo.contains(QStringLiteral("<Telefone>")));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11, 12}));
}

// An invoice that cannot be sent stops the whole lot, yet the lot number is consumed. The test
// keeps that pair together: no file and no request, but a number that advanced.
TEST_F(DigifredTeste, ClienteSemNumeroNaoGeraOLoteEGastaONumero)
{
    ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = null");
    for (int n = 1; n <= 2; ++n) NotaCompleta(n);
    // The run is written out here because Gerar expects a run free of warnings, and warnings are
    // what this test is about.
    auto registro = RegistroGerador::De<GeradorDigifred>("TGeradorDigifredTeste");
    auto g = NovoNivelAbrasf<GeradorDigifred>("TGeradorDigifredTeste");
    Preparar(*g, 1, 2);
    g->Executar();
    // Both invoices are reported before the closing line, so the check goes on after the first
    // failure and the user sees the whole list in one run.
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'),
              QStringList({QStringLiteral("RPS \"A 1\": Cliente não possui NUMERO de Endereço:"),
                           QStringLiteral("RPS \"A 2\": Cliente não possui NUMERO de Endereço:"),
                           QStringLiteral("Lote RPS não gerado.")})
                  .join(u'\n'));
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    EXPECT_EQ(ChamadasSoap(m_servidor).size(), 0);
    // Number 10 counts as used although nothing was sent under it; the next run would leave a gap
    // in the sequence.
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// Goes through the answers to a lot query in turn: three refusals of different shapes, a broken
// document, and one NFS-e that is recorded.
TEST_F(DigifredTeste, ConsultaDoLote)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    // The leading zeros show that the registration is treated as text: passing through a number
    // would turn 0012345 into 12345.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '0012345'");
    // The ampersand makes the protocol depend on XML escaping; left raw, it would make the request
    // malformed.
    ProtocoloDoLote(7, QStringLiteral("D&7"));
    const QString acao = kNsServico + QStringLiteral("/ConsultarLoteRps");
    const QString log = QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                        m_pasta.filePath(QStringLiteral("Consulta_Situacao_Lote_7_response.xml"));
    const QString erro = QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS.");
    // The first answer has no MensagemRetorno, so each repeated IdentificacaoRps opens a new
    // message. The second wraps the message and also brings a ListaNfse, and the refusal prevails.
    // The third names no RPS, so its line has no prefix and ends with the correction: E1 - A - B.
    const struct {
        const char* resposta;
        QStringList linhas;
    } recusas[] = {
        {"<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetornoLote><IdentificacaoRps>"
         "<Numero>15</Numero><Serie>A</Serie></IdentificacaoRps><Codigo>E10</Codigo><Mensagem>X</Mensagem>"
         "<IdentificacaoRps><Numero>16</Numero><Serie>A</Serie></IdentificacaoRps><Codigo>E11</Codigo><Mensagem>Y</Mensagem>"
         "</ListaMensagemRetornoLote></ConsultarLoteRpsResposta>",
         {"A 15 - E10 - X", "A 16 - E11 - Y"}},
        {"<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetornoLote><MensagemRetorno>"
         "<IdentificacaoRps><Numero>15</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Codigo>E10</Codigo>"
         "<Mensagem>X</Mensagem></MensagemRetorno></ListaMensagemRetornoLote><ListaNfse><CompNfse/></ListaNfse>"
         "</ConsultarLoteRpsResposta>",
         {"A 15 - E10 - X"}},
        {"<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
         "<Codigo>E1</Codigo><Mensagem>A</Mensagem><Correcao>B</Correcao></MensagemRetorno></ListaMensagemRetorno>"
         "</ConsultarLoteRpsResposta>",
         {"E1 - A - B"}},
    };
    for (const auto& c : recusas) {
        ResponderServico(acao, {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"), QString::fromUtf8(c.resposta))});
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSDigifred", 7, m_pasta.path());
        q->Executar();
        // The order matters in the comparison: the general error first, the messages one level
        // below it, then the pointer to the saved answer.
        QStringList esperado{erro};
        for (const QString& l : c.linhas) esperado << QStringLiteral("  4 ") + l;
        esperado << log;
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n'), esperado.join(u'\n'));
        // Element 1 is the NFS-e number. Invoice 5 is in the lot, so an empty value shows that a
        // refusal records nothing, even the one that came with a ListaNfse.
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
    }
    // An answer that is not XML stops the query naming its file; nothing is recorded.
    ResponderServico(acao, {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"), QStringLiteral("<ConsultarLoteRpsResposta><a>"))});
    {
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSDigifred", 7, m_pasta.path());
        try {
            q->Executar();
            // Reached when Executar returns normally; without it a query that swallowed the broken
            // answer would pass the test.
            ADD_FAILURE() << "no error";
        } catch (const EnException& e) {
            EXPECT_TRUE(e.Message().contains(m_pasta.filePath(QStringLiteral("Consulta_Situacao_Lote_7_response.xml"))))
                << e.Message().toStdString();
        }
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
    }
    // The queries above were for the same lot, so the last request stands for them all.
    const QString pedido = ParteDaRequisicao(ChamadasSoap(m_servidor).last(), "nfseDadosMsg");
    EXPECT_TRUE(pedido.contains(QStringLiteral("<InscricaoMunicipal>0012345</InscricaoMunicipal>")));
    // The text is compared as it travelled, still escaped: D&7 must appear as D&amp;7.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Protocolo>D&amp;7</Protocolo>")));

    // The NFS-e, below a ConsultarLoteRpsResult, recorded; the answer kept in UTF-8.
    ResponderServico(acao, {RespostaOutputXml(
                               QStringLiteral("ConsultarLoteRps"),
                               QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ConsultarLoteRpsResult><ListaNfse>"
                                              "<CompNfse><Nfse><InfNfse><Numero>77</Numero><CodigoVerificacao>Verificação"
                                              "</CodigoVerificacao><DataEmissao>2024-03-05T10:20:30</DataEmissao>"
                                              "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps>"
                                              "<Numero>6</Numero><Serie>A</Serie></IdentificacaoRps></Rps>"
                                              "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse>"
                                              "</CompNfse></ListaNfse></ConsultarLoteRpsResult>"))});
    auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSDigifred", 7, m_pasta.path());
    q->Executar();
    const QStringList arvore = Arvore(q->MsgTree());
    // A fatal check, because the lines below index the list.
    ASSERT_EQ(arvore.size(), 3) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "));
    // The answer names RPS 6, and that is how the invoice is found. The four values are status,
    // number, verification code and date, with 2024-03-05T10:20:30 rewritten as 05/03/2024
    // 10:20:30.
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "77", QStringLiteral("Verificação"), "05/03/2024 10:20:30"}));
    QFile f(m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_7.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as raw bytes, since decoding it first would hide the encoding that is being
    // checked.
    const QByteArray bytes = f.readAll();
    // The answer declared ISO-8859-1. The saved file must declare UTF-8 and really be in it, or a
    // reader that follows the declaration would garble the accents.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsResult>")) << bytes.left(80).toStdString();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Verificação").toUtf8()));
}
