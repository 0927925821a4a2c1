// The RPS lot and the lot query of NFS-e system 41 (PB0096) against the
// loopback server: the prefixed document, the version on the signed lot,
// the taker's registration rules and the readings of the query's answer.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSPB0096_U.h"
#include <QRegularExpression>

using namespace apoio_abrasf2;

namespace {

using GeradorPB0096 = GeradorDeTeste<TTarvoDPGerarArqRPSPB0096>;

// The protocol given here is what the sending test later looks for in LOTERPSPROTOCOLO, which ties
// the stored row to this answer.
QString LoteRecebidoPB0096(const char* protocolo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                          "<NumeroLote>10</NumeroLote><DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                          "<Protocolo>%1</Protocolo></EnviarLoteRpsResposta>")
        .arg(QString::fromLatin1(protocolo));
}

// The lot text with the value of Discriminacao (the base's text) left out.
QString SemDiscriminacao(QString lote)
{
    // The pattern stops at the next angle bracket, so a match cannot run past its own element.
    // Being static, it is compiled once.
    static const QRegularExpression re(QStringLiteral("<nfse:Discriminacao>[^<]*</nfse:Discriminacao>"));
    // The tags stay and just their content becomes three dots, so a missing or misplaced
    // Discriminacao still breaks the comparison. The parameter is a copy, and the caller's text is
    // untouched.
    return lote.replace(re, QStringLiteral("<nfse:Discriminacao>...</nfse:Discriminacao>"));
}

} // namespace

// Fixture for system 41. Sending and querying get separate paths on the loopback server, so a test
// can count the requests of one without those of the other.
class PB0096Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(41);
        Enderecos("/pb/envio", "/pb/consulta");
    }
};

