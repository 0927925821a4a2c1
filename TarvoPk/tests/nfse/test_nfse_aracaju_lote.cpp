// The lot of NFS-e system 106 (Aracaju, SE) and its situation and lot
// query, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqAracajuSE_U.h"
#include "nfse/consulta/TarvoConsultarLoteRPSAracajuSE_U.h"
#include "nfse/nWsdlMunicipal.h"

using namespace apoio_abrasf2;

namespace {

using GeradorAracaju = GeradorDeTeste<TTarvoDPGerarArqAracajuSE>;

// The same text is used to register answers and to check the SoapAction of the requests. Since the
// situation and the lot are queried at one address, this action is what tells the two operations
// apart.
QString AcaoAracaju(const char* operacao)
{
    return NamespaceAspNet(true) + QStringLiteral("INfseServices/") + QString::fromLatin1(operacao);
}

// The municipality's SOAP answer: `documento` as the text of <operacao>Result.
TnRespostaTeste RespostaAracaju(const char* operacao, const QString& documento)
{
    const QString op = QString::fromLatin1(operacao);
    // The two-argument arg replaces both placeholders in one pass, and the document is joined in
    // afterwards, so no percent sign in it is touched. Escaping keeps the document as text inside
    // the Result element.
    return TnRespostaTeste::Texto(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<soap:Body><%1Response xmlns=\"%2\"><%1Result>")
            .arg(op, NamespaceAspNet(true)) +
        documento.toHtmlEscaped() + QStringLiteral("</%1Result></%1Response></soap:Body></soap:Envelope>").arg(op));
}

QString SituacaoAracaju(int situacao)
{
    // The values used by the tests choose the path of the query: with 1 and 2 the lot counts as
    // not processed and the query stops; with 3 and 4 the lot itself is asked for, giving problems
    // in the first case and notes in the second.
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse\"><NumeroLote>15</NumeroLote>"
                          "<Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta>")
        .arg(situacao);
}

// An ABRASF 1.0 CompNfse: NFS-e `nfse` of RPS `rps`, with blank lines (one
// inside its verification code).
QString CompNfseAracaju(int nfse, int rps)
{
    // Blank lines between elements are mere spacing, but those inside CodigoVerificacao become
    // part of its text. For RPS 5 the code arrives as V-, two line breaks and 5, and must be
    // recorded as V-5.
    return QStringLiteral("<CompNfse>\n\n<Nfse><InfNfse Id=\"n%1\"><Numero>%1</Numero><CodigoVerificacao>V-\n\n%2</CodigoVerificacao>"
                          "<DataEmissao>2026-01-21T08:30:00</DataEmissao><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie>"
                          "<Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse>\n\n</CompNfse>")
        .arg(nfse)
        .arg(rps);
}

QString LoteAracajuNoNamespaceDoEsquema(QString lote)
{
    // The lot is sent in one namespace while the schema used here is written for another, so
    // without this swap validation would not recognise the elements. The parameter is taken by
    // value: the caller's text stays as it was sent, which matters for a signed lot.
    return lote.replace(QStringLiteral("xmlns=\"http://www.abrasf.org.br/nfse\""),
                        QStringLiteral("xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\""));
}

// Fixture for system 106 with two complete notes, 5 and 6, and an address that accepts the lot
// from the start. The answers to the queries are left to each test, since they decide how the run
// goes on after the sending.
class AracajuTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(106);
        Enderecos("/aracaju/envio", "/aracaju/consulta");
        NotaCompleta(5);
        NotaCompleta(6);
        ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01'");
        // The default acceptance, with protocol P-15 for lot 15, matches the lot number the tests
        // pass to Preparar. A test that needs another answer registers it again for the same
        // address and action.
        m_servidor.Responder(QStringLiteral("/aracaju/envio"), AcaoAracaju("RecepcionarLoteRps"),
                             RespostaAracaju("RecepcionarLoteRps",
                                             QStringLiteral("<EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse\">"
                                                            "<NumeroLote>15</NumeroLote><DataRecebimento>2026-01-20T10:00:05"
                                                            "</DataRecebimento><Protocolo>P-15</Protocolo></EnviarLoteRpsResposta>")));
    }
    // The lot the municipality received (the request's CDATA).
    QString LoteEnviado() const
    {
        // Call this after a lot was sent: last() needs at least one recorded request, and with
        // several it takes the most recent.
        const QString t = Chamadas("/aracaju/envio").last().Texto();
        const QString de = QStringLiteral("<msg><![CDATA[");
        // Moves past the 14 characters of the opening marker, so that the text returned starts at
        // the first character of the CDATA content and ends just before its closing marker.
        const qsizetype ini = t.indexOf(de) + de.size();
        return t.mid(ini, t.indexOf(QStringLiteral("]]></msg>")) - ini);
    }
};

} // namespace

