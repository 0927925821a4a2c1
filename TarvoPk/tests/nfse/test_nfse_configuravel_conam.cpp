// NFS-e system 47 (Conam): the Sdt_processarpsin lot, its checks, and its
// unsigned sending over TLS without a client certificate, against the
// loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSConam_U.h"
#include "nApoioTesteTls.h"

using namespace apoio_abrasf2;
using namespace apoio_tls;

namespace {

using GeradorConam = GeradorDeTeste<TTarvoDPGerarArqRPSConam>;

// The %1 takes the lot without its XML declaration. The sending test compares the whole request
// with this text, so the order of the namespaces and the bare prefix-free lot element are part of
// what is checked.
const char* const kEnvelopeConam =
    "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<SOAP-ENV:Body><ws_nfe.PROCESSARPS xmlns=\"NFe\">%1</ws_nfe.PROCESSARPS></SOAP-ENV:Body></SOAP-ENV:Envelope>";

// The provider's answer: `declaracao` then the envelope with `conteudo` in
// Sdt_processarpsout, in ISO-8859-1.
TnRespostaTeste RespostaConam(const QString& conteudo,
                              const QString& declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"))
{
    // toLatin1 makes each accented letter one byte, so "Número inválido" reads back right only if
    // the client honours ISO-8859-1. With an empty `declaracao` the charset stands in the
    // Content-Type alone.
    TnRespostaTeste r;
    r.Corpo = (declaracao +
               QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                              "<ws_nfe.PROCESSARPSResponse xmlns=\"NFe\"><Sdt_processarpsout>") +
               conteudo + QStringLiteral("</Sdt_processarpsout></ws_nfe.PROCESSARPSResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"))
                  .toLatin1();
    r.ContentType = "text/xml; charset=ISO-8859-1";
    return r;
}

// The text of the first element `nome` of `xml`, and the element whole.
QString conamTrecho(const QString& xml, const QString& nome)
{
    // Matches the bare opening tag, so an element with attributes or written as <X/> is not found
    // and gives an empty string. The length runs to the end of the closing tag: for <a>x</a> the
    // closing tag starts at 4 and is 4 long, so 8 characters are returned.
    const qsizetype i = xml.indexOf(u'<' + nome + u'>');
    const QString fim = QStringLiteral("</") + nome + u'>';
    return i < 0 ? QString() : xml.mid(i, xml.indexOf(fim, i) + fim.size() - i);
}

} // namespace

