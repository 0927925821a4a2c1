// The RPS lot of NFS-e system 13: the document, the provider and client
// checks, the invoices left out, the signed lot as the service receives it
// and the menu entry.
#include "ApoioTesteAbrasf2.h"
#include "ApoioTesteConsultaLoteSistemas.h"
#include "nfse/rps/TarvoDPGerarArqRPSPR0094_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nCertificadoNFSe.h"
#include <QRegularExpression>
#include <QSettings>

using namespace apoio_abrasf2;
using apoio_consulta_lote_sistemas::ClqAjuste;

namespace {

using GeradorPR0094 = std::unique_ptr<TTarvoDPGerarArqRPSPR0094, void (*)(TTarvoDPGerarArqRPSPR0094*)>;

// Checks the lot generator of NFS-e system 13, from the invoices in a test database to the file,
// the messages and the request a service receives. Most tests use a variant that counts
// transmissions instead of making them and compare the file with text written by hand. One test
// stores a certificate and a provider configuration, then runs the real class against a local
// server, verifying signatures, schema, protocol and query. The two namespaces are set by the
// fixture, and the expected texts must agree with them.
const QString kNsLotePR0094 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
const QString kNsServicoPR0094 = QStringLiteral("http://nfse.teste.invalid/ws/");

using PR0094SemEnvio = GeradorSemTransmissao<TTarvoDPGerarArqRPSPR0094>;

// Fixture for system 13. Its SetUp stores no certificate and no provider configuration, because
// just one test transmits and that test adds them itself.
class GerarPR0094Teste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        // The count belongs to the class, not to a generator, so it must return to zero before
        // each test.
        PR0094SemEnvio::Transmissoes() = 0;
        ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Honorários contábeis'");
        ExecutarOutroDesktop("update CLIENTE set NUMEROFONECLIENTE = '4833334444'");
    }
    // Builds a generator for a range of invoices of series A, always in lot 10, which is why the
    // tests read Arquivo(10). By default it takes the variant that doesn't transmit; another
    // registered name selects the real class.
    GeradorPR0094 Gerador(int inicio, int fim, const char* classe = "TGeradorPR0094SemEnvio")
    {
        GeradorPR0094 r = NovoNivelAbrasf<TTarvoDPGerarArqRPSPR0094>(classe);
        TTarvoDPGerarArqRPSPR0094* g = r.get();
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        // Replaces the wait with an empty function so that no test spends time on it.
        g->Esperar = [](int) {};
        return r;
    }
    RegistroGerador m_registro = RegistroGerador::De<PR0094SemEnvio>("TGeradorPR0094SemEnvio");
    // Both namespaces are given to the generator as settings. The first must equal the one written
    // out in kRaizLotePR0094, and the second begins the SOAP action the test server answers to.
    ClqAjuste m_sch{SnChavePR0094NamespaceSchema, kNsLotePR0094};
    ClqAjuste m_svc{SnChavePR0094NamespaceServico, kNsServicoPR0094};
};

// The RPS of invoice `numero`, written by hand from the layout; `servico`
// the Servico block, `id` the RPS's position.
QString RpsEsperadoPR0094(int id, int numero, const QString& servico, const char* status = "1")
{
    // `servico` is appended after the arg calls rather than passed through them, so a percent sign
    // in the service text can't be taken for a marker. The id counts the RPS written and is
    // independent of the invoice number: invoice 7 can be rps2.
    return QStringLiteral("<Rps><InfRps id=\"rps%1\"><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                          "</IdentificacaoRps><DataEmissao>2024-03-05T00:00:00</DataEmissao>"
                          "<NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                          "<IncentivadorCultural>2</IncentivadorCultural><Status>%3</Status>")
               .arg(id)
               .arg(numero)
               .arg(QString::fromLatin1(status)) +
           servico +
           QStringLiteral("<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal></Prestador>"
                          "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador>"
                          "<RazaoSocial>Cliente Doze Ltda</RazaoSocial><Endereco><Endereco>AV Beira-Mar</Endereco>"
                          "<Numero>100</Numero><Bairro>Centro</Bairro><CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf>"
                          "<Cep>88015200</Cep></Endereco><Contato><Telefone>4833334444</Telefone></Contato></Tomador>"
                          "</InfRps></Rps>");
}

} // namespace