// The default configuration: the lot goes unsigned, is accepted and is still waiting when its
// situation is queried. One call of Executar covers generating, sending and querying.
TEST_F(AracajuTeste, LoteSemAssinaturaELoteNaoProcessado)
{
    // Just the situation query gets an answer, as situation 2 must end the run before the lot is
    // asked for.
    m_servidor.Responder(QStringLiteral("/aracaju/consulta"), AcaoAracaju("ConsultarSituacaoLoteRps"),
                         RespostaAracaju("ConsultarSituacaoLoteRps", SituacaoAracaju(2)));
    auto registro = RegistroGerador::De<GeradorAracaju>("TGeradorAracajuTeste");
    auto g = NovoNivelAbrasf<GeradorAracaju>("TGeradorAracajuTeste");
    // The last argument is the lot number; it comes back in the Id lote15, in the file names and
    // in the messages.
    Preparar(*g, 5, 6, 15);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());

    const QString lote = LoteEnviado();
    EXPECT_TRUE(lote.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse\" xmlns:xsi=\"%1\" "
                                             "xmlns:xsd=\"%2\"><LoteRps Id=\"lote15\">")
                                  .arg(SnNsXsi, SnNsXsd)))
        << lote.left(300).toStdString();
    // Without AssinarLote=1 in the configuration there is no signature at all, neither on the RPS
    // nor on the lot.
    EXPECT_EQ(ContarAssinaturasXml(lote), 0);
    EXPECT_EQ(TnValidadorXsd::Validar(LoteAracajuNoNamespaceDoEsquema(SemDeclaracao(lote)),
                                      TnValidadorXsd::Esquema(QStringLiteral("nfse/DBSeller/1.00/nfse.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    // The ids count positions in the lot from 1; they do not repeat the RPS numbers, which are 5
    // and 6 here.
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps Id=\"InfRps1\">")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps Id=\"InfRps2\">")));
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>1701</ItemListaServico>")), 2);

    // Accepted, then queried at once: not processed yet, the lot itself not asked for.
    EXPECT_EQ(Arvore(g->MsgTree()).join(u'\n').toStdString(),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(15),
                           QStringLiteral("5 O lote RPS nº 15 foi recebido com sucesso pelo site da prefeitura. O protocolo de "
                                          "recebimento é P-15."),
                           QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                               m_pasta.filePath(QStringLiteral("Envio_Lote_15_response.xml")),
                           QStringLiteral("0 Lote ainda não processado.")})
                  .join(u'\n')
                  .toStdString());
    const QList<TnRequisicaoTeste> consultas = Chamadas("/aracaju/consulta");
    // The single request proves that no lot query followed the situation query, and makes it valid
    // to index the first element below.
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_EQ(consultas[0].SoapAction, AcaoAracaju("ConsultarSituacaoLoteRps"));
    // The CNPJ goes as digits, but the InscricaoMunicipal keeps its punctuation, 12.345-6, where
    // the system 19 lot sends 123456. The blank before the closing bracket of the root element is
    // part of the expected text too.
    EXPECT_TRUE(consultas[0].Texto().contains(
        QStringLiteral("<![CDATA[<ConsultarSituacaoLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse\" xmlns:xsi=\"%1\" >"
                       "<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12.345-6</InscricaoMunicipal></Prestador>"
                       "<Protocolo>P-15</Protocolo></ConsultarSituacaoLoteRpsEnvio>]]>")
            .arg(SnNsXsi)))
        << consultas[0].Texto().toStdString();
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-15"));
}