// Adds a TLS server and the Conam settings to the ABRASF fixture. Tests insert notes, register an
// answer for /conam/envio, call Gerar, and then look at the lot file, the message tree, the
// database and the requests received.
class ConamTeste : public Abrasf2Teste {
protected:
    // The server exists before SetUp runs, because SetUp writes its address into the
    // configuration.
    ConamTeste() : m_tls(std::make_unique<TnServidorTesteSoap>(OpcoesTlsTeste())) {}
    void SetUp() override
    {
        // The base goes first: the steps after it use its folder and its database.
        Abrasf2Teste::SetUp();
        ConfiarNaACDeTeste(m_pasta);
        // The settings are one text of key=value lines parted by CR LF. U-7 and C-8 come back in
        // the Login element of the lot, and the address leads the sending to the TLS server.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                             {QStringLiteral("URLEnvio=%1\r\nCodigoUsuario=U-7\r\nCodigoContribuinte=C-8")
                                  .arg(m_tls->Url(QStringLiteral("/conam/envio")))});
        // Situation 1 becomes TipoTrib 1. The default rate of 2 differs from the 5 of the notes on
        // purpose: it shows up as AlqIssSN_IP 2,00 under situation 4 and cannot be mistaken for
        // the note's own rate.
        ExecutarOutroDesktop("update CFGESCRITORIO set SITUACAOTRIBUTARIAIPM = '1', ALIQUOTAISSPADRAO = 2");
        Sistema(47);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the base fixture is still up.
        DeixarDeConfiarNaAC();
        Abrasf2Teste::TearDown();
    }
    // Notes 1 to 3 with the federal rates; note 2 with its ISS retained, note 3 issued later in March.
    static void TresNotas()
    {
        // On a note of 1000,00 these rates give PIS 6,50, COFINS 30,00, IR 15,00 and CSLL 10,00,
        // which is 61,50 a note. The totals of Reg90 rest on these figures.
        const QVariantMap taxas{{"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3"}, {"ALIQIRRF", "1.5"}, {"ALIQCSLL", "1"}};
        NotaCompleta(1, taxas);
        QVariantMap retido = taxas;
        // The ISS moves from the normal column to the retained one. The lot must still show 50,00
        // in VlIss as well as in VlIssRet.
        retido.insert("VALORISS", "0");
        retido.insert("VALORISSRETIDO", "50.00");
        NotaCompleta(2, retido);
        QVariantMap depois = taxas;
        // A later day of the same month, so that DTFin differs from DTIni without splitting the
        // lot over two periods.
        depois.insert("DATAEMISSAONS", QDate(2024, 3, 20));
        NotaCompleta(3, depois);
    }
    QStringList Gerar(int inicio, int fim)
    {
        // The registration stays in a local until the run is over, and the generator is then
        // created under the same class name. The two names must match.
        auto registro = RegistroGerador::De<GeradorConam>("TGeradorConamTeste");
        auto g = NovoNivelAbrasf<GeradorConam>("TGeradorConamTeste");
        Preparar(*g, inicio, fim);
        g->Executar();
        // The tree comes back as text lines, each starting with a number and indented by two
        // spaces for a nested message. The expectations compare these lines literally.
        return Arvore(g->MsgTree());
    }
    std::unique_ptr<TnServidorTesteSoap> m_tls;
};

