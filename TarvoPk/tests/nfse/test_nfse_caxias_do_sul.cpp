// The lot of NFS-e systems 69 and 98 (Caxias do Sul): the municipality's own
// lot document, its access keys, its signing and sending, and the lot status
// query, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSRS0096_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRpsRS0096_U.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"

using namespace apoio_abrasf2;
using apoio_faturamento::InserirContaReceber;

namespace {

// The generator with the test's certificate and the draws given in turn.
class GeradorCaxias : public GeradorDeTeste<TTarvoDPGerarArqRPSRS0096> {
public:
    GeradorCaxias()
    {
        // Replaces the random draw, which would make the access keys unpredictable. Draws leave
        // from the front: with {42, 7} the first invoice gets 42 and the second 7. A used-up list
        // gives 0, because takeFirst must not be called on an empty list.
        SortearCodigo = [] { return Sorteios().isEmpty() ? 0u : Sorteios().takeFirst(); };
    }
    // Static because the generator is created through its registered name, which leaves a test no
    // way to hand it values. The list outlives each test, so SetUp empties it.
    static QList<quint32>& Sorteios()
    {
        static QList<quint32> s;
        return s;
    }
};

// The query with the test's certificate.
class ConsultaCaxias : public TTarvoDPConsultarLoteRpsRS0096 {
protected:
    // Answers with the fixed test certificate, so the query can sign without a choice being made.
    QString EscolherCertificadoConsulta() override { return CertificadoLoteAbrasf(); }
};

// The SOAP answer of the service: `conteudo` escaped in `return`.
TnRespostaTeste RespostaCaxias(const QString& operacao, const QString& conteudo)
{
    // The content is joined outside the `arg` calls, so a "%1" inside it would stay as it is.
    // Escaping makes the answer travel as the text of `return` and not as child elements, and the
    // client has to unescape it before parsing.
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                                                 "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                                 "<ns2:%1Response xmlns:ns2=\"urn:caxias\"><return>")
                                      .arg(operacao) +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</return></ns2:%1Response></soap:Body></soap:Envelope>").arg(operacao));
}

// The text between `<tag>` and `</tag>` of `texto` (the first).
QString EntreTagsCaxias(const QString& texto, const QString& tag)
{
    // Matches the bare tag only, not one with attributes. For "<refNF>43</refNF>" the opening tag
    // is 7 long and the closing one starts at 9, so 9 - 0 - 7 = 2 characters are taken from
    // position 7. An absent tag gives an empty string.
    const QString de = u'<' + tag + u'>';
    const qsizetype i = texto.indexOf(de);
    if (i < 0) return QString();
    const qsizetype f = texto.indexOf(QStringLiteral("</") + tag + u'>', i);
    return texto.mid(i + de.size(), f - i - de.size());
}

