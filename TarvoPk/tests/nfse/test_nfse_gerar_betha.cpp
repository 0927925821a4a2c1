// The provider's RPS lot of NFS-e system 2: its typed binding, the lot
// document and its values, the payment condition and the sending in parts
// with the situation polling, as the provider's service receives them.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSBetha_U.h"
#include "nfse/nCertificadoNFSe.h"
#include <QDir>

using namespace apoio_abrasf2;

namespace {

// The configuration written by the fixture takes the namespace from here, but the expected lot in
// LoteComNotaSemItensEntreDuas spells it out, so the two must change together.
const QString kNsBetha = QStringLiteral("http://www.betha.com.br/e-nota-contribuinte-ws");

// ---- the binding

// The binding's child access, list and typing, each case from a new document.
TEST(XmlRpsBetha, NosTipados)
{
    EXPECT_EQ(GetEnviarLoteRpsEnvio(QString()).XML(), QStringLiteral("<EnviarLoteRpsEnvio/>"));

    // Reading creates; the order is the order of first touch; a leaf set twice keeps one element.
    TnXmlNoTipado raiz = GetEnviarLoteRpsEnvio(QStringLiteral("urn:n"));
    const TnXmlNoTipado lote = raiz.Filho(QStringLiteral("LoteRps"));
    // This read is what puts NumeroLote first: it creates the empty element, and the later
    // DefinirTexto fills it in place. Although its 7 is set after Cnpj and QuantidadeRps, the
    // expected XML has it ahead of both.
    EXPECT_EQ(lote.Texto(QStringLiteral("NumeroLote")), QString());
    lote.DefinirTexto(QStringLiteral("Cnpj"), QStringLiteral("1"));
    lote.DefinirTexto(QStringLiteral("InscricaoMunicipal"), QString());
    lote.DefinirTexto(QStringLiteral("QuantidadeRps"), QStringLiteral("1"));
    lote.DefinirTexto(QStringLiteral("NumeroLote"), QStringLiteral("7"));
    lote.DefinirTexto(QStringLiteral("Cnpj"), QStringLiteral("2"));
    // Asking for the same child again must return the same node, not a second LoteRps; otherwise
    // values set through `lote` would not be in the document of `raiz`.
    EXPECT_EQ(raiz.Filho(QStringLiteral("LoteRps")).No(), lote.No());
    EXPECT_EQ(raiz.XML(), QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"urn:n\"><LoteRps><NumeroLote>7</NumeroLote><Cnpj>2</Cnpj>"
                                         "<InscricaoMunicipal/><QuantidadeRps>1</QuantidadeRps></LoteRps></EnviarLoteRpsEnvio>"));

    // The list: add, item, insert.
    const TnXmlNoTipado lista = lote.Filho(QStringLiteral("ListaRps"));
    for (const char* id : {"a", "b", "c"})
        lista.Adicionar().Filho(QStringLiteral("InfRps")).DefinirAtributo(QStringLiteral("Id"), QString::fromLatin1(id));
    EXPECT_EQ(lista.Quantidade(), 3);
    EXPECT_EQ(lista.Item(0).Filho(QStringLiteral("InfRps")).Atributo(QStringLiteral("Id")), QStringLiteral("a"));
    // Inserting at 0 moves the others up by one: z, a, b, c. The valid indexes are then 0 to 3,
    // and Item(4) must throw instead of creating an item.
    lista.Inserir(0).Filho(QStringLiteral("InfRps")).DefinirAtributo(QStringLiteral("Id"), QStringLiteral("z"));
    EXPECT_EQ(lista.Quantidade(), 4);
    EXPECT_EQ(lista.Item(0).Filho(QStringLiteral("InfRps")).Atributo(QStringLiteral("Id")), QStringLiteral("z"));
    EXPECT_EQ(lista.Item(1).Filho(QStringLiteral("InfRps")).Atributo(QStringLiteral("Id")), QStringLiteral("a"));
    EXPECT_EQ(lista.Item(3).Tipo(), &TarvoXMLRPSBetha::TXMLRpsType);
    EXPECT_THROW(lista.Item(4), EnException);

    // Parcelas: the getter gives the first, added ones are typed alike.
    const TnXmlNoTipado cond = lista.Item(0).Filho(QStringLiteral("InfRps")).Filho(QStringLiteral("CondicaoPagamento"));
    // Reading creates the first Parcelas, so the two added afterwards are the second and third.
    // Filho keeps returning the first however many follow, and AdicionarFilho is the way to get
    // another.
    const TnXmlNoTipado primeira = cond.Filho(QStringLiteral("Parcelas"));
    const TnXmlNoTipado segunda = cond.AdicionarFilho(QStringLiteral("Parcelas"));
    cond.AdicionarFilho(QStringLiteral("Parcelas"));
    segunda.DefinirTexto(QStringLiteral("Parcela"), QStringLiteral("2"));
    EXPECT_EQ(segunda.Tipo(), &TarvoXMLRPSBetha::TXMLParcelaType);
    EXPECT_EQ(cond.Filho(QStringLiteral("Parcelas")).No(), primeira.No());
    EXPECT_EQ(cond.XML(), QStringLiteral("<CondicaoPagamento><Parcelas/><Parcelas><Parcela>2</Parcela></Parcelas><Parcelas/>"
                                         "</CondicaoPagamento>"));

