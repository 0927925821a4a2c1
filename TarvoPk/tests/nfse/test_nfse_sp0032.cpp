// The lot of NFS-e system 30 (SP0032): the municipality's own lot document,
// its sending with the office's login and the lot query, against the
// loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSSP0032_U.h"
#include "nfse/consulta/TarvoConsultarLoteRPSSP0032_U.h"
#include "seguranca/nSegredo.h"
#include "registration/nAction.h"
#include "data/nConexao.h"
#include <QSqlQuery>

using namespace apoio_abrasf2;
using apoio_faturamento::InserirContaReceber;

namespace {

// The SOAP answer of the service: `mensagem` escaped in Mensagem.
TnRespostaTeste RespostaSP0032(const QString& mensagem)
{
    // The inner document is escaped so that it arrives as plain text in Mensagem. Left unescaped,
    // its tags would become child elements of the envelope and the code under test would see a
    // different answer.
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                                 "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                                 "<ns:Nfse.ExecuteResponse xmlns:ns=\"nfse\"><Mensagem>") +
                                  mensagem.toHtmlEscaped() +
                                  QStringLiteral("</Mensagem></ns:Nfse.ExecuteResponse></soap:Body></soap:Envelope>"));
}

// The taxes of every invoice of the lot, the retained income tax left out.
QString TributosSP0032(const char* pis, const char* cofins, const char* inss, const char* csll)
{
    // IR is fixed at 0.00 even though the invoices' descriptions carry an IRRF retention of 15,00.
    // The four strings go to one arg call, in the order PIS, COFINS, INSS, CSLL, so a new tax
    // needs its own placeholder and its argument in the matching position.
    return QStringLiteral("<PIS>%1</PIS><RETPIS>N</RETPIS><COFINS>%2</COFINS><RETCOFINS>N</RETCOFINS><INSS>%3</INSS>"
                          "<RETINSS>N</RETINSS><IR>0.00</IR><RETIR>N</RETIR><CSLL>%4</CSLL><RETCSLL>N</RETCSLL>"
                          "<IPI>0.00</IPI><RETIPI>N</RETIPI><IOF>0.00</IOF><RETIOF>N</RETIOF><CIDE>0.00</CIDE>"
                          "<OUTROSTRIBUTOS>0.00</OUTROSTRIBUTOS><OUTRASRETENCOES>0.00</OUTRASRETENCOES>")
        .arg(QString::fromLatin1(pis), QString::fromLatin1(cofins), QString::fromLatin1(inss), QString::fromLatin1(csll));
}

// The client's part of a NOTA (client 12 of the fixture).
const char* const kTomador =
    "<CPFCNPJ>11444777000161</CPFCNPJ><RGIE>Isento</RGIE><NOMERAZAO>Cliente Doze Ltda</NOMERAZAO>"
    "<NOMEFANTASIA>Doze Servicos</NOMEFANTASIA><MUNICIPIO>4205407</MUNICIPIO><BAIRRO>Centro</BAIRRO><CEP>88015200</CEP>"
    "<PREFIXO>AVN</PREFIXO><LOGRADOURO>Beira-Mar</LOGRADOURO><COMPLEMENTO/><NUMERO>100</NUMERO><EMAIL>c@d.com</EMAIL>"
    "<DENTROPAIS>S</DENTROPAIS><DEDMATERIAIS>N</DEDMATERIAIS>";

