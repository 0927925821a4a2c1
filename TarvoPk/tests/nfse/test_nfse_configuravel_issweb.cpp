// NFS-e system 44 (IssWeb) against the loopback server: one lot per invoice
// number with GerarNfse, its answer read and recorded; and its lot query,
// one consultarNfsePorRps exchange.
#include "ApoioTesteAbrasf2.h"
#include "nfse/consulta/TarvoDPConsultarLoteRpsIssWeb_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSIssWeb_U.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "seguranca/nSegredo.h"
#include <QDirIterator>

using namespace apoio_abrasf2;

namespace {

using GeradorIssWeb = GeradorDeTeste<TTarvoDPGerarArqRPSIssWeb>;

// The name "return" matches ElementoRespostaEnvio and ElementoRetornoConsultaLote in SetUp, so
// sending and query answers share this wrapper.
TnRespostaTeste RespostaIssWeb(const QString& conteudo) { return RespostaNoElemento(QStringLiteral("return"), conteudo); }

// An accepted answer for RPS 10 series A, giving NFS-e 901. It ends with an empty
// ListaMensagemRetorno, so the tests that use it whole also show that the element alone does not
// mean refusal. Tests needing a variant change a copy.
const QString kNfseIssWeb = QStringLiteral(
    "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse><CompNfse><Nfse><InfNfse><Numero>901</Numero>"
    "<CodigoVerificacao>V901</CodigoVerificacao><DataEmissao>2026-01-20T11:12:13</DataEmissao><DeclaracaoPrestacaoServico>"
    "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>10</Numero><Serie>A</Serie><Tipo>1</Tipo>"
    "</IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>"
    "</ListaNfse><ListaMensagemRetorno/></GerarNfseResposta>");

} // namespace

// Fixture for system 44. It stores a user and a password with characters that XML must escape, so
// the tests can check both how the requests carry them and that the password stays out of the
// files written to the folder.
class IssWebTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(44);
        // The password goes into SENHA encrypted, while the user is a plain line of CONFIGURACOES.
        // The ampersand, less-than sign and double quote in the two values make a missing escape
        // visible in the request. Sending and query have separate addresses here, /issweb/envio
        // and /issweb/consulta.
        ExecutarOutroDesktop("update CFGNFSE set SENHA = ?, CONFIGURACOES = ?",
                             {nSegredo::Cifrar(QStringLiteral("a&b<c")),
                              QStringLiteral("URLEnvio=%1\r\nSoapActionEnvio=urn:gerar\r\nElementoRespostaEnvio=return\r\n"
                                             "Usuario=us\"er\r\nURLConsultaLote=%2\r\nSoapActionConsultaLote=urn:consultar\r\n"
                                             "ElementoRetornoConsultaLote=return")
                                  .arg(m_servidor.Url(QStringLiteral("/issweb/envio")),
                                       m_servidor.Url(QStringLiteral("/issweb/consulta")))});
    }
    // Runs the generator over inicio to fim with lote as the first lot number and returns its
    // messages as lines. Answers are needed only for numbers that have an invoice, because a gap
    // in the range sends nothing.
    QStringList Gerar(int inicio, int fim, int lote, const QList<TnRespostaTeste>& respostas)
    {
        m_servidor.Responder(QStringLiteral("/issweb/envio"), QStringLiteral("urn:gerar"), respostas);
        // The registration must be alive when the next line creates the generator by the same
        // name, hence the local that is not read again.
        auto registro = RegistroGerador::De<GeradorIssWeb>("TGeradorIssWebTeste");
        auto g = NovoNivelAbrasf<GeradorIssWeb>("TGeradorIssWebTeste");
        Preparar(*g, inicio, fim, lote);
        g->Executar();
        return Arvore(g->MsgTree());
    }
    // Builds the line that closes the messages of a lot that was sent, naming its response file:
    // 20 gives Envio_Lote_20_response.xml.
    QString Resposta(int lote) const
    {
        return QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
               m_pasta.filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(lote));
    }
    // No file of the folder holds the password, plain or escaped.
    void SemSenhaNosArquivos() const
    {
        // Counts the files read, so that an empty folder cannot pass the check. Call this after
        // the runs, when their files have been written.
        int arquivos = 0;
        // Subfolders are searched too, and the count rises in the loop header after each file.
        for (QDirIterator it(m_pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++arquivos) {
            const QString t = Ler(it.next());
            // Both forms are looked for because a saved request would hold the escaped one, which
            // a search for the plain text would miss.
            EXPECT_FALSE(t.contains(QStringLiteral("a&b<c")) || t.contains(QStringLiteral("a&amp;b&lt;c")))
                << it.filePath().toStdString();
        }
        EXPECT_GT(arquivos, 0);
    }
};