    // One of Cpf and Cnpj; a tag the type does not declare, or a leaf asked as a child, is refused.
    const TnXmlNoTipado cpfCnpj = lista.Item(0)
                                      .Filho(QStringLiteral("InfRps"))
                                      .Filho(QStringLiteral("Tomador"))
                                      .Filho(QStringLiteral("IdentificacaoTomador"))
                                      .Filho(QStringLiteral("CpfCnpj"));
    cpfCnpj.DefinirTexto(QStringLiteral("Cpf"), QStringLiteral("1"));
    EXPECT_EQ(cpfCnpj.XML(), QStringLiteral("<CpfCnpj><Cpf>1</Cpf></CpfCnpj>"));
    // Tag names are case sensitive: the type declares Cnpj, so CNPJ is refused even with an empty
    // text. The next two lines cover the other misuse, a leaf asked for as a child and a list
    // asked for as text.
    EXPECT_THROW(cpfCnpj.DefinirTexto(QStringLiteral("CNPJ"), QString()), EnException);
    EXPECT_THROW(lote.Filho(QStringLiteral("Cnpj")), EnException);
    EXPECT_THROW(lote.Texto(QStringLiteral("ListaRps")), EnException);
}

// ---- the generator

using GeradorBetha = std::unique_ptr<TTarvoDPGerarArqRPSBetha, void (*)(TTarvoDPGerarArqRPSBetha*)>;

using BethaSemEnvio = GeradorSemTransmissao<TTarvoDPGerarArqRPSBetha>;

// Runs the generator against the test database with the sending replaced: the registered
// BethaSemEnvio counts the transmissions instead of making them. EnviarBethaTeste builds on this
// fixture and sends for real to a loopback server.
class GerarBethaTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        // The counter is static and outlives a test, so it is set back to zero before each one.
        BethaSemEnvio::Transmissoes() = 0;
        ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Honorários contábeis'");
        ExecutarOutroDesktop("update CLIENTE set NUMEROFONECLIENTE = '4833334444'");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 2, CODIGOCFGNFSE = 1");
        Configurar(QStringLiteral("http://127.0.0.1:9/"));
    }
    void TearDown() override
    {
        // The selection belongs to the shared connection, not to the fixture. EnviarBethaTeste
        // puts the office there, and without this line it would still be selected in the tests
        // that follow.
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        GerarArqRpsAbrasfTeste::TearDown();
    }
    static void Configurar(const QString& url)
    {
        ExecutarOutroDesktop("delete from CFGNFSE");
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QStringLiteral("EnvioLote=%1envio\r\nConsultaSituacao=%1situacao\r\n"
                                                                  "ConsultaLoteRPS=%1consulta\r\nXmlNs=%2")
                                                       .arg(url, kNsBetha)}});
    }
    // Prepares a run over the invoices `inicio` to `fim` of series A with lot 10, without starting
    // it. `classe` must be a name registered by a member of the fixture: the default does not
    // transmit, and "TGeradorBethaTeste" does.
    GeradorBetha Gerador(int inicio, int fim, const char* classe = "TGeradorBethaSemEnvio")
    {
        GeradorBetha r = NovoNivelAbrasf<TTarvoDPGerarArqRPSBetha>(classe);
        TTarvoDPGerarArqRPSBetha* g = r.get();
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        // The waits between queries are recorded instead of slept, which keeps the polling tests
        // fast and lets them check the intervals. The lambda holds the fixture's pointer, so the
        // generator must be released before the fixture.
        g->Esperar = [this](int ms) { m_esperas << ms; };
        return r;
    }
    // The files of the folder whose names start with `prefixo`, in name order.
    QStringList Arquivos(const QString& prefixo) const
    {
        QStringList r;
        for (const QString& n : QDir(m_pasta.path()).entryList({prefixo + QStringLiteral("*")}, QDir::Files, QDir::Name))
            r << m_pasta.filePath(n);
        return r;
    }
    // Returns the text only when there is exactly one lot file. None or several give an empty
    // string, which makes the comparisons fail, so a test that runs the generator twice has to
    // delete the earlier file first.
    QString Lote() const
    {
        const QStringList a = Arquivos(QStringLiteral("LOTE_RPS_BETHA_10_"));
        return a.size() == 1 ? Ler(a.first()) : QString();
    }
    // The text of the first element `nome` of the lot file's first RPS (null when none).
    QString NoLote(const QString& nome) const
    {
        TnXMLDocument doc;
        doc.LoadFromXML(Lote(), QStringLiteral("lote"));
        const TnXmlNode no = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), nome);
        return no.IsNull() ? QString() : no.Text();
    }
    QList<int> m_esperas;
    // The name must equal the default of `classe` in Gerador. Being a member, the registration
    // exists before SetUp runs and lasts as long as the fixture.
    RegistroGerador m_registro = RegistroGerador::De<BethaSemEnvio>("TGeradorBethaSemEnvio");
};

