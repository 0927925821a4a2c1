// The synchronous RPS lot and the lot query of NFS-e system 19 (PR0209)
// against the loopback server: the ABRASF 2.01 document, its one signature,
// the protocol of the answer, the problems of an RPS and the query's readings.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSPR0209_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorPR0209 = GeradorDeTeste<TTarvoDPGerarArqRPSPR0209>;

// The rpc answer of operation `operacao` carrying `conteudo` escaped in its return.
TnRespostaTeste RespostaRpcPR0209(const QString& operacao, const QString& conteudo)
{
    // Both arg calls work on literals before the content is joined in, so a percent sign inside
    // conteudo is never taken for a placeholder. Escaping turns the inner document into plain text
    // of the return element; without it the answer would hold nested XML instead of a string.
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                                 "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                                 "<ns:%1Response xmlns:ns=\"urn:resp\"><return>")
                                      .arg(operacao) +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</return></ns:%1Response></soap:Body></soap:Envelope>").arg(operacao));
}

// The xml argument of an rpc request, unescaped.
QString ArgumentoPR0209(const TnRequisicaoTeste& r)
{
    return TnSoapUtils::Desenvelopar(r.Texto(), QStringLiteral("xml"), QStringLiteral("requisição"));
}

} // namespace

// Fixture that sets system 19 on top of the shared ABRASF 2 set-up. Sending and querying get
// separate paths, so a test can count the lots sent and the queries made independently of each
// other.
class PR0209Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(19);
        Enderecos("/pr0209/envio", "/pr0209/consulta");
    }
};

