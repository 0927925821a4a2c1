// The synchronous RPS lot of NFS-e system 49 (RS0148) against the loopback
// server: the document, its one signature, the running RPS identifiers and
// lot number, and every outcome of the answer.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSRS0148_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorErechim = GeradorDeTeste<TTarvoDPGerarArqRPSRS0148>;

// NumeroLote is fixed at 10, even when a test sends lot 11. The messages expected for lot 11
// therefore depend on the number sent and not on the one in the answer. With empty content the
// answer carries neither messages nor NFS-e.
QString RespostaSincrona(const QString& conteudo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsSincronoResposta "
                          "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><NumeroLote>10</NumeroLote>") +
           conteudo + QStringLiteral("</EnviarLoteRpsSincronoResposta>");
}

// The number fills two places, so 901 also gives the verification code V901. The RPS number is
// text and not an integer, which lets a test answer with x6, a number no invoice can have.
QString NfseDoRps(const char* nfse, const char* rps)
{
    return QStringLiteral("<CompNfse><Nfse versao=\"2.01\"><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                          "<DataEmissao>2026-01-20T11:12:13</DataEmissao><DeclaracaoPrestacaoServico>"
                          "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie>"
                          "<Tipo>1</Tipo></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
                          "</InfNfse></Nfse></CompNfse>")
        .arg(QString::fromLatin1(nfse), QString::fromLatin1(rps));
}

} // namespace

// Fixture for system 49 with three unlike invoices, 5 to 7. Enviar runs the generator over them
// once; a test may call it repeatedly and follow how the identifier and lot number move between
// runs.
class ErechimTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(49);
        // The sending address is taken from the settings text, so it is pointed at the loopback
        // server before a generator is created.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?", {QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/rs/servico"))});
        // Invoice 5 has one cent withheld and a PIS of zero: the smallest amount that must still
        // count as withheld, and a zero that must still be written.
        NotaCompleta(5, {{"VALORISSRETIDO", "0.01"}, {"VALORPIS", "0"}});
        // Invoice 6 starts with status 2 and the data of an earlier cancellation. A refused lot
        // must leave them alone and an accepted one must replace them.
        NotaCompleta(6, {}, "12.5", true,
                     {{"NFSECODIGOVERIFCANCEL", "C-ANTIGO"}, {"NFSECANCELAMENTODATA", QDateTime(QDate(2025, 5, 1), QTime(9, 0))},
                      {"NFSESTATUS", "2"}, {"ARTCONTRUCAOCIVIL", "ART-9"}});
        NotaCompleta(7);
    }
    // One run of lot `lote` from the identifier `id`, answered with `resposta`;
    // the text sent and the generator's tree.
    QString Enviar(int lote, const QString& id, const TnRespostaTeste& resposta, QStringList* arvore, QString* idDepois)
    {
        m_servidor.Responder(QStringLiteral("/rs/servico"), QString(), {resposta});
        auto registro = RegistroGerador::De<GeradorErechim>("TGeradorErechimTeste");
        auto g = NovoNivelAbrasf<GeradorErechim>("TGeradorErechimTeste");
        Preparar(*g, 5, 7, lote);
        // The identifier goes in and out through the same parameter: the run reads the first id
        // from it and, when the numbers advance, leaves the next free one there. From 41, three
        // RPS leave 44.
        g->Param("pIdUnicoNfse").SetValue(id);
        // When this throws, the two output arguments are not assigned and keep what the caller had
        // in them.
        g->Executar();
        *arvore = Arvore(g->MsgTree());
        *idDepois = g->Param("pIdUnicoNfse").GetAsString();
        // A test can send more than once against the same server, so the last request is the one
        // that belongs to this run.
        const QList<TnRequisicaoTeste> reqs = m_servidor.Requisicoes();
        // Without a request there is nothing to unwrap, and last() must not be called on an empty
        // list.
        if (reqs.isEmpty()) return QString();
        return TnSoapUtils::Desenvelopar(reqs.last().Texto(), QStringLiteral("nfseDadosMsg"), QStringLiteral("requisição"));
    }
    QString Gerado(int lote) const { return QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(lote); }
    QString Log(int lote) const
    {
        return QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
               m_pasta.filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(lote));
    }
};

