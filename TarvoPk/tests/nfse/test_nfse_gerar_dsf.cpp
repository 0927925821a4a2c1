// The RPS lot of NFS-e system 7: the lot file written by hand from the
// provider's layout (signature strings and their SHA-1 worked out by hand),
// the items with the bonus spent on them, the data problems that keep the
// lot from being written, and the sending through the NFS-e component to a
// loopback lot service with its answers read.
#include "ApoioTesteAbrasf2.h"
#include "ApoioTesteCancelarNota.h"
#include "nfse/rps/TarvoDPGerarArqRPSDSF_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "xml/nSoapUtils.h"
#include <QDir>
#include <QRegularExpression>
#include <QSettings>

using namespace apoio_abrasf2;

namespace {

using GeradorDsf = std::unique_ptr<TTarvoDPGerarArqRPSDSF, void (*)(TTarvoDPGerarArqRPSDSF*)>;
using DsfSemEnvio = GeradorSemTransmissao<TTarvoDPGerarArqRPSDSF>;

// Fixture for system 7. Two temporary folders matter here: m_base, where the service keeps its
// generated lot, and the inherited m_pasta, the destination that gets the copy and the reply
// files. The table-driven tests call TearDown and SetUp again for each case on the same object, so
// SetUp must also clean what lives in members and statics, not just rely on a new fixture.
class GerarDsfTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        // Must stop SetUp before the removal below: an invalid QTemporaryDir gives an empty path,
        // and QDir takes an empty path as the current directory, which would then be deleted.
        ASSERT_TRUE(m_base.isValid());
        // The counter and the list of queried lots are static, so they outlive a case and would
        // add up from one to the next.
        DsfSemEnvio::Transmissoes() = 0;
        ConsultaLoteAbrasfDupla::Lotes().clear();
        // The files of an earlier case of the test.
        QDir(m_base.filePath(QStringLiteral("NFSe"))).removeRecursively();
        // Old reply files would break the sending test, which expects exactly one or no
        // DSF_RETORNO_ENVIO file in this folder.
        for (const QString& n : QDir(m_pasta.path()).entryList(QDir::Files)) QFile::remove(m_pasta.filePath(n));
        // Sends the generated lot under m_base, where ArquivoGerado looks for it. TearDown removes
        // the whole DSF group again.
        QSettings().setValue(QStringLiteral("nfse/servicos/DSF/pastaBase"), m_base.path());
        // Configuration 1 is the CFGNFSE row that the sending test inserts with the address of its
        // loopback server.
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 7, CODIGOCFGNFSE = 1");
        // Six digits are enough for the schema; the data problems test shows that five are
        // refused.
        ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '123456'");
        // Has no where clause, so it must run before São José is inserted, or that row would lose
        // its own code 427.
        ExecutarOutroDesktop("update MUNICIPIO set CODIGOFEDERAL = 8105");
        // The second municipality has a three-digit federal code on purpose: 427 shows the filling
        // with zeros to 0427 in the header, which 8105 could not show.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "São José"},
                                   {"CODIGORAIS", 4216602}, {"CODIGOFEDERAL", 427}});
        // The district is split in the lot: "Vila Nova" becomes the type VILA and the name "
        // NOVA", whose leading space stays.
        ExecutarOutroDesktop("update CLIENTE set BAIRROENDERCLIENTE = 'Vila Nova', DDDFONECLIENTE = '48', "
                             "NUMEROFONECLIENTE = '33334444'");
        // Service 20 is the bonus: with TIPOSERVICO -1 its items are taken off the billed ones and
        // do not appear in the lot as items of their own.
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 20}, {"DESCRSERVICOESCRIT", "BONIFICAÇÃO"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", -1}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"},
                                       {"FORMAQTDADE", 1}});
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    void TearDown() override
    {
        // Undoes what SetUp left outside the fixture's own members, before the base class takes
        // down the rest.
        QSettings().remove(QStringLiteral("nfse/servicos/DSF"));
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        // The case without a certificate runs after cases that stored one for office 1, so no
        // choice may carry over.
        nCertificadoNFSe::EsquecerEscolhas();
        GerarArqRpsAbrasfTeste::TearDown();
    }
    // Builds a generator for the invoices from inicio to fim. The default class name is the double
    // that counts transmissions instead of making them; tests that need the real class pass
    // "TTarvoDPGerarArqRPSDSF".
    GeradorDsf Gerador(int inicio, int fim, const char* classe = "TGeradorDsfSemEnvio")
    {
        GeradorDsf g = GeradorDeArquivo<TTarvoDPGerarArqRPSDSF>(classe, inicio, fim, m_pasta.path());
        // Comes out in DescricaoRPS as " OBS LOTE", in capitals and after a space.
        g->Param("pObservacao").SetValue("Obs lote");
        // Replaces the waiting with nothing, so that no test spends real time on it.
        g->Esperar = [](int) {};
        return g;
    }
    // The name joins the provider's CNPJ and the lot number, 10 in these tests.
    QString ArquivoGerado() const { return QDir(m_base.path()).filePath(QStringLiteral("NFSe/Geradas/11222333000181_10.xml")); }
    // A missing file and an empty one both give an empty array, so a test that needs the
    // difference asks QFile::exists instead.
    static QByteArray BytesDe(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The Itens element of the RPS of the lot file (empty without a file).
    QString ItensDoLote() const
    {
        // The match is greedy and would run from the first Itens to the last one, so this suits a
        // lot with a single RPS, as in the items test.
        const QString t = QString::fromUtf8(BytesDe(ArquivoGerado()));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<Itens>.*</Itens>")).match(t);
        return m.hasMatch() ? m.captured(0) : QString();
    }
    // Writes the same amount as unit value and as total, whatever the quantity. An item of 700.00
    // with quantity 2 thus has 700.00 stored as its unit value, and the 350.00 expected in the lot
    // can come only from dividing the total.
    static void ItemDsf(int numero, int seq, int servico, const char* total, const char* qtde = "1")
    {
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                                         {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", qtde},
                                         {"VALORUNITSERVNOTAITEM", total}, {"VALORTOTALSERVNOTAITEM", total}});
    }
    QTemporaryDir m_base;
    // Registers the double under the name that Gerador uses by default; the two names must stay
    // equal.
    RegistroGerador m_registro = RegistroGerador::De<DsfSemEnvio>("TGeradorDsfSemEnvio");
};