// The RPS of invoice `numero` as the provider's schema orders it, `id` its
// position; `valores` the Valores block.
QString RpsEsperadoBetha(int id, int numero, const QString& valores, const char* status = "1")
{
    // `valores` is joined on after the placeholders have been filled, so its text is never
    // searched for them. The rest is fixed to what NotaCompleta and the base fixture store, with a
    // single payment dated on the issue date.
    return QStringLiteral("<Rps><InfRps Id=\"rps%1\"><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                          "</IdentificacaoRps><DataEmissao>2024-03-05T00:00:00</DataEmissao>"
                          "<NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                          "<IncentivadorCultural>2</IncentivadorCultural><Status>%3</Status><Servico>")
               .arg(id)
               .arg(numero)
               .arg(QString::fromLatin1(status)) +
           valores +
           QStringLiteral("<ItemListaServico>1701</ItemListaServico><CodigoCnae>6920601</CodigoCnae>"
                          "<CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>"
                          "<Discriminacao>{[[Descricao=Honorários contábeis][Quantidade=1.00][ValorUnitario=1000.00]]&#13;}"
                          "</Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio></Servico>"
                          "<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal></Prestador>"
                          "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj>"
                          "<InscricaoMunicipal>0</InscricaoMunicipal></IdentificacaoTomador>"
                          "<RazaoSocial>Cliente Doze Ltda</RazaoSocial><Endereco><Endereco>AV Beira-Mar</Endereco>"
                          "<Numero>100</Numero><Bairro>Centro</Bairro><CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf>"
                          "<Cep>88015200</Cep></Endereco><Contato><Telefone>4833334444</Telefone></Contato></Tomador>"
                          "<CondicaoPagamento><Condicao>A_VISTA</Condicao><QtdParcela>1</QtdParcela><Parcelas>"
                          "<Parcela>1</Parcela><DataVencimento>05/03/2024</DataVencimento><Valor>1000.00</Valor></Parcelas>"
                          "</CondicaoPagamento></InfRps></Rps>");
}

} // namespace

// Invoice 6 has no items: reported, left out, the error flag untouched; the
// ids and the count follow the RPS written; retained ISS after the net value.
TEST_F(GerarBethaTeste, LoteComNotaSemItensEntreDuas)
{
    NotaCompleta(5);
    // Just the header of the invoice is inserted, which is what leaves it without items.
    InserirNota(1, "A", 6, {{"CODIGOCLIENTE", 12}});
    // This invoice differs from 5 in its rate, in 25.00 of retained ISS and in being cancelled. A
    // cancelled invoice is not left out: it goes into the lot with Status 2, so the single warning
    // expected below is the one for invoice 6.
    NotaCompleta(7, {{"ALIQISS", "2.5"}, {"VALORISSRETIDO", "25.00"}, {"CANCELADANS", "1"}, {"VALORLIQUIDO", "1000.00"}});
    auto g = Gerador(5, 7);
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("Não foi possível incluir o RPS n° 6 (série \"A\") no lote pois já está cancelado.")});
    // The net value is the gross less the five deductions: 1000.00 - 6.50 - 30.00 - 0.00 - 15.00 -
    // 10.00 = 938.50. The rate of 5 percent is written as a fraction with four decimals, 0.0500.
    const QString valores5 = QStringLiteral(
        "<Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins>"
        "<ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido>"
        "<ValorIss>50.00</ValorIss><BaseCalculo>1000.00</BaseCalculo><Aliquota>0.0500</Aliquota>"
        "<ValorLiquidoNfse>938.50</ValorLiquidoNfse><ValorIssRetido>0</ValorIssRetido></Valores>");
    // With 25.00 retained, IssRetido turns from 2 to 1 and the net value falls from 938.50 to
    // 913.50. ValorIss equals the 50.00 of invoice 5 plus the 25.00 retained, and the rate 2.5
    // becomes 0.0250.
    const QString valores7 = QStringLiteral(
        "<Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins>"
        "<ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>1</IssRetido>"
        "<ValorIss>75.00</ValorIss><BaseCalculo>1000.00</BaseCalculo><Aliquota>0.0250</Aliquota>"
        "<ValorLiquidoNfse>913.50</ValorLiquidoNfse><ValorIssRetido>25.00</ValorIssRetido></Valores>");
    // The prefix stands on the root alone and the children carry none. Three invoices were asked
    // for but QuantidadeRps is 2, and invoice 7 has the id rps2, so both count what was written
    // and not the requested range.
    const QString esperado =
        QStringLiteral("<e:EnviarLoteRpsEnvio xmlns:e=\"http://www.betha.com.br/e-nota-contribuinte-ws\"><LoteRps Id=\"Lote1\">"
                       "<NumeroLote>10</NumeroLote><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal>"
                       "<QuantidadeRps>2</QuantidadeRps><ListaRps>") +
        RpsEsperadoBetha(1, 5, valores5) + RpsEsperadoBetha(2, 7, valores7, "2") +
        QStringLiteral("</ListaRps></LoteRps></e:EnviarLoteRpsEnvio>");
    EXPECT_EQ(Lote(), esperado);
    const QStringList arquivos = Arquivos(QStringLiteral("LOTE_RPS_BETHA_10_"));
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao), QStringList{QStringLiteral("Arquivo gerado com sucesso em ") + arquivos.first()});
    EXPECT_EQ(NumeroLoteGravado(), 10);
    EXPECT_EQ(g->FNumeroLote, QStringLiteral("10"));
    EXPECT_EQ(BethaSemEnvio::Transmissoes(), 1);
}