// Fixture for system 69. It fills the office, client and service rows whose values reappear in
// NfseEsperada and DetEsperado, so a change here must be made there too.
class CaxiasTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(69);
        // These counters and draws are static and would carry over from the test before.
        GeradorCaxias::Escolhas() = 0;
        GeradorCaxias::Sorteios().clear();
        // 43 becomes the first two digits of the access key, ahead of the office's document.
        ExecutarOutroDesktop("update ESTADO set CODIGOIBGE = 43");
        // Stored with punctuation on purpose: the lot must show CNPJ 12345678000195, IM 123456
        // without the leading zeros, the first e-mail alone, and the area code joined to the
        // number as 5433334444.
        ExecutarOutroDesktop("update ESTAB set INSCRFEDERAL = '12.345.678/0001-95', INSCRMUNIC = '0012.345-6', "
                             "ENDERECOESTAB = 'Sinimbu', NUMENDERESTAB = '10', BAIRROENDERESTAB = 'Centro', "
                             "EMAIL = 'a@x.com.br;b@y.com', DDDFONE = '54', NUMEROFONE = '3333-4444'");
        ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'c@d.com; e@f.com'");
        // Service 20 has type -1, which marks a deduction. An item with it gets no det of its own;
        // its value goes into vDesc and is taken off vServ.
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 20}, {"DESCRSERVICOESCRIT", "DESCONTO"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", -1}, {"PIS", "0"}, {"COFINS", "0"},
                                       {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        Enderecos("/caxias/envio", "/caxias/consulta");
        // The query is created by name through ConsultaDoLote, so the class must be registered
        // first. The name is kept in a member for TearDown to remove the same entry.
        m_registroConsulta = QStringLiteral("TConsultaCaxiasTeste");
        nRegisterClass(m_registroConsulta, [] { return static_cast<TnDataModule*>(new ConsultaCaxias()); });
    }
    void TearDown() override
    {
        // Undone before the base class cleans up, so that the next SetUp can register the name
        // afresh.
        nUnRegisterClass(m_registroConsulta);
        Abrasf2Teste::TearDown();
    }
    // Invoice `numero` of series "1" with one item of service 10 (quantity
    // `qtd` at `unitario`), a deduction of `desconto` when not zero, and its
    // complement; `nota` overrides the invoice's columns.
    static void NotaCaxias(int numero, const char* qtd, const char* unitario, const char* desconto,
                           const QVariantMap& nota = {})
    {
        // Defaults go in first and `nota` after them; insert replaces a key already there, so the
        // caller's value wins and new columns such as VISTAPRAZO are added.
        QVariantMap n{{"CODIGOCLIENTE", 12}, {"OBSERVNOTA", "Obs"}};
        for (auto it = nota.begin(); it != nota.end(); ++it) n.insert(it.key(), it.value());
        InserirNota(1, "1", numero, n);
        // Decimal keeps the product exact: "2" times "50.00" is stored as 100.00. The deduction is
        // not taken off here; it has its own item row.
        const Decimal total = Decimal::fromString(QString::fromLatin1(qtd)) * Decimal::fromString(QString::fromLatin1(unitario));
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", qtd},
                                         {"VALORUNITSERVNOTAITEM", unitario}, {"VALORTOTALSERVNOTAITEM", total.toString(2)},
                                         {"CODIGOMUNICIPAL", "1701"}});
        // The text is compared, not the amount: "0" skips the row, while "0.00" would insert a
        // deduction of zero.
        if (QByteArray(desconto) != "0")
            InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 2},
                                             {"CODIGOSERVICOESCRIT", 20}, {"QTDADESERVNOTAITEM", "1"},
                                             {"VALORUNITSERVNOTAITEM", desconto}, {"VALORTOTALSERVNOTAITEM", desconto}});
        // CODIGOTRIBMUNICSERVICO 0107 is expected in cServ and the item's CODIGOMUNICIPAL 1701 in
        // cLCServ. As the two differ, swapping them would be noticed. Regime 6 fills regimeTrib,
        // and the lot is refused without it.
        InserirLinha("SERVICONOTACOMPLEM",
                     {{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                      {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                      {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                      {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10}, {"OPTANTESIMPLESNACIONAL", "1"},
                      {"INCENTIVADORCULTURAL", "0"}, {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"},
                      {"REGIMEESPECIALTRIBUTACAO", 6}});
    }
    // The two invoices of the lot: 123 in instalments due 05/04/2024
    // (quantity 2 at 50.00, deduction 10.00), 124 cash (300.00).
    static void DuasNotas()
    {
        NotaCaxias(123, "2", "50.00", "10.00", {{"VISTAPRAZO", 2}});
        // The receivable is tied to the invoice by series and number; its due date is what turns
        // up in infAdic as "Vencimento: 05/04/2024".
        InserirContaReceber(1, "123-1", {{"CODIGOCLIENTE", 12}, {"SERIENS", "1"}, {"NUMERONS", 123}, {"DATAVCTOCR", QDate(2024, 4, 5)}});
        NotaCaxias(124, "1", "300.00", "0");
    }
    // Builds a generator that is ready to run. The caller registers the class first and holds that
    // registration in a variable declared earlier, so the generator is destroyed before it.
    std::unique_ptr<GeradorCaxias, void (*)(GeradorCaxias*)> Gerador(int inicio, int fim, int lote = 10)
    {
        auto g = NovoNivelAbrasf<GeradorCaxias>("TGeradorCaxiasTeste");
        Preparar(*g, inicio, fim, lote);
        // The invoices here are of series "1", so the parameter is set after Preparar for this
        // value to stand.
        g->Param("pSerieNF").SetValue("1");
        return g;
    }
    // The verification code of the invoice, looked up by number alone; an empty string when
    // nothing was recorded.
    static QString Complemento(int numero)
    {
        return Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = ?", {numero}).toString();
    }

    QString m_registroConsulta;
};

// One NFS-e of the lot, as the municipality's layout writes it.
QString NfseEsperada(const char* codigo, const char* numero, const char* det, const char* total, const char* infAdic)
{
    // The refNF template puts six zeros before the number, so it fits three-digit invoice numbers
    // only. For 123 and code 000000042 the parts are 43, the 14-digit CNPJ, 98, 100, 000000123 and
    // 000000042, 39 characters in all.
    return QStringLiteral(
               "<NFS-e><infNFSe versao=\"1.1\"><Id><cNFS-e>%1</cNFS-e><mod>98</mod><serie>1</serie><nNFS-e>%2</nNFS-e>"
               "<dEmi>2024-03-05</dEmi><hEmi>10:00</hEmi><tpNF>1</tpNF><refNF>431234567800019598100000000%2%1</refNF>"
               "<tpImp>1</tpImp><tpEmis>N</tpEmis><canhoto>1</canhoto><ambienteEmi>1</ambienteEmi><formaEmi>2</formaEmi>"
               "<empreitadaGlobal>2</empreitadaGlobal></Id>"
               "<prest><CNPJ>12345678000195</CNPJ><xNome>Contabil Um</xNome><IM>123456</IM><xEmail>a@x.com.br</xEmail>"
               "<end><xLgr>Rua Sinimbu</xLgr><nro>10</nro><xCpl/><xBairro>Centro</xBairro><cMun>4205407</cMun>"
               "<xMun>Caxias do Sul</xMun><UF>RS</UF><CEP>88010000</CEP><cPais>01058</cPais><xPais>Brasil</xPais></end>"
               "<fone>5433334444</fone><regimeTrib>6</regimeTrib></prest>"
               "<TomS><CNPJ>11444777000161</CNPJ><xNome>Cliente Doze Ltda</xNome><ender><xLgr>AV Beira-Mar</xLgr>"
               "<nro>100</nro><xCpl/><xBairro>Centro</xBairro><cMun>4205407</cMun><xMun>Florianopolis</xMun><UF>SC</UF>"
               "<CEP>88015200</CEP><cPais>1058</cPais><xPais>Brasil</xPais></ender><xEmail>c@d.com</xEmail></TomS>")
               .arg(QString::fromLatin1(codigo), QString::fromLatin1(numero)) +
           QString::fromUtf8(det) + QString::fromUtf8(total) +
           QStringLiteral("<infAdicLT>4205407</infAdicLT><infAdicES>N</infAdicES><infAdic>%1</infAdic></infNFSe></NFS-e>")
               .arg(QString::fromUtf8(infAdic));
}

// A det of one service line: quantity, unit value, value, discount; every
// rate and retention 0.00.
QString DetEsperado(const char* qtd, const char* unitario, const char* valor, const char* desconto)
{
    // `valor` is the value after the discount and is not worked out here: the caller passes 90.00
    // for 2 at 50.00 less 10.00.
    return QStringLiteral("<det><nItem>1</nItem><serv><cServ>0107</cServ><cLCServ>1701</cLCServ>"
                          "<xServ>10 - CONSULTORIA </xServ><localTributacao>4205407</localTributacao>"
                          "<localVerifResServ>1</localVerifResServ><uTrib>UN</uTrib><qTrib>%1</qTrib>"
                          "<vUnit>%2</vUnit><vServ>%3</vServ><vDesc>%4</vDesc><vBCISS>0.00</vBCISS><pISS>0.00</pISS>"
                          "<vISS>0.00</vISS><vBCINSS>0.00</vBCINSS><pRetINSS>0.00</pRetINSS><vRetINSS>0.00</vRetINSS>"
                          "<vRed>0.00</vRed><vBCRetIR>0.00</vBCRetIR><pRetIR>0.00</pRetIR><vRetIR>0.00</vRetIR>"
                          "<vBCCOFINS>0.00</vBCCOFINS><pRetCOFINS>0.00</pRetCOFINS><vRetCOFINS>0.00</vRetCOFINS>"
                          "<vBCCSLL>0.00</vBCCSLL><pRetCSLL>0.00</pRetCSLL><vRetCSLL>0.00</vRetCSLL>"
                          "<vBCPISPASEP>0.00</vBCPISPASEP><pRetPISPASEP>0.00</pRetPISPASEP>"
                          "<vRetPISPASEP>0.00</vRetPISPASEP></serv></det>")
        .arg(QString::fromLatin1(qtd), QString::fromLatin1(unitario), QString::fromLatin1(valor), QString::fromLatin1(desconto));
}

// One value serves vServ, vtNF and vtLiq, which holds because the expected retentions are zero; an
// invoice with retentions would need a separate net amount.
QString TotalEsperado(const char* valor, const char* desconto)
{
    return QStringLiteral("<total><vServ>%1</vServ><vRedBCCivil>0.00</vRedBCCivil><vDesc>%2</vDesc><vtNF>%1</vtNF>"
                          "<vtLiq>%1</vtLiq><Ret><vRetIR>0.00</vRetIR><vRetPISPASEP>0.00</vRetPISPASEP>"
                          "<vRetCOFINS>0.00</vRetCOFINS><vRetCSLL>0.00</vRetCSLL><vRetINSS>0.00</vRetINSS></Ret>"
                          "<ISS><vBCISS>0.00</vBCISS><vISS>0.00</vISS></ISS></total>")
        .arg(QString::fromLatin1(valor), QString::fromLatin1(desconto));
}

} // namespace

// Compares the whole lot document, character by character. The literal dhTrans and issue dates
// rely on the fixed time and invoice dates of the test base.
TEST_F(CaxiasTeste, LoteDeDuasNotasComSuasChavesESomas)
{
    DuasNotas();
    auto registro = RegistroGerador::De<GeradorCaxias>("TGeradorCaxiasTeste");
    // Consumed in invoice order: 42 goes to 123 and 7 to 124, each padded to nine digits in cNFS-e
    // and at the end of the key.
    GeradorCaxias::Sorteios() = {42, 7};
    auto g = Gerador(123, 124);
    // The document level alone writes the lot file.
    g->TTarvoDPGerarArqRPSAbrasf::Executar();
    // Fatal because the comparison reads this file; the generator's warnings are printed to tell
    // why it is missing.
    ASSERT_TRUE(QFile::exists(Arquivo(10))) << AvisosAbrasf(*g).join(u'\n').toStdString();
    // In infAdic the doubled backslashes stand for the characters \s\n written out, not for a line
    // break. Invoice 124 is paid in cash and so has no due date, yet the separator stays before
    // "Obs". The byte arrays from toUtf8 live until the end of this statement, long enough for the
    // pointers passed on.
    const QString esperado =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><envioLote versao=\"1.0\"><CNPJ>12345678000195</CNPJ>"
                       "<dhTrans>2026-01-20 10:00:00</dhTrans>") +
        NfseEsperada("000000042", "123", DetEsperado("2", "50.00", "90.00", "10.00").toUtf8(),
                     TotalEsperado("90.00", "10.00").toUtf8(), "Vencimento: 05/04/2024\\s\\nObs") +
        NfseEsperada("000000007", "124", DetEsperado("1", "300.00", "300.00", "0.00").toUtf8(),
                     TotalEsperado("300.00", "0.00").toUtf8(), "\\s\\nObs") +
        QStringLiteral("</envioLote>");
    // Trimmed, so blank space or a line break around the document does not matter.
    EXPECT_EQ(Ler(Arquivo(10)).trimmed().toStdString(), esperado.toStdString());
    // Nothing accepted: the keys are not recorded.
    EXPECT_EQ(Complemento(123), QString());
}