// The lot number moves on with each invoice number in the range, even when that number has no
// invoice: 10, 11 and 12 take lots 20, 21 and 22. Invoice 12 is refused on purpose, so one run
// shows an accepted lot, a gap and a refusal.
TEST_F(IssWebTeste, CadaNumeroUmLoteComONumeroSeguinte)
{
    // Invoice 10 gets its own rate and municipal code, while 12 keeps the defaults. The first
    // request is therefore expected with 2.00 and 00101, the second with 5.00 and 01701.
    NotaCompleta(10, {}, "2");
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '101' where NUMERONS = 10");
    NotaCompleta(12);
    const QString recusa = QStringLiteral(
        "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
        "<Codigo>E4</Codigo><Mensagem>RPS repetido</Mensagem><Correcao>Outro</Correcao></MensagemRetorno>"
        "</ListaMensagemRetorno></GerarNfseResposta>");
    // Two answers serve three numbers, since 11 has no invoice and makes no request; the refusal
    // thus goes to invoice 12.
    const QStringList arvore = Gerar(10, 12, 20, {RespostaIssWeb(kNfseIssWeb), RespostaIssWeb(recusa)});
    EXPECT_EQ(arvore.join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(20),
                           QStringLiteral("5 O lote RPS nº 20 (NFSe nº 901, RPS nº 10 série A, código de verificação V901, "
                                          "emitida em 20.01.2026 11.12.13) foi recebido e processado com sucesso pelo site "
                                          "da prefeitura. "),
                           Resposta(20),
                           QStringLiteral("1 Não existem notas fiscais com o número dentro da faixa informada."),
                           QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(22),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("  4 E4 - RPS repetido - Outro"), Resposta(22)})
                  .join(u'\n'));
    // Lot 21 belongs to the missing invoice 11: its number is used up but no file is written for
    // it.
    EXPECT_FALSE(QFile::exists(Arquivo(21)));
    // The recorded number reaches 22 although that lot was refused, so a refusal does not give its
    // number back.
    EXPECT_EQ(NumeroLoteGravado(), 22);
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 1);
    // The answer has no protocol, and the row stores a single blank in its place. The lot covers
    // one invoice, so both ends of its range are 10.
    EXPECT_EQ(Valor("select PROTOCOLORECEB || '|' || NUMEROLOTERPS || '|' || NUMERONSINICIO || '|' || NUMERONSFIM "
                    "from LOTERPSPROTOCOLO").toString(),
              QStringLiteral(" |20|10|10"));
    EXPECT_EQ(NFSeDoComplemento(10), (QStringList{"1", "901", "V901", "20/01/2026 11:12:13"}));
    // Index 1 is the NFS-e number, 901 for invoice 10 above; the refused invoice must still have
    // none.
    EXPECT_EQ(NFSeDoComplemento(12)[1], QString());

    // The first request: the signed document, then the user and the password, escaped.
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/issweb/envio");
    ASSERT_EQ(chamadas.size(), 2);
    const QString corpo = chamadas[0].Texto();
    EXPECT_EQ(chamadas[0].SoapAction, QStringLiteral("urn:gerar"));
    // The Rps element stands directly under GerarNfseEnvio, with no lot around it, and LoteRps1 is
    // the Id of the declaration, the one its signature refers to.
    EXPECT_TRUE(corpo.contains(QStringLiteral("<ws:gerarNfse xmlns:ws=\"") + SnNamespaceServicoIssWeb +
                               QStringLiteral("\"><GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Rps>"
                                              "<InfDeclaracaoPrestacaoServico Id=\"LoteRps1\"><Rps><IdentificacaoRps>"
                                              "<Numero>10</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>")))
        << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("</GerarNfseEnvio><username>us&quot;er</username>"
                                              "<password>a&amp;b&lt;c</password></ws:gerarNfse>")));
    const qsizetype i = corpo.indexOf(QStringLiteral("<GerarNfseEnvio"));
    // The closing tag has 17 characters, so f is the position just after it and mid returns the
    // document with both of its tags.
    const qsizetype f = corpo.indexOf(QStringLiteral("</GerarNfseEnvio>")) + 17;
    const QString documento = corpo.mid(i, f - i);
    // Validar gives a list of problems; joining it and comparing with an empty string makes a
    // failure print them all.
    EXPECT_EQ(TnValidadorXsd::Validar(documento, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    // The declaration's signature verifies in the request as the service receives it.
    VerificarAssinaturasDoLote(corpo, {QStringLiteral("#LoteRps1")});
    // The signature has to follow the element it signs as a sibling, not sit inside it.
    EXPECT_TRUE(documento.contains(QStringLiteral("</InfDeclaracaoPrestacaoServico><Signature")));
    // The values are checked in their final form: the rate 2 with two decimals and the code 101
    // filled with zeros to five digits.
    for (const char* t : {"<Aliquota>2.00</Aliquota>", "<ItemListaServico>00101</ItemListaServico>",
                          "<Telefone>0</Telefone>", "<MunicipioIncidencia>4205407</MunicipioIncidencia>"})
        EXPECT_TRUE(documento.contains(QString::fromUtf8(t))) << t;
    // The closing bracket in "LoteRps>" matters: without it the search would also hit the Id
    // LoteRps1, which is meant to be there.
    for (const char* t : {"LoteRps>", "QuantidadeRps", "ListaRps", "\r"})
        EXPECT_FALSE(documento.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(chamadas[1].Texto().contains(QStringLiteral("<ItemListaServico>01701</ItemListaServico>")));
    EXPECT_TRUE(chamadas[1].Texto().contains(QStringLiteral("<Aliquota>5.00</Aliquota>")));
    SemSenhaNosArquivos();
}

// An answer without messages is not enough for success: the NFS-e data must be complete, or the
// lot counts as refused and nothing is stored.
TEST_F(IssWebTeste, RespostaSemOsDadosDaNfseERecusada)
{
    NotaCompleta(10);
    QString incompleta = kNfseIssWeb;
    // Takes the element out of a copy and leaves the rest, so the answer still names NFS-e 901 and
    // lacks only the verification code.
    incompleta.remove(QStringLiteral("<CodigoVerificacao>V901</CodigoVerificacao>"));
    const QStringList arvore = Gerar(10, 10, 20, {RespostaIssWeb(incompleta)});
    const QString arquivo = m_pasta.filePath(QStringLiteral("Envio_Lote_20_response.xml"));
    // The missing element counts as the 1 problem of the refusal, and its line names both the
    // response file and the element.
    EXPECT_EQ(arvore.join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(20),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("  4 A resposta do envio (") + arquivo +
                               QStringLiteral(") não traz mensagens nem o elemento \"CodigoVerificacao\" da NFS-e; nada foi "
                                              "gravado."),
                           Resposta(20)})
                  .join(u'\n'));
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
    // The answer did carry number 901, yet it must not reach the invoice without its verification
    // code.
    EXPECT_EQ(NFSeDoComplemento(10)[1], QString());
}