// The values the provider's layout states, one invoice at a time.
TEST_F(GerarBethaTeste, ValoresDoRps)
{
    NotaCompleta(5);
    // The updates are not undone between cases, so the order matters. The two cases on
    // ALIQUOTAISSPADRAO work only because ALIQISS was set to 0 just before, and the last case puts
    // the city back. In the first group 17 becomes 0107 and 101 becomes 0101, while 1401 already
    // has four digits and stays; a phone of seven digits gets a leading zero.
    const struct {
        const char* sql;   // run before the lot
        const char* no;    // element of the RPS
        const char* valor; // its text; null: absent
    } casos[] = {
        {"update SERVICONOTAITEM set CODIGOMUNICIPAL = '17'", "ItemListaServico", "0107"},
        {"update SERVICONOTAITEM set CODIGOMUNICIPAL = '101'", "ItemListaServico", "0101"},
        {"update SERVICONOTAITEM set CODIGOMUNICIPAL = '1401'", "ItemListaServico", "1401"},
        {"update SERVICONOTAITEM set CODIGOMUNICIPAL = '1.01'", "ItemListaServico", "0101"},
        {"update SERVICONOTA set ALIQISS = 0", "Aliquota", nullptr},
        {"update CFGESCRITORIO set ALIQUOTAISSPADRAO = 0", "Aliquota", "0.00"},
        {"update CFGESCRITORIO set ALIQUOTAISSPADRAO = 3", "Aliquota", "0.0300"},
        {"update CLIENTE set NUMEROFONECLIENTE = '3334444'", "Telefone", "03334444"},
        {"update CLIENTE set NUMEROFONECLIENTE = '33334444'", "Telefone", "33334444"},
        {"update CLIENTE set NUMEROFONECLIENTE = null", "Telefone", nullptr},
        {"update MUNICIPIO set CODIGORAIS = 4204202", "Prestador", "12345-6"},
        {"update MUNICIPIO set CODIGORAIS = 4205407", "Prestador", "123456"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // The file of the previous case has to go, since Lote reads nothing when it finds two.
        for (const QString& f : Arquivos(QStringLiteral("LOTE_RPS_BETHA_"))) QFile::remove(f);
        ExecutarOutroDesktop(c.sql);
        auto g = Gerador(5, 5);
        g->Executar();
        ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
        const QString no = QString::fromLatin1(c.no);
        // The text of Prestador is that of its two children run together, here
        // 11222333000181123456. Skipping the 14 digits of the CNPJ leaves the municipal
        // registration, which keeps its hyphen for one of the two cities.
        const QString lido = no == QStringLiteral("Prestador")
                                 ? NoLote(QStringLiteral("Prestador")).mid(14)   // after the CNPJ
                                 : NoLote(no);
        // Qt treats a null string and an empty one as equal, so this line alone cannot tell an
        // absent element from an empty one. The next line settles it by looking for the opening
        // tag.
        EXPECT_EQ(lido, c.valor ? QString::fromLatin1(c.valor) : QString());
        EXPECT_EQ(Lote().contains(QStringLiteral("<") + no + QStringLiteral(">")), c.valor != nullptr);
    }
}

// Instalments from the receivables, in due-date order; none: only the condition.
TEST_F(GerarBethaTeste, CondicaoDePagamentoAPrazo)
{
    NotaCompleta(5, {{"VISTAPRAZO", 2}});
    // The later instalment is inserted first on purpose, so the order of insertion cannot produce
    // the expected result by chance. The amounts add up to 1000.50 and not to the invoice's
    // 1000.00, which shows they are taken from the receivables.
    apoio_faturamento::InserirContaReceber(1, "1234-2", {{"SERIENS", "A"}, {"NUMERONS", 5}, {"DATAVCTOCR", QDate(2024, 5, 5)},
                                                          {"VALORCR", "400.00"}, {"CODIGOCLIENTE", 12}});
    apoio_faturamento::InserirContaReceber(1, "1234-1", {{"SERIENS", "A"}, {"NUMERONS", 5}, {"DATAVCTOCR", QDate(2024, 4, 5)},
                                                          {"VALORCR", "600.5"}, {"CODIGOCLIENTE", 12}});
    auto g = Gerador(5, 5);
    g->Executar();
    ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    const QString lote = Lote();
    // The text searched for runs up to the closing InfRps, which also fixes the payment condition
    // as the last element of the RPS. 600.5 must be written with two decimals.
    EXPECT_TRUE(lote.contains(QStringLiteral(
        "<CondicaoPagamento><Condicao>A_PRAZO</Condicao><QtdParcela>2</QtdParcela><Parcelas><Parcela>1</Parcela>"
        "<DataVencimento>05/04/2024</DataVencimento><Valor>600.50</Valor></Parcelas><Parcelas><Parcela>2</Parcela>"
        "<DataVencimento>05/05/2024</DataVencimento><Valor>400.00</Valor></Parcelas></CondicaoPagamento></InfRps>")))
        << lote.toStdString();

    // The same invoice without receivables remains A_PRAZO but must have neither QtdParcela nor
    // Parcelas, not a count of zero. The old file is deleted so that Lote finds the new one alone.
    ExecutarOutroDesktop("delete from CONTARECEBER");
    for (const QString& f : Arquivos(QStringLiteral("LOTE_RPS_BETHA_"))) QFile::remove(f);
    auto sem = Gerador(5, 5);
    sem->Executar();
    EXPECT_TRUE(Lote().contains(QStringLiteral("<CondicaoPagamento><Condicao>A_PRAZO</Condicao></CondicaoPagamento></InfRps>")));
}

// Every text of an RPS is held to the length the provider's schema allows
// it, the intermediary's and the construction's too: each text beyond it is
// a problem of the RPS naming the field and the limit; no file, nothing sent.
TEST_F(GerarBethaTeste, TextosDoRpsNoTamanhoDoEsquema)
{
    // Each text is a little over its limit: 115 letters and SOBRA make 120, the intermediary's
    // registration has 17 characters against 15, the work code 19 and the ART 18. The registration
    // is measured with its dots, hyphen and slash.
    NotaCompleta(5, {}, "5", true,
                 {{"INTERMSERVICO", "1"}, {"RAZAOSOCIALINTERMSERVICO", QString(115, u'R') + QStringLiteral("SOBRA")},
                  {"DOCUMENTOINTERMSERVICO", "11444777000161"}, {"INSCRICAOMUNICINTERMSERVICO", "123.456.789-0/002"},
                  {"CONSTRUCAOCIVIL", "1"}, {"CODIGOOBRACONTRUCAOCIVIL", "OBRA-2024/000123456"},
                  {"ARTCONTRUCAOCIVIL", "ART 12345678901234"}});
    auto g = Gerador(5, 5);
    g->Executar();
    // Builds the expected warning from the field name, its limit and the length found, so a test
    // states three values instead of the whole sentence.
    const auto excede = [](const char* campo, int limite, int informados) {
        return QStringLiteral("RPS \"A 5\": O valor do campo '%1' excede o tamanho máximo de %2 caracteres (%3 informados)")
            .arg(QLatin1String(campo))
            .arg(limite)
            .arg(informados);
    };
    // One run reports all four, in the order the fields have in the RPS, and the line saying that
    // no lot was generated closes the list.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{excede("RazaoSocial", 115, 120), excede("InscricaoMunicipal", 15, 17), excede("CodigoObra", 15, 19),
                           excede("Art", 15, 18), QStringLiteral("Lote RPS não gerado")}));
    EXPECT_TRUE(Arquivos(QStringLiteral("LOTE_RPS_BETHA_")).isEmpty());
    EXPECT_EQ(BethaSemEnvio::Transmissoes(), 0);

    // A municipal service code of five digits is beyond the four the
    // schema allows the list item.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set INTERMSERVICO = '0', CONSTRUCAOCIVIL = '0'");
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '12345'");
    auto g2 = Gerador(5, 5);
    g2->Executar();
    EXPECT_EQ(g2->MsgTree().Textos(ntMsgAviso),
              (QStringList{excede("ItemListaServico", 4, 5), QStringLiteral("Lote RPS não gerado")}));
    EXPECT_TRUE(Arquivos(QStringLiteral("LOTE_RPS_BETHA_")).isEmpty());
}