// Kept apart from the root element, as the declaration is a piece of its own at the start of the
// file. Being const at namespace scope, both constants stay local to this source even outside the
// unnamed namespace.
const QString kDeclaracaoLotePR0094 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kRaizLotePR0094 = QStringLiteral(
    "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">");

// Invoice 6 has no items and is left out without a word; the ids and the
// count follow the RPS written. Rate, amounts and the service code's first
// point as the layout states them; retained ISS adds its element and leaves
// the net value; a cancelled invoice has status 2.
TEST_F(GerarPR0094Teste, LoteComNotaSemItensEntreDuas)
{
    // Three invoices, of which the middle one has just its own row. Invoice 5 changes the gross
    // value; invoice 7 changes the rate, has ISS retained and is cancelled, so the two RPS differ
    // in every rule under test.
    NotaCompleta(5, {{"VALORBRUTO", "1500.5"}});
    InserirNota(1, "A", 6, {{"CODIGOCLIENTE", 12}});
    NotaCompleta(7, {{"ALIQISS", "2.5"}, {"VALORISSRETIDO", "25.00"}, {"CANCELADANS", "1"}});
    // Two codes show that one point is removed and no more: 1.01 becomes 101, and 01.01.01 becomes
    // 0101.01.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1.01' where NUMERONS = 5");
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '01.01.01' where NUMERONS = 7");
    auto g = Gerador(5, 7);
    g->Executar();

    // An invoice left out gives no warning, so the list must be empty even though the range held
    // three invoices and the lot has two.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    // The net value is 1500.50 - 6.50 - 30.00 - 15.00 - 10.00 = 1439.00. ValorIss stays at 50.00
    // although 5% of the new gross value would be about 75.03, so it doesn't follow the gross
    // value. The rate 5 is written as the fraction 0.0500.
    const QString servico5 = QStringLiteral(
        "<Servico><Valores><ValorServicos>1500.50</ValorServicos><ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins>"
        "<ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido>"
        "<ValorIss>50.00</ValorIss><BaseCalculo>1500.50</BaseCalculo><Aliquota>0.0500</Aliquota>"
        "<ValorLiquidoNfse>1439.00</ValorLiquidoNfse></Valores><ItemListaServico>101</ItemListaServico>"
        "<CodigoCnae>6920601</CodigoCnae><CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>"
        "<Discriminacao>Honorários contábeis</Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio></Servico>");
    // The net value is 1000.00 - 6.50 - 30.00 - 15.00 - 10.00 - 25.00 = 913.50, the last term
    // being the retained ISS. ValorIss is 75.00, the 50.00 seen in invoice 5 plus those 25.00. The
    // rate 2.5 becomes 0.0250.
    const QString servico7 = QStringLiteral(
        "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins>"
        "<ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>1</IssRetido>"
        "<ValorIss>75.00</ValorIss><ValorIssRetido>25.00</ValorIssRetido><BaseCalculo>1000.00</BaseCalculo>"
        "<Aliquota>0.0250</Aliquota><ValorLiquidoNfse>913.50</ValorLiquidoNfse></Valores>"
        "<ItemListaServico>0101.01</ItemListaServico><CodigoCnae>6920601</CodigoCnae>"
        "<CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio><Discriminacao>Honorários contábeis</Discriminacao>"
        "<CodigoMunicipio>4205407</CodigoMunicipio></Servico>");
    // QuantidadeRps is 2 and the ids run rps1, rps2 for invoices 5 and 7: neither leaves a gap for
    // invoice 6.
    const QString esperado = kDeclaracaoLotePR0094 + kRaizLotePR0094 +
                             QStringLiteral("<LoteRps id=\"lote1\"><NumeroLote>10</NumeroLote><Cnpj>11222333000181</Cnpj>"
                                            "<InscricaoMunicipal>123456</InscricaoMunicipal><QuantidadeRps>2</QuantidadeRps>"
                                            "<ListaRps>") +
                             RpsEsperadoPR0094(1, 5, servico5) + RpsEsperadoPR0094(2, 7, servico7, "2") +
                             QStringLiteral("</ListaRps></LoteRps></EnviarLoteRpsEnvio>");
    EXPECT_EQ(Ler(Arquivo(10)), esperado);
    EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao),
              QStringList{QStringLiteral("Arquivo gerado com sucesso em ") + Arquivo(10)});
    EXPECT_EQ(NumeroLoteGravado(), 10);
    // The database holds the number of the lot just made, 10, while the generator's own field has
    // already moved on to 11.
    EXPECT_EQ(g->FNumeroLote, QStringLiteral("11"));
    EXPECT_EQ(PR0094SemEnvio::Transmissoes(), 1);
}