// Checks the lot document itself: its header, one whole note and the closing totals.
TEST_F(ConamTeste, LoteDeTresNotasComIssRetidoNaSegunda)
{
    TresNotas();
    // A refusal is enough here, since the lot file is written before the sending and stays on disk
    // whatever the answer.
    m_tls->Responder(QStringLiteral("/conam/envio"), QString(), RespostaConam(QStringLiteral("<Retorno>false</Retorno>")));
    Gerar(1, 3);
    const QString lote = Ler(Arquivo(10));
    ASSERT_FALSE(lote.isEmpty());
    // DTIni and DTFin are the earliest and latest issue dates of the three notes, 05/03 and 20/03.
    // DtAdeSN and AlqIssSN_IP are present but empty under situation 1.
    EXPECT_TRUE(lote.contains(QStringLiteral(
        "<Sdt_processarpsin><Login><CodigoUsuario>U-7</CodigoUsuario><CodigoContribuinte>C-8</CodigoContribuinte></Login>"
        "<SDTRPS><Ano>2024</Ano><Mes>03</Mes><CPFCNPJ>11222333000181</CPFCNPJ><DTIni>05/03/2024</DTIni>"
        "<DTFin>20/03/2024</DTFin><TipoTrib>1</TipoTrib><DtAdeSN/><AlqIssSN_IP/><Versao>2.00</Versao><Reg20>")))
        << lote.toStdString();
    // Splitting at the opening tag puts the header in field 0 and note 1 in field 1, so field 2
    // starts with note 2. The tag itself is lost in the split and is put back below.
    const QString segunda = lote.section(QStringLiteral("<Reg20Item>"), 2, 2);
    // The taxes come in alphabetical order, and INSS is listed even at zero. The phone is padded
    // on the left to ten digits. The description is cut out of the lot itself, 10 characters of
    // opening tag and 11 of closing tag, so this comparison does not judge it; the DiscrSrv check
    // in ValoresDoDocumento does.
    EXPECT_EQ((QStringLiteral("<Reg20Item>") + segunda.left(segunda.indexOf(QStringLiteral("</Reg20Item>"))) +
                  QStringLiteral("</Reg20Item>")).toStdString(),
              QStringLiteral(
                  "<Reg20Item><TipoNFS>RPS</TipoNFS><NumRps>2</NumRps><SerRps>A</SerRps><DtEmi>05/03/2024  </DtEmi>"
                  "<RetFonte>SIM</RetFonte><CodSrv>1701</CodSrv><DiscrSrv>%1</DiscrSrv><VlNFS>1000,00</VlNFS>"
                  "<VlDed>0,00</VlDed><DiscrDed/><VlBasCalc>1000,00</VlBasCalc><AlqIss>5,00</AlqIss><VlIss>50,00</VlIss>"
                  "<VlIssRet>50,00</VlIssRet><CpfCnpTom>11444777000161</CpfCnpTom><RazSocTom>Cliente Doze Ltda</RazSocTom>"
                  "<TipoLogtom>RUA</TipoLogtom><LogTom>Beira-Mar</LogTom><NumEndTom>100</NumEndTom><ComplEndTom/>"
                  "<BairroTom>Centro</BairroTom><MunTom>Florianópolis</MunTom><SiglaUFTom>SC</SiglaUFTom>"
                  "<CepTom>88015200</CepTom><Telefone>0033334444</Telefone><InscricaoMunicipal>0</InscricaoMunicipal>"
                  "<TipoLogLocPre/><LogLocPre/><NumEndLocPre/><ComplEndLocPre/><BairroLocPre/><MunLocPre/>"
                  "<SiglaUFLocpre/><CepLocPre/><Email1/><Reg30>"
                  "<Reg30Item><TributoSigla>COFINS</TributoSigla><TributoAliquota>3,00</TributoAliquota>"
                  "<TributoValor>30,00</TributoValor></Reg30Item>"
                  "<Reg30Item><TributoSigla>CSLL</TributoSigla><TributoAliquota>1,00</TributoAliquota>"
                  "<TributoValor>10,00</TributoValor></Reg30Item>"
                  "<Reg30Item><TributoSigla>INSS</TributoSigla><TributoAliquota>0,00</TributoAliquota>"
                  "<TributoValor>0,00</TributoValor></Reg30Item>"
                  "<Reg30Item><TributoSigla>IR</TributoSigla><TributoAliquota>1,50</TributoAliquota>"
                  "<TributoValor>15,00</TributoValor></Reg30Item>"
                  "<Reg30Item><TributoSigla>ISS</TributoSigla><TributoAliquota>5,00</TributoAliquota>"
                  "<TributoValor>50,00</TributoValor></Reg30Item>"
                  "<Reg30Item><TributoSigla>PIS</TributoSigla><TributoAliquota>0,65</TributoAliquota>"
                  "<TributoValor>6,50</TributoValor></Reg30Item></Reg30></Reg20Item>")
                  .arg(conamTrecho(segunda, QStringLiteral("DiscrSrv")).mid(10).chopped(11))
                  .toStdString());
    // Notes 1 and 3, whose ISS is not retained.
    EXPECT_EQ(lote.count(QStringLiteral("<RetFonte>NAO</RetFonte>")), 2);
    // QtdReg30 is 16 because the retained note has six tax items and the other two have five,
    // without ISS. ValorTributos is 3 x 61,50 plus the 50,00 retained, 234,50, while ValorISS adds
    // 50,00 for every note, retained or not.
    EXPECT_EQ(conamTrecho(lote, QStringLiteral("Reg90")),
              QStringLiteral("<Reg90><QtdRegNormal>3</QtdRegNormal><ValorNFS>3000,00</ValorNFS><ValorISS>150,00</ValorISS>"
                             "<ValorDed>0,00</ValorDed><ValorIssRetTom>50,00</ValorIssRetTom><QtdReg30>16</QtdReg30>"
                             "<ValorTributos>234,50</ValorTributos></Reg90>"));
    // A final line break is accepted, but nothing else may follow the closing tags.
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</Reg90></SDTRPS></Sdt_processarpsin>\n")) ||
                lote.endsWith(QStringLiteral("</Reg90></SDTRPS></Sdt_processarpsin>")));
}