// Every problem reported, the RPS still built; no file, nothing sent, the lot number stored.
TEST_F(GerarBethaTeste, ProblemasSaoTodosRelatados)
{
    // The gross value becomes 0 while the taxes of the invoice stay, so the net value is 0 - 6.50
    // - 30.00 - 15.00 - 10.00 = -61.50, the figure named in the schema message below.
    NotaCompleta(5, {{"VALORBRUTO", "0"}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null");
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    // The CNPJ ends in 62 where the valid one ends in 61, and the postal code has seven digits.
    // Street type and number are null while the district is an empty string; the report must treat
    // both kinds as not filled in.
    ExecutarOutroDesktop("update CLIENTE set INSCRFEDERAL = '11.444.777/0001-62', LOGRADCLIENTE = null, "
                         "NUMENDERCLIENTE = null, BAIRROENDERCLIENTE = '', CEPENDERCLIENTE = '88.015-20'");
    auto g = Gerador(5, 5);
    g->Executar();
    // The order is part of the check: the customer's problems first, then the invoice, the service
    // and the provider, and the schema's own only after them. An early stop at the first problem
    // would shorten this list.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("Cliente 12 com CPF/CNPJ invalidos :11.444.777/0001-62"),
                           QStringLiteral("Cliente 12 com CEP incorreto :88.015-20"),
                           QStringLiteral("Cliente 12 com LOGRADOURO incorreto :"),
                           QStringLiteral("Cliente 12 com NUMERO incorreto :"),
                           QStringLiteral("Cliente 12 com BAIRRO incorreto :"),
                           QStringLiteral("Nota Fiscal5 com Valor Total = 0,00"),
                           QStringLiteral("Serviço 10 sem código municipal"),
                           QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."),
                           // A negative net value the schema's pattern refuses.
                           QStringLiteral("RPS \"A 5\": O valor do campo 'ValorLiquidoNfse' (\"-61.50\") não está no formato aceito pela prefeitura"),
                           QStringLiteral("Lote RPS não gerado")}))
        << g->MsgTree().Textos(ntMsgAviso).join(u'\n').toStdString();
    EXPECT_TRUE(Arquivos(QStringLiteral("LOTE_RPS_BETHA_")).isEmpty());
    EXPECT_EQ(BethaSemEnvio::Transmissoes(), 0);
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// ---- the sending

