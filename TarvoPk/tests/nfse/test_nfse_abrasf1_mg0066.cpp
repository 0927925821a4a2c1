// The RPS lots of NFS-e systems 62 (Belo Horizonte) and 66 (RS0326) and
// their lot query, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSMG0066_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSRS0326_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSMG0066_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorMG0066 = GeradorDeTeste<TTarvoDPGerarArqRPSMG0066>;
using GeradorRS0326 = GeradorDeTeste<TTarvoDPGerarArqRPSRS0326>;

// As the lots carry it and the canned answers repeat it, with two slashes after http:. The schema
// declares it with one, so a document needs the swap before it can be validated.
const QString kNsCurtoMG0066 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

// The LoteRps of a sent GerarNfseEnvio checked inside an EnviarLoteRpsEnvio
// of the published 1.00 schema.
QStringList ErrosLoteEsquema100(const QString& enviado)
{
    // The declaration goes first, then the LoteRps is lifted out of its GerarNfseEnvio root into
    // the new one. Only the opening tag passes through arg(), so a percent sign inside the lot is
    // never taken for a placeholder.
    TnXMLDocument doc;
    doc.LoadFromXML(SemDeclaracao(enviado), QStringLiteral("lote"));
    QString copia = QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\">").arg(kNsCurtoMG0066) +
                    TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("LoteRps")).XML() +
                    QStringLiteral("</EnviarLoteRpsEnvio>");
    // The swap covers the whole copy and not just the new root, because the signed Rps declare the
    // namespace again themselves. It also alters signed content, so signatures have to be verified
    // on the sent text and never on this copy.
    copia.replace(kNsCurtoMG0066, QStringLiteral("http:/www.abrasf.org.br/nfse.xsd"));
    return TnValidadorXsd::Validar(copia, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/1.00/nfse.xsd")));
}

// Wraps an answer the way the service does: outputXML holds the inner document as escaped text,
// not as child elements, so "<Outro/>" travels as "&lt;Outro/&gt;". The content is joined after
// arg() has run on the envelope pieces, which keeps any percent sign in it intact.
TnRespostaTeste Resposta(const char* operacao, const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                                                 "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                                 "<ns2:%1Response xmlns:ns2=\"http://ws.bhiss.pbh.gov.br\"><outputXML>")
                                      .arg(QString::fromLatin1(operacao)) +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</outputXML></ns2:%1Response></S:Body></S:Envelope>").arg(QString::fromLatin1(operacao)));
}

// The second arg() fills both places marked %2, so Aceito(10) answers with lot number 10 and
// protocol P-10.
TnRespostaTeste Aceito(int lote)
{
    return Resposta("GerarNfse", QStringLiteral("<GerarNfseResposta xmlns=\"%1\"><NumeroLote>%2</NumeroLote>"
                                                "<DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                                                "<Protocolo>P-%2</Protocolo></GerarNfseResposta>")
                                     .arg(kNsCurtoMG0066)
                                     .arg(lote));
}

// Sending and querying get separate addresses, so the requests of each can be counted alone. The
// system number is left to each test, since 62 and 66 share this fixture.
class MG0066Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Enderecos("/bh/envio", "/bh/consulta");
    }
};

} // namespace