// Tries the two static conversions directly, then a lot whose client and description need the
// fallback values.
TEST_F(ConamTeste, ValoresDoDocumento)
{
    // The amounts take a comma whatever the machine's locale.
    const QLocale antes;
    // The US locale writes a decimal point, so a formatter leaning on the default locale would
    // give 1200.50 and fail here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Two decimals, rounded, with no thousands separator: 1234567.895 goes up to 1234567,90 and
    // 0.004 falls to 0,00.
    const struct {
        const char* valor;
        const char* texto;
    } valores[] = {{"1200.5", "1200,50"}, {"0", "0,00"}, {"1234567.895", "1234567,90"}, {"0.004", "0,00"}};
    // The amounts start as text so that 1234567.895 reaches Decimal exactly, without passing
    // through a binary fraction that could tip the rounding.
    for (const auto& v : valores)
        EXPECT_EQ(TTarvoDPGerarArqRPSConam::FormatarValor(Decimal::fromString(QString::fromLatin1(v.valor))),
                  QString::fromLatin1(v.texto))
            << v.valor;
    // The default locale belongs to the whole process and must be put back for the tests that
    // follow. The loop uses EXPECT, not ASSERT, so a mismatch does not skip this line.
    QLocale::setDefault(antes);

    // The type is trimmed and upper-cased, then looked up as written without accents: "praca" is
    // found, while "PRAÇA" and the abbreviation "Av." are not. Whatever is not found, the empty
    // text included, becomes RUA.
    const struct {
        QString escrito, tipo;
    } tipos[] = {{QStringLiteral(" avenida "), QStringLiteral("AVENIDA")}, {QStringLiteral("Av."), QStringLiteral("RUA")},
                 {QStringLiteral("PRAÇA"), QStringLiteral("RUA")}, {QStringLiteral("praca"), QStringLiteral("PRACA")},
                 {QStringLiteral("Alameda"), QStringLiteral("ALAMEDA")}, {QString(), QStringLiteral("RUA")},
                 {QStringLiteral("TRAVESSA"), QStringLiteral("RUA")}};
    for (const auto& t : tipos) EXPECT_EQ(TTarvoDPGerarArqRPSConam::PegarTipoLogradouro(t.escrito), t.tipo) << t.escrito.toStdString();

    // The default description "A" CR LF "B", no observation: one line.
    ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = ?", {QStringLiteral("A\r\nB")});
    // A null phone must give ten zeros rather than an empty element, and the accented street type
    // goes through the same RUA fallback as above, this time from the database.
    ExecutarOutroDesktop("update CLIENTE set NUMEROFONECLIENTE = null, LOGRADCLIENTE = 'PRAÇA'");
    NotaCompleta(1);
    m_tls->Responder(QStringLiteral("/conam/envio"), QString(), RespostaConam(QStringLiteral("<Retorno>false</Retorno>")));
    Gerar(1, 1);
    const QString lote = Ler(Arquivo(10));
    // The C++ literal stands for two backslashes: the CR LF between A and B has become them, which
    // keeps the description on one line.
    EXPECT_EQ(conamTrecho(lote, QStringLiteral("DiscrSrv")), QStringLiteral("<DiscrSrv>A\\\\B</DiscrSrv>"));
    EXPECT_EQ(conamTrecho(lote, QStringLiteral("Telefone")), QStringLiteral("<Telefone>0000000000</Telefone>"));
    EXPECT_EQ(conamTrecho(lote, QStringLiteral("TipoLogtom")), QStringLiteral("<TipoLogtom>RUA</TipoLogtom>"));
}