// Compares the complete file, which also fixes the order of the elements and which ones are left
// out. Much of the expected text depends on the values set here.
TEST_F(PB0096Teste, LoteComIntermediarioComoOArquivoEsperado)
{
    // An office registered with a CPF, an intermediary with a CNPJ and a
    // civil construction: the whole lot file, written by hand.
    ExecutarOutroDesktop("update ESTAB set TIPOINSCR = 1, INSCRFEDERAL = '123.456.789-09'");
    // The intermediary's document is given with punctuation and must come out as digits:
    // 11.444.777/0001-61 becomes 11444777000161.
    NotaCompleta(5, {}, "5", true,
                 {{"INTERMSERVICO", "1"}, {"TIPOINSCRINTERMEDIARIO", 2}, {"DOCUMENTOINTERMSERVICO", "11.444.777/0001-61"},
                  {"INSCRICAOMUNICINTERMSERVICO", "999"}, {"RAZAOSOCIALINTERMSERVICO", "Intermediaria SA"},
                  {"CODIGOOBRACONTRUCAOCIVIL", "OB-1"}, {"ARTCONTRUCAOCIVIL", "ART-1"}, {"REGIMEESPECIALTRIBUTACAO", 3}});
    auto registro = RegistroGerador::De<GeradorPB0096>("TGeradorPB0096Teste");
    auto g = NovoNivelAbrasf<GeradorPB0096>("TGeradorPB0096Teste");
    Preparar(*g, 5, 5);
    // The qualified call runs the base class's Executar and bypasses the overriding one. The file
    // compared below has no signature, and no answer was prepared on the server.
    g->TTarvoDPGerarArqRPSAbrasf::Executar();
    ASSERT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
    // Values worth tracing: the CPF loses its punctuation on the lot and on the Prestador, which
    // has no InscricaoMunicipal here. Competencia is the first day of the month of issue,
    // 2024-03-01 for 2024-03-05. ValorIss is 5% of 1000.00, that is 50.00. The rate is padded to
    // 05.00.
    const QString esperado =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<nfse:EnviarLoteRpsEnvio xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\"><nfse:LoteRps Id=\"lote1\" versao=\"1.02\">"
                       "<nfse:NumeroLote>10</nfse:NumeroLote><nfse:CpfCnpj><nfse:Cpf>12345678909</nfse:Cpf></nfse:CpfCnpj>"
                       "<nfse:QuantidadeRps>1</nfse:QuantidadeRps><nfse:ListaRps><nfse:Rps><nfse:InfDeclaracaoPrestacaoServico>"
                       "<nfse:Rps><nfse:IdentificacaoRps><nfse:Numero>5</nfse:Numero><nfse:Serie>A</nfse:Serie>"
                       "<nfse:Tipo>1</nfse:Tipo></nfse:IdentificacaoRps><nfse:DataEmissao>2024-03-05</nfse:DataEmissao>"
                       "<nfse:Status>1</nfse:Status></nfse:Rps><nfse:Competencia>2024-03-01</nfse:Competencia>"
                       "<nfse:Servico><nfse:Valores><nfse:ValorServicos>1000.00</nfse:ValorServicos>"
                       "<nfse:ValorDeducoes>0.00</nfse:ValorDeducoes><nfse:ValorPis>6.50</nfse:ValorPis>"
                       "<nfse:ValorCofins>30.00</nfse:ValorCofins><nfse:ValorInss>0.00</nfse:ValorInss>"
                       "<nfse:ValorIr>15.00</nfse:ValorIr><nfse:ValorCsll>10.00</nfse:ValorCsll>"
                       "<nfse:OutrasRetencoes>0.00</nfse:OutrasRetencoes><nfse:ValorIss>50.00</nfse:ValorIss>"
                       "<nfse:Aliquota>05.00</nfse:Aliquota><nfse:DescontoIncondicionado>0.00</nfse:DescontoIncondicionado>"
                       "<nfse:DescontoCondicionado>0.00</nfse:DescontoCondicionado></nfse:Valores>"
                       "<nfse:IssRetido>2</nfse:IssRetido><nfse:ItemListaServico>1701</nfse:ItemListaServico>"
                       "<nfse:CodigoTributacaoMunicipio>0107</nfse:CodigoTributacaoMunicipio>"
                       "<nfse:Discriminacao>...</nfse:Discriminacao><nfse:CodigoMunicipio>4205407</nfse:CodigoMunicipio>"
                       "<nfse:ExigibilidadeISS>1</nfse:ExigibilidadeISS></nfse:Servico>"
                       "<nfse:Prestador><nfse:CpfCnpj><nfse:Cpf>12345678909</nfse:Cpf></nfse:CpfCnpj></nfse:Prestador>"
                       "<nfse:Tomador><nfse:IdentificacaoTomador><nfse:CpfCnpj><nfse:Cnpj>11444777000161</nfse:Cnpj>"
                       "</nfse:CpfCnpj></nfse:IdentificacaoTomador><nfse:RazaoSocial>Cliente Doze Ltda</nfse:RazaoSocial>"
                       "<nfse:Endereco><nfse:Endereco>AV Beira-Mar</nfse:Endereco><nfse:Numero>100</nfse:Numero>"
                       "<nfse:Bairro>Centro</nfse:Bairro><nfse:CodigoMunicipio>4205407</nfse:CodigoMunicipio>"
                       "<nfse:Uf>SC</nfse:Uf><nfse:Cep>88015200</nfse:Cep></nfse:Endereco>"
                       "<nfse:Contato><nfse:Telefone>33334444</nfse:Telefone></nfse:Contato></nfse:Tomador>"
                       "<nfse:Intermediario><nfse:IdentificacaoIntermediario><nfse:Cnpj>11444777000161</nfse:Cnpj>"
                       "<nfse:InscricaoMunicipal>999</nfse:InscricaoMunicipal></nfse:IdentificacaoIntermediario>"
                       "<nfse:RazaoSocial>Intermediaria SA</nfse:RazaoSocial></nfse:Intermediario>"
                       "<nfse:ConstrucaoCivil><nfse:CodigoObra>OB-1</nfse:CodigoObra><nfse:Art>ART-1</nfse:Art>"
                       "</nfse:ConstrucaoCivil><nfse:RegimeEspecialTributacao>3</nfse:RegimeEspecialTributacao>"
                       "<nfse:OptanteSimplesNacional>1</nfse:OptanteSimplesNacional><nfse:IncentivoFiscal>2</nfse:IncentivoFiscal>"
                       "</nfse:InfDeclaracaoPrestacaoServico></nfse:Rps></nfse:ListaRps></nfse:LoteRps></nfse:EnviarLoteRpsEnvio>");
    // Just the generated side passes through SemDiscriminacao; the expected text already has the
    // dots in it.
    EXPECT_EQ(SemDiscriminacao(Ler(Arquivo(10))), esperado);
}