// Each RPS takes its own invoice's complement (told here by the CNAE code);
// an invoice without one is left out wherever it stands in the range.
TEST_F(GerarPR0094Teste, CadaRpsComOComplementoDaSuaNota)
{
    // The invoice without a complement stands first, in the middle and last in its range. A
    // generator that kept the previous invoice's complement, or advanced out of step, would give a
    // wrong pair in one of these.
    const struct {
        int primeira;
        int semComplemento;
        QStringList esperado; // number:CNAE of each RPS
    } casos[] = {
        {11, 11, {"12:6920012", "13:6920013"}},
        {21, 22, {"21:6920021", "23:6920023"}},
        {31, 33, {"31:6920031", "32:6920032"}},
    };
    // Anchored on IdentificacaoRps so that the address number, also called Numero, can't match.
    // The lazy .*? stops at the first CNAE code after it, which belongs to the same RPS.
    static const QRegularExpression rps(
        QStringLiteral("<IdentificacaoRps><Numero>(\\d+)</Numero>.*?<CodigoCnae>(\\d+)</CodigoCnae>"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.primeira);
        // Each CNAE code is 6920000 plus the invoice number, so 6920012 can only come from invoice
        // 12. The fourth argument is false for the one invoice that gets no complement. The ranges
        // don't overlap, which lets the cases share one database without a reset.
        for (int n = c.primeira; n < c.primeira + 3; ++n)
            NotaCompleta(n, {}, "5", n != c.semComplemento,
                         {{"CODIGOCNAESERVICO", QString::number(6920000 + n)}});
        auto g = Gerador(c.primeira, c.primeira + 2);
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
        QStringList obtido;
        for (auto m = rps.globalMatch(Ler(Arquivo(10))); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            obtido << r.captured(1) + u':' + r.captured(2);
        }
        // All cases write lot 10. Should a run leave the previous file in place, its invoice
        // numbers would not match this case's list.
        EXPECT_EQ(obtido, c.esperado);
    }
}

// The lot's file is UTF-8: the characters of a text as themselves, those
// beyond ISO-8859-1 too, in a lot where they stand beside an RPS without
// them; a CR of the service text as &#13;, the markup characters escaped.
TEST_F(GerarPR0094Teste, TextosEmUtf8ComOuSemCaracteresAlemDoLatin1)
{
    // The euro sign, the long dash and the curly quotes don't exist in ISO-8859-1, whereas the
    // letters of the next invoice do. Together they show that the encoding doesn't depend on which
    // characters an RPS has.
    NotaCompleta(5, {{"OBSERVNOTA", QStringLiteral("Preço € 10 & <mais> — “fim”")}});
    NotaCompleta(6, {{"OBSERVNOTA", QStringLiteral("Ação")}});
    auto g = Gerador(5, 6);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    // The file is searched as raw text and not parsed, because a parser would turn &#13; and &amp;
    // back into characters and hide the escaping being tested. The option lets the dot match line
    // breaks, should the text contain any.
    static const QRegularExpression rps(QStringLiteral("<InfRps id=\"(rps\\d)\">.*?<Discriminacao>(.*?)</Discriminacao>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QStringList obtido;
    for (auto m = rps.globalMatch(Ler(Arquivo(10))); m.hasNext();) {
        const QRegularExpressionMatch r = m.next();
        obtido << r.captured(1) + u'|' + r.captured(2);
    }
    // The note follows the office's standard description, parted by a CR. XML parsers turn a
    // literal CR into a line feed, so only the character reference brings it through unchanged.
    EXPECT_EQ(obtido, (QStringList{
                          QStringLiteral("rps1|Honorários contábeis&#13;Preço € 10 &amp; &lt;mais&gt; — “fim”"),
                          QStringLiteral("rps2|Honorários contábeis&#13;Ação"),
                      }));
}

// The provider's municipal registration, digits only, at most 15 of them.
TEST_F(GerarPR0094Teste, InscricaoMunicipalDoPrestador)
{
    // A null `aviso` marks the accepted case. The first value has 16 digits, one too many; the
    // second is longer as text but has exactly 15 digits once its points, slash and dash are gone;
    // the third has none and counts as missing.
    const struct {
        const char* inscricao;
        const char* aviso;
    } casos[] = {
        {"1234567890123456", "Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma deve ter no máximo 15 dígitos."},
        {"12.345.678/901-2345", nullptr},
        {"--", "Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."},
    };
    NotaCompleta(5);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inscricao);
        // All cases share the file name of lot 10. Without this removal the file of the accepted
        // case would still be there when the last case checks that none was written.
        QFile::remove(Arquivo(10));
        // Updates every establishment, so the provider has the value under test whichever row the
        // generator reads.
        ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = ?", {QString::fromLatin1(c.inscricao)});
        auto g = Gerador(5, 5);
        g->Executar();
        if (c.aviso) {
            // The reason comes first and the closing line second; no other warning is allowed.
            EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
                      (QStringList{QString::fromUtf8(c.aviso), QStringLiteral("Lote RPS não gerado")}));
            EXPECT_FALSE(QFile::exists(Arquivo(10)));
            EXPECT_EQ(PR0094SemEnvio::Transmissoes(), 0);
        } else {
            EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
            EXPECT_TRUE(Ler(Arquivo(10)).contains(QStringLiteral("<InscricaoMunicipal>123456789012345</InscricaoMunicipal>")));
        }
        // SetUp doesn't run between the cases. The count left by the accepted one must be cleared
        // for the zero expected in the next.
        PR0094SemEnvio::Transmissoes() = 0;
    }
}