// The RPS of the fixture's invoice `numero` of 1000.00: `meio` the elements
// from CPFCNPJTomador's neighbour on (those that differ between the two).
QByteArray RpsEsperadoDsf(const char* id, const char* assinatura, const char* numero, const QByteArray& meio)
{
    // Everything but the id, the signature, the number and `meio` is fixed, so both invoices must
    // have the same client, date and value. The taxes are amounts on 1000.00, such as 6.50 for PIS
    // and 30.00 for COFINS, while the rate elements stay at 0.00. Names are expected in capitals
    // without accents.
    return QByteArray("<RPS Id=\"rps:") + id + "\"><Assinatura>" + assinatura +
           "</Assinatura><InscricaoMunicipalPrestador>123456</InscricaoMunicipalPrestador>"
           "<RazaoSocialPrestador>CONTABIL UM</RazaoSocialPrestador><TipoRPS>RPS</TipoRPS><SerieRPS>NF</SerieRPS>"
           "<NumeroRPS>" + numero + "</NumeroRPS><DataEmissaoRPS>2024-03-05T00:00:00</DataEmissaoRPS><SituacaoRPS>N</SituacaoRPS>"
           "<SerieRPSSubstituido/><NumeroRPSSubstituido>0</NumeroRPSSubstituido><NumeroNFSeSubstituida>0</NumeroNFSeSubstituida>"
           "<DataEmissaoNFSeSubstituida>1900-01-01</DataEmissaoNFSeSubstituida><SeriePrestacao>99</SeriePrestacao>"
           "<InscricaoMunicipalTomador>0000000</InscricaoMunicipalTomador><CPFCNPJTomador>11444777000161</CPFCNPJTomador>"
           "<RazaoSocialTomador>CLIENTE DOZE LTDA</RazaoSocialTomador><TipoLogradouroTomador>AVENIDA</TipoLogradouroTomador>"
           "<LogradouroTomador>BEIRA-MAR</LogradouroTomador><NumeroEnderecoTomador>100</NumeroEnderecoTomador>"
           "<TipoBairroTomador>VILA</TipoBairroTomador><BairroTomador> NOVA</BairroTomador><CidadeTomador>8105</CidadeTomador>"
           "<CidadeTomadorDescricao>FLORIANOPOLIS</CidadeTomadorDescricao><CEPTomador>88015200</CEPTomador><EmailTomador/>" +
           meio +
           "<ValorPIS>6.50</ValorPIS><ValorCOFINS>30.00</ValorCOFINS><ValorINSS>0.00</ValorINSS><ValorIR>15.00</ValorIR>"
           "<ValorCSLL>10.00</ValorCSLL><AliquotaPIS>0.00</AliquotaPIS><AliquotaCOFINS>0.00</AliquotaCOFINS>"
           "<AliquotaINSS>0.00</AliquotaINSS><AliquotaIR>0.00</AliquotaIR><AliquotaCSLL>0.00</AliquotaCSLL>"
           "<DescricaoRPS> OBS LOTE</DescricaoRPS><DDDPrestador/><TelefonePrestador/><DDDTomador>48</DDDTomador>"
           "<TelefoneTomador>33334444</TelefoneTomador><MotCancelamento/><Itens><Item>"
           "<DiscriminacaoServico>10 - CONSULTORIA </DiscriminacaoServico><Quantidade>1</Quantidade>"
           "<ValorUnitario>1000.00</ValorUnitario><ValorTotal>1000.00</ValorTotal></Item></Itens></RPS>";
}