// The full path this time: generate, sign, send, store the protocol and hand the lot to the query.
// Invoice 6 differs from its neighbours, so the counts below show that its values do not leak into
// 5 and 7.
TEST_F(PB0096Teste, LoteDeTresAssinadoComVersaoEEnviado)
{
    NotaCompleta(5);
    // Withheld tax, cancellation and a rate of its own in one invoice; each of them must show up
    // exactly once in the lot.
    NotaCompleta(6, {{"VALORISSRETIDO", "20.00"}, {"CANCELADANS", "1"}}, "12.5");
    NotaCompleta(7);
    // Changes the service code of invoice 7 alone, to see the point and the leading part handled:
    // 1.05 must be sent as 105.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1.05' where NUMERONS = 7");
    m_servidor.Responder(QStringLiteral("/pb/envio"), QString(),
                         {RespostaOutputXml(QStringLiteral("RecepcionarLoteRps"), LoteRecebidoPB0096("P-41"))});
    auto registro = RegistroGerador::De<GeradorPB0096>("TGeradorPB0096Teste");
    auto g = NovoNivelAbrasf<GeradorPB0096>("TGeradorPB0096Teste");
    Preparar(*g, 5, 7);
    // The virtual Executar, in contrast to the test above, so the file is also signed and sent.
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/pb/envio");
    // Fatal, since the first call is read right after. More than one would mean that the lot was
    // sent twice.
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].SoapAction, kNsServico + QStringLiteral("/RecepcionarLoteRps"));
    const QString lote = DadosCdata(chamadas[0]);
    // The version is on the lot that was signed, its id kept for the reference.
    ASSERT_TRUE(lote.startsWith(QStringLiteral("<nfse:EnviarLoteRpsEnvio xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\">"
                                               "<nfse:LoteRps Id=\"lote1\" versao=\"1.02\">")))
        << lote.left(200).toStdString();
    // The lot file is the lot as it was sent, its version included.
    EXPECT_TRUE(Ler(Arquivo(10)).contains(QStringLiteral("<nfse:LoteRps Id=\"lote1\" versao=\"1.02\"><nfse:NumeroLote>")));
    // The schema is that of 2.02 although the lot declares 1.02: the attribute says what the
    // service expects to read, and the structure follows the newer layout.
    EXPECT_EQ(TnValidadorXsd::Validar(lote, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd"))).join(u'\n').toStdString(), "");
    // The lot is signed as a whole, with no signature on the three RPS.
    ASSERT_EQ(ContarAssinaturasXml(lote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));
    // Every element of the lot is prefixed; the quantity is the prefixed one.
    const QString semAssinatura = lote.left(lote.indexOf(QStringLiteral("<Signature")));
    // Matches an opening or closing tag whose name does not begin with nfse:. The lookahead
    // rejects both <nfse:Numero and </nfse:Numero, while <Numero matches at its first letter.
    static const QRegularExpression semPrefixo(QStringLiteral("</?(?!nfse:)[A-Za-z]"));
    // On failure the first offending tag start is printed.
    EXPECT_FALSE(semPrefixo.match(semAssinatura).hasMatch()) << semPrefixo.match(semAssinatura).captured().toStdString();
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:QuantidadeRps>3</nfse:QuantidadeRps>")), 1);
    // One opening and one closing tag make 2. A second, unprefixed QuantidadeRps would raise the
    // count while the check above still passed.
    EXPECT_EQ(lote.count(QStringLiteral("QuantidadeRps>")), 2);
    // Invoices 5 and 7 have the default rate, and invoice 6 has 12.5.
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:Aliquota>05.00</nfse:Aliquota>")), 2);
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:Aliquota>12.50</nfse:Aliquota>")), 1);
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:ItemListaServico>105</nfse:ItemListaServico>")), 1);
    // Value and rate are checked as neighbours, so both must belong to the same invoice.
    EXPECT_TRUE(lote.contains(QStringLiteral("<nfse:ValorIss>70.00</nfse:ValorIss><nfse:Aliquota>12.50</nfse:Aliquota>")));
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:IssRetido>1</nfse:IssRetido>")), 1);
    // Comes from CANCELADANS on invoice 6; the other two have status 1.
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:Status>2</nfse:Status>")), 1);
    // Once for the lot itself and once for the Prestador of each of the three RPS. The taker has a
    // different CNPJ and does not add to the count.
    EXPECT_EQ(lote.count(QStringLiteral("<nfse:CpfCnpj><nfse:Cnpj>11222333000181</nfse:Cnpj></nfse:CpfCnpj>")), 4);
    // Without the intermediary fields the whole group is left out, not written empty.
    EXPECT_FALSE(lote.contains(QStringLiteral("Intermediario")));

    // The protocol must be stored for the later query, which looks the lot up by it.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-41"));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
}

// The taker's registration is sent when the client is linked to an establishment, is in the same
// municipality and is identified by a CNPJ. Each case after the second breaks one of these
// conditions.
TEST_F(PB0096Teste, InscricaoMunicipalDoTomador)
{
    // A second municipality for the third case to move the client to; its CODIGOMUNIC, 20, is the
    // value used there.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Joinville"},
                               {"CODIGORAIS", 4209102}, {"CODIGOFEDERAL", 4209102}});
    NotaCompleta(5);
    auto registro = RegistroGerador::De<GeradorPB0096>("TGeradorPB0096Teste");
    // The updates add up, as nothing is undone between cases. The third moves the client to
    // municipality 20, so the fourth has to bring it back to 10 to leave the CPF as the one reason
    // for the missing registration. Reordering the cases changes what they prove.
    const struct {
        const char* caso;
        const char* atualizacao;
        const char* esperado;  // null: no registration
    } casos[] = {
        {"sem estabelecimento, sem inscrição", "update CLIENTE set CODIGOEMPRESA = null, CODIGOESTAB = null", nullptr},
        {"ligado a um estabelecimento", "update CLIENTE set CODIGOEMPRESA = 1, CODIGOESTAB = 1", "12.345-6"},
        {"de outro município", "update CLIENTE set CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOMUNIC = 20", nullptr},
        {"com CPF", "update CLIENTE set CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOMUNIC = 10, TIPOINSCR = 1, "
                    "INSCRFEDERAL = '529.982.247-25'", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutarOutroDesktop(QString::fromLatin1(c.atualizacao));
        // The cases write to the same file name. Without the removal, a run that wrote nothing
        // would be judged by the file of the case before.
        QFile::remove(Arquivo(10));
        auto g = NovoNivelAbrasf<GeradorPB0096>("TGeradorPB0096Teste");
        Preparar(*g, 5, 5);
        // The base class's Executar again: the file is enough here, and no answer has been
        // prepared for a sending.
        g->TTarvoDPGerarArqRPSAbrasf::Executar();
        ASSERT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
        const QString lote = Ler(Arquivo(10));
        const qsizetype ini = lote.indexOf(QStringLiteral("<nfse:IdentificacaoTomador>"));
        // The search is limited to the taker's identification, so a registration elsewhere in the
        // lot, such as the provider's, cannot satisfy or spoil the check.
        const QString identificacao = lote.mid(ini, lote.indexOf(QStringLiteral("</nfse:IdentificacaoTomador>")) - ini);
        // Comparing two booleans covers both directions: the element must be there when a value is
        // expected and absent when it is not.
        EXPECT_EQ(identificacao.contains(QStringLiteral("InscricaoMunicipal")), c.esperado != nullptr) << identificacao.toStdString();
        if (c.esperado) {
            EXPECT_TRUE(identificacao.contains(QStringLiteral("<nfse:InscricaoMunicipal>%1</nfse:InscricaoMunicipal>")
                                                   .arg(QString::fromLatin1(c.esperado))));
        }
    }
}