namespace {

const QString kNsSoapBetha = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// An answer in a SOAP 1.1 envelope whose prefix is not the usual one.
TnRespostaTeste RespostaBetha(const QString& operacao, const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"%1\"><S:Body><ns2:%2Response xmlns:ns2=\"urn:betha\">")
                                      .arg(kNsSoapBetha, operacao) +
                                  conteudo + QStringLiteral("</ns2:%1Response></S:Body></S:Envelope>").arg(operacao));
}

TnRespostaTeste EnvioAceito(int lote, const char* protocolo)
{
    return RespostaBetha(QStringLiteral("EnviarLoteRpsEnvio"),
                         QStringLiteral("<EnviarLoteRpsResposta><NumeroLote>%1</NumeroLote><DataRecebimento>2024-03-06T09:00:00"
                                        "</DataRecebimento><Protocolo>%2</Protocolo></EnviarLoteRpsResposta>")
                             .arg(lote)
                             .arg(QString::fromLatin1(protocolo)));
}

// The lot number in this answer is 10 whichever lot was asked about. DozeRpsEmTresLotes gets it
// for lots 11 and 12 too and still expects each row updated, so the generator must go by the lot
// it asked for.
TnRespostaTeste Situacao(const char* situacao)
{
    return RespostaBetha(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"),
                         QStringLiteral("<ConsultarSituacaoLoteRpsResposta><NumeroLote>10</NumeroLote><Situacao>%1</Situacao>"
                                        "</ConsultarSituacaoLoteRpsResposta>")
                             .arg(QString::fromLatin1(situacao)));
}

// The message inside the envelope the server received.
QString CorpoRecebido(const TnRequisicaoTeste& r)
{
    TnXMLDocument doc;
    doc.LoadFromXML(r.Texto(), QStringLiteral("requisição"));
    return TnXmlUtils::SelectNode(doc.DocumentElement(), TnXmlUtils::X(QStringLiteral("Body"))).ChildNodes(0).XML();
}

// Returns the problems joined by line breaks, or an empty string when the message is valid. The
// tests compare it with "" instead of asking for a yes or no, so a failure prints the reasons.
QString ErrosEsquema(const QString& xml, const char* esquema)
{
    return TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/Betha/1.00/") + QString::fromLatin1(esquema)))
        .join(u'\n');
}

// Adds to the generator tests a loopback server, a client certificate stored for office 1 and the
// transmitting class itself. Waits are still recorded and not slept, because Gerador comes from
// the parent.
class EnviarBethaTeste : public GerarBethaTeste {
protected:
    void SetUp() override
    {
        GerarBethaTeste::SetUp();
        // The parent has just stored an address with no service behind it; this replaces it, so
        // the call has to come after the parent's SetUp.
        Configurar(m_servidor.Url(QStringLiteral("/")));
        auto& certs = TnTesteCertificados::Padrao();
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        // A certificate choice kept from an earlier test would be used in place of the one just
        // stored. With the choices forgotten and office 1 selected, the generator finds that
        // office's certificate without asking; SemCertificadoNadaEnviado takes away the selection
        // to get the opposite.
        nCertificadoNFSe::EsquecerEscolhas();
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    void Notas(int quantas)
    {
        for (int n = 1; n <= quantas; ++n) NotaCompleta(n);
    }
    QList<TnRequisicaoTeste> Chamadas(const char* caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes())
            if (q.Caminho == QByteArray("/") + caminho) r << q;
        return r;
    }
    // One line per protocol row in the form "lot protocol situation first-last": "10 1001 2 1-5"
    // is lot 10 with protocol 1001, situation 2 and invoices 1 to 5. Ordering by lot makes the
    // list comparable as a whole.
    static QStringList Protocolos()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NUMEROLOTERPS, PROTOCOLORECEB, STATUS, NUMERONSINICIO, NUMERONSFIM from LOTERPSPROTOCOLO order by NUMEROLOTERPS"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4-%5").arg(q.value(0).toInt()).arg(q.value(1).toString().trimmed(),
                                                     q.value(2).toString().trimmed()).arg(q.value(3).toInt()).arg(q.value(4).toInt());
        return r;
    }
    TnServidorTesteSoap m_servidor;
    RegistroGerador m_registroEnvio = RegistroGerador::De<TTarvoDPGerarArqRPSBetha>("TGeradorBethaTeste");
};

const QString kAtencaoBetha = QStringLiteral(
    "Atenção: Lote RPS enviado, porém ainda não foi recebido/processado pelo sistema da Prefeitura. Acesse o site da "
    "Prefeitura para verificar a situação do lote.");

} // namespace