// Sets up system 30 on top of the shared Abrasf2 fixture, with the service address pointing at the
// local test server. The helpers below supply the invoices, a prepared generator and the stored
// protocols that the tests compare.
class SP0032Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the statements below are updates, which change
        // nothing when their rows do not exist yet.
        Abrasf2Teste::SetUp();
        Sistema(30);
        // Address and login share one text field as lines parted by CR LF, while the password has
        // its own column and is stored encrypted. The angle brackets in the login are deliberate:
        // they would break the request's XML if the login were written without escaping.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?, SENHA = ?",
                             {QStringLiteral("URLEnvio=%1\r\nLogin=escrit<1>").arg(m_servidor.Url(QStringLiteral("/sp0032"))),
                              nSegredo::Cifrar(QStringLiteral("segredo"))});
        // The data is untidy on purpose. The expected lot carries just the first e-mail of the
        // list, without its leading space, and the trade name without its accent.
        ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = ' c@d.com ; e@f.com', NOMEFANTASIACLIENTE = 'Doze Sérvicos'");
    }
    // Invoice 123 (in instalments, due 05/04/2024, retentions, observation)
    // and 124 (in instalments without receivable, issued in April). The
    // issue date is a date column: the hour written is always 00:00:00.
    static void DuasNotas()
    {
        // Invoice 123 brings the ISS and INSS retentions, which make RETIDO become S and add lines
        // to its description. Invoice 124 leaves them out, so one lot covers both forms.
        NotaCompleta(123, {{"VALORISSRETIDO", "12.50"}, {"VALORINSS", "11.00"}, {"VISTAPRAZO", 2}, {"OBSERVNOTA", "Obs"},
                           {"DATAEMISSAONS", QDate(2024, 3, 5)}});
        // The receivable is matched to invoice 123 by client, series and number, and gives it the
        // due date 05/04/2024. Invoice 124 gets none, so its own issue date, 10/04/2024, is
        // expected as DATAVENCIMENTO, along with a warning.
        InserirContaReceber(1, "123-1", {{"CODIGOCLIENTE", 12}, {"SERIENS", "A"}, {"NUMERONS", 123}, {"DATAVCTOCR", QDate(2024, 4, 5)}});
        NotaCompleta(124, {{"VISTAPRAZO", 2}, {"DATAEMISSAONS", QDate(2024, 4, 10)}});
    }
    // Builds the generator by its class name and prepares it for invoices 123 to 124 and lot 57.
    // The pointer carries a function as its deleter, so keep this exact type when passing the
    // object on.
    std::unique_ptr<TTarvoDPGerarArqRPSSP0032, void (*)(TTarvoDPGerarArqRPSSP0032*)> Gerador()
    {
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSSP0032>("TTarvoDPGerarArqRPSSP0032");
        Preparar(*g, 123, 124, 57);
        return g;
    }
    QString Resposta() const { return m_pasta.filePath(QStringLiteral("Lote_RPS_57_response.xml")); }
    // Gives each stored row as lot=protocol, such as 57=778899, joined by commas, and an empty
    // string when there are no rows. The protocol is trimmed here, so this helper cannot show
    // whether it was stored with spaces around it. The select has no order, so a test expecting
    // several rows would need one.
    static QString Protocolos()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMEROLOTERPS, PROTOCOLORECEB from LOTERPSPROTOCOLO"));
        while (q.next()) r << q.value(0).toString() + u'=' + q.value(1).toString().trimmed();
        return r.join(u',');
    }
};

// The lot of the two invoices, as the municipality's layout writes it.
QString LoteEsperado()
{
    // IMPOSTO is the sum of the taxes without the income tax: 6.50 + 30.00 + 10.00 = 46.50 for
    // invoice 124, and with INSS 11.00 and ISS 12.50 it makes 70.00 for 123. The competence stays
    // 03/2024 although 124 was issued in April. The carriage returns are written as &#13; because
    // an XML reader would otherwise normalise them away.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFSE><IDENTIFICACAO><MESCOMP>03</MESCOMP><ANOCOMP>2024</ANOCOMP>"
               "<INSCRICAO>123456</INSCRICAO><VERSAO>1.00</VERSAO></IDENTIFICACAO><NOTAS>"
               "<NOTA><RPS>0000-0000-0123</RPS><LOTE>57</LOTE><SEQUENCIA>123</SEQUENCIA><DATAEMISSAO>05/03/2024</DATAEMISSAO>"
               "<HORAEMISSAO>00:00:00</HORAEMISSAO><LOCAL>D</LOCAL><SITUACAO>1</SITUACAO><RETIDO>S</RETIDO>"
               "<ATIVIDADE>6920601</ATIVIDADE><ALIQUOTAAPLICADA>5.00</ALIQUOTAAPLICADA><DEDUCAO>0.00</DEDUCAO>"
               "<IMPOSTO>70.00</IMPOSTO><RETENCAO>12.50</RETENCAO><OBSERVACAO>Obs</OBSERVACAO>") +
           QString::fromLatin1(kTomador) + QStringLiteral("<DATAVENCIMENTO>05/04/2024</DATAVENCIMENTO>") +
           TributosSP0032("6.50", "30.00", "11.00", "10.00") +
           QStringLiteral("<SERVICOS><SERVICO><DESCRICAO>10 - CONSULTORIA  - R$ 1.000,00&#13;\nRetenção IRRF: R$ 15,00&#13;\n"
                          "Retenção CSLL: R$ 10,00&#13;\nRetenção PIS: R$ 6,50&#13;\nRetenção COFINS: R$ 30,00&#13;\n"
                          "Retenção INSS: R$ 11,00&#13;\nRetenção ISS: R$ 12,50&#13;\n&#13;\nVencimento: 05/04/2024&#13;\nObs"
                          "</DESCRICAO><VALORUNIT>1000.00</VALORUNIT><QUANTIDADE>1</QUANTIDADE></SERVICO></SERVICOS></NOTA>"
                          "<NOTA><RPS>0000-0000-0124</RPS><LOTE>57</LOTE><SEQUENCIA>124</SEQUENCIA>"
                          "<DATAEMISSAO>10/04/2024</DATAEMISSAO><HORAEMISSAO>00:00:00</HORAEMISSAO><LOCAL>D</LOCAL>"
                          "<SITUACAO>1</SITUACAO><RETIDO>N</RETIDO><ATIVIDADE>6920601</ATIVIDADE>"
                          "<ALIQUOTAAPLICADA>5.00</ALIQUOTAAPLICADA><DEDUCAO>0.00</DEDUCAO><IMPOSTO>46.50</IMPOSTO>"
                          "<RETENCAO>0.00</RETENCAO><OBSERVACAO/>") +
           QString::fromLatin1(kTomador) + QStringLiteral("<DATAVENCIMENTO>10/04/2024</DATAVENCIMENTO>") +
           TributosSP0032("6.50", "30.00", "0.00", "10.00") +
           QStringLiteral("<SERVICOS><SERVICO><DESCRICAO>10 - CONSULTORIA  - R$ 1.000,00&#13;\nRetenção IRRF: R$ 15,00&#13;\n"
                          "Retenção CSLL: R$ 10,00&#13;\nRetenção PIS: R$ 6,50&#13;\nRetenção COFINS: R$ 30,00</DESCRICAO>"
                          "<VALORUNIT>1000.00</VALORUNIT><QUANTIDADE>1</QUANTIDADE></SERVICO></SERVICOS></NOTA></NOTAS></NFSE>");
}

} // namespace