// The range 1 to 170 is cut into stretches of 50 numbers: 1-50, 51-100, 101-150 and 151-170. Only
// 1 to 120 have invoices, so the lots hold 50, 50 and 20 Rps and the fourth stretch sends nothing.
TEST_F(MG0066Teste, LotesDeCinquentaAssinadosEEnviados)
{
    Sistema(62);
    // The registration is stored with punctuation on purpose: the end of the test expects it in
    // the lot as the digits 77889.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "77.88-9"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 10}});
    // Two addresses are stored but only the first may reach Email, and the area code set here must
    // not produce a Telefone element.
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5, EMAILCLIENTE = 'a@x.com;b@y.com', DDDFONECLIENTE = '48'");
    // The "2" given to each invoice comes back in the lot as Aliquota 0.0200, a fraction with four
    // decimals.
    for (int n = 1; n <= 120; ++n) NotaCompleta(n, {}, "2");
    // One answer for each expected lot, in sending order. Their numbers must follow the lot
    // numbering, which starts at 10 here.
    m_servidor.Responder(QStringLiteral("/bh/envio"), QString(), {Aceito(10), Aceito(11), Aceito(12)});
    // The level is created from the same name the class is registered under, so both strings have
    // to match.
    auto registro = RegistroGerador::De<GeradorMG0066>("TGeradorMG0066Teste");
    auto g = NovoNivelAbrasf<GeradorMG0066>("TGeradorMG0066Teste");
    // Numbers 151 to 170 have no invoice: their stretch still takes a lot number.
    Preparar(*g, 1, 170);
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/bh/envio");
    // A hard stop, because the loop and the checks on the last lot index this list up to 2.
    ASSERT_EQ(chamadas.size(), 3);
    const int quantidades[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The signed Rps keep their own declaration of the namespace.
        EXPECT_TRUE(chamadas[i].Texto().contains(QStringLiteral(":GerarNfseRequest ")));
        const QString enviado = DadosCdata(chamadas[i]);
        // The ids restart in every lot: the lot is always lote1 and its first Rps InfRps1. Just
        // the number and the count vary, so the third lot must begin with NumeroLote 12 and
        // QuantidadeRps 20.
        EXPECT_TRUE(enviado.startsWith(QStringLiteral("<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps "
                                                      "Id=\"lote1\" versao=\"1.00\"><NumeroLote>%1</NumeroLote><Cnpj>"
                                                      "11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal>"
                                                      "<QuantidadeRps>%2</QuantidadeRps><ListaRps><Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                                                      "<InfRps Id=\"InfRps1\">")
                                           .arg(10 + i)
                                           .arg(quantidades[i])))
            << enviado.left(400).toStdString();
        EXPECT_EQ(ErrosLoteEsquema100(enviado).join(u'\n').toStdString(), "");
    }
    // Lots 10, 11 and 12 were sent, and the empty stretch 151-170 took 13, which is the number
    // left stored.
    EXPECT_EQ(NumeroLoteGravado(), 13);
    // The query that follows a sending ran for the three sent lots and not for 13, which had
    // nothing to ask about.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11, 12}));
    // One choice serves the whole run rather than one for each lot.
    EXPECT_EQ(GeradorMG0066::Escolhas(), 1);

    const QString ultimo = DadosCdata(chamadas[2]);
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    // Twenty signed Rps plus the signature of the lot itself.
    ASSERT_EQ(ContarAssinaturasXml(ultimo), 21);
    // Samples the first Rps, the last Rps and the lot. Index 0 must refer to #InfRps1, index 19 to
    // #InfRps20, and index 20, after all the Rps, to #lote1.
    for (int i : {0, 19, 20}) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(ultimo, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, i == 20 ? QStringLiteral("#lote1") : QStringLiteral("#InfRps%1").arg(i + 1));
    }
    TnXMLDocument doc;
    doc.LoadFromXML(ultimo, QStringLiteral("lote"));
    // Looking at one InfRps is enough, since all 120 invoices were created with the same
    // arguments.
    const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("InfRps"));
    // An absent element gives "(none)", so it can be told apart from one that is present but
    // empty.
    const auto valor = [&inf](const char* nome) {
        const TnXmlNode n = TnXmlUtils::PegarNodePorNome(inf, QString::fromLatin1(nome));
        return n.IsNull() ? QStringLiteral("(none)") : n.Text();
    };
    EXPECT_EQ(valor("Aliquota"), QStringLiteral("0.0200"));
    EXPECT_EQ(valor("Email"), QStringLiteral("a@x.com"));
    EXPECT_EQ(valor("Telefone"), QStringLiteral("(none)"));
    const TnXmlNode identificacao = TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoTomador"));
    // The count is asserted before the second child is read by index. With a taker of the same
    // municipality, that child is the registration.
    ASSERT_EQ(identificacao.ChildCount(), 2);
    EXPECT_EQ(identificacao.ChildNodes(1).LocalName(), QStringLiteral("InscricaoMunicipal"));
    EXPECT_EQ(identificacao.ChildNodes(1).Text(), QStringLiteral("77889"));
}