QString RespostaSoapDsf(const QString& retorno)
{
    // The provider's answer travels as text inside enviarReturn, so it is escaped; unescaped, its
    // tags would become child elements of the envelope. An empty answer gives an empty
    // enviarReturn.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope +
           QStringLiteral("\"><soapenv:Body><ns1:enviarResponse xmlns:ns1=\"urn:dsf\"><enviarReturn>") + retorno.toHtmlEscaped() +
           QStringLiteral("</enviarReturn></ns1:enviarResponse></soapenv:Body></soapenv:Envelope>");
}

} // namespace

// The menu action: the dialog's, without a menu entry of its own and
// without rights control; none outside the financial module.
TEST_F(GerarDsfTeste, AcaoDoMenu)
{
    auto g = Gerador(5, 5, "TTarvoDPGerarArqRPSDSF");
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    // Fatal, because the next line takes the front of the list, which is undefined when the list
    // is empty.
    ASSERT_EQ(lista.Count(), 1);
    // The list keeps ownership of the action; the pointer is good only while lista lives.
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSDSF"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar RPS NFSe"));
    EXPECT_EQ(a->ImageIndex, 15);
    EXPECT_FALSE(a->CriarMenu);
    EXPECT_FALSE(a->ControlaDireito());
    // A fresh list, so a count of 0 proves that the call added nothing for these two modules.
    TnActionList outra;
    g->GerarPrincAction(outra, {}, {int(nmDovra), int(nmKestu)});
    EXPECT_EQ(outra.Count(), 0);
}