// Two steps are checked together: the street name is first reduced to a type, then the type is
// turned into the municipality's prefix. A name whose type is not recognised ends as RUA, as VILA
// does.
TEST(GeradorSP0032, PrefixoDoTipoDeLogradouro)
{
    const struct {
        const char* logradouro;
        const char* prefixo;
    } casos[] = {
        {"AVENIDA PAULISTA", "AVN"}, {"Av", "AVN"}, {"Rodovia", "ROD"}, {"SÍTIO", "SIT"},
        {"Via", "VIA"},             {"Rua", "RUA"}, {"VILA", "RUA"},    {"ALAMEDA", "RUA"},
    };
    // ALAMEDA gives RUA here but ALA in the direct check below, so the difference comes from the
    // first step and not from the prefix table.
    for (const auto& c : casos)
        EXPECT_EQ(TTarvoDPGerarArqRPSSP0032::PrefixoDoTipoLogradouro(
                      TTarvoGerarArqRPS::PegarTipoLogradouro(QString::fromUtf8(c.logradouro))),
                  QString::fromLatin1(c.prefixo))
            << c.logradouro;
    // The table itself, for the types the street names do not reach.
    EXPECT_EQ(TTarvoDPGerarArqRPSSP0032::PrefixoDoTipoLogradouro(QStringLiteral("ALAMEDA")), QStringLiteral("ALA"));
    // A prefix may be longer than three letters, so nothing should cut it to a fixed width.
    EXPECT_EQ(TTarvoDPGerarArqRPSSP0032::PrefixoDoTipoLogradouro(QStringLiteral("ROTATORIA")), QStringLiteral("ROTAT"));
    // The prefix is not simply the start of the type either, hence the need for a table.
    EXPECT_EQ(TTarvoDPGerarArqRPSSP0032::PrefixoDoTipoLogradouro(QStringLiteral("TRAVESSA")), QStringLiteral("TVA"));
}