// Twelve RPS in lots of 5, 5 and 2, numbered on from the run's lot; each lot
// as the service receives it validates against the provider's schema and
// every signature in it verifies; a lot not processed after three queries
// keeps its situation in its protocol row, with its own invoices.
TEST_F(EnviarBethaTeste, DozeRpsEmTresLotes)
{
    Notas(12);
    // Three answers are queued, one per lot and in sending order, so each lot gets its own
    // protocol. The situation has one answer, which serves all the queries.
    m_servidor.Responder(QStringLiteral("/envio"), QString(), {EnvioAceito(10, "1001"), EnvioAceito(11, "1002"), EnvioAceito(12, "1003")});
    m_servidor.Responder(QStringLiteral("/situacao"), QString(), Situacao("2"));
    auto g = Gerador(1, 12, "TGeradorBethaTeste");
    g->Executar();

    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList());
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), (QStringList{kAtencaoBetha, kAtencaoBetha, kAtencaoBetha}));
    const QList<TnRequisicaoTeste> envios = Chamadas("envio");
    ASSERT_EQ(envios.size(), 3);
    const int quantidades[] = {5, 5, 2};
    const auto& certs = TnTesteCertificados::Padrao();
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        const QString recebido = envios.at(l).Texto();
        const QString corpo = CorpoRecebido(envios.at(l));
        EXPECT_TRUE(corpo.startsWith(QStringLiteral("<e:EnviarLoteRpsEnvio xmlns:e=\"%1\"><LoteRps Id=\"Lote1\"><NumeroLote>%2"
                                                    "</NumeroLote><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456"
                                                    "</InscricaoMunicipal><QuantidadeRps>%3</QuantidadeRps><ListaRps><Rps>")
                                         .arg(kNsBetha)
                                         .arg(10 + l)
                                         .arg(quantidades[l])))
            << corpo.left(300).toStdString();
        EXPECT_TRUE(corpo.endsWith(QStringLiteral("</e:EnviarLoteRpsEnvio>")));
        // Counts the prefix in the whole message: the root alone may carry it, including after the
        // signatures have been added.
        EXPECT_EQ(corpo.count(QStringLiteral("<e:")), 1);
        EXPECT_EQ(ErrosEsquema(corpo, "servico_enviar_lote_rps_envio_v01.xsd").toStdString(), "");
        // Each RPS is signed and then the lot as a whole, giving 6, 6 and 3 signatures. The check
        // uses the full received text and not the extracted body, so it covers the signatures as
        // they arrived inside the envelope.
        ASSERT_EQ(ContarAssinaturasXml(recebido), quantidades[l] + 1);
        for (int i = 0; i <= quantidades[l]; ++i) {
            const TnVerificacaoXml v = VerificarAssinaturaXml(recebido, certs.AC().CertificadoDer, i);
            EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
            // The RPS ids run on through the lots instead of restarting: in the third lot, l = 2
            // and i = 1 give 2 * 5 + 1 + 1 = 12, so #rps12. The last signature of each lot refers
            // to Lote1, an id that is the same in all three.
            EXPECT_EQ(v.Referencia, i < quantidades[l] ? QStringLiteral("#rps%1").arg(l * 5 + i + 1) : QStringLiteral("#Lote1"));
        }
    }
    const QList<TnRequisicaoTeste> situacoes = Chamadas("situacao");
    // Three lots with three queries each. There are as many waits of 2000 ms as queries, so the
    // generator waits before the first query of a lot too.
    ASSERT_EQ(situacoes.size(), 9);
    EXPECT_EQ(CorpoRecebido(situacoes.first()),
              QStringLiteral("<e:ConsultarSituacaoLoteRpsEnvio xmlns:e=\"%1\"><Prestador><Cnpj>11222333000181</Cnpj>"
                             "<InscricaoMunicipal>123456</InscricaoMunicipal></Prestador><Protocolo>1001</Protocolo>"
                             "</e:ConsultarSituacaoLoteRpsEnvio>")
                  .arg(kNsBetha));
    EXPECT_EQ(ErrosEsquema(CorpoRecebido(situacoes.first()), "servico_consultar_situacao_lote_rps_envio_v01.xsd").toStdString(), "");
    EXPECT_EQ(m_esperas, QList<int>(9, 2000));
    // Situation 2 never reports the lot as processed, so the query that fetches the NFS-e must not
    // be made.
    EXPECT_TRUE(Chamadas("consulta").isEmpty());
    EXPECT_EQ(Protocolos(), (QStringList{QStringLiteral("10 1001 2 1-5"), QStringLiteral("11 1002 2 6-10"), QStringLiteral("12 1003 2 11-12")}));
    EXPECT_EQ(NumeroLoteGravado(), 12);
    // One request and one answer file per exchange.
    EXPECT_EQ(Arquivos(QStringLiteral("EnviarLoteRpsEnvio (Lote 11)_")).size(), 1);
    EXPECT_EQ(Arquivos(QStringLiteral("EnviarLoteRpsResposta (Lote 11)_")).size(), 1);
    // The copy kept of a request is the lot as signed: its signatures verify standing alone.
    const QString copia = Ler(Arquivos(QStringLiteral("EnviarLoteRpsEnvio (Lote 11)_")).value(0));
    ASSERT_EQ(ContarAssinaturasXml(copia), 6);
    for (int i = 0; i < 6; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(copia, certs.AC().CertificadoDer, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
    }
    EXPECT_EQ(Arquivos(QStringLiteral("ConsultarSituacaoLoteRpsResposta (Lote 12)_")).size(), 1);
}