// Two RPS: the first without complement (no CodigoAtividade, Operacao,
// Tributacao; retained ISS: "R"), the second with one in another
// municipality, whose code the header's CodCidade takes, filled to 4. The
// file starts with the root, the schema location its last attribute, and
// ends with CR LF; the destination folder gets a copy.
TEST_F(GerarDsfTeste, ArquivoDoLote)
{
    // The retained ISS of 20.00 is what sets this invoice apart: TipoRecolhimento is "R" here and
    // "A" in invoice 6, which retains nothing.
    NotaCompleta(5, {{"VALORISSRETIDO", "20.00"}}, "5", true, {{"SITUACAOTRIBUTARIAIPM", "5"}});
    NotaCompleta(6, {}, "5", true, {{"CODIGOMUNICLOCALPREST", 20}, {"SITUACAOTRIBUTARIAIPM", "5"}});
    auto g = Gerador(5, 6);
    g->Executar();
    // Compared byte by byte, so attribute order, empty elements and the final line break count
    // too. The header sums up the lot: 2 RPS of 1000.00 give 2000.00, and both dates are the
    // shared issue date. CodCidade is 0427, from the second RPS, though the first has 8105; the
    // RPS itself keeps the unfilled 427 in MunicipioPrestacao.
    const QByteArray esperado =
        QByteArray("<ns1:ReqEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\" xmlns:tipos=\"http://localhost:8080/WsNFe2/tp\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://localhost:8080/WsNFe2/lote "
                   "http://localhost:8080/WsNFe2/xsd/ReqEnvioLoteRPS.xsd\"><Cabecalho><CodCidade>0427</CodCidade>"
                   "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente><RazaoSocialRemetente>CONTABIL UM</RazaoSocialRemetente>"
                   "<transacao>true</transacao><dtInicio>2024-03-05</dtInicio><dtFim>2024-03-05</dtFim><QtdRPS>2</QtdRPS>"
                   "<ValorTotalServicos>2000.00</ValorTotalServicos><ValorTotalDeducoes>0.00</ValorTotalDeducoes><Versao>1</Versao>"
                   "<MetodoEnvio>WS</MetodoEnvio></Cabecalho><Lote Id=\"lote:\">") +
        RpsEsperadoDsf("1", "61d047e3e1ba8fd7ca9d85e3472d87a7c7342730", "5",
                       "<CodigoAtividade>692060100</CodigoAtividade><AliquotaAtividade>5</AliquotaAtividade>"
                       "<TipoRecolhimento>R</TipoRecolhimento><MunicipioPrestacao>8105</MunicipioPrestacao>"
                       "<MunicipioPrestacaoDescricao>FLORIANOPOLIS</MunicipioPrestacaoDescricao><Operacao>A</Operacao>"
                       "<Tributacao>T</Tributacao>") +
        RpsEsperadoDsf("2", "0419d87148f1e748e1d81c5dda46b2118dc4f89a", "6",
                       "<CodigoAtividade>692060100</CodigoAtividade><AliquotaAtividade>5</AliquotaAtividade>"
                       "<TipoRecolhimento>A</TipoRecolhimento><MunicipioPrestacao>427</MunicipioPrestacao>"
                       "<MunicipioPrestacaoDescricao>SAO JOSE</MunicipioPrestacaoDescricao><Operacao>A</Operacao>"
                       "<Tributacao>T</Tributacao>") +
        "</Lote></ns1:ReqEnvioLoteRPS>\r\n";
    EXPECT_EQ(BytesDe(ArquivoGerado()), esperado);
    EXPECT_EQ(BytesDe(m_pasta.filePath(QStringLiteral("11222333000181_10.xml"))), esperado);
    EXPECT_EQ(g->FPathArquivoGerado, ArquivoGerado());
    EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao), QStringList{QStringLiteral("Arquivo gerado com sucesso em ") + ArquivoGerado()});
    // Two invoices go out in one transmission, as one lot.
    EXPECT_EQ(DsfSemEnvio::Transmissoes(), 1);
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// The items: the office's standard description when the value exceeds the
// bonus; else the billed items with the bonus spent on them in order; a
// quantity divides the amount; no item left, or a quantity of 0, is a
// problem of the RPS and no lot is written.
TEST_F(GerarDsfTeste, ItensComBonificacao)
{
    // Builds the whole Itens element with a single item, so a second item left in the lot would
    // also fail the comparison. The four values are put in by one arg call, which does not search
    // inserted text for further markers. QLatin1String limits the descriptions to plain
    // characters, which suits the unaccented lot text.
    const auto item = [](const char* desc, const char* qtde, const char* unit, const char* total) {
        return QStringLiteral("<Itens><Item><DiscriminacaoServico>%1</DiscriminacaoServico><Quantidade>%2</Quantidade>"
                              "<ValorUnitario>%3</ValorUnitario><ValorTotal>%4</ValorTotal></Item></Itens>")
            .arg(QLatin1String(desc), QLatin1String(qtde), QLatin1String(unit), QLatin1String(total));
    };
    struct Caso {
        const char* nome;
        // Adds the rows of the case; it runs after SetUp and after the invoice and its complement
        // are inserted.
        std::function<void()> dados;
        QString itens;          // empty: no file
        const char* problema;   // empty: none
    };
    // A bonus of 600.00 uses up the first item of 600.00, and the second stays whole: 700.00 / 2 =
    // 350.00. A bonus of 650.00 leaves 50.00 for the second item: 700.00 - 50.00 = 650.00, and
    // 650.00 / 2 = 325.00. With a standard description the lot has one line of quantity 1 and
    // 1000.00, from which the bonus of 600.00 is not deducted. When 600.00 meets 600.00 nothing is
    // left to bill, and the RPS is refused.
    const QList<Caso> casos{
        {"bônus igual ao primeiro item",
         [] { ItemDsf(5, 1, 10, "600.00"); ItemDsf(5, 2, 10, "700.00", "2"); ItemDsf(5, 3, 20, "600.00"); },
         item("10 - CONSULTORIA ", "2", "350.00", "700.00"), ""},
        {"bônus maior que o primeiro item",
         [] { ItemDsf(5, 1, 10, "600.00"); ItemDsf(5, 2, 10, "700.00", "2"); ItemDsf(5, 3, 20, "650.00"); },
         item("10 - CONSULTORIA ", "2", "325.00", "650.00"), ""},
        {"descrição padrão",
         [] {
             ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Honorários contábeis'");
             ItemDsf(5, 1, 10, "1000.00");
             ItemDsf(5, 2, 20, "600.00");
         },
         item("HONORARIOS CONTABEIS", "1", "1000.00", "1000.00"), ""},
        {"bônus cobre tudo", [] { ItemDsf(5, 1, 10, "600.00"); ItemDsf(5, 2, 20, "600.00"); }, QString(),
         "RPS 5 (Série A) com bonificação/desconto maior que faturamento/ressarcimento."},
        {"quantidade zero", [] { ItemDsf(5, 1, 10, "600.00", "0"); }, QString(),
         "RPS \"A 5\": o serviço 10 - CONSULTORIA tem quantidade 0; o valor unitário não pode ser calculado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // GTest has already called SetUp, so the teardown comes first, and the last SetUp is
        // matched by GTest's own TearDown. The renewal is needed because every case inserts
        // invoice A 5 again.
        TearDown();
        SetUp();
        // Inserts the invoice without items, so that those of the case are the only ones; the
        // complement is then written by hand because the schema demands its fields.
        InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}});
        InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"RPSSUBSTITUIDO", "0"},
                                            {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                            {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALPREST", "SC"},
                                            {"CODIGOMUNICLOCALPREST", 10}, {"CODIGOCNAESERVICO", "6920601"},
                                            {"SITUACAOTRIBUTARIAIPM", "5"}});
        c.dados();
        auto g = Gerador(5, 5);
        g->Executar();
        // For a refused RPS both sides are empty: no file was written, so ItensDoLote finds
        // nothing.
        EXPECT_EQ(ItensDoLote().toStdString(), c.itens.toStdString());
        const QStringList avisos = g->MsgTree().Textos(ntMsgAviso);
        // Tests the first character, so a case without a problem must give "" and never a null
        // pointer.
        if (*c.problema)
            EXPECT_EQ(avisos, (QStringList{QString::fromUtf8(c.problema), QStringLiteral("Lote RPS não gerado")}));
        else
            EXPECT_EQ(avisos, QStringList());
    }
}