// Every problem of every RPS in order; no file, nothing sent, the lot number stored.
TEST_F(GerarPR0094Teste, ProblemasDoClienteSaoTodosRelatados)
{
    NotaCompleta(5);
    NotaCompleta(6);
    // Invoice 6 alone loses its municipal code, which makes its list differ from that of invoice
    // 5, although both have the same client.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null where NUMERONS = 6");
    // Each column breaks one rule: the last check digit of the CNPJ is 2 where the valid number
    // ends in 1, street and number are null, the district is empty, and the postal code has seven
    // digits instead of eight.
    ExecutarOutroDesktop("update CLIENTE set INSCRFEDERAL = '11.444.777/0001-62', LOGRADCLIENTE = null, "
                         "NUMENDERCLIENTE = null, BAIRROENDERCLIENTE = '', CEPENDERCLIENTE = '88.015-20'");
    auto g = Gerador(5, 6);
    g->Executar();
    // The client's five warnings in the order of the checks. The document is shown as stored, with
    // its punctuation, but the postal code appears with digits only.
    const QStringList cliente{QStringLiteral("Cliente 12 com CPF/CNPJ inválido:11.444.777/0001-62"),
                              QStringLiteral("Cliente não possui LOGRADOURO"),
                              QStringLiteral("Cliente não possui NUMERO de Endereço:"),
                              QStringLiteral("Cliente 12 com BAIRRO incorreto :"),
                              QStringLiteral("Cliente 12 com CEP incorreto :8801520")};
    // The client's problems are repeated for each RPS and not reported once per client. In invoice
    // 6 the service's warning comes before them, giving 5 + 1 + 5 warnings and the closing line,
    // 12 in all.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), cliente + QStringList{QStringLiteral("Serviço 10 não possui código municipal")} +
                                                   cliente + QStringList{QStringLiteral("Lote RPS não gerado")});
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    EXPECT_EQ(PR0094SemEnvio::Transmissoes(), 0);
    // The lot number is stored even though the lot was refused, so storing it doesn't depend on a
    // file being written.
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// Invoices without items or complement leave no RPS: no file, the lot
// number stored; an empty range stores nothing.
TEST_F(GerarPR0094Teste, SemRpsESemNotas)
{
    // Each invoice lacks something different: the first has no items, the second has items but,
    // through the false argument, no complement. Neither is named in the warnings; one general
    // line speaks for both.
    InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}});
    NotaCompleta(6, {}, "5", false);
    auto g = Gerador(5, 6);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), (QStringList{QStringLiteral("Todos os RPS informados já foram cancelados."),
                                                            QStringLiteral("Lote RPS não gerado")}));
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    EXPECT_EQ(NumeroLoteGravado(), 10);

    // Puts back a number other than 10, so that a write by the next run would show.
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
    // No invoice stands between 20 and 30. The run ends with a single warning, without the closing
    // line of the other refusals, and before the lot number is stored.
    auto vazio = Gerador(20, 30);
    vazio->Executar();
    EXPECT_EQ(vazio->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada.")});
    EXPECT_EQ(NumeroLoteGravado(), 9);
}