// The opposite path: signing is switched on by configuration and the situation is 4, so the same
// call of Executar also asks for the lot and records its notes.
TEST_F(AracajuTeste, LoteAssinadoPelaConfiguracaoENotasDaConsulta)
{
    // The setting is appended to the existing text so that the others stay in force, and the
    // leading line break gives it a line of its own.
    ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = CONFIGURACOES || ?", {QStringLiteral("\r\nAssinarLote=1")});
    m_servidor.Responder(QStringLiteral("/aracaju/consulta"), AcaoAracaju("ConsultarSituacaoLoteRps"),
                         RespostaAracaju("ConsultarSituacaoLoteRps", SituacaoAracaju(4)));
    // Registered on the same address as the situation answer; the action decides which of the two
    // a request receives.
    m_servidor.Responder(QStringLiteral("/aracaju/consulta"), AcaoAracaju("ConsultarLoteRps"),
                         RespostaAracaju("ConsultarLoteRps",
                                         QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse\">\n\n"
                                                        "<ListaNfse>") +
                                             CompNfseAracaju(901, 5) + CompNfseAracaju(902, 6) +
                                             QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>")));
    auto registro = RegistroGerador::De<GeradorAracaju>("TGeradorAracajuTeste");
    // The count is reached through the type, not through an object, so it is set to zero first to
    // keep generators of earlier tests out of it.
    GeradorAracaju::Escolhas() = 0;
    auto g = NovoNivelAbrasf<GeradorAracaju>("TGeradorAracajuTeste");
    Preparar(*g, 5, 6, 15);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
    // The count must be one for the whole run, even though the lot carries three signatures and
    // two queries follow the sending.
    EXPECT_EQ(GeradorAracaju::Escolhas(), 1);

    const QString lote = LoteEnviado();
    // Two RPS and the lot around them make three signatures. The ASSERT protects the loop, which
    // reads them by index.
    ASSERT_EQ(ContarAssinaturasXml(lote), 3);
    // In document order: each RPS has its own signature, and the one of the lot comes last.
    const char* referencias[] = {"#InfRps1", "#InfRps2", "#lote15"};
    for (int i = 0; i < 3; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QString::fromLatin1(referencias[i]));
    }
    // The namespace is changed in a copy and just for the schema. Changing it in the text whose
    // signatures are verified would alter the signed content, and the digests would no longer
    // match.
    EXPECT_EQ(TnValidadorXsd::Validar(LoteAracajuNoNamespaceDoEsquema(lote),
                                      TnValidadorXsd::Esquema(QStringLiteral("nfse/DBSeller/1.00/nfse.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");

    // The query's messages follow the acceptance in the generator's own tree.
    const QStringList arvore = Arvore(g->MsgTree());
    // Seven lines: the file generated, the acceptance and the pointer to its answer, as in the
    // unsigned run, then the confirmation, one line for each of the two notes and the pointer to
    // the query's answer.
    ASSERT_EQ(arvore.size(), 7) << arvore.join(u'\n').toStdString();
    EXPECT_TRUE(arvore[1].startsWith(QStringLiteral("5 O lote RPS nº 15 foi recebido")));
    EXPECT_EQ(arvore[3], QStringLiteral("5 A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    EXPECT_TRUE(arvore[4].startsWith(QStringLiteral("  4 NFSe nº 901, RPS nº 5 série A"))) << arvore[4].toStdString();
    EXPECT_EQ(arvore[6], QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                             m_pasta.filePath(QStringLiteral("Consulta_Lote_15_response.xml")));
    // The code is V-5 without the line breaks that CompNfseAracaju put inside it, so they were
    // removed before recording.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "21/01/2026 08:30:00"}));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V-6", "21/01/2026 08:30:00"}));
    EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_15.xml"))));
}

// Runs the query class on its own, without a generator, for a protocol already stored. Each case
// changes the situation answer alone and states the messages and the number of requests that
// follow from it.
TEST_F(AracajuTeste, ConsultaPeloDialogo)
{
    // The angle brackets would break the XML of the request if the protocol were inserted as it
    // is; they are here to prove that it is escaped.
    ProtocoloDoLote(15, QStringLiteral("P<15>"));
    // The field chamadas is the number of requests a case adds: 1 when the situation ends the
    // query, as with a refusal or situation 1, and 2 when situation 3 leads on to the lot query.
    const struct {
        QString situacao;
        QStringList arvore;
        int chamadas;
    } casos[] = {
        {QStringLiteral("<ConsultarSituacaoLoteRpsResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E9</Codigo>"
                        "<Mensagem>Protocolo desconhecido</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                        "</ConsultarSituacaoLoteRpsResposta>"),
         {QStringLiteral("0 Ocorreram problemas durante a consulta da situação do lote RPS."),
          QStringLiteral("  4 E9 - Protocolo desconhecido")},
         1},
        {SituacaoAracaju(1), {QStringLiteral("0 Lote ainda não processado.")}, 1},
        {SituacaoAracaju(3),
         {QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
          QStringLiteral("  4 Aliquota invalida - Corrija a aliquota"),
          QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
              m_pasta.filePath(QStringLiteral("Consulta_Lote_15_response.xml"))},
         2},
    };
    // One answer serves all cases, though just the one with situation 3 reaches it. Its code E10
    // is not shown: here the line joins Mensagem and Correcao, while the refusal of the situation
    // query shows Codigo and Mensagem.
    m_servidor.Responder(QStringLiteral("/aracaju/consulta"), AcaoAracaju("ConsultarLoteRps"),
                         RespostaAracaju("ConsultarLoteRps",
                                         QStringLiteral("<ConsultarLoteRpsResposta><ListaMensagemRetorno><MensagemRetorno>"
                                                        "<Codigo>E10</Codigo><Mensagem>Aliquota invalida</Mensagem>"
                                                        "<Correcao>Corrija a aliquota</Correcao></MensagemRetorno>"
                                                        "</ListaMensagemRetorno></ConsultarLoteRpsResposta>")));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arvore.first().toStdString());
        // Registering the same address and action again replaces the situation answer of the
        // previous case.
        m_servidor.Responder(QStringLiteral("/aracaju/consulta"), AcaoAracaju("ConsultarSituacaoLoteRps"),
                             RespostaAracaju("ConsultarSituacaoLoteRps", c.situacao));
        // The server keeps the requests of earlier cases, so each case is measured by the
        // difference: the total goes from 0 to 1, then 2, then 4.
        const qsizetype antes = Chamadas("/aracaju/consulta").size();
        auto q = ConsultaDoLote("TTarvoConsultarLoteRPSAracajuSE", 15, m_pasta.path());
        // ConsultaDoLote creates the object from a class name, so the cast is needed to reach
        // FCertificado. As a cast to a reference it throws if the name produced some other class.
        // The certificate has to be in place before Executar.
        dynamic_cast<TTarvoConsultarLoteRPSAracajuSE&>(*q).FCertificado = CertificadoLoteAbrasf();
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n').toStdString(), c.arvore.join(u'\n').toStdString());
        const QList<TnRequisicaoTeste> chamadas = Chamadas("/aracaju/consulta");
        // Checked before last() is used, so the protocol is looked for in a request of this case:
        // the lot query where there was one, otherwise the situation query.
        ASSERT_EQ(chamadas.size(), antes + c.chamadas);
        // The protocol goes escaped.
        EXPECT_TRUE(chamadas.last().Texto().contains(QStringLiteral("<Protocolo>P&lt;15&gt;</Protocolo>")));
    }
    // None of the three outcomes may leave an NFS-e number on note 5.
    EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
}

// An answer that names another lot number: the protocol stays under the lot
// sent, the difference is listed, and the query that follows finds it.
TEST_F(AracajuTeste, LoteDaRespostaDiferenteDoEnviado)
{
    auto registro = RegistroGerador::De<GeradorAracaju>("TGeradorAracajuTeste");
    auto g = NovoNivelAbrasf<GeradorAracaju>("TGeradorAracajuTeste");
    Preparar(*g, 5, 6, 15);
    // Takes the place of the acceptance registered in SetUp; it must be in place before Executar
    // sends the lot. The lot number 99 and the protocol P-99 are both new, so a leftover P-15
    // would be noticed.
    m_servidor.Responder(QStringLiteral("/aracaju/envio"), AcaoAracaju("RecepcionarLoteRps"),
                         RespostaAracaju("RecepcionarLoteRps",
                                         QStringLiteral("<EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse\">"
                                                        "<NumeroLote>99</NumeroLote><DataRecebimento>2026-01-20T10:00:05"
                                                        "</DataRecebimento><Protocolo>P-99</Protocolo></EnviarLoteRpsResposta>")));
    m_servidor.Responder(QStringLiteral("/aracaju/consulta"), AcaoAracaju("ConsultarSituacaoLoteRps"),
                         RespostaAracaju("ConsultarSituacaoLoteRps", SituacaoAracaju(2)));
    g->Executar();
    // The acceptance still names lot 15, the one sent, but with the protocol of the answer. The
    // line about lot 99 stands between the acceptance and the result of the query, showing that
    // the difference does not stop the run.
    EXPECT_EQ(Arvore(g->MsgTree()).join(u'\n').toStdString(),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(15),
                           QStringLiteral("5 O lote RPS nº 15 foi recebido com sucesso pelo site da prefeitura. O protocolo de "
                                          "recebimento é P-99."),
                           QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                               m_pasta.filePath(QStringLiteral("Envio_Lote_15_response.xml")),
                           QStringLiteral("4 A resposta da prefeitura informa o lote nº 99, diferente do lote RPS nº 15 enviado; "
                                          "o protocolo foi gravado no lote nº 15."),
                           QStringLiteral("0 Lote ainda não processado.")})
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 15").toString(), QStringLiteral("P-99"));
    // Together with the row found for lot 15, a total of one shows that nothing was stored under
    // lot 99.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 1);
    const QList<TnRequisicaoTeste> consultas = Chamadas("/aracaju/consulta");
    ASSERT_EQ(consultas.size(), 1);
    // The protocol sent is the one just received, so the query that follows depends on it having
    // been stored under lot 15.
    EXPECT_TRUE(consultas[0].Texto().contains(QStringLiteral("<Protocolo>P-99</Protocolo>"))) << consultas[0].Texto().toStdString();
}