// Data problems are all reported, the lot is not written nor sent, and the
// lot number is still stored: the provider without municipal registration
// (once), an invoice without items, the client's checks, a client
// municipality without federal code.
TEST_F(GerarDsfTeste, ProblemasDosDados)
{
    // Three faults are set at once to prove that the first one found does not end the checking.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '880'");
    ExecutarOutroDesktop("update MUNICIPIO set CODIGOFEDERAL = null where CODIGOMUNIC = 10");
    InserirNota(1, "A", 4, {{"CODIGOCLIENTE", 12}});
    // The service is placed in municipality 20, which still has its code, so the code missing from
    // municipality 10 shows up just through the client.
    NotaCompleta(5, {}, "5", true, {{"CODIGOMUNICLOCALPREST", 20}, {"SITUACAOTRIBUTARIAIPM", "5"}});
    NotaCompleta(6, {}, "5", true, {{"CODIGOMUNICLOCALPREST", 20}, {"SITUACAOTRIBUTARIAIPM", "5"}});
    auto g = Gerador(4, 6);
    g->Executar();
    // The order matters: the provider's problem comes once, then those of invoices 4, 5 and 6 in
    // turn, then the closing notice. The CEP message does not name the RPS, so it appears twice
    // with the same text for the client shared by 5 and 6.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("Escritório/Prestador dos serviços sem INSCRIÇÃO MUNICIPAL."),
                           QStringLiteral("Nota 4 A não possui ítens."), QStringLiteral("Cliente 12 com CEP incorreto :880"),
                           QStringLiteral("RPS \"A 5\": Cliente 12 com código federal do município inválido :"),
                           QStringLiteral("Cliente 12 com CEP incorreto :880"),
                           QStringLiteral("RPS \"A 6\": Cliente 12 com código federal do município inválido :"),
                           QStringLiteral("Lote RPS não gerado")}));
    EXPECT_FALSE(QFile::exists(ArquivoGerado()));
    EXPECT_EQ(DsfSemEnvio::Transmissoes(), 0);
    EXPECT_EQ(NumeroLoteGravado(), 10);

    // A registration shorter than the schema's pattern allows: the RPS
    // refused by name and field, every facet of the schema held.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '12345'");
    // Repairs the other two faults, leaving the short registration as the sole cause of the
    // refusal. The hyphen in the CEP is accepted.
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '88015-200'");
    ExecutarOutroDesktop("update MUNICIPIO set CODIGOFEDERAL = 8105 where CODIGOMUNIC = 10");
    // Starts at 5 to leave out invoice 4, which still has no items. The new generator replaces the
    // old one, so its messages are not mixed with those of the first run.
    g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 5\": O valor do campo 'InscricaoMunicipalPrestador' (\"12345\") não está "
                                          "no formato aceito pela prefeitura"),
                           QStringLiteral("Lote RPS não gerado")}));
    EXPECT_FALSE(QFile::exists(ArquivoGerado()));

    // An invoice without its complement has no activity code, operation nor
    // taxation, which the schema requires of every RPS: refused by name.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '123456'");
    // The last argument, false, leaves out the complement; the registration was restored just
    // before, so nothing else can cause the refusal.
    NotaCompleta(7, {}, "5", false);
    g = Gerador(7, 7);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 7\": Falta em 'RPS' um dos campos obrigatórios 'InscricaoMunicipalObra', "
                                          "'ServicoObra', 'CodigoAtividade'"),
                           QStringLiteral("Lote RPS não gerado")}));
    EXPECT_FALSE(QFile::exists(ArquivoGerado()));
}