// Sends the same invoice twice and has it refused twice, once by a list of messages and once by an
// answer with a foreign root. Neither may leave a protocol behind.
TEST_F(MG0066Teste, RespostasDoEnvio)
{
    Sistema(62);
    // A second municipality, for the taker and its person row to point at. The registration is the
    // same as in the test above, so the different municipality is what keeps it out of the lot.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Outra"},
                               {"CODIGORAIS", 4200051}, {"CODIGOFEDERAL", 4200051}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "77.88-9"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 20}});
    // A taker of another municipality: no registration for system 62.
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5, CODIGOMUNIC = 20");
    NotaCompleta(5);
    // Both rounds expect lot 10 in the file name: the refusal in the first leaves that number to
    // be used again in the second.
    const QString log = m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"));
    // A message with Numero 15 and Serie A is reported as "Nota A15 erro E10: X". One without them
    // keeps the empty place of the invoice, hence the two spaces before "erro E1". An unexpected
    // root counts as a single problem.
    const struct {
        const char* resposta;
        QStringList arvore;
    } casos[] = {
        {"<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
         "<Numero>15</Numero><Serie>A</Serie><Codigo>E10</Codigo><Mensagem>X</Mensagem></MensagemRetorno>"
         "<MensagemRetorno><Codigo>E1</Codigo><Mensagem>Y</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
         "</GerarNfseResposta>",
         {"0 O sistema da prefeitura recusou o lote RPS devido a 2 problema(s).", "  4 Nota A15 erro E10: X", "  4  erro E1: Y",
          "4 Para mais informações, consulte o arquivo: " + log}},
        {"<Outro/>",
         {"0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s).",
          "  4 A resposta do envio não traz o elemento \"GerarNfseResposta\".",
          "4 Para mais informações, consulte o arquivo: " + log}},
    };
    auto registro = RegistroGerador::De<GeradorMG0066>("TGeradorMG0066Teste");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        m_servidor.Responder(QStringLiteral("/bh/envio"), QString(), Resposta("GerarNfse", QString::fromLatin1(c.resposta)));
        // A new generator for each round, so the messages of one answer do not mix with those of
        // the next.
        auto g = NovoNivelAbrasf<GeradorMG0066>("TGeradorMG0066Teste");
        Preparar(*g, 5, 5);
        g->Executar();
        QStringList arvore = Arvore(g->MsgTree());
        // Keeps the level 0 heading, the indented level 4 lines under it and the pointer to the
        // log file. Other progress messages are dropped, so the comparison does not depend on
        // them.
        arvore.removeIf([](const QString& l) { return !l.startsWith(u'0') && !l.startsWith(QStringLiteral("  4")) &&
                                                      !l.startsWith(QStringLiteral("4 Para")); });
        EXPECT_EQ(arvore.join(u'\n').toStdString(), c.arvore.join(u'\n').toStdString());
        // The value is searched together with the element name, because the provider's own
        // InscricaoMunicipal is legitimately in the lot.
        EXPECT_FALSE(DadosCdata(Chamadas("/bh/envio").last()).contains(QStringLiteral("InscricaoMunicipal>77889")));
    }
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
}