// Shows which lots are stopped before the file is written, and that such a lot leaves neither a
// file nor a request.
TEST_F(ConamTeste, SituacaoTributariaEPeriodosBarramOLote)
{
    // An empty `aviso` means the lot goes out, and `aliquotaSN` is looked at in that case alone.
    // `abril` moves notes 5 and 6 into the next month.
    const struct {
        const char* nome;
        const char* situacao;
        bool abril;
        QString aviso;
        QString aliquotaSN;
    } casos[] = {
        {"situação 4: alíquota do Simples", "4", false, QString(), QStringLiteral("<AlqIssSN_IP>2,00</AlqIssSN_IP>")},
        {"situação fora da lista", "9", false, SnConamSituacaoTributaria, QString()},
        {"situação vazia", "", false, SnConamSituacaoTributaria, QString()},
        {"março e abril", "1", true, SnConamPeriodos, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows that belong to a note go before the note, and numbers 1 to 6 are then free to
        // be inserted again for the next case.
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update CFGESCRITORIO set SITUACAOTRIBUTARIAIPM = ?", {QString::fromLatin1(c.situacao)});
        // With `abril` the lot holds four notes of March and two of April, but the header has room
        // for one Ano and one Mes, so it must be barred.
        for (int n = 1; n <= 6; ++n)
            NotaCompleta(n, n >= 5 && c.abril ? QVariantMap{{"DATAEMISSAONS", QDate(2024, 4, 2)}} : QVariantMap{});
        // The first case leaves a lot 10 behind; without this removal the check that no file
        // exists would find that one.
        QFile::remove(Arquivo(10));
        m_tls->Responder(QStringLiteral("/conam/envio"), QString(), RespostaConam(QStringLiteral("<Retorno>false</Retorno>")));
        const QStringList arvore = Gerar(1, 6);
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(Ler(Arquivo(10)).contains(c.aliquotaSN));
            continue;
        }
        EXPECT_EQ(arvore, (QStringList{QStringLiteral("1 ") + c.aviso, QStringLiteral("1 Lote RPS não gerado.")}));
        EXPECT_FALSE(QFile::exists(Arquivo(10)));
    }
    // Four runs, one request: only situation 4 got as far as the server.
    EXPECT_EQ(m_tls->Requisicoes().size(), 1);
}

// Runs the same note against four answers and follows each through the message tree, the protocol
// row and the follow-up query of the lot.
TEST_F(ConamTeste, EnvioSemCertificadoERespostas)
{
    NotaCompleta(1);
    const QString mensagens = QStringLiteral("<Messages><Message><Id>E1</Id><Description>Número inválido</Description>"
                                             "</Message><Message><Id>E2</Id><Description>Dois</Description></Message>"
                                             "</Messages>");
    const QString semProtocolo =
        QStringLiteral("1 ") + SnConamSemProtocolo.arg(QStringLiteral("10"), m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")));
    // The count comes from the messages in the answer, so a refusal that brings none is reported
    // with 0 problems.
    const QString recusa2 = QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 2 problema(s).");
    const QString recusa0 = QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 0 problema(s).");
    const QString log = QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                        m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"));
    const QString arquivo = QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10);
    // Three outcomes share `protocolo`: a number to be stored, "-" for a refusal without a row,
    // and an empty text for a lot accepted without a number, which is recorded all the same.
    // "True" with a capital counts as a refusal even though a Protocolo comes with it.
    const struct {
        const char* nome;
        TnRespostaTeste resposta;
        QStringList arvore;
        QString protocolo;  // "-": no row
    } casos[] = {
        {"aceito, declaração 1.1 em ISO-8859-1",
         RespostaConam(QStringLiteral("<Retorno>true</Retorno><Protocolo>P-77</Protocolo>"),
                       QStringLiteral("<?xml version=\"1.1\" encoding=\"ISO-8859-1\"?>")),
         {arquivo,
          QStringLiteral("5 O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é "
                         "P-77."),
          log},
         QStringLiteral("P-77")},
        {"True não é true", RespostaConam(QStringLiteral("<Retorno>True</Retorno><Protocolo>P-78</Protocolo>")),
         {arquivo, recusa0, log}, QStringLiteral("-")},
        {"recusado com duas mensagens", RespostaConam(QStringLiteral("<Retorno>false</Retorno>") + mensagens),
         {arquivo, recusa2, QStringLiteral("  4 E1 - Número inválido"), QStringLiteral("  4 E2 - Dois"), log},
         QStringLiteral("-")},
        {"aceito sem protocolo, sem declaração", RespostaConam(QStringLiteral("<Retorno>true</Retorno>"), QString()),
         {arquivo, semProtocolo,
          QStringLiteral("5 O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é ."),
          log},
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        // The table holds the last number used, so 9 makes every case send lot 10, the number
        // written in all the expected texts.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
        QFile::remove(Arquivo(10));
        m_tls->Responder(QStringLiteral("/conam/envio"), QString(), c.resposta);
        // The server keeps the requests of earlier cases. Counting from here proves that the last
        // one belongs to this run.
        const int antes = m_tls->Requisicoes().size();
        EXPECT_EQ(Gerar(1, 1), c.arvore);
        ASSERT_EQ(m_tls->Requisicoes().size(), antes + 1);
        const TnRequisicaoTeste req = m_tls->Ultima();
        EXPECT_EQ(req.SoapAction, QStringLiteral("NFeaction/AWS_NFE.PROCESSARPS"));
        EXPECT_FALSE(req.CertificadoCliente);
        // The body must be the lot exactly as saved to disk, less its declaration and outer white
        // space, so the file is a faithful record of what was sent.
        EXPECT_EQ(req.Texto(), QString::fromLatin1(kEnvelopeConam).arg(SemDeclaracao(Ler(Arquivo(10))).trimmed()));
        const bool aceito = c.protocolo != QStringLiteral("-");
        EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), aceito ? 1 : 0);
        // Acceptance has two effects that go together: the protocol row and the automatic query of
        // lot 10. A refusal must cause neither.
        if (aceito) {
            EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString(), c.protocolo);
            EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
        } else {
            EXPECT_TRUE(ConsultaLoteAbrasfDupla::Lotes().isEmpty());
        }
    }
    EXPECT_EQ(GeradorConam::Escolhas(), 0);
}