// Follows one accepted lot from the file on disk through the request to the stored protocol, the
// lot query and the saved lot number.
TEST_F(SP0032Teste, LoteEnviadoComLoginEConsultadoSemEspera)
{
    DuasNotas();
    // The test class name must be registered before NovoNivelAbrasf is asked to create an object
    // by it.
    auto registro = RegistroGerador::De<TTarvoDPGerarArqRPSSP0032>("TGeradorSP0032Teste");
    // The spaces around the protocol are intended. The message expected below shows the bare
    // number, which proves that the generator trims it.
    m_servidor.Responder(QStringLiteral("/sp0032"), QString(), RespostaSP0032(QStringLiteral(" 778899 ")));
    auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSSP0032>("TGeradorSP0032Teste");
    Preparar(*g, 123, 124, 57);
    int esperas = 0;
    // Replaces the waiting step with a counter, so the test does not sleep and can tell whether a
    // wait was asked for. It must be set before Executar runs.
    g->Esperar = [&](int) { ++esperas; };
    g->Executar();
    const QString arquivo = m_pasta.filePath(QStringLiteral("Lote_RPS_57.xml"));
    EXPECT_EQ(Ler(arquivo).toStdString(), LoteEsperado().toStdString());
    // The missing due date of invoice 124 is reported first, yet the lot is still written and
    // sent: this message is a warning and does not refuse the RPS.
    EXPECT_EQ(Arvore(g->MsgTree()).join(u'\n'),
              (QStringList{QStringLiteral("1 RPS \"A 124\": ") + SnSP0032PrazoSemVencimento,
                           QStringLiteral("4 Arquivo gerado com sucesso em ") + arquivo,
                           QStringLiteral("5 O lote RPS nº 57 foi recebido pelo site da prefeitura. O protocolo de "
                                          "recebimento é 778899."),
                           QStringLiteral("4 Para mais informações, consulte o arquivo: ") + Resposta()})
                  .join(u'\n'));
    // One call: the lot without its declaration, operation 1, the login and
    // the password's MD5.
    const QList<TnRequisicaoTeste> chamadas = m_servidor.Requisicoes();
    // Stops the test here if the count is wrong, since the checks below index the first request.
    ASSERT_EQ(chamadas.size(), 1);
    // Looks at the raw text to prove that the lot is escaped and starts right at NFSE. The next
    // comparison strips the declaration from both sides and so would not notice one being sent.
    EXPECT_TRUE(chamadas[0].Texto().contains(QStringLiteral("<Webxml>&lt;NFSE&gt;&lt;IDENTIFICACAO&gt;")))
        << chamadas[0].Texto().left(600).toStdString();
    EXPECT_EQ(SemDeclaracao(ParteDaRequisicao(chamadas[0], "Webxml")), SemDeclaracao(LoteEsperado()));
    EXPECT_EQ(ParteDaRequisicao(chamadas[0], "Operacao"), QStringLiteral("1"));
    EXPECT_EQ(ParteDaRequisicao(chamadas[0], "Usuario"), QStringLiteral("escrit<1>"));
    EXPECT_EQ(ParteDaRequisicao(chamadas[0], "Senha"), QStringLiteral("40847951488f9395f242f30ed27cdc47"));
    // The protocol, the query at once (no wait) and the last lot number.
    EXPECT_EQ(Protocolos(), QStringLiteral("57=778899"));
    // The lot query is replaced by a double that notes the lot numbers it is given, so this shows
    // that the generator started the query itself, once, for lot 57.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{57});
    EXPECT_EQ(esperas, 0);
    EXPECT_EQ(NumeroLoteGravado(), 57);
}