// The lot as the service receives it: in the envelope that declares the
// prefixes it was signed under, every signature verifies, and the lot
// validates against the published schema; the accepted lot has its
// protocol recorded and its query started.
TEST_F(GerarPR0094Teste, LoteAssinadoEnviadoEAceito)
{
    NotaCompleta(5);
    NotaCompleta(6);
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01'");
    TnServidorTesteSoap servidor;
    // The answer is tied to the full action, the service namespace plus the operation name. The
    // result holds its fields as XML elements, not as escaped text.
    servidor.Responder(QString(), kNsServicoPR0094 + QStringLiteral("RecepcionarLoteRps"),
                       TnRespostaTeste::Texto(QStringLiteral(
                           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                           "<RecepcionarLoteRpsResponse xmlns=\"http://nfse.teste.invalid/ws/\"><RecepcionarLoteRpsResult>"
                           "<NumeroLote>10</NumeroLote><DataRecebimento>2024-03-06T09:00:00</DataRecebimento>"
                           "<Protocolo>P-13</Protocolo></RecepcionarLoteRpsResult></RecepcionarLoteRpsResponse>"
                           "</soap:Body></soap:Envelope>")));
    // Points the office to system 13 and to configuration row 1. The row can be inserted only now,
    // since it carries the address of the server started above.
    ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 13, CODIGOCFGNFSE = 1");
    InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                             {"CONFIGURACOES", QStringLiteral("Url=") + servidor.Url(QStringLiteral("/pr"))}});
    auto& certs = TnTesteCertificados::Padrao();
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    // Called after the certificate is stored, so that the run doesn't rely on a choice remembered
    // from before.
    nCertificadoNFSe::EsquecerEscolhas();
    // Registers the real class, with signing and sending, under a name of this test's own. The
    // local variable keeps the registration in scope until the test ends.
    auto registro = RegistroGerador::De<TTarvoDPGerarArqRPSPR0094>("TGeradorPR0094Teste");
    auto g = Gerador(5, 6, "TGeradorPR0094Teste");
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList());
    // One request carries the whole lot. The check stops the test here if none came, as first() on
    // an empty list is not allowed.
    ASSERT_EQ(servidor.Requisicoes().size(), 1);
    const TnRequisicaoTeste q = servidor.Requisicoes().first();
    EXPECT_EQ(q.SoapAction, kNsServicoPR0094 + QStringLiteral("RecepcionarLoteRps"));
    const QString recebido = q.Texto();
    // The lot stands in the operation as XML and not as text, with its root element directly after
    // the operation's start tag and no declaration between them.
    EXPECT_TRUE(recebido.contains(QStringLiteral("<e:RecepcionarLoteRps xmlns=\"http://nfse.teste.invalid/ws/\"><EnviarLoteRpsEnvio ")))
        << recebido.left(400).toStdString();
    // Two RPS and the lot itself make three signatures. The references are listed in document
    // order: each RPS holds its own, and the lot's comes last.
    ASSERT_EQ(ContarAssinaturasXml(recebido), 3);
    const char* referencias[] = {"#rps1", "#rps2", "#lote1"};
    for (int i = 0; i < 3; ++i) {
        // Verified inside the received envelope and not in a file on disk. Namespace declarations
        // around the signed element can enter its canonical form, so a signature could hold on its
        // own and fail once wrapped.
        const TnVerificacaoXml v = VerificarAssinaturaXml(recebido, certs.AC().CertificadoDer, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QString::fromLatin1(referencias[i]));
    }
    TnXMLDocument doc;
    doc.LoadFromXML(recebido, QStringLiteral("requisição"));
    // Takes the lot out of the envelope, since the schema describes the lot alone. It must be
    // found before its XML can be validated.
    const TnXmlNode envio = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("EnviarLoteRpsEnvio"));
    ASSERT_FALSE(envio.IsNull());
    // The validator's problems are joined into one text and compared with an empty one, so a
    // failure prints the problems themselves.
    EXPECT_EQ(TnValidadorXsd::Validar(envio.XML(), TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-13"));
    // The accepted lot starts exactly one query, for lot 10. The test double records the number
    // instead of asking the service.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
    EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Log/EnviarLoteRPS_10_response.xml"))));
}

// The entry of the financial module's menu, none for the others.
TEST_F(GerarPR0094Teste, EntradaDeMenu)
{
    // Uses the real class name because the action's name is "act" followed by it; the counting
    // variant could give another.
    auto g = Gerador(5, 5, "TTarvoDPGerarArqRPSPR0094");
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    // Must hold before front() is called, which needs an action in the list. The pointer taken
    // next is still owned by `lista` and is valid as long as the list keeps the action.
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSPR0094"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar RPS NFSe PR"));
    TnActionList outra;
    // A second list, so that the entry already added to the first can't be mistaken for one added
    // here.
    g->GerarPrincAction(outra, {}, {int(nmDovra), int(nmKestu)});
    EXPECT_EQ(outra.Count(), 0);
}