// The sending through the component: the lot file, valid against the
// provider's schema, signed on its Lote (Reference "#lote:"), valid again
// and posted to "URLAmbiente"; the answers: accepted (protocol row with the
// city's lot number, the lot query with the chosen certificate), refused
// (Sucesso not "true"), empty (only its message); and no certificate.
TEST_F(GerarDsfTeste, EnvioPeloComponente)
{
    const QString esquema = TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd"));
    // Only Sucesso changes. The refused answer also brings lot number 9876, which shows that a
    // number alone does not make a lot accepted.
    const auto retorno = [](const char* sucesso) {
        return QStringLiteral("<ns1:RetornoEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\"><Cabecalho>"
                              "<CodCidade>427</CodCidade><Sucesso>%1</Sucesso><NumeroLote>9876</NumeroLote>"
                              "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente></Cabecalho></ns1:RetornoEnvioLoteRPS>")
            .arg(QLatin1String(sucesso));
    };
    struct Caso {
        const char* nome;
        QString resposta;
        bool certificado;
        QStringList linhas;  // the tail of the tree, from its first line; %1 the reply file
        int protocolos;
    };
    // The case without a certificate has an accepting answer ready, so its failure cannot come
    // from the server.
    const QList<Caso> casos{
        {"aceito", retorno("true"), true,
         {QStringLiteral("5|O lote RPS número 10 foi enviado com sucesso. O número do Lote RPS no sistema da prefeitura é: 9876."),
          QStringLiteral("4|Para maiores informações, consulte o arquivo de retorno: %1")},
         1},
        {"recusado", retorno("false"), true,
         {QStringLiteral("0|O Lote RPS não pôde ser processado pelo sistema da prefeitura, pois o mesmo possui problemas."),
          QStringLiteral("4|Para maiores informações, consulte o arquivo de retorno: %1")},
         0},
        {"vazio", QString(), true,
         {QStringLiteral("0|Ocorreu um erro desconhecido na tentativa de envio do Lote RPS. Por favor tente novamente")}, 0},
        {"sem certificado", retorno("true"), false,
         {QStringLiteral("1|Para enviar o Lote RPS, você deve escolher um certificado da lista.")}, 0},
    };
    auto& certs = TnTesteCertificados::Padrao();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        // Lives for one case, so the requests counted further down belong to that case alone. It
        // must exist before the CFGNFSE row is written, because the row holds its address.
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(RespostaSoapDsf(c.resposta)));
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "1"},
                                 {"CONFIGURACOES", QStringLiteral("URLAmbiente=") + servidor.Url(QStringLiteral("/dsf"))}});
        // The password given when the file is made must be the one stored with the office's
        // choice, or the key could not be opened for signing.
        if (c.certificado)
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_base.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        NotaCompleta(5, {}, "5", true, {{"CODIGOMUNICLOCALPREST", 20}, {"SITUACAOTRIBUTARIAIPM", "5"}});
        // Differs from invoice 5 in the tax situation, so the schema checks below cover both
        // values in one lot.
        NotaCompleta(6, {}, "5", true, {{"CODIGOMUNICLOCALPREST", 20}, {"SITUACAOTRIBUTARIAIPM", "0"}});
        // The real class, since the double would never reach the server.
        auto g = Gerador(5, 6, "TTarvoDPGerarArqRPSDSF");
        g->Executar();

        const QString lote = QString::fromUtf8(BytesDe(ArquivoGerado()));
        // Checked in every case: the lot file is written and valid even when no certificate lets
        // it be sent.
        EXPECT_EQ(TnValidadorXsd::Validar(lote, esquema), QStringList());
        // Fatal, because the block below reads the last request, and there must be one to read.
        ASSERT_EQ(servidor.Requisicoes().size(), c.certificado ? 1 : 0);
        if (c.certificado) {
            TnXMLDocument env;
            env.LoadFromXML(servidor.Ultima().Texto());
            // The signed lot is carried as text in mensagemXml; taking it from the request checks
            // what was really sent, not the file on disk.
            const QString assinado = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("mensagemXml"));
            EXPECT_EQ(TnValidadorXsd::Validar(assinado, esquema), QStringList());
            const TnVerificacaoXml v = VerificarAssinaturaXml(assinado, certs.AC().CertificadoDer);
            EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
            // Matches the Id "lote:" of the Lote element, so the signature covers the lot and not
            // the header.
            EXPECT_EQ(v.Referencia, QStringLiteral("#lote:"));
        }
        // The name has a part after the lot number that the test cannot know, hence the pattern.
        const QStringList respostas = QDir(m_pasta.path()).entryList({QStringLiteral("DSF_RETORNO_ENVIO_10-*.xml")}, QDir::Files);
        // A reply file is expected just when the last line of the case mentions it. Fatal, because
        // the loop below takes the first name found.
        ASSERT_EQ(respostas.size(), c.linhas.last().contains(QStringLiteral("%1")) ? 1 : 0);
        QStringList esperadas;
        // The path is put in only where the marker stands; arg on a text without one would make Qt
        // print a warning.
        for (const QString& l : c.linhas)
            esperadas << (l.contains(QStringLiteral("%1")) ? l.arg(m_pasta.filePath(respostas.first())) : l);
        apoio_cancelar_nota::EsperarFimDaArvore(g->MsgTree(), esperadas);
        EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), c.protocolos);
        if (c.protocolos) {
            // Ties the two numbers together: the row of the office's lot 10 holds the city's
            // number 9876 and the invoice range 5 to 6.
            EXPECT_EQ(Valor("select PROTOCOLORECEB || '|' || STATUS || '|' || SERIERPSORIGINAL || '|' || NUMERONSINICIO || '|' || "
                            "NUMERONSFIM from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10")
                          .toString(),
                      QStringLiteral("9876|2|A|5|6"));
            // The query that follows an accepted lot is made with the office's number 10, not with
            // the city's 9876.
            EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
            EXPECT_FALSE(ConsultaLoteAbrasfDupla::Certificado().isEmpty());
        } else {
            EXPECT_TRUE(ConsultaLoteAbrasfDupla::Lotes().isEmpty());
        }
        // The lot number is stored in all four cases, so a refused or unsent lot uses it up as
        // well.
        EXPECT_EQ(NumeroLoteGravado(), 10);
    }
}