// System 66 differs from 62 in two ways checked here: it sends the taker's registration even when
// the taker is from another municipality, and it writes data of a replaced RPS.
TEST_F(MG0066Teste, RS0326SubstituicaoEInscricaoDeQualquerMunicipio)
{
    Sistema(66);
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Outra"},
                               {"CODIGORAIS", 4200051}, {"CODIGOFEDERAL", 4200051}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "77.88-9"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 20}});
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5, CODIGOMUNIC = 20");
    // Invoices 5 and 6 both store a replaced RPS but differ in the RPSSUBSTITUIDO flag, "1"
    // against "2", while 7 stores none. The table of expected values below has one row for each,
    // in this order.
    NotaCompleta(5, {}, "5", true, {{"RPSSUBSTITUIDO", "1"}, {"NUMERORPSSUBSTITUIDO", 77}, {"SERIERPSSUBSTITUIDO", "B"},
                                    {"TIPORPSSUBSTITUIDO", 1}});
    NotaCompleta(6, {}, "5", true, {{"RPSSUBSTITUIDO", "2"}, {"NUMERORPSSUBSTITUIDO", 78}, {"SERIERPSSUBSTITUIDO", "C"},
                                    {"TIPORPSSUBSTITUIDO", 2}});
    NotaCompleta(7);
    m_servidor.Responder(QStringLiteral("/bh/envio"), QString(), Aceito(10));
    auto registro = RegistroGerador::De<GeradorRS0326>("TGeradorRS0326Teste");
    auto g = NovoNivelAbrasf<GeradorRS0326>("TGeradorRS0326Teste");
    Preparar(*g, 5, 7);
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro).join(u'\n'), QString());
    const QString enviado = DadosCdata(Chamadas("/bh/envio").last());
    EXPECT_EQ(ErrosLoteEsquema100(enviado).join(u'\n').toStdString(), "");
    TnXMLDocument doc;
    doc.LoadFromXML(enviado, QStringLiteral("lote"));
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("ListaRps"));
    // One Rps for each invoice, in number order; the indexes below rely on it.
    ASSERT_EQ(lista.ChildCount(), 3);
    // Joins the texts of a block's children with slashes, so number, series and type read as
    // "5/A/1", and gives "(none)" when the block is absent.
    const auto bloco = [](const TnXmlNode& inf, const char* nome) {
        const TnXmlNode b = inf.FindNode(QString::fromLatin1(nome));
        if (b.IsNull()) return QStringLiteral("(none)");
        QStringList r;
        for (const TnXmlNode& f : b.ChildNodes()) r << f.Text();
        return r.join(u'/');
    };
    // For invoice 5 the identification is the stored 77/B/1, and its own 5/A/1 goes into
    // RpsSubstituido. Invoice 6 takes 78/C/2 as identification without that block, so the block
    // depends on the flag "1". Invoice 7 keeps its own number.
    const struct {
        const char* identificacao;
        const char* substituido;
    } esperados[] = {{"77/B/1", "5/A/1"}, {"78/C/2", "(none)"}, {"7/A/1", "(none)"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TnXmlNode inf = lista.ChildNodes(i).FindNode(QStringLiteral("InfRps"));
        EXPECT_EQ(bloco(inf, "IdentificacaoRps"), QString::fromLatin1(esperados[i].identificacao));
        EXPECT_EQ(bloco(inf, "RpsSubstituido"), QString::fromLatin1(esperados[i].substituido));
        // The search starts at Tomador, since an InfRps can also hold the provider's registration
        // under the same element name.
        EXPECT_EQ(TnXmlUtils::PegarNodePorNome(inf.FindNode(QStringLiteral("Tomador")), QStringLiteral("InscricaoMunicipal")).Text(),
                  QStringLiteral("77889"));
    }
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    // Three Rps and the lot.
    ASSERT_EQ(ContarAssinaturasXml(enviado), 4);
    for (int i = 0; i < 4; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(enviado, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
    }
}

// Text that was UTF-8 but got read as Windows-1252 is turned back: "ã" is the bytes C3 A3, which
// show as "Ã£", and encoding them again recovers the letter. If the text cannot be encoded, or the
// bytes are not valid UTF-8, the whole string stays as received. It needs neither database nor
// server, hence a plain TEST.
TEST(ConsultaMG0066, RedecodificacaoDasMensagensDeUmRps)
{
    const struct {
        QString recebido;
        QString mostrado;
    } casos[] = {
        {QStringLiteral("NÃ£o encontrado"), QStringLiteral("Não encontrado")},
        {QStringLiteral("Não encontrado"), QStringLiteral("Não encontrado")},  // not UTF-8 as bytes: kept
        {QStringLiteral("E1 - simples"), QStringLiteral("E1 - simples")},
        {QStringLiteral("Ω Ã£"), QStringLiteral("Ω Ã£")},  // a character Windows-1252 lacks: kept
    };
    for (const auto& c : casos) EXPECT_EQ(RedecodificarUtf8(c.recebido), c.mostrado) << c.recebido.toStdString();
}

// Puts three answers through the query of lot 7 in turn: refusal messages, a foreign root, and a
// list of generated NFS-e. The last comes at the end because it writes to the invoices.
TEST_F(MG0066Teste, ConsultaDoLote)
{
    Sistema(62);
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    // The ampersand in the protocol checks the escaping in the request further down.
    ProtocoloDoLote(7, QStringLiteral("P&7"));
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    // Each call replaces the server's answer and runs a new query object, so the returned tree
    // holds the messages of that answer alone.
    const auto consultar = [&](const QString& conteudo) {
        m_servidor.Responder(QStringLiteral("/bh/consulta"), QString(), Resposta("ConsultarLoteRps", conteudo));
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSMG0066", 7, m_pasta.path());
        c->Executar();
        return Arvore(c->MsgTree()).join(u'\n');
    };
    const QString rodape = QStringLiteral("\n4 Para mais informações, consulte o arquivo: ") + log;
    // Only a message that names its RPS has its text decoded again: E5 becomes "Não encontrado",
    // while the general E6 stays garbled as received. E7 has no text, which leaves "E7 - " with
    // its trailing space.
    EXPECT_EQ(consultar(QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\"><ListaMensagemRetornoLote><MensagemRetorno>"
                                       "<IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                                       "<Codigo>E5</Codigo><Mensagem>NÃ£o encontrado</Mensagem></MensagemRetorno>"
                                       "<MensagemRetorno><Codigo>E6</Codigo><Mensagem>NÃ£o geral</Mensagem></MensagemRetorno>"
                                       "<MensagemRetorno><Codigo>E7</Codigo></MensagemRetorno>"
                                       "</ListaMensagemRetornoLote></ConsultarLoteRpsResposta>")
                            .arg(kNsCurtoMG0066)),
              QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS.\n"
                             "  4 E5 - Não encontrado\n  4 E6 - NÃ£o geral\n  4 E7 - ") +
                  rodape);
    const QString pedido = DadosCdata(Chamadas("/bh/consulta").last());
    EXPECT_TRUE(Chamadas("/bh/consulta").last().Texto().contains(QStringLiteral(":ConsultarLoteRpsRequest ")));
    // The ampersand is still escaped after the CDATA is opened, because that escaping belongs to
    // the inner document. The registration goes in digits.
    EXPECT_EQ(pedido, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio xmlns=\"%1\"><Prestador>"
                                     "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal></Prestador>"
                                     "<Protocolo>P&amp;7</Protocolo></ConsultarLoteRpsEnvio>")
                          .arg(kNsCurtoMG0066));
    // Unlike the lot, this request has a root the schema knows, so it is validated whole after the
    // same namespace swap.
    QString copia = SemDeclaracao(pedido);
    copia.replace(kNsCurtoMG0066, QStringLiteral("http:/www.abrasf.org.br/nfse.xsd"));
    EXPECT_EQ(TnValidadorXsd::Validar(copia, TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/1.00/nfse.xsd"))).join(u'\n').toStdString(), "");

    // The log path is expected twice, once inside the message and once in the closing line.
    EXPECT_EQ(consultar(QStringLiteral("<Outro/>")),
              QStringLiteral("0 A resposta da consulta do lote não traz o elemento \"ConsultarLoteRpsResposta\": ") + log + rodape);

    // NFS-e 902 comes without IdentificacaoRps, so it cannot be tied to an invoice: the message
    // must count 1 and not 2.
    const QString arvore = consultar(
        QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\"><ListaNfse><CompNfse><Nfse><InfNfse><Numero>901</Numero>"
                       "<CodigoVerificacao>V-5</CodigoVerificacao><DataEmissao>2026-01-21T08:30:00</DataEmissao>"
                       "<IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse>"
                       "</CompNfse><CompNfse><Nfse><InfNfse><Numero>902</Numero></InfNfse></Nfse></CompNfse></ListaNfse>"
                       "</ConsultarLoteRpsResposta>")
            .arg(kNsCurtoMG0066));
    EXPECT_TRUE(arvore.startsWith(QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. ")))
        << arvore.toStdString();
    EXPECT_TRUE(arvore.endsWith(rodape)) << arvore.toStdString();
    // The issue date is turned from 2026-01-21T08:30:00 into day/month/year order.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "21/01/2026 08:30:00"}));
    // Position 1 is the NFS-e number, still empty for an invoice the answer did not name.
    EXPECT_EQ(NFSeDoComplemento(6)[1], QString());
}

// A message list whose messages have no children refuses the lot with no
// lines under it; only an answer with neither list nor ListaNfse asks to try later.
TEST_F(MG0066Teste, ConsultaComMensagensSemFilhos)
{
    Sistema(62);
    NotaCompleta(5);
    ProtocoloDoLote(7, QStringLiteral("P-7"));
    const QString problemas = QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS.");
    const QString rodape =
        QStringLiteral("\n4 Para mais informações, consulte o arquivo: ") + m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    // A self-closed message, one holding a space and one holding loose text are alike in having no
    // child elements, so each gives the heading alone. The empty last case has no list at all and
    // brings the request to try later.
    const struct {
        const char* conteudo;
        QString arvore;
    } casos[] = {
        {"<ListaMensagemRetorno><MensagemRetorno/><MensagemRetorno></MensagemRetorno></ListaMensagemRetorno>", problemas},
        {"<ListaMensagemRetornoLote><MensagemRetorno> </MensagemRetorno></ListaMensagemRetornoLote>", problemas},
        {"<ListaMensagemRetorno><MensagemRetorno>Texto solto</MensagemRetorno></ListaMensagemRetorno>", problemas},
        {"", problemas + QStringLiteral("\n  4 A consulta não conseguiu obter no momento informações sobre problemas no "
                                        "processamento do lote. Por favor tente mais tarde.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conteudo);
        m_servidor.Responder(QStringLiteral("/bh/consulta"), QString(),
                             Resposta("ConsultarLoteRps", QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\">%2"
                                                                         "</ConsultarLoteRpsResposta>")
                                                              .arg(kNsCurtoMG0066, QString::fromLatin1(c.conteudo))));
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSMG0066", 7, m_pasta.path());
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n'), c.arvore + rodape);
        // None of these answers may give the invoice an NFS-e number.
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
    }
}