// Covers answers without a protocol. A refusal or an unknown root leaves no protocol, no query and
// the old lot number. An answer with no problems listed counts as accepted, and the lot number
// then stands in for the protocol, giving 57=57.
TEST_F(SP0032Teste, RespostasDoEnvio)
{
    // Both invoices keep the default terms, so no due date warning comes before the file message
    // that the loop removes first.
    NotaCompleta(123);
    NotaCompleta(124);
    auto registro = RegistroGerador::De<TTarvoDPGerarArqRPSSP0032>("TGeradorSP0032Teste");
    const QString log = QStringLiteral("4 Para mais informações, consulte o arquivo: ") + Resposta();
    // In the first case the children of ITEM are joined into one line, 1 - CEP - E, a plain
    // element such as MSG gives its own text, and the empty VAZIO gives no line.
    const struct {
        const char* resposta;
        QStringList arvore;
        const char* protocolos;
        int ultimoLote;
    } casos[] = {
        {"<NFSE><INCONSISTENCIA><ITEM><SEQ>1</SEQ><CHAVE>CEP</CHAVE><ERRO>E</ERRO></ITEM><MSG>texto</MSG><VAZIO/>"
         "</INCONSISTENCIA></NFSE>",
         {QStringLiteral("0 ") + SnSP0032ProblemasLote, QStringLiteral("  0 1 - CEP - E"), QStringLiteral("  0 texto"), log},
         "",
         9},
        {"<RESPOSTA><OUTRO>1</OUTRO></RESPOSTA>", {QStringLiteral("0 ") + SnSP0032RespostaSemNfse.arg("57", Resposta()), log}, "", 9},
        {"<NFSE><INCONSISTENCIA/></NFSE>", {QStringLiteral("1 ") + SnSP0032AceitoSemProtocolo.arg("57", Resposta()), log}, "57=57", 57},
        {"<NFSE><IMPORTACAO>1</IMPORTACAO></NFSE>", {QStringLiteral("1 ") + SnSP0032AceitoSemProtocolo.arg("57", Resposta()), log}, "57=57", 57},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        // The cases share one database and one static list of queried lots, so what the previous
        // turn left has to be cleared. The last lot goes back to 9, which differs from 57 and so
        // shows whether it was moved.
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
        ConsultaLoteAbrasfDupla::Lotes().clear();
        m_servidor.Responder(QStringLiteral("/sp0032"), QString(), RespostaSP0032(QString::fromUtf8(c.resposta)));
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSSP0032>("TGeradorSP0032Teste");
        Preparar(*g, 123, 124, 57);
        g->Executar();
        QStringList arvore = Arvore(g->MsgTree());
        // takeFirst needs a list that is not empty, so this has to be an assertion that ends the
        // test.
        ASSERT_FALSE(arvore.isEmpty());
        EXPECT_TRUE(arvore.takeFirst().startsWith(QStringLiteral("4 Arquivo gerado com sucesso em ")));
        EXPECT_EQ(arvore.join(u'\n'), c.arvore.join(u'\n'));
        EXPECT_EQ(Protocolos(), QString::fromLatin1(c.protocolos));
        // The expected last lot also tells whether the case was accepted: 57 means one query was
        // started, 9 means none.
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes().size(), c.ultimoLote == 57 ? 1 : 0);
        EXPECT_EQ(NumeroLoteGravado(), c.ultimoLote);
    }
}

// A lot with a refused RPS is not sent, and leaves no file nor a word of
// success behind.
TEST_F(SP0032Teste, ClienteSemTipoDeLogradouroNaoEnvia)
{
    // The generator is asked for 123 to 124 but just 123 is inserted here, and its client then
    // loses the street, so no invoice is left to write.
    NotaCompleta(123);
    ExecutarOutroDesktop("update CLIENTE set LOGRADCLIENTE = null");
    auto g = Gerador();
    g->Executar();
    EXPECT_FALSE(QFile::exists(m_pasta.filePath(QStringLiteral("Lote_RPS_57.xml"))));
    EXPECT_EQ(Arvore(g->MsgTree()).join(u'\n'),
              (QStringList{QStringLiteral("1 Cliente 12 não possui LOGRADOURO"), QStringLiteral("1 Nenhuma nota gerada.")})
                  .join(u'\n'));
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    // The last lot stays at 9, so a lot that was never sent does not use up its number.
    EXPECT_EQ(NumeroLoteGravado(), 9);
}

// The menu entry of the financial module, none for the others.
TEST_F(SP0032Teste, EntradaDeMenu)
{
    auto g = Gerador();
    TnActionList lista;
    // The last argument lists the modules in use, and the entry is added when the financial one is
    // among them.
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    ASSERT_EQ(lista.Count(), 1);
    // The list owns the action, so this pointer is valid only while lista exists. The count is
    // asserted first because front needs an element.
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSSP0032"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar RPS NFSe SP"));
    TnActionList outra;
    g->GerarPrincAction(outra, {}, {int(nmDovra), int(nmKestu)});
    EXPECT_EQ(outra.Count(), 0);
}