TEST_F(CaxiasTeste, DescricaoPadraoAmbienteDeTesteERegimeAusente)
{
    // Each row changes one setting. With the office's description the line becomes quantity 1 at
    // 100.00 in place of 2 at 50.00, vServ is still 100.00 - 10.00 = 90.00, and the ISS base is
    // filled, unlike in a det built from the items.
    const struct {
        const char* sql;
        QStringList trechos;  // in the lot file; none: no file
        QStringList avisos;
    } casos[] = {
        // The office's description: one det of the whole value less the
        // deductions, with the invoice's ISS base.
        {"update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Honorarios'",
         {"<xServ>Honorarios</xServ><localTributacao>4205407</localTributacao><localVerifResServ>1</localVerifResServ>"
          "<uTrib>UN</uTrib><qTrib>1</qTrib><vUnit>100.00</vUnit><vServ>90.00</vServ><vDesc>10.00</vDesc>"
          "<vBCISS>1000.00</vBCISS><pISS>0.00</pISS>",
          "<ISS><vBCISS>1000.00</vBCISS><vISS>0.00</vISS></ISS>"},
         {}},
        {"update CFGNFSE set TIPOAMBIENTE = '2'", {"<ambienteEmi>2</ambienteEmi>"}, {}},
        {"update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = null",
         {},
         {QStringLiteral("RPS \"1 123\": Regime Tributação não informado. Verifique o complemento do RPS"),
          QStringLiteral("Lote RPS não gerado.")}},
    };
    NotaCaxias(123, "2", "50.00", "10.00");
    auto registro = RegistroGerador::De<GeradorCaxias>("TGeradorCaxiasTeste");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // The three columns are put back before the row's own update, so no case inherits the
        // change of the one before it. The order matters: after `c.sql` these lines would undo it.
        ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = null");
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = '1'");
        ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = 6");
        ExecutarOutroDesktop(c.sql);
        // The file of the previous case would otherwise be read as the result of the last one,
        // which must leave none.
        QFile::remove(Arquivo(10));
        // Assigned, not appended: a draw left over by one case cannot shift the next.
        GeradorCaxias::Sorteios() = {42};
        auto g = Gerador(123, 123);
        g->TTarvoDPGerarArqRPSAbrasf::Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), c.avisos.join(u'\n'));
        const QString lote = Ler(Arquivo(10));
        // A missing file reads as empty, so this checks both ways: a lot where fragments are
        // expected and none where the list is blank.
        EXPECT_EQ(lote.isEmpty(), c.trechos.isEmpty());
        for (const QString& t : c.trechos) EXPECT_TRUE(lote.contains(t)) << t.toStdString() << "\n" << lote.toStdString();
    }
}