// The second of three lots gets no answer: the third is not sent and the
// office's lot number stays at the first lot's.
TEST_F(EnviarBethaTeste, SegundoLoteSemResposta)
{
    // Eleven invoices split into 5, 5 and 1, so there is a third lot left that must stay unsent
    // once the second gets no answer.
    Notas(11);
    m_servidor.Responder(QStringLiteral("/envio"), QString(), {EnvioAceito(10, "1001"), TnRespostaTeste::Vazia()});
    // Situation 3 ends the polling at once, unlike 2 in the test above, so a single query is
    // expected. The value is stored in the row of lot 10; lot 11 has no row because no protocol
    // was received for it.
    m_servidor.Responder(QStringLiteral("/situacao"), QString(), Situacao("3"));
    auto g = Gerador(1, 11, "TGeradorBethaTeste");
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("Não foi possível conectar o Web Service.")});
    EXPECT_EQ(Chamadas("envio").size(), 2);
    EXPECT_EQ(Chamadas("situacao").size(), 1);
    EXPECT_EQ(Protocolos(), QStringList{QStringLiteral("10 1001 3 1-5")});
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// Processed at the first query: the lot query, validated against its
// schema, and the complements of the lot's invoices.
TEST_F(EnviarBethaTeste, LoteProcessadoGravaAsNfse)
{
    Notas(2);
    m_servidor.Responder(QStringLiteral("/envio"), QString(), EnvioAceito(10, "1001"));
    m_servidor.Responder(QStringLiteral("/situacao"), QString(), Situacao("4"));
    // `rps` goes into IdentificacaoRps and `numero` into both the invoice number and the code, so
    // nfse(1, 901) yields number 901 with code CV901 for RPS 1. Different values for the two show
    // that the result is matched by the RPS number.
    const auto nfse = [](int rps, int numero) {
        return QStringLiteral("<ComplNfse><Nfse><InfNfse><Numero>%2</Numero><CodigoVerificacao>CV%2</CodigoVerificacao>"
                              "<DataEmissao>2024-03-06T09:00:00</DataEmissao><IdentificacaoRps><Numero>%1</Numero>"
                              "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></ComplNfse>")
            .arg(rps)
            .arg(numero);
    };
    m_servidor.Responder(QStringLiteral("/consulta"), QString(),
                         RespostaBetha(QStringLiteral("ConsultarLoteRpsEnvio"),
                                       QStringLiteral("<ConsultarLoteRpsResposta><ListaNfse>") + nfse(1, 901) + nfse(2, 902) +
                                           QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>")));
    auto g = Gerador(1, 2, "TGeradorBethaTeste");
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList());
    EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Lote RPS processado com sucesso.")});
    // The first query already answers 4, so there is one wait and no further polling before the
    // lot query.
    EXPECT_EQ(m_esperas, QList<int>{2000});
    const QList<TnRequisicaoTeste> consultas = Chamadas("consulta");
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_EQ(ErrosEsquema(CorpoRecebido(consultas.first()), "servico_consultar_lote_rps_envio_v01.xsd").toStdString(), "");
    EXPECT_TRUE(CorpoRecebido(consultas.first()).contains(QStringLiteral("<Protocolo>1001</Protocolo>")));
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select NUMERONS, NFSESTATUS, NFSENUMERO, NFSECODIGOVERIF from SERVICONOTACOMPLEM order by NUMERONS"));
    QStringList complementos;
    while (q.next())
        complementos << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toString().trimmed(),
                                                         q.value(2).toString().trimmed(), q.value(3).toString().trimmed());
    // Each entry reads invoice, status, NFS-e number and code: "1 1 901 CV901" is invoice 1 with
    // status 1. Both invoices of the lot must be filled from the one answer.
    EXPECT_EQ(complementos, (QStringList{QStringLiteral("1 1 901 CV901"), QStringLiteral("2 1 902 CV902")}));
    EXPECT_EQ(Protocolos(), QStringList{QStringLiteral("10 1001 4 1-2")});
}

// No certificate chosen: nothing sent, the file stays.
TEST_F(EnviarBethaTeste, SemCertificadoNadaEnviado)
{
    Notas(1);
    // Undoes the two steps of SetUp that let the generator find a certificate: the remembered
    // choice and the selected office. The certificate itself is still stored for office 1.
    nCertificadoNFSe::EsquecerEscolhas();
    nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
    auto g = Gerador(1, 1, "TGeradorBethaTeste");
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista.")});
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    // The lot file is written before the certificate is needed, so it remains for a later sending.
    // With no request made there is no protocol, and therefore no protocol row.
    EXPECT_EQ(Arquivos(QStringLiteral("LOTE_RPS_BETHA_10_")).size(), 1);
    EXPECT_TRUE(Protocolos().isEmpty());
}