TEST_F(IssWebTeste, ConsultaPedeAsNfseDoRpsDoLote)
{
    NotaCompleta(15);
    // Writes the lot row by hand, in the form the generator leaves: a blank protocol and a range
    // of one number. The query takes the RPS to ask for from this row, number 15 and series A, as
    // the protocol identifies nothing.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 30}, {"PROTOCOLORECEB", " "},
                                      {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                      {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 15}, {"NUMERONSFIM", 15}});
    // This answer has no IdentificacaoRps, so the "RPS nº 15 série A" expected in the message has
    // to come from the lot and not from the service.
    const QString achada = QStringLiteral(
        "<ConsultarNfseRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><CompNfse><Nfse><InfNfse><Numero>77</Numero>"
        "<CodigoVerificacao>C77</CodigoVerificacao><DataEmissao>2026-01-21T08:09:10</DataEmissao></InfNfse></Nfse>"
        "</CompNfse></ConsultarNfseRpsResposta>");
    // The response element is present but empty, and the messages stand beside it under Retorno. A
    // reader that looked only inside ConsultarNfseRpsResposta would find neither an NFS-e nor an
    // error.
    const QString mensagensFora = QStringLiteral(
        "<Retorno><ConsultarNfseRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/><ListaMensagemRetorno>"
        "<MensagemRetorno><Codigo>E9</Codigo><Mensagem>Sem RPS</Mensagem></MensagemRetorno></ListaMensagemRetorno></Retorno>");
    // The first run below gets the NFS-e and the second the messages, so the order of the two
    // answers matters.
    m_servidor.Responder(QStringLiteral("/issweb/consulta"), QStringLiteral("urn:consultar"),
                         {RespostaIssWeb(achada), RespostaIssWeb(mensagensFora)});
    const QString log = QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                        m_pasta.filePath(QStringLiteral("Consultar_Lote_30_response.xml"));
    {
        // The inner block ends the first query object before the second one is created under the
        // same name.
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRpsIssWeb", 30, m_pasta.path());
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                  (QStringList{QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "),
                               QStringLiteral("  4 NFSe nº 77, RPS nº 15 série A, código de verificação C77, emitida em "
                                              "21.01.2026 08.09.10"),
                               log})
                      .join(u'\n'));
    }
    EXPECT_EQ(NFSeDoComplemento(15), (QStringList{"1", "77", "C77", "21/01/2026 08:09:10"}));
    // One exchange: the request in the provider's envelope, values escaped.
    ASSERT_EQ(Chamadas("/issweb/consulta").size(), 1);
    const QString corpo = Chamadas("/issweb/consulta")[0].Texto();
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope ")));
    // The blank after the name limits the count to opening tags. A count of 1 shows that this
    // envelope was not put inside another one.
    EXPECT_EQ(corpo.count(QStringLiteral(":Envelope ")), 1);
    // The credentials come after the request element but inside the operation, escaped in the same
    // way as when sending.
    EXPECT_TRUE(corpo.contains(QStringLiteral(
        "<soap:Body><tns:consultarNfsePorRps><ccn1:ConsultarNfseRpsEnvio><ccn1:IdentificacaoRps><ccn1:Numero>15</ccn1:Numero>"
        "<ccn1:Serie>A</ccn1:Serie><ccn1:Tipo>1</ccn1:Tipo></ccn1:IdentificacaoRps><ccn1:Prestador><ccn1:CpfCnpj><ccn1:Cnpj>"
        "11222333000181</ccn1:Cnpj></ccn1:CpfCnpj><ccn1:InscricaoMunicipal>12.345-6</ccn1:InscricaoMunicipal>"
        "</ccn1:Prestador></ccn1:ConsultarNfseRpsEnvio><username>us&quot;er</username><password>a&amp;b&lt;c</password>"
        "</tns:consultarNfsePorRps></soap:Body></soap:Envelope>")))
        << corpo.toStdString();

    // Messages outside ConsultarNfseRpsResposta are still messages.
    auto c = ConsultaDoLote("TTarvoDPConsultarLoteRpsIssWeb", 30, m_pasta.path());
    c->Executar();
    // The same lot that was answered with an NFS-e before now gives only the error and the log
    // line, so each run reports what its own answer says.
    EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
              (QStringList{QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                           QStringLiteral("  4 E9 - Sem RPS"), log})
                  .join(u'\n'));
    SemSenhaNosArquivos();
}