// Three runs in a row on the same data. The order matters: the refusal leaves lot 10 unused so the
// second run can send it again, and the third checks that the number recorded by the second stays.
TEST_F(ErechimTeste, LoteSincronoRecusadoEDepoisSemResultado)
{
    QStringList arvore;
    QString id;
    // Refused through ListaMensagemRetornoLote: nothing advances.
    const QString enviado = Enviar(10, QStringLiteral("41"),
                                   RespostaOutputXml(QStringLiteral("EnviarLoteRpsSincrono"),
                                                     RespostaSincrona(QStringLiteral(
                                                         "<ListaMensagemRetornoLote><MensagemRetorno><IdentificacaoRps><Numero>5"
                                                         "</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Codigo>E160"
                                                         "</Codigo><Mensagem>Aliquota</Mensagem></MensagemRetorno>"
                                                         "</ListaMensagemRetornoLote>"))),
                                   &arvore, &id);
    // The lot file is reported first, as it exists whatever the answer. The refusal line counts
    // the messages, and each message below shows code and text without the RPS it refers to.
    EXPECT_EQ(arvore.join(u'\n'), (QStringList{Gerado(10), QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                                   QStringLiteral("  0 E160 - Aliquota"), Log(10)}).join(u'\n'));
    EXPECT_EQ(id, QStringLiteral("41"));
    // The number before the lot just sent: a refused lot 10 leaves 9 recorded, so 10 can be used
    // again.
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_EQ(NFSeDoComplemento(6)[0], QStringLiteral("2"));

    // The text sent: UTF-8 declaration, version 2.01 on the lot, ids 41 to 43.
    ASSERT_TRUE(enviado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsSincronoEnvio "
                                                  "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"lote1\" versao=\"2.01\">")))
        << enviado.left(200).toStdString();
    // The lot file is the lot as it was sent, its version included.
    EXPECT_TRUE(Ler(Arquivo(10)).contains(QStringLiteral("<LoteRps Id=\"lote1\" versao=\"2.01\">")));
    // The declaration is dropped, and validation and signature checks work on the document element
    // alone.
    const QString lote = SemDeclaracao(enviado);
    EXPECT_EQ(TnValidadorXsd::Validar(lote, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"))).join(u'\n').toStdString(), "");
    // In contrast to a lot with signed declarations, a single signature covers the three RPS. The
    // count is fatal because the next line asks for signature 0.
    ASSERT_EQ(ContarAssinaturasXml(lote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));
    // The ids come from the running identifier, 41 + 0 to 41 + 2, and not from the invoice numbers
    // 5 to 7.
    for (const char* i : {"41", "42", "43"})
        EXPECT_TRUE(lote.contains(QStringLiteral("<InfDeclaracaoPrestacaoServico Id=\"%1\">").arg(QString::fromLatin1(i)))) << i;
    // Comes from invoice 5: a PIS of zero is written as 0.00 and not left out.
    EXPECT_TRUE(lote.contains(QStringLiteral("<ValorPis>0.00</ValorPis>")));
    // Invoice 5 again, where 0.01 withheld is enough to give the value 1.
    EXPECT_EQ(lote.count(QStringLiteral("<IssRetido>1</IssRetido>")), 1);
    // Rates take two digits before the point and two after: 5 becomes 05.00 for invoices 5 and 7,
    // and 12.5 becomes 12.50 for invoice 6.
    EXPECT_EQ(lote.count(QStringLiteral("<Aliquota>05.00</Aliquota>")), 2);
    EXPECT_EQ(lote.count(QStringLiteral("<Aliquota>12.50</Aliquota>")), 1);
    EXPECT_EQ(lote.count(QStringLiteral("<InscricaoMunicipal>000000</InscricaoMunicipal>")), 3);
    // Invoice 6 is the one set up with an ART; the block is left out for the other two.
    EXPECT_EQ(lote.count(QStringLiteral("<ConstrucaoCivil><Art>ART-9</Art></ConstrucaoCivil>")), 1);
    EXPECT_EQ(lote.count(QStringLiteral("<MunicipioIncidencia>4205407</MunicipioIncidencia>")), 3);
    EXPECT_EQ(lote.count(QStringLiteral("<DataEmissao>2024-03-05</DataEmissao>")), 3);

    // Neither messages nor NFS-e: the outcome is unknown, the numbers advance.
    Enviar(10, QStringLiteral("41"), RespostaOutputXml(QStringLiteral("EnviarLoteRpsSincrono"), RespostaSincrona(QString())),
           &arvore, &id);
    const QString resposta = m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"));
    // The user is told the lot number and the file with the answer, since the outcome has to be
    // looked up by hand.
    EXPECT_EQ(arvore.join(u'\n'), (QStringList{Gerado(10), QStringLiteral("0 ") + SnRS0148ResultadoDesconhecido.arg(QStringLiteral("10"), resposta),
                                   Log(10)}).join(u'\n'));
    // 41 plus three RPS. The city may have accepted them, so using the same ids again could
    // produce duplicates.
    EXPECT_EQ(id, QStringLiteral("44"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
    // The numbers moved but the invoices did not: status 2 is still there because no NFS-e came
    // back to replace it.
    EXPECT_EQ(NFSeDoComplemento(6)[0], QStringLiteral("2"));

    // No answer at all (an empty body): nothing recorded, nothing advances;
    // a parameter that is not a number starts the ids at 1.
    const QString semResposta = Enviar(11, QStringLiteral("x"),
                                       RespostaOutputXml(QStringLiteral("EnviarLoteRpsSincrono"), QString()), &arvore, &id);
    const QString resposta11 = m_pasta.filePath(QStringLiteral("Envio_Lote_11_response.xml"));
    EXPECT_EQ(arvore.join(u'\n'), (QStringList{Gerado(11), QStringLiteral("0 ") + SnRS0148SemResposta.arg(QStringLiteral("11"), resposta11), Log(11)}).join(u'\n'));
    // The ids of this run started at 1, but the parameter is not rewritten: it still holds x, as
    // an unanswered lot does not advance it.
    EXPECT_EQ(id, QStringLiteral("x"));
    // Still the 10 of the run before; lot 11 was sent but is not recorded.
    EXPECT_EQ(NumeroLoteGravado(), 10);
    for (const char* i : {"1", "2", "3"})
        EXPECT_TRUE(semResposta.contains(QStringLiteral("<InfDeclaracaoPrestacaoServico Id=\"%1\">").arg(QString::fromLatin1(i))));
}

// The accepted lot first, then one whose NFS-e cannot all be recorded. The second run starts from
// the numbers that the first one left.
TEST_F(ErechimTeste, LoteSincronoAceitoGravaAsNfse)
{
    QStringList arvore;
    QString id;
    // An empty identifier counts as no number, so the ids are 1, 2 and 3 and the parameter ends at
    // 4.
    Enviar(10, QString(),
           RespostaOutputXml(QStringLiteral("EnviarLoteRpsSincrono"),
                             RespostaSincrona(QStringLiteral("<ListaNfse>") + NfseDoRps("901", "5") + NfseDoRps("902", "6") +
                                              NfseDoRps("903", "7") + QStringLiteral("</ListaNfse>"))),
           &arvore, &id);
    EXPECT_EQ(arvore.join(u'\n'), (QStringList{Gerado(10), QStringLiteral("5 O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. "),
                                   QStringLiteral("  4 NFSe Nº 901 (A 5)"), QStringLiteral("  4 NFSe Nº 902 (A 6)"),
                                   QStringLiteral("  4 NFSe Nº 903 (A 7)"), Log(10)}).join(u'\n'));
    EXPECT_EQ(id, QStringLiteral("4"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V901", "20/01/2026 11:12:13"}));
    // The status of invoice 6 goes from 2 to 1 along with the new number, code and date.
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V902", "20/01/2026 11:12:13"}));
    // The cancellation the complement had is gone.
    EXPECT_EQ(Valor("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 6").toString(), QString());
    // Null is asked for, because a zero or old date would still read as a cancellation.
    EXPECT_TRUE(Valor("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 6").isNull());
    // The answer to the sending already brings the NFS-e, so no protocol is stored for a later
    // query.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);

    // A write that fails is rolled back and reported; the numbers still advance.
    Enviar(11, QStringLiteral("4"),
           RespostaOutputXml(QStringLiteral("EnviarLoteRpsSincrono"),
                             RespostaSincrona(QStringLiteral("<ListaNfse>") + NfseDoRps("904", "7") + NfseDoRps("905", "x6") +
                                              QStringLiteral("</ListaNfse>"))),
           &arvore, &id);
    // Six lines: the file, the receipt, the two NFS-e, the error and the pointer to the answer.
    // The check is fatal because the error is read at index 4.
    ASSERT_EQ(arvore.size(), 6) << arvore.join(u'\n').toStdString();
    // Just the beginning is compared, as what follows the colon is the text of the failure itself.
    // Both invoices are named, including A 7, which could have been written on its own.
    EXPECT_TRUE(arvore[4].startsWith(QStringLiteral("0 As NFS-e do lote RPS nº 11 (resposta: ") +
                                     m_pasta.filePath(QStringLiteral("Envio_Lote_11_response.xml")) +
                                     QStringLiteral(") não foram gravadas nas notas A 7, A x6: ")))
        << arvore[4].toStdString();
    // The two writes stand or fall together: 904 was meant for invoice 7, but the failure on x6
    // undoes it and 903 from the first run remains.
    EXPECT_EQ(NFSeDoComplemento(7)[1], QStringLiteral("903"));
    // 4 plus three RPS. The lot was received by the city, so its ids are spent even though the
    // local write failed.
    EXPECT_EQ(id, QStringLiteral("7"));
    EXPECT_EQ(NumeroLoteGravado(), 11);
}

// Two failures that arrive as exceptions and not as lines in the tree. Lot 10 is used both times,
// which works because the first failure leaves the recorded number at 9.
TEST_F(ErechimTeste, RespostaQueNaoEXmlParaOEnvioSemGravarNada)
{
    QStringList arvore;
    QString id;
    try {
        Enviar(10, QStringLiteral("41"),
               RespostaOutputXml(QStringLiteral("EnviarLoteRpsSincrono"), QStringLiteral("<EnviarLoteRpsSincronoResposta><a>")),
               &arvore, &id);
        // Reached if Enviar returns, that is, if an unreadable answer was taken as an outcome.
        ADD_FAILURE() << "no error";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")))) << e.Message().toStdString();
        // The message also has to say where in the document the reading stopped, not merely which
        // file it was.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("linha"))) << e.Message().toStdString();
    }
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_EQ(NFSeDoComplemento(5)[1], QString());

    // A SOAP fault is a failure of the service: it reaches the caller with
    // its text, nothing recorded, nothing advanced.
    try {
        // The fault comes with HTTP status 500. The body must still be read, or the caller would
        // get a bare status in place of the server's own text.
        Enviar(10, QStringLiteral("41"),
               TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                                     "<S:Fault><faultcode>S:Server</faultcode><faultstring>Lote fora do ar"
                                                     "</faultstring></S:Fault></S:Body></S:Envelope>"),
                                      500),
               &arvore, &id);
        ADD_FAILURE() << "no error";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Lote fora do ar"))) << e.Message().toStdString();
    }
    // The value from before both attempts, so the same lot can be sent again once the service is
    // back.
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
}