// The user code set empty leaves its element out of the lot sent; a
// configuration without it, or with an empty contributor code, stops the run
// asking for the value, before anything is written or sent.
TEST_F(ConamTeste, CodigoUsuarioVazioOuAusente)
{
    NotaCompleta(1);
    const QString url = m_tls->Url(QStringLiteral("/conam/envio"));
    // An empty user code is a valid choice while a missing key is not; the contributor code must
    // have a value, so there the empty key is an error too.
    const struct {
        const char* configuracao;  // after the address
        const char* pedido;        // the value asked for; nullptr: the lot is sent
    } casos[] = {
        {"CodigoUsuario=\r\nCodigoContribuinte=C-8", nullptr},
        {"CodigoContribuinte=C-8", "CodigoUsuario"},
        {"CodigoUsuario=U-7\r\nCodigoContribuinte=", "CodigoContribuinte"},
    };
    m_tls->Responder(QStringLiteral("/conam/envio"), QString(),
                     RespostaConam(QStringLiteral("<Retorno>true</Retorno><Protocolo>P-1</Protocolo>")));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.configuracao);
        // The settings are a single text, so each case rewrites all of it and has to repeat the
        // address.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                             {QStringLiteral("URLEnvio=") + url + QStringLiteral("\r\n") + QString::fromLatin1(c.configuracao)});
        QFile::remove(Arquivo(10));
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
        const int antes = m_tls->Requisicoes().size();
        if (!c.pedido) {
            Gerar(1, 1);
            ASSERT_EQ(m_tls->Requisicoes().size(), antes + 1);
            const QString enviado = m_tls->Ultima().Texto();
            // The element must be gone altogether, not written as an empty tag.
            EXPECT_TRUE(enviado.contains(QStringLiteral("<Login><CodigoContribuinte>C-8</CodigoContribuinte></Login>")))
                << enviado.toStdString();
            EXPECT_FALSE(enviado.contains(QStringLiteral("CodigoUsuario")));
            continue;
        }
        // Without the ADD_FAILURE a run that raised nothing would pass unnoticed, because the
        // other checks sit in the handler.
        try {
            Gerar(1, 1);
            ADD_FAILURE() << "no error";
        } catch (const EnException& e) {
            // Compares the start of the message alone, up to the name of the missing value; the
            // text that follows is left free.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O valor \"%1\" não está informado").arg(QLatin1String(c.pedido))))
                << e.Message().toStdString();
        }
        EXPECT_EQ(m_tls->Requisicoes().size(), antes);
        EXPECT_FALSE(QFile::exists(Arquivo(10)));
    }
}