// The description goes on one line: every CR LF, CR and LF of the invoice's
// observation and of the run's becomes one blank.
TEST_F(IssWebTeste, DiscriminacaoEmUmaLinha)
{
    // The observation has a CR LF and a lone LF; the lone CR comes from the run's own observation
    // further down.
    NotaCompleta(10, {{"OBSERVNOTA", QStringLiteral("Linha1\r\nLinha2\nLinha3")}});
    m_servidor.Responder(QStringLiteral("/issweb/envio"), QStringLiteral("urn:gerar"), RespostaIssWeb(kNfseIssWeb));
    // The steps of Gerar are repeated here because pObservacao must be set after Preparar and
    // before Executar, and Gerar leaves no room between them.
    auto registro = RegistroGerador::De<GeradorIssWeb>("TGeradorIssWebTeste");
    auto g = NovoNivelAbrasf<GeradorIssWeb>("TGeradorIssWebTeste");
    Preparar(*g, 10, 10, 20);
    g->Param("pObservacao").SetValue(QStringLiteral("Obs1\rObs2\n"));
    g->Executar();
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/issweb/envio");
    ASSERT_EQ(chamadas.size(), 1);
    const QString corpo = chamadas[0].Texto();
    const qsizetype i = corpo.indexOf(QStringLiteral("<GerarNfseEnvio"));
    const qsizetype f = corpo.indexOf(QStringLiteral("</GerarNfseEnvio>")) + 17;
    const QString documento = corpo.mid(i, f - i);
    EXPECT_EQ(TnValidadorXsd::Validar(documento, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    // The signature covers the description, so this check passes only if the line breaks were
    // replaced before signing; changing the text later would break the digest.
    VerificarAssinaturasDoLote(corpo, {QStringLiteral("#LoteRps1")});
    TnXMLDocument doc;
    doc.LoadFromXML(documento, QStringLiteral("lote"));
    // Reads the description back through the parser, which decodes any references, so the next
    // checks see the text a receiver would see.
    const QString discriminacao = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("Discriminacao")).Text();
    // Linha1 CR LF Linha2 LF Linha3 must become "Linha1 Linha2 Linha3": the CR LF pair counts as
    // one break, and two blanks there would fail. The run's observation follows after one blank.
    EXPECT_TRUE(discriminacao.contains(QStringLiteral(" Linha1 Linha2 Linha3 Obs1 Obs2"))) << discriminacao.toStdString();
    EXPECT_FALSE(discriminacao.contains(u'\r') || discriminacao.contains(u'\n')) << discriminacao.toStdString();
    // Searches the raw document, as a line break could also have been written as a character
    // reference instead of being replaced.
    EXPECT_FALSE(documento.contains(QStringLiteral("&#13;")) || documento.contains(QStringLiteral("&#10;")));
}