TEST_F(CaxiasTeste, ChaveDeEscritorioComCpfEONumeroQueAConsultaLe)
{
    // The number sits before the key's last nine characters, whatever the
    // length of the office's document.
    const struct {
        const char* chave;
        const char* numero;
    } chaves[] = {
        {"431234567800019598100000000123000000042", "000000123"},
        {"431234567890998100000000123000000042", "000000123"},
        {"43123456780001959810000000A123000000042", ""},
        {"000000042", ""},
        {"", ""},
    };
    for (const auto& c : chaves)
        EXPECT_EQ(TTarvoDPConsultarLoteRpsRS0096::NumeroDaChave(QString::fromLatin1(c.chave)), QString::fromLatin1(c.numero))
            << c.chave;

    // An 11-digit CPF makes the key three characters shorter: 2 + 11 + 2 + 3 + 9 + 9 = 36, against
    // 39 with a CNPJ.
    ExecutarOutroDesktop("update ESTAB set INSCRFEDERAL = '123.456.789-09', TIPOINSCR = 1");
    NotaCaxias(123, "1", "100.00", "0");
    auto registro = RegistroGerador::De<GeradorCaxias>("TGeradorCaxiasTeste");
    GeradorCaxias::Sorteios() = {42};
    auto g = Gerador(123, 123);
    g->TTarvoDPGerarArqRPSAbrasf::Executar();
    EXPECT_EQ(EntreTagsCaxias(Ler(Arquivo(10)), QStringLiteral("refNF")), QStringLiteral("431234567890998100000000123000000042"))
        << AvisosAbrasf(*g).join(u'\n').toStdString();
}