// Sends three notes that differ in withheld ISS, rate, process number and service code, all in one
// lot. The counts below therefore tell two things apart: 3 means a rule holds for every RPS, 1
// means a value stayed with the one note that has it.
TEST_F(PR0209Teste, LoteSincronoAssinadoEnviadoEProtocoloGravado)
{
    // Note 5 is the one with withheld ISS; it must come out with IssRetido 1 and a
    // ResponsavelRetencao.
    NotaCompleta(5, {{"VALORISSRETIDO", "20.00"}});
    // Note 6 gathers the other special cases: cancelled, a rate of 2.5 that must be written as
    // 2.50, and a process number. Being cancelled must not take it out of the lot, which still
    // counts three RPS.
    NotaCompleta(6, {{"CANCELADANS", "1"}}, "2.5", true, {{"NUMEROPROCESSO", "PROC-6"}});
    NotaCompleta(7);
    // The code 1.05 has a one-digit group before the dot, so it shows the padding: it must be sent
    // as 0105, not 105. Note 7 is left as NotaCompleta made it, and the count of two for 1701
    // below includes it.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1.05' where NUMERONS = 5");
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01' where NUMERONS = 6");
    // There is no where clause, so the change reaches all three RPS through their client. The pair
    // of addresses tests that just the first is sent, and the accented name tests that the text
    // survives encoding and escaping.
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com.br;b@y.com.br', RAZAOSOCIALCLIENTE = 'Ação Ltda'");
    m_servidor.Responder(QStringLiteral("/pr0209/envio"), QString(),
                         {RespostaRpcPR0209(QStringLiteral("EnviarLoteRpsSincrono"),
                                            QStringLiteral("<EnviarLoteRpsSincronoResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                                                           "<NumeroLote>10</NumeroLote><DataRecebimento>2026-01-20T10:00:05"
                                                           "</DataRecebimento><Protocolo>P-19</Protocolo>"
                                                           "</EnviarLoteRpsSincronoResposta>"))});
    // The name given here is the one NovoNivelAbrasf is called with on the next line, so the two
    // strings must stay equal. The result is kept in a named local so that it lives until the test
    // ends, not just until the end of this statement.
    auto registro = RegistroGerador::De<GeradorPR0209>("TGeradorPR0209Teste");
    auto g = NovoNivelAbrasf<GeradorPR0209>("TGeradorPR0209Teste");
    // Notes 5 to 7 give the QuantidadeRps of 3. No lot number is passed, and the document, its
    // file and the query all show lot 10.
    Preparar(*g, 5, 7);
    g->Executar();
    // Joining the messages and comparing with an empty text, instead of testing a count, makes a
    // failure print what the generator complained about.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/pr0209/envio");
    // An ASSERT, because the following lines index the first request and would read past the end
    // of an empty list.
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].SoapAction, m_servidor.Url(QStringLiteral("/pr0209/envio")) + QStringLiteral("#EnviarLoteRpsSincrono"));
    const QString lote = ArgumentoPR0209(chamadas[0]);
    // The opening is compared character by character, including the blank after nfse_v2.01.xsd in
    // schemaLocation, which the query's document does not have. Using startsWith also proves that
    // the lot goes without an XML declaration.
    ASSERT_TRUE(lote.startsWith(QStringLiteral(
        "<EnviarLoteRpsSincronoEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://www.abrasf.org.br/nfse.xsd "
        "nfse_v2.01.xsd \"><LoteRps Id=\"InfRps1\" versao=\"2.01\"><NumeroLote>10</NumeroLote><CpfCnpj><Cnpj>11222333000181"
        "</Cnpj></CpfCnpj><InscricaoMunicipal>123456</InscricaoMunicipal><QuantidadeRps>3</QuantidadeRps>")))
        << lote.left(600).toStdString();
    // Validar returns a list of problems, so an empty join means the lot is valid and a failure
    // shows the schema messages themselves.
    EXPECT_EQ(TnValidadorXsd::Validar(lote, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"))).join(u'\n').toStdString(), "");
    // The single signature belongs to the lot: its reference, InfRps1, is the Id of LoteRps in the
    // opening checked above, whatever the name suggests. The RPS all share the id "rps", so that
    // id could not point to one of them.
    ASSERT_EQ(ContarAssinaturasXml(lote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#InfRps1"));
    // Every RPS: the id "rps", today's date, status 1 (the cancelled one too).
    EXPECT_EQ(lote.count(QStringLiteral("<InfDeclaracaoPrestacaoServico><Rps Id=\"rps\"><IdentificacaoRps>")), 3);
    EXPECT_EQ(lote.count(QStringLiteral("<DataEmissao>2026-01-20</DataEmissao><Status>1</Status></Rps>"
                                        "<Competencia>2024-03-05</Competencia>")),
              3);
    // The dot is dropped and the result has four digits: 1.05 becomes 0105, and 17.01 becomes 1701
    // without padding.
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>0105</ItemListaServico>")), 1);
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>1701</ItemListaServico>")), 2);
    // This is note 5, the one with withheld ISS. An ISS of 70.00 at 5.00 per cent corresponds to a
    // base of 1400.00.
    EXPECT_TRUE(lote.contains(QStringLiteral("<ValorIss>70.00</ValorIss><Aliquota>5.00</Aliquota></Valores><IssRetido>1</IssRetido>"
                                             "<ResponsavelRetencao>1</ResponsavelRetencao>")));
    EXPECT_EQ(lote.count(QStringLiteral("<Aliquota>2.50</Aliquota>")), 1);
    // CodigoCnae is directly followed by Discriminacao, so nothing stands between them; the next
    // check makes sure that CodigoTributacaoMunicipio does not turn up elsewhere in the lot
    // either.
    EXPECT_EQ(lote.count(QStringLiteral("<CodigoCnae>6920601</CodigoCnae><Discriminacao>")), 3);
    EXPECT_FALSE(lote.contains(QStringLiteral("CodigoTributacaoMunicipio")));
    EXPECT_EQ(lote.count(QStringLiteral("<CodigoPais>1058</CodigoPais><ExigibilidadeISS>1</ExigibilidadeISS>"
                                        "<MunicipioIncidencia>4205407</MunicipioIncidencia>")),
              3);
    EXPECT_EQ(lote.count(QStringLiteral("<NumeroProcesso>PROC-6</NumeroProcesso>")), 1);
    // The client's InscricaoMunicipal is sent as 0 rather than left out, and the check covers the
    // order of the elements as well as their values.
    EXPECT_EQ(lote.count(QStringLiteral("<IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj>"
                                        "<InscricaoMunicipal>0</InscricaoMunicipal></IdentificacaoTomador>"
                                        "<RazaoSocial>Ação Ltda</RazaoSocial>")),
              3);
    EXPECT_EQ(lote.count(QStringLiteral("<Uf>SC</Uf><CodigoPais>1058</CodigoPais><Cep>88015200</Cep></Endereco><Contato>"
                                        "<Telefone>33334444</Telefone><Email>a@x.com.br</Email></Contato>")),
              3);

    // The synchronous answer brings a protocol and no list of NFS-e, so the generator has to store
    // the protocol and go on to the lot query, which must be asked for once, for lot 10.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-19"));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
}

// Runs the same note through three states of the database. Two must stop the lot with a warning;
// the last one must produce a file, which is then examined after the loop.
TEST_F(PR0209Teste, EscritorioComCpfEProblemasDoRps)
{
    NotaCompleta(5);
    auto registro = RegistroGerador::De<GeradorPR0209>("TGeradorPR0209Teste");
    // The order of the cases matters. The change to ESTAB is not undone by the loop, and the
    // checks after it read the file left by the last case, so the office with a CPF has to stay at
    // the end. An empty avisos also means that a file is expected.
    const struct {
        const char* caso;
        const char* atualizacao;
        QStringList avisos;
    } casos[] = {
        {"sem código municipal", "update SERVICONOTAITEM set CODIGOMUNICIPAL = null",
         {QStringLiteral("RPS \"A 5\": Serviço 10 não possui código municipal"), QStringLiteral("Lote RPS não gerado.")}},
        {"sem número do endereço", "update CLIENTE set NUMENDERCLIENTE = null",
         {QStringLiteral("RPS \"A 5\": Cliente 12 não possui NUMERO de Endereço: "), QStringLiteral("Lote RPS não gerado.")}},
        {"escritório com CPF", "update ESTAB set TIPOINSCR = 1, INSCRFEDERAL = '529.982.247-25'", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Puts back what an earlier case may have set to null, so that each pass has just its own
        // problem and its own warning.
        ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1701'");
        ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = '100'");
        ExecutarOutroDesktop(QString::fromLatin1(c.atualizacao));
        // Removes the file of an earlier pass or run; otherwise the existence check below could be
        // met by an old lot.
        QFile::remove(Arquivo(10));
        auto g = NovoNivelAbrasf<GeradorPR0209>("TGeradorPR0209Teste");
        Preparar(*g, 5, 5);
        // The qualified name switches off virtual dispatch, so the Executar of the ABRASF level
        // runs directly, whatever a more derived class puts in its place. This test registers no
        // answer for the sending address.
        g->TTarvoDPGerarArqRPSAbrasf::Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), c.avisos.join(u'\n'));
        // A refused lot must leave no file behind, and a lot without warnings must leave one.
        EXPECT_EQ(QFile::exists(Arquivo(10)), c.avisos.isEmpty());
    }
    // The office with a CPF: Cpf in the lot and in Prestador, a valid lot.
    const QString lote = SemDeclaracao(Ler(Arquivo(10)));
    // The CPF is stored as 529.982.247-25 and must be sent as its 11 digits alone.
    EXPECT_EQ(lote.count(QStringLiteral("<CpfCnpj><Cpf>52998224725</Cpf></CpfCnpj>")), 2) << lote.toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(lote, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"))).join(u'\n').toStdString(), "");
}

namespace {

QString CompNfsePR0209(int nfse, int rps, const char* emissao)
{
    // Each arg call fills the lowest placeholder still left: the NFS-e number, then the RPS
    // number, then the issue time. For 901 and 5 this gives Numero 901 with code V-5, tied to RPS
    // 5 of series A, so a mix-up between notes shows in the recorded code.
    return QStringLiteral("<CompNfse><Nfse versao=\"2.01\"><InfNfse Id=\"n%1\"><Numero>%1</Numero>"
                          "<CodigoVerificacao>V-%2</CodigoVerificacao><DataEmissao>%3</DataEmissao>"
                          "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps>"
                          "<Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(nfse)
        .arg(rps)
        .arg(QString::fromLatin1(emissao));
}

QString RespostaConsultaPR0209(const QString& conteudo)
{
    // The default namespace is declared here alone; the notes built by CompNfsePR0209 inherit it
    // by standing inside this element.
    return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">") + conteudo +
           QStringLiteral("</ConsultarLoteRpsResposta>");
}

} // namespace

// Queries lot 7 twice. The first answer has messages and notes together and must record nothing;
// the second has the notes alone and must record them. The refusal has to come first, because
// afterwards the notes would already carry their NFS-e numbers.
TEST_F(PR0209Teste, ConsultaDoLote)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    ExecutarOutroDesktop("update ESTAB set TIPOINSCR = 1, INSCRFEDERAL = '529.982.247-25'");
    ProtocoloDoLote(7, QStringLiteral("P-19"));
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    // The issue times are one second apart, so a time recorded on the wrong note can be told from
    // the right one.
    const QString lista = QStringLiteral("<ListaNfse>") + CompNfsePR0209(901, 5, "2026-01-21T08:30:00") +
                          CompNfsePR0209(902, 6, "2026-01-21T08:30:01") + CompNfsePR0209(903, 7, "2026-01-21T08:30:02") +
                          QStringLiteral("</ListaNfse>");

    // Messages beside a list of NFS-e: a refusal, first child " - " second.
    m_servidor.Responder(QStringLiteral("/pr0209/consulta"), QString(),
                         {RespostaRpcPR0209(QStringLiteral("ConsultarLoteRps"),
                                            RespostaConsultaPR0209(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno>"
                                                                                  "<Codigo>E5</Codigo><Mensagem>Lote com erro"
                                                                                  "</Mensagem><Correcao>x</Correcao>"
                                                                                  "</MensagemRetorno></ListaMensagemRetorno>") +
                                                                   lista))});
    {
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSPR0209", 7, m_pasta.path());
        q->SetCertSelecionado(CertificadoLoteAbrasf());
        q->Executar();
        // In this listing the indent shows the depth in the tree and the number is the kind of
        // message. The Correcao of the answer, "x", must not appear: code and Mensagem are the
        // first two children and make up the line.
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                               QStringLiteral("  4 E5 - Lote com erro"),
                               QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log})
                      .join(u'\n'));
        // Position 1 holds the NFS-e number. It must still be empty, although the refused answer
        // did list NFS-e 901 for RPS 5.
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
    }
    // Read before the second query, while the server has seen a single request on this address.
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/pr0209/consulta");
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].SoapAction, m_servidor.Url(QStringLiteral("/pr0209/consulta")) + QStringLiteral("#ConsultarLoteRps"));
    const QString pedido = ArgumentoPR0209(chamadas[0]);
    // The office's CPF (the CNPJ element would refuse its 11 digits).
    EXPECT_EQ(pedido, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio "
                                     "xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                     "xsi:schemaLocation=\"http://www.abrasf.org.br/nfse.xsd nfse_v2.01.xsd\"><Prestador><CpfCnpj>"
                                     "<Cpf>52998224725</Cpf></CpfCnpj></Prestador><Protocolo>P-19</Protocolo></ConsultarLoteRpsEnvio>"));
    // Unlike the lot, the query starts with an XML declaration, which is taken off before
    // validation.
    EXPECT_EQ(TnValidadorXsd::Validar(SemDeclaracao(pedido),
                                      TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"))).join(u'\n').toStdString(), "");

    // Three NFS-e: recorded and listed as tcCompNfse.
    m_servidor.Responder(QStringLiteral("/pr0209/consulta"), QString(),
                         {RespostaRpcPR0209(QStringLiteral("ConsultarLoteRps"), RespostaConsultaPR0209(lista))});
    // A new query object, so nothing kept by the refused one, which ended with its block, can
    // influence this reading.
    auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSPR0209", 7, m_pasta.path());
    q->SetCertSelecionado(CertificadoLoteAbrasf());
    q->Executar();
    const QStringList arvore = Arvore(q->MsgTree());
    ASSERT_EQ(arvore.size(), 5) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5 A consulta do lote confirmou a geração de 3 NFSe a partir do lote informado. "));
    // The time 2026-01-21T08:30:00 of the answer is stored as a date and time and reads back in
    // day, month, year order.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "21/01/2026 08:30:00"}));
    EXPECT_EQ(NFSeDoComplemento(7), (QStringList{"1", "903", "V-7", "21/01/2026 08:30:02"}));
    const QString arquivo = Ler(m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_7.xml")));
    EXPECT_TRUE(arquivo.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ArrayOfTcCompNfse ")));
    // The notes are rewritten, not copied: CompNfse becomes tcCompNfse, and Nfse loses the versao
    // attribute it had in the answer.
    EXPECT_EQ(arquivo.count(QStringLiteral("<tcCompNfse><Nfse><InfNfse")), 3);
}