// Runs the lot query against answers that report problems, a lot still being processed and an
// issued invoice, then checks the request and the answers that must raise an error.
TEST_F(SP0032Teste, ConsultaDoLote)
{
    NotaCompleta(123);
    // The registration gets a character that XML reserves, so that the request checked further
    // down proves its escaping.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '12<3'");
    // This row ties lot 57 to series A and invoice 123, the invoice whose complement is read after
    // each answer.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 57}, {"PROTOCOLORECEB", "778899"},
                                      {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                      {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 123}, {"NUMERONSFIM", 123}});
    const QString log =
        QStringLiteral("4 Para mais informações, consulte o arquivo: ") + m_pasta.filePath(QStringLiteral("Consultar_Lote_57_response.xml"));
    // The same issued invoice is put into all three answers, so whether it gets recorded depends
    // on the elements around it alone.
    const QString emitida = QStringLiteral("<NOTA><SITCOD/><COD>V-1</COD><RPS>0000-0000-0123</RPS><DATA>21/01/2026</DATA></NOTA>");
    // Listed problems win over everything else, then an IMPORTACAO with content means the lot is
    // still in process, and only with neither is the invoice recorded. Empty elements count as
    // absent. In the first answer each SEQUENCIA opens a new problem: 7 gets key and error, 8 just
    // an error, and 9, with nothing after it, gives no line.
    const struct {
        QString resposta;
        QStringList arvore;
        QStringList complemento;
    } casos[] = {
        {QStringLiteral("<NFSE><INCONSISTENCIA><SEQUENCIA>7</SEQUENCIA><CHAVE>CEP</CHAVE><ERRO>E</ERRO><OUTRO>x</OUTRO>"
                        "<SEQUENCIA>8</SEQUENCIA><ERRO>F</ERRO><SEQUENCIA>9</SEQUENCIA></INCONSISTENCIA>"
                        "<IMPORTACAO>1</IMPORTACAO>") + emitida + QStringLiteral("</NFSE>"),
         {QStringLiteral("1 A consulta do lote detectou problemas durante o processamento do lote RPS."),
          QStringLiteral("  1 Rps: 7 | Tag: CEP | Erro: E"), QStringLiteral("  1 Rps: 8 | Erro: F"), log},
         {"", "", "", ""}},
        {QStringLiteral("<NFSE><INCONSISTENCIA/><IMPORTACAO><LOTE>57</LOTE></IMPORTACAO>") + emitida + QStringLiteral("</NFSE>"),
         {QStringLiteral("5 Lote em processamento."), log},
         {"", "", "", ""}},
        {QStringLiteral("<NFSE><IMPORTACAO/>") + emitida + QStringLiteral("<OUTRA><X>1</X></OUTRA></NFSE>"),
         {QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "), log},
         {"1", "0000-0000-0123", "V-1", "21/01/2026 00:00:00"}},
    };
    // The order of the cases matters: they share invoice 123 and nothing is reset between turns,
    // so the one that records the NFS-e must stay last or the empty complements would no longer
    // match.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        m_servidor.Responder(QStringLiteral("/sp0032"), QString(), RespostaSP0032(c.resposta));
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSSP0032", 57, m_pasta.path());
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n'), c.arvore.join(u'\n'));
        EXPECT_EQ(NFSeDoComplemento(123), c.complemento);
    }
    // The request: one line, the registration escaped; operation 3.
    const TnRequisicaoTeste r = m_servidor.Ultima();
    // Reading the part from the request removes the outer escaping, so the &lt; that remains is
    // the registration's own. Without it the inner document would be malformed.
    EXPECT_EQ(ParteDaRequisicao(r, "Webxml"),
              QStringLiteral("<NFSE><IDENTIFICACAO><INSCRICAO>12&lt;3</INSCRICAO><LOTE>57</LOTE></IDENTIFICACAO></NFSE>"));
    EXPECT_EQ(ParteDaRequisicao(r, "Operacao"), QStringLiteral("3"));

    // An answer that cannot be read or recorded: the integration error and its cause.
    const struct {
        // The second answer has an invoice without COD, and the cause names both the RPS, 1, and
        // the missing element.
        const char* resposta;
        QString causa;
    } erros[] = {
        {"<RESPOSTA/>", SnSP0032ConsultaSemNfse},
        {"<NFSE><NOTA><SITCOD>1</SITCOD><RPS>1</RPS><DATA>21/01/2026</DATA></NOTA></NFSE>", SnSP0032NfseIncompleta.arg("1", "COD")},
    };
    for (const auto& e : erros) {
        m_servidor.Responder(QStringLiteral("/sp0032"), QString(), RespostaSP0032(QString::fromLatin1(e.resposta)));
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSSP0032", 57, m_pasta.path());
        try {
            q->Executar();
            // Reached only when Executar returns normally, so that an error which is not raised
            // fails the test instead of passing unnoticed.
            ADD_FAILURE() << e.resposta;
        } catch (const EnException& x) {
            // The message is the general integration error followed directly by its cause, so both
            // parts are compared as one string.
            EXPECT_EQ(x.Message(), SnSP0032ErroIntegracao + e.causa);
        }
    }
}