// Runs the full generator, sending included, against four answers and checks after each one what
// was reported and recorded; then the last request is taken apart to check its signature.
TEST_F(CaxiasTeste, EnvioAssinadoERespostas)
{
    DuasNotas();
    // An invoice that already has its NFS-e keeps its verification code.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = '77', NFSECODIGOVERIF = 'ANTIGO' where NUMERONS = 124");
    auto registro = RegistroGerador::De<GeradorCaxias>("TGeradorCaxiasTeste");
    const QString chave123 = QStringLiteral("431234567800019598100000000123000000042");
    // The rows are a refusal whose reason parts are joined with " - ", an answer without sit, an
    // acceptance without cLote, and a full acceptance. In the last one the protocol is cLote 555;
    // nLote 99 has no effect, and the message names the lot's own number 10.
    const struct {
        QString resposta;
        QStringList arvore;  // after the file's line, without the answer file's line
        // Empty means that the lot counts as refused; the expectations on the query and the keys
        // are derived from it.
        const char* protocolo;
    } casos[] = {
        {QStringLiteral("<retEnvioLote><sit>200</sit><mot><a>a</a><b>b</b><c>c</c></mot></retEnvioLote>"),
         {QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."), QStringLiteral("  4 a - b - c")},
         ""},
        {QStringLiteral("<retEnvioLote><mot><a>a</a></mot></retEnvioLote>"),
         {QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
          QStringLiteral("  4 ") + SnRS0096SemSituacao.arg(m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")))},
         ""},
        {QStringLiteral("<retEnvioLote><sit>100</sit><dhRecbto>2026-01-20T10:00:05</dhRecbto></retEnvioLote>"),
         {QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
          QStringLiteral("  4 ") + SnRS0096SemProtocolo.arg(m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")))},
         ""},
        {QStringLiteral("<retEnvioLote><nLote>99</nLote><sit>100</sit><cLote>555</cLote>"
                        "<dhRecbto>2026-01-20T10:00:05</dhRecbto></retEnvioLote>"),
         {QStringLiteral("5 O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é 555.")},
         "555"},
    };
    // The accepted answer has to stay last: the loop does not undo a recorded protocol or key, so
    // a refusal after it would find them still there. The check of the request below also takes
    // the last call.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        // Refilled for each run, so that invoice 123 gets the code 42 again and its key equals
        // `chave123`.
        GeradorCaxias::Sorteios() = {42, 7};
        ConsultaLoteAbrasfDupla::Lotes().clear();
        m_servidor.Responder(QStringLiteral("/caxias/envio"), QString(), RespostaCaxias(QStringLiteral("enviarLoteNotas"), c.resposta));
        auto g = Gerador(123, 124);
        g->Executar();
        QStringList arvore = Arvore(g->MsgTree());
        // Fatal, because the first and last lines are taken off next, and that needs two entries.
        ASSERT_GE(arvore.size(), 2);
        EXPECT_EQ(arvore.takeFirst(), QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10));
        EXPECT_EQ(arvore.takeLast(), QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                                         m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")));
        EXPECT_EQ(arvore.join(u'\n'), c.arvore.join(u'\n'));
        // Wrapped in QByteArray to compare the text; two plain char pointers would be compared by
        // address.
        const bool aceito = QByteArray(c.protocolo) != "";
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString().trimmed(),
                  QString::fromLatin1(c.protocolo));
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), aceito ? QList<int>{10} : QList<int>{});
        // The keys are recorded with the accepted lot only.
        EXPECT_EQ(Complemento(123), aceito ? chave123 : QString());
        // Holds for the accepted lot too, although invoice 124 travels in it with a new key.
        EXPECT_EQ(Complemento(124), QStringLiteral("ANTIGO"));
    }
    // The lot, signed once on envioLote with the enveloped transform alone,
    // travels raw inside xml; the signature verifies in the request as the
    // service receives it.
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/caxias/envio");
    // One request per case: the refused lots were sent as well.
    ASSERT_EQ(chamadas.size(), 4);
    const QString corpo = chamadas.last().Texto();
    const QString abertura = QStringLiteral("<tns:enviarLoteNotas xmlns:tns=\"http://ws.nfse.caxiassul.invalid\"><xml><envioLote versao=\"1.0\">");
    ASSERT_TRUE(corpo.contains(abertura)) << corpo.left(600).toStdString();
    // `abertura` ends with the envioLote start tag, which belongs to the lot. Its length is
    // subtracted again so that `lote` begins at that tag and not after it.
    const qsizetype ini = corpo.indexOf(abertura) + abertura.size() - QStringLiteral("<envioLote versao=\"1.0\">").size();
    const QString lote = corpo.mid(ini, corpo.indexOf(QStringLiteral("</xml></tns:enviarLoteNotas>")) - ini);
    EXPECT_EQ(ContarAssinaturasXml(corpo), 1);
    // Verified in the whole body and not in the cut-out lot, because canonicalisation may take in
    // namespaces declared on the enclosing SOAP elements.
    const TnVerificacaoXml v = VerificarAssinaturaXml(corpo, TnTesteCertificados::Padrao().AC().CertificadoDer, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    // The blank after the name keeps the enclosing <Transforms> out of the count.
    EXPECT_EQ(lote.count(QStringLiteral("<Transform ")), 1) << lote.toStdString();
    EXPECT_TRUE(lote.contains(QStringLiteral("Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"")));
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</Signature></envioLote>"))) << lote.right(80).toStdString();
    EXPECT_EQ(lote.count(QStringLiteral("<NFS-e>")), 2);
}

// One answer mixes usable, refused and incomplete entries, to show that a bad entry is reported
// without stopping the good ones from being recorded.
TEST_F(CaxiasTeste, ConsultaDaSituacaoDoLote)
{
    NotaCaxias(123, "1", "100.00", "0");
    NotaCaxias(124, "1", "100.00", "0");
    // The protocol contains the characters that XML must escape; the request is later expected to
    // carry it as P&lt;&amp;&gt;7. The lot covers the invoices 123 to 124.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "P<&>7"},
                                      {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                      {"SERIERPSORIGINAL", "1"}, {"NUMERONSINICIO", 123}, {"NUMERONSFIM", 124}});
    const QString chave123 = QStringLiteral("431234567800019598100000000123000000042");
    // Shaped with an 11-digit document although the office has a CNPJ: the number is still found,
    // as it is counted from the key's end.
    const QString chave124 = QStringLiteral("431234567890998100000000124000000042");
    // Eight NFSe entries and one Outro. In order: three reasons, accepted 123, a bare mot, no
    // reason at all, no sit, sit 100 without a key, a key without a number, and accepted 124.
    // Outro repeats the key of 123 and must not be counted.
    m_servidor.Responder(
        QStringLiteral("/caxias/consulta"), QString(),
        RespostaCaxias(QStringLiteral("obterCriticaLote"),
                       QStringLiteral("<retPedidoStatusLote><NFSe><sit>200</sit><motivos><mot>m1</mot><mot>m2</mot><mot>m3</mot>"
                                      "</motivos></NFSe><NFSe><sit>100</sit><chvAcessoNFSe>%1</chvAcessoNFSe></NFSe>"
                                      "<NFSe><sit>200</sit><mot>so mot</mot></NFSe><NFSe><sit>200</sit></NFSe>"
                                      "<NFSe><chvAcessoNFSe>%1</chvAcessoNFSe></NFSe><NFSe><sit>100</sit></NFSe>"
                                      "<NFSe><sit>100</sit><chvAcessoNFSe>43ABC</chvAcessoNFSe></NFSe>"
                                      "<Outro><sit>100</sit><chvAcessoNFSe>%1</chvAcessoNFSe></Outro>"
                                      "<NFSe><sit>100</sit><chvAcessoNFSe>%2</chvAcessoNFSe></NFSe></retPedidoStatusLote>")
                           .arg(chave123, chave124)));
    auto c = ConsultaDoLote("TConsultaCaxiasTeste", 7, m_pasta.path());
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    // 3 skipped entries + 6 lines of problems + 1 confirmation + 2 further lines + 1 response file
    // = 13. Fatal, since indexes up to 12 are used below.
    ASSERT_EQ(arvore.size(), 13) << arvore.join(u'\n').toStdString();
    // The unusable entries are reported first, in the order they have in the answer, and each
    // message names lot 7.
    EXPECT_EQ(arvore.mid(0, 3).join(u'\n'),
              (QStringList{QStringLiteral("1 ") + SnRS0096EntradaSemSituacao.arg(7), QStringLiteral("1 ") + SnRS0096EntradaSemChave.arg(7),
                           QStringLiteral("1 ") + SnRS0096ChaveSemNumero.arg(QStringLiteral("43ABC")).arg(7)})
                  .join(u'\n'));
    // A single heading gathers the reasons of the three refused entries; the one with neither
    // motivos nor mot is given as "Erro desconhecido".
    EXPECT_EQ(arvore.mid(3, 6).join(u'\n'),
              (QStringList{QStringLiteral("0 ") + SnRS0096ProblemasConsulta, QStringLiteral("  4 m1"), QStringLiteral("  4 m2"),
                           QStringLiteral("  4 m3"), QStringLiteral("  4 so mot"), QStringLiteral("  4 Erro desconhecido")})
                  .join(u'\n'));
    // The two are 123 and 124; the entry with sit 100 but no key and the one with key 43ABC do not
    // count.
    EXPECT_EQ(arvore[9], QStringLiteral("5 A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    EXPECT_EQ(arvore[12], QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                              m_pasta.filePath(QStringLiteral("Pedido_Status_Lote7_response.xml")));
    // The number from the key, the key as verification code, the query's day as issue date.
    EXPECT_EQ(NFSeDoComplemento(123), (QStringList{"1", "000000123", chave123, "20/01/2026 00:00:00"}));
    // The number keeps its nine digits, leading zeros included, as cut from the key.
    EXPECT_EQ(NFSeDoComplemento(124), (QStringList{"1", "000000124", chave124, "20/01/2026 00:00:00"}));

    // The request: signed, values escaped, raw inside xml.
    const QString corpo = Chamadas("/caxias/consulta").last().Texto();
    const QString abertura = QStringLiteral("<tns:obterCriticaLote xmlns:tns=\"http://ws.nfse.caxiassul.invalid\"><xml>"
                                            "<pedidoStatusLote versao=\"1.0\"><CNPJ>12345678000195</CNPJ><cLote>P&lt;&amp;&gt;7</cLote>");
    ASSERT_TRUE(corpo.contains(abertura)) << corpo.toStdString();
    // Cut from the start tag up to the closing xml tag, so the request is checked as a document of
    // its own, without the SOAP elements around it.
    const qsizetype ini = corpo.indexOf(QStringLiteral("<pedidoStatusLote"));
    const QString pedido = corpo.mid(ini, corpo.indexOf(QStringLiteral("</xml>")) - ini);
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, TnTesteCertificados::Padrao().AC().CertificadoDer, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(pedido.count(QStringLiteral("<Transform ")), 1);
}
