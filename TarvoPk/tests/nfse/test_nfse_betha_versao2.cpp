// The RPS lot of NFS-e system 82 (Betha, ABRASF 2.02) against the loopback
// server: the lot in the provider's namespace as its schema wants it, every
// Rps signed without its namespace declaration and then the lot, sent with
// RecepcionarLoteRps through the provider's default address, the protocol
// recorded and the lot query opened; the taker's problems stop the lot.
#include "ApoioTesteAbrasf2.h"
#include "ApoioTesteConsultaLoteSistemas.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSBethaVersao2_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorBethaV2 = GeradorDeTeste<TTarvoDPGerarArqRPSBethaVersao2>;

// The leaves of `no` as "path=text" in document order, the signatures left out.
void FolhasBethaV2(const TnXmlNode& no, const QString& caminho, QStringList& r)
{
    // Recursive walk that emits an element without child elements as one leaf and goes down into
    // the others. The node passed in adds nothing to the path, so a call with an empty `caminho`
    // on InfDeclaracaoPrestacaoServico yields "Rps/Status=1". An empty element still gives a line,
    // ending in "=", so it can be told from an absent one.
    for (const TnXmlNode& f : no.ChildNodes()) {
        if (f.LocalName() == QLatin1String("Signature")) continue;
        const QString c = caminho.isEmpty() ? f.LocalName() : caminho + u'/' + f.LocalName();
        if (f.ChildCount() == 0)
            r << c + u'=' + f.Text();
        else
            FolhasBethaV2(f, c, r);
    }
}

} // namespace

// Fixture for system 82. The expected namespace is read from the schema file itself and also put
// in the setting, so the generator, the canned answer and the assertions share one value.
class BethaV2Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        // A fatal failure here keeps the test body from running, so a missing schema shows as its
        // path and not as a long list of differences in the lot.
        ASSERT_TRUE(QFile::exists(m_xsd)) << m_xsd.toStdString();
        Sistema(82);
    }
    // Runs the generator for the invoices `inicio` to `fim`, both included, and returns its
    // message tree flattened to lines. The lot file, the SOAP request and the database rows are
    // left behind for the caller to inspect.
    QStringList Gerar(int inicio, int fim)
    {
        // Registered before the object is created, because NovoNivelAbrasf asks for the class by
        // this same name. Keeping the result in a local makes it last until the run is over.
        auto registro = RegistroGerador::De<GeradorBethaV2>("TGeradorBethaV2Teste");
        auto g = NovoNivelAbrasf<GeradorBethaV2>("TGeradorBethaV2Teste");
        Preparar(*g, inicio, fim);
        g->Executar();
        return Arvore(g->MsgTree());
    }
    // The order of these three members matters: C++ initialises them as declared, `m_ns` reads
    // `m_xsd` and `m_nsAjuste` reads `m_ns`. Moved around, one would use a string not yet
    // constructed. They are set in the constructor, thus before SetUp.
    const QString m_xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/Betha/2.02/nfse_v202.xsd"));
    const QString m_ns = apoio_consulta_lote_sistemas::clqNamespaceDoEsquema(m_xsd);
    apoio_consulta_lote_sistemas::ClqAjuste m_nsAjuste{SnChaveBetha2NamespaceCabecalho, m_ns};
};