namespace {

// Supplies the root element that the query insists on; the last step of the test leaves this
// wrapper out on purpose.
QString RespostaConsultaPB0096(const QString& conteudo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsResposta "
                          "xmlns=\"http://www.abrasf.org.br/nfse.xsd\">") +
           conteudo + QStringLiteral("</ConsultarLoteRpsResposta>");
}

// The NFS-e number fills the id and Numero, and the RPS number fills the code and the RPS
// identification: 901 and 5 give n901, 901, V-5 and 5. Each arg call replaces the lowest marker
// still left, so the order of the calls matters.
QString CompNfsePB0096(int nfse, int rps, const char* emissao)
{
    return QStringLiteral("<CompNfse><Nfse versao=\"2.02\"><InfNfse Id=\"n%1\"><Numero>%1</Numero>"
                          "<CodigoVerificacao>V-%2</CodigoVerificacao><DataEmissao>%3</DataEmissao>"
                          "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps>"
                          "<Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(nfse)
        .arg(rps)
        .arg(QString::fromLatin1(emissao));
}

} // namespace

// Follows the query from refusals to an unexpected answer. The refusals come first, while the
// invoices have no NFS-e, so an empty number proves that they recorded nothing.
TEST_F(PB0096Teste, ConsultaDoLote)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    ProtocoloDoLote(7, QStringLiteral("P-41"));
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    const QString maisInformacoes = QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log;
    const QString problemas = QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS.");
    const QString mensagem = QStringLiteral("<MensagemRetorno><Codigo>%1</Codigo><Mensagem>%2</Mensagem></MensagemRetorno>");
    // The cases set the precedence. Messages of the lot hide the general list, so E99 is not
    // shown, and an empty MensagemRetorno adds no line. An empty lot list gives way to the general
    // one, which yields E4. With neither, the user is asked to try later.
    const struct {
        const char* caso;
        QString resposta;
        QStringList arvore;
    } falhas[] = {
        {"mensagens do lote",
         QStringLiteral("<ListaMensagemRetornoLote>") + mensagem.arg(QStringLiteral("E10"), QStringLiteral("Aliquota")) +
             QStringLiteral("<MensagemRetorno/></ListaMensagemRetornoLote><ListaMensagemRetorno>") +
             mensagem.arg(QStringLiteral("E99"), QStringLiteral("outra")) + QStringLiteral("</ListaMensagemRetorno>"),
         {problemas, QStringLiteral("  4 E10 - Aliquota"), maisInformacoes}},
        {"lista do lote vazia",
         QStringLiteral("<ListaMensagemRetornoLote></ListaMensagemRetornoLote><ListaMensagemRetorno>") +
             mensagem.arg(QStringLiteral("E4"), QStringLiteral("Em processamento")) + QStringLiteral("</ListaMensagemRetorno>"),
         {problemas, QStringLiteral("  4 E4 - Em processamento"), maisInformacoes}},
        {"nada",
         QString(),
         {problemas,
          QStringLiteral("  4 A consulta não conseguiu obter no momento informações sobre problemas no processamento do "
                         "lote. Por favor tente mais tarde."),
          maisInformacoes}},
    };
    for (const auto& c : falhas) {
        SCOPED_TRACE(c.caso);
        // Prepares the answer for this case; the query that follows makes a single request.
        m_servidor.Responder(QStringLiteral("/pb/consulta"), QString(),
                             {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"), RespostaConsultaPB0096(c.resposta))});
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSPB0096", 7, m_pasta.path());
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n'), c.arvore.join(u'\n'));
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
    }
    // One request per query, no situation asked for: the request's exact text.
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/pb/consulta");
    // Three cases and three requests: a query that also asked for the situation of the lot would
    // show more.
    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].SoapAction, kNsServico + QStringLiteral("/ConsultarLoteRps"));
    // Taken out of the CDATA section, so the comparison below sees the request as the service
    // would read it.
    const QString pedido = DadosCdata(chamadas[0]);
    // The runs of blanks are part of the expected text. The registration keeps its punctuation,
    // 12.345-6, while the CNPJ is sent as digits.
    EXPECT_EQ(pedido, QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">  <Prestador>    "
                                     "<CpfCnpj>        <Cnpj>11222333000181</Cnpj>    </CpfCnpj>    <InscricaoMunicipal>"
                                     "12.345-6</InscricaoMunicipal>  </Prestador>  <Protocolo>P-41</Protocolo>"
                                     "</ConsultarLoteRpsEnvio>"));
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd"))).join(u'\n').toStdString(), "");

    // Two NFS-e: recorded, described with their dates, the answer kept.
    m_servidor.Responder(QStringLiteral("/pb/consulta"), QString(),
                         {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"),
                                            RespostaConsultaPB0096(QStringLiteral("<ListaNfse>") +
                                                                   CompNfsePB0096(901, 5, "2026-01-21T08:30:00") +
                                                                   CompNfsePB0096(902, 6, "2026-01-21T09:15:01") +
                                                                   QStringLiteral("</ListaNfse>")))});
    auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSPB0096", 7, m_pasta.path());
    q->Executar();
    // Each NFS-e gets a line with number, RPS, code and date, the date rewritten from
    // 2026-01-21T08:30:00 to 21/01/2026 08:30:00. The count in the first line comes from the two
    // entries in the answer.
    EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n'),
              (QStringList{QStringLiteral("5 A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "),
                           QStringLiteral("  4 NFSe nº 901, RPS nº 5 série A, código de verificação V-5, emitida em 21/01/2026 08:30:00"),
                           QStringLiteral("  4 NFSe nº 902, RPS nº 6 série A, código de verificação V-6, emitida em 21/01/2026 09:15:01"),
                           maisInformacoes})
                  .join(u'\n'));
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "21/01/2026 08:30:00"}));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V-6", "21/01/2026 09:15:01"}));
    // Invoice 7 is in the lot but not in the answer, and it must stay without a number: recording
    // follows the RPS named in the answer, not the range of the lot.
    EXPECT_EQ(NFSeDoComplemento(7)[1], QString());
    const QString arquivo = Ler(m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_7.xml")));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse>")))
        << arquivo.left(200).toStdString();
    // Both NFS-e are kept in the one file of the lot.
    EXPECT_EQ(arquivo.count(QStringLiteral("<CompNfse>")), 2);

    // An answer without ConsultarLoteRpsResposta is refused naming its file.
    m_servidor.Responder(QStringLiteral("/pb/consulta"), QString(),
                         {RespostaOutputXml(QStringLiteral("ConsultarLoteRps"), QStringLiteral("<Outra/>"))});
    // A new query object, so the tree read below holds the messages of this run alone.
    auto r = ConsultaDoLote("TTarvoDPConsultarLoteRPSPB0096", 7, m_pasta.path());
    // The answer is well-formed XML with the wrong root, so this ends with an error line in the
    // tree and not with an exception.
    r->Executar();
    // The first line is enough: it must name the missing element and the file that holds the
    // answer.
    EXPECT_EQ(Arvore(r->MsgTree()).first(),
              QStringLiteral("0 A resposta da consulta do lote não traz o elemento \"ConsultarLoteRpsResposta\": ") + log);
}