// Three invoices are chosen so that the optional elements appear in one and are missing in
// another. The first RPS is compared leaf by leaf, the other two only where their data differ.
TEST_F(BethaV2Teste, LoteAssinadoPorRpsEEnviadoPeloEnderecoPadrao)
{
    // 5: replaces RPS B 3, Simples Nacional, the CNAE on its second item only.
    NotaCompleta(5, {{"DATAEMISSAONS", QDate(2024, 3, 15)}}, "5", true,
                 {{"RPSSUBSTITUIDO", "1"}, {"NUMERORPSSUBSTITUIDO", 3}, {"SERIERPSSUBSTITUIDO", "B"},
                  {"TIPORPSSUBSTITUIDO", 2}});
    // The second item has zero values, so the totals stay those of the first; what it brings is
    // the CNAE, expected as 6201501 in both CodigoCnae and CodigoTributacaoMunicipio.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 2},
                                     {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "0"},
                                     {"VALORTOTALSERVNOTAITEM", "0"}, {"CODIGOATIVFEDERAL", "6201-5/01"}});
    // 6: cancelled, retained ISS, an ART only (a blank work code), a cultural incentiviser.
    NotaCompleta(6, {{"CANCELADANS", "1"}, {"VALORISSRETIDO", "50.00"}}, "5", true,
                 {{"OPTANTESIMPLESNACIONAL", "0"}, {"CODIGOOBRACONTRUCAOCIVIL", "  "}, {"ARTCONTRUCAOCIVIL", "ART-9"},
                  {"INCENTIVADORCULTURAL", "1"}});
    // 7: neither retained nor optant, no CNAE on its items.
    NotaCompleta(7, {}, "5", true, {{"OPTANTESIMPLESNACIONAL", "0"}});
    // These updates have no where clause and so reach the items of the three invoices, which must
    // already be inserted. The code 01.07 is expected without its dot, as ItemListaServico 0107.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '01.07'");
    // The office's own CNAE is the fallback: invoice 7 has none on its items and is expected to
    // carry 6920601 in CodigoTributacaoMunicipio, with CodigoCnae left out.
    ExecutarOutroDesktop("update ESTAB set CODIGOATIVFEDERAL = '6920-6/01'");
    // One text for three rules of the description: accents are dropped, a CR LF pair disappears
    // and a lone LF stays. "Serviço\r\nMês\nB" must come out as "ServicoMes\nB".
    ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = ?",
                         {QStringLiteral("Serviço\r\nMês\nB")});
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com.br;b@y.com.br', COMPLENDERCLIENTE = 'Sala Única'");
    // No address of its own: the provider's default WSDL address (a setting).
    ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?", {QStringLiteral("URLConsulta=") + UrlDescricao()});
    // The setting names the WSDL with "?wsdl", while the answer below is set on the bare path.
    // Finding the request there later proves that the send address came from this default, as
    // CFGNFSE gives none but URLConsulta.
    const apoio_consulta_lote_sistemas::ClqAjuste wsdl(SnChaveBetha2Wsdl, m_servidor.Url(QStringLiteral("/betha2/padrao?wsdl")));
    m_servidor.Responder(QStringLiteral("/betha2/padrao"), QStringLiteral("RecepcionarLoteRpsEnvio"),
                     {RespostaNoElemento(QStringLiteral("return"),
                                         QStringLiteral("<EnviarLoteRpsResposta xmlns=\"%1\"><NumeroLote>10</NumeroLote>"
                                                        "<DataRecebimento>2026-01-20T10:00:05</DataRecebimento>"
                                                        "<Protocolo>P-82</Protocolo></EnviarLoteRpsResposta>")
                                             .arg(m_ns))});

    // Joined into one string, so that a missing, extra or misplaced message shows in a single
    // comparison.
    EXPECT_EQ(Gerar(5, 7).join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("5 O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo "
                                          "de recebimento é P-82."),
                           QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                               m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"))})
                  .join(u'\n'));
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString(), QStringLiteral("P-82"));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10}));

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/betha2/padrao");
    // Fatal, since `chamadas[0]` is read next; it also proves that the lot was sent once.
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(ParteDaRequisicao(chamadas[0], "nfseCabecMsg"),
              QStringLiteral("<cabecalho xmlns=\"%1\" versao=\"2.02\"><versaoDados>2.02</versaoDados></cabecalho>").arg(m_ns));
    const QString lote = ParteDaRequisicao(chamadas[0], "nfseDadosMsg");
    // The start of the lot is compared as text to fix what a schema check lets pass: the namespace
    // on the root, the exact Ids, and the Id on InfDeclaracaoPrestacaoServico and not on Rps.
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\"><LoteRps Id=\"lote1\" versao=\"2.02\">"
                                               "<NumeroLote>10</NumeroLote><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                                               "<QuantidadeRps>3</QuantidadeRps><ListaRps><Rps><InfDeclaracaoPrestacaoServico "
                                               "Id=\"rps1\">")
                                    .arg(m_ns)))
        << lote.left(400).toStdString();
    // A repeated xmlns on Rps would still be valid for the schema, hence the search in the raw
    // text.
    EXPECT_FALSE(lote.contains(QStringLiteral("<Rps xmlns"))) << lote.toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(lote, m_xsd).join(u'\n').toStdString(), "");
    // Four references in signing order: one for each of the three RPS, then the lot that contains
    // them.
    VerificarAssinaturasDoLote(lote, {"#rps1", "#rps2", "#rps3", "#lote1"});

    TnXMLDocument doc;
    doc.LoadFromXML(lote);
    const QList<TnXmlNode> rps = doc.DocumentElement().FindNode(QStringLiteral("LoteRps")).FindNode(QStringLiteral("ListaRps")).ChildNodes();
    ASSERT_EQ(rps.size(), 3);
    QStringList folhas;
    FolhasBethaV2(rps[0].FindNode(QStringLiteral("InfDeclaracaoPrestacaoServico")), QString(), folhas);
    // Order counts here as much as content. RPSSUBSTITUIDO columns 3, B and type 2 are expected as
    // Numero 3, Serie B and Tipo 1; the issue date 2024-03-15 goes with Competencia 2024-03-01;
    // ISS not retained gives IssRetido 2 and no ResponsavelRetencao.
    EXPECT_EQ(folhas.join(u'\n').toStdString(),
              QStringList({"Rps/IdentificacaoRps/Numero=5", "Rps/IdentificacaoRps/Serie=A", "Rps/IdentificacaoRps/Tipo=1",
                           "Rps/DataEmissao=2024-03-15", "Rps/Status=1", "Rps/RpsSubstituido/Numero=3",
                           "Rps/RpsSubstituido/Serie=B", "Rps/RpsSubstituido/Tipo=1", "Competencia=2024-03-01",
                           "Servico/Valores/ValorServicos=1000.00", "Servico/Valores/ValorDeducoes=0",
                           "Servico/Valores/ValorPis=6.50", "Servico/Valores/ValorCofins=30.00",
                           "Servico/Valores/ValorInss=0.00", "Servico/Valores/ValorIr=15.00",
                           "Servico/Valores/ValorCsll=10.00", "Servico/Valores/OutrasRetencoes=0",
                           "Servico/Valores/Aliquota=5.00", "Servico/Valores/DescontoIncondicionado=0",
                           "Servico/Valores/DescontoCondicionado=0", "Servico/IssRetido=2",
                           "Servico/ItemListaServico=0107", "Servico/CodigoCnae=6201501",
                           "Servico/CodigoTributacaoMunicipio=6201501", "Servico/Discriminacao=ServicoMes\nB",
                           "Servico/CodigoMunicipio=4205407", "Servico/ExigibilidadeISS=1",
                           "Servico/MunicipioIncidencia=4205407", "Prestador/CpfCnpj/Cnpj=11222333000181",
                           "Prestador/InscricaoMunicipal=12.345-6",
                           "Tomador/IdentificacaoTomador/CpfCnpj/Cnpj=11444777000161",
                           "Tomador/RazaoSocial=Cliente Doze Ltda", "Tomador/Endereco/Endereco=AV Beira-Mar",
                           "Tomador/Endereco/Numero=100", "Tomador/Endereco/Complemento=Sala Unica",
                           "Tomador/Endereco/Bairro=Centro", "Tomador/Endereco/CodigoMunicipio=4205407",
                           "Tomador/Endereco/Uf=SC", "Tomador/Endereco/Cep=88015200",
                           "Tomador/Contato/Telefone=33334444", "Tomador/Contato/Email=a@x.com.br",
                           "OptanteSimplesNacional=1", "IncentivoFiscal=2"})
                  .join(u'\n')
                  .toStdString());
    // The other two: what their invoices change (null: absent).
    const struct {
        // Zero-based position in the lot: 1 is invoice 6 and 2 is invoice 7. Their Aliquota rows
        // form a pair: the retained ISS of invoice 6 brings the rate, while invoice 7, neither
        // retained nor optant, goes without it.
        int rps;
        const char* caminho;
        const char* valor;
    } casos[] = {
        {1, "Rps/Status", "2"},
        {1, "Rps/RpsSubstituido", nullptr},
        {1, "Servico/Valores/Aliquota", "5.00"},
        {1, "Servico/IssRetido", "1"},
        {1, "Servico/ResponsavelRetencao", "1"},
        {1, "ConstrucaoCivil/CodigoObra", nullptr},
        {1, "ConstrucaoCivil/Art", "ART-9"},
        {1, "OptanteSimplesNacional", "2"},
        {1, "IncentivoFiscal", "1"},
        {2, "Servico/Valores/Aliquota", nullptr},
        {2, "Servico/IssRetido", "2"},
        {2, "Servico/ResponsavelRetencao", nullptr},
        {2, "Servico/CodigoCnae", nullptr},
        {2, "Servico/CodigoTributacaoMunicipio", "6920601"},
        {2, "ConstrucaoCivil", nullptr},
    };
    for (const auto& c : casos) {
        // The trace adds one to the index so that it matches the Id in the XML: index 1 is
        // reported as rps2.
        SCOPED_TRACE(QStringLiteral("rps%1 %2").arg(c.rps + 1).arg(QString::fromLatin1(c.caminho)).toStdString());
        // The walk stops at the first missing step, so a null result may mean that a parent is
        // absent. For that reason the row for CodigoObra stands beside the one for Art, which
        // proves that ConstrucaoCivil itself was written.
        TnXmlNode no = rps[c.rps].FindNode(QStringLiteral("InfDeclaracaoPrestacaoServico"));
        for (const QString& n : QString::fromLatin1(c.caminho).split(u'/'))
            if (!no.IsNull()) no = no.FindNode(n);
        EXPECT_EQ(no.IsNull(), c.valor == nullptr);
        if (c.valor && !no.IsNull()) {
            EXPECT_EQ(no.Text(), QString::fromLatin1(c.valor));
        }
    }
    // The file keeps the lot as built, unsigned.
    EXPECT_EQ(ContarAssinaturasXml(Ler(Arquivo(10))), 0);
}

// One invoice with a client that has no street number. The problem names the RPS and the client,
// the lot is given up, and neither a request nor a lot file may remain.
TEST_F(BethaV2Teste, TomadorSemNumeroNaoGeraOLote)
{
    NotaCompleta(5);
    ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = null");
    EXPECT_EQ(Gerar(5, 5).join(u'\n'),
              (QStringList{QStringLiteral("1 RPS \"A 5\": Cliente 12 não possui NUMERO de Endereço: "),
                           QStringLiteral("1 Lote RPS não gerado.")})
                  .join(u'\n'));
    EXPECT_TRUE(ChamadasSoap(m_servidor).isEmpty());
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
}
