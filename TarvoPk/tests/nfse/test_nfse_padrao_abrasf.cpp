// The ABRASF 1.0 and 2.01 request documents built from the RPS dataset of the
// RPS generation base: the exact tree and values, the lot over several rows
// and over none, the substituted RPS, and the documents, reworked as their
// callers do, checked against the published schemas kept in the tree.
#include "nTestes.h"
#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXmlUtils.h"
#include <QDateTime>
#include <functional>
#include <iterator>

namespace {

// Values are built from text, not from a double literal, so that 0.05 or -3.456 reaches the column
// exactly as written. The rounding checks in FormatosDeValores need this, since a binary double
// cannot hold a tie such as 0.025 exactly.
QVariant AbrasfDec(const char* texto) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(texto))); }

// The single-digit minute and second show the zero padding: 1.0 must write 2024-03-15T14:05:09.
// The 2.01 layout takes the bare date from the same value, and its Competencia goes back to
// 2024-03-01, so a day other than the first is needed here.
const QDateTime kAbrasfEmissao(QDate(2024, 3, 15), QTime(14, 5, 9));

// A complete RPS whose values every schema accepts.
QVariantMap AbrasfLinhaPadrao(int numero)
{
    // The keys are column names, looked up one by one in InserirRps. The amounts agree with each
    // other: 1000 at 0.05 gives the ISS of 50, and 1000 - 6.5 - 30 - 0 - 15 - 10 gives the net
    // 938.5, the ISS not being withheld. The ampersand, the blanks around the description and the
    // empty complement are there to exercise escaping, untrimmed text and empty elements. A value
    // changed here must also be changed in kAbrasfInfRps10 and AbrasfDeclaracao201, which repeat
    // it by hand.
    return {{"NumeroLote", 17},
            {"IdentificacaoRpsNumero", numero},
            {"IdentificacaoRpsSerie", "A"},
            {"IdentificacaoRpsTipo", "1"},
            {"DataEmissao", kAbrasfEmissao},
            {"NaturezaOperacao", "1"},
            {"RegimeEspecialTributacao", "6"},
            {"OptanteSimplesNacional", true},
            {"IncentivadorCultural", false},
            {"Status", true},
            {"ServicoValorServicos", AbrasfDec("1000")},
            {"ServicoValorPis", AbrasfDec("6.5")},
            {"ServicoValorCofins", AbrasfDec("30")},
            {"ServicoValorInss", AbrasfDec("0")},
            {"ServicoValorIr", AbrasfDec("15")},
            {"ServicoValorCsll", AbrasfDec("10")},
            {"ServicoIssRetido", false},
            {"ServicoValorIss", AbrasfDec("50")},
            {"ServicoValorIssRetido", AbrasfDec("0")},
            {"ServicoBaseCalculo", AbrasfDec("1000")},
            {"ServicoAliquota", AbrasfDec("0.05")},
            {"ServicoValorLiquidoNfse", AbrasfDec("938.5")},
            {"ServicoItemListaServico", "17.01"},
            {"ServicoCodigoCnae", "6920601"},
            {"ServicoCodigoTributacaoMunicipio", "692060101"},
            {"ServicoDiscriminacao", QStringLiteral(" Honorários contábeis ")},
            {"ServicoCodigoMunicipio", 4205407},
            {"PrestadorCnpj", "11222333000181"},
            {"PrestadorInscricaoMunicipal", "12345"},
            {"TomadorInscrFederalTipo", 2},
            {"TomadorInscrFederal", "11444777000161"},
            {"TomadorRazaoSocial", "Cliente Doze & Filhos"},
            {"TomadorEndereco", "Avenida Beira-Mar"},
            {"TomadorEnderecoNumero", "100"},
            {"TomadorEnderecoComplemento", ""},
            {"TomadorEnderecoBairro", "Centro"},
            {"TomadorEnderecoCodigoMunicipio", "4205407"},
            {"TomadorEnderecoUf", "SC"},
            {"TomadorEnderecoCep", "88015200"},
            {"TomadorContatoTelefone", "4833334444"},
            {"TomadorEmail", "fin@cliente.com.br"},
            {"TemRPSSubstituido", false},
            {"NumeroRPSSubstituido", ""},
            {"SerieRPSSubstituido", ""},
            {"TipoRPSSubstituido", ""},
            {"CodigoMunicRaisLocalTrib", "4205407"},
            {"NumeroProcesso", ""}};
}

// The 1.0 InfRps of AbrasfLinhaPadrao(101), written by hand from the layout.
const QString kAbrasfInfRps10 = QStringLiteral(
    "<InfRps Id=\"InfRps1\">"
    "<IdentificacaoRps><Numero>101</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
    "<DataEmissao>2024-03-15T14:05:09</DataEmissao><NaturezaOperacao>1</NaturezaOperacao>"
    "<RegimeEspecialTributacao>6</RegimeEspecialTributacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
    "<IncentivadorCultural>2</IncentivadorCultural><Status>1</Status>"
    "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins>"
    "<ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido>"
    "<ValorIss>50.00</ValorIss><ValorIssRetido>0.00</ValorIssRetido><BaseCalculo>1000.00</BaseCalculo>"
    "<Aliquota>0.05</Aliquota><ValorLiquidoNfse>938.50</ValorLiquidoNfse></Valores>"
    "<ItemListaServico>17.01</ItemListaServico><CodigoCnae>6920601</CodigoCnae>"
    "<CodigoTributacaoMunicipio>692060101</CodigoTributacaoMunicipio>"
    "<Discriminacao> Honorários contábeis </Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio></Servico>"
    "<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>"
    "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador>"
    "<RazaoSocial>Cliente Doze &amp; Filhos</RazaoSocial>"
    "<Endereco><Endereco>Avenida Beira-Mar</Endereco><Numero>100</Numero><Complemento/><Bairro>Centro</Bairro>"
    "<CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf><Cep>88015200</Cep></Endereco>"
    "<Contato><Telefone>4833334444</Telefone><Email>fin@cliente.com.br</Email></Contato></Tomador>"
    "</InfRps>");

// The 2.01 declaration of AbrasfLinhaPadrao(101) with the Id `id`, written by
// hand from the layout; `substituido` goes right after Status.
QString AbrasfDeclaracao201(const QString& id, const QString& substituido = QString())
{
    // Where 2.01 parts from 1.0 with the same row: dates lose their time, IssRetido leaves
    // Valores, the calculation base and net value are not written, the provider's CNPJ is wrapped
    // in CpfCnpj, and the regime and Simples flags come after Tomador. The Id is a parameter
    // because a lot numbers its declarations InfRps1, InfRps2, while GerarNfse uses rps1.
    return QStringLiteral("<InfDeclaracaoPrestacaoServico Id=\"%1\">").arg(id) +
           QStringLiteral(
               "<Rps><IdentificacaoRps><Numero>101</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
               "<DataEmissao>2024-03-15</DataEmissao><Status>1</Status>") +
           substituido +
           QStringLiteral(
               "</Rps><Competencia>2024-03-01</Competencia>"
               "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis>"
               "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr>"
               "<ValorCsll>10.00</ValorCsll><ValorIss>50.00</ValorIss><Aliquota>0.05</Aliquota></Valores>"
               "<IssRetido>2</IssRetido><ItemListaServico>17.01</ItemListaServico><CodigoCnae>6920601</CodigoCnae>"
               "<CodigoTributacaoMunicipio>692060101</CodigoTributacaoMunicipio>"
               "<Discriminacao> Honorários contábeis </Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio>"
               "<ExigibilidadeISS>1</ExigibilidadeISS><MunicipioIncidencia>4205407</MunicipioIncidencia>"
               "<NumeroProcesso/></Servico>"
               "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
               "</Prestador>"
               "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador>"
               "<RazaoSocial>Cliente Doze &amp; Filhos</RazaoSocial>"
               "<Endereco><Endereco>Avenida Beira-Mar</Endereco><Numero>100</Numero><Complemento/><Bairro>Centro</Bairro>"
               "<CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf><Cep>88015200</Cep></Endereco>"
               "<Contato><Telefone>4833334444</Telefone><Email>fin@cliente.com.br</Email></Contato></Tomador>"
               "<RegimeEspecialTributacao>6</RegimeEspecialTributacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
               "<IncentivoFiscal>2</IncentivoFiscal></InfDeclaracaoPrestacaoServico>");
}

// The exact comparisons put this in front of the expected tree, with no line break before the
// root. The generators hand the document over declared as UTF-16; changing that to UTF-8 is left
// to the caller, as AbrasfComoChamador does.
const QString kAbrasfDeclaracaoUtf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");

// What a caller does with the document before signing: prune the empty
// elements, declare UTF-8, rewrite the root and lot start tags.
QString AbrasfComoChamador(TnXMLDocument& doc, const QString& raizDe, const QString& raizPara,
                           const QString& loteDe = QString(), const QString& lotePara = QString())
{
    // The pruning works on the tree, so it has to come before XML() takes the text. The base row
    // has an empty complement, and its Complemento element would otherwise still be in the text
    // that is validated.
    TnXmlUtils::LimparNoVazio(doc.DocumentElement());
    QString xml = doc.XML();
    // Replaces the first match, which is the one in the declaration because that precedes the
    // root. The 6 is the length of the name being replaced, and the document must still declare
    // UTF-16 at this point.
    xml.replace(xml.indexOf(QStringLiteral("UTF-16")), 6, QStringLiteral("UTF-8"));
    // The callers pass the start tag with its closing bracket, so it matches a root without
    // attributes and cannot match the end tag, which has a slash after the opening bracket.
    xml.replace(xml.indexOf(raizDe), raizDe.size(), raizPara);
    // An empty loteDe leaves the lot tag alone, which is needed for GerarNfse, whose document has
    // no LoteRps. The callers' search text ends in a blank, so the version attribute goes in
    // before the existing Id.
    if (!loteDe.isEmpty()) xml.replace(xml.indexOf(loteDe), loteDe.size(), lotePara);
    return xml;
}

// Reads one text by a path that may start well below the root, so the same path serves a lot,
// where the declaration sits inside ListaRps, and the single GerarNfse document.
QString AbrasfTexto(const TnXMLDocument& doc, const QString& caminho)
{
    // The default is a text that no element here holds, which keeps a missing element apart from
    // an empty one. ExigibilidadeIss201ComoNatureza relies on that difference for its empty value.
    return TnXmlUtils::GetText(doc.DocumentElement(), caminho, QStringLiteral("<ausente>"));
}

// Fixture around one RPS generator module and its dataset, which is open and without rows when a
// test begins. Tests add rows with InserirRps, wrap the dataset in a request with Pedido and pass
// that to the shared generators. Cases that loop call Esvaziar before the next row, so that a
// document holds just the row under test.
class NfsePadraoAbrasfTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The module is created by its registered class name, so the cast yields null if another
        // class comes back. The assertion then leaves SetUp before the pointer is used on the next
        // line.
        m_gerador = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        ASSERT_NE(m_gerador, nullptr);
        // Borrowed from the module, which keeps ownership. The pointer stays good after Esvaziar,
        // since that closes and recreates the same object.
        m_ds = m_gerador->FCdsRps.get();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped at its assertion, hence the null check.
        // The module goes before the base fixture is taken down, the reverse of the order of
        // creation.
        if (m_gerador) DestruirDMDefinitivo(m_gerador);
        TnTesteBanco::TearDown();
    }
    // Appends AbrasfLinhaPadrao(numero) with the values of `mudar` over it.
    static void InserirRps(TnClientDataSet& ds, int numero, const QVariantMap& mudar = {})
    {
        // Starts from the full valid row and lets the test replace just what it is about. A null
        // QVariant in `mudar` is a real override: it replaces the default and reaches the column
        // as null.
        QVariantMap v = AbrasfLinhaPadrao(numero);
        for (auto it = mudar.begin(); it != mudar.end(); ++it) v.insert(it.key(), it.value());
        ds.Append();
        // The map is walked in key order and each field is found by name, so the order of the
        // dataset's columns does not matter. This is what lets the same helper fill the copy made
        // by ColunasInvertidas.
        for (auto it = v.begin(); it != v.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        // Posting leaves the cursor on the row just added. The tests do not move it back before
        // generating, so the generators have to go to the first row themselves.
        ds.Post();
    }
    void InserirRps(int numero, const QVariantMap& mudar = {}) { InserirRps(*m_ds, numero, mudar); }
    static TnGeradorLoteRequest Pedido(TnClientDataSet& ds)
    {
        // The request holds plain pointers to the dataset and to its column mapper, and the mapper
        // must be the one taken from that same dataset. It must not outlive the dataset, so the
        // tests build a fresh request close to each use.
        TnGeradorLoteRequest r;
        r.CdsRps = &ds;
        r.MapperRps = PegarMapperRps(ds);
        return r;
    }
    TnGeradorLoteRequest Pedido() { return Pedido(*m_ds); }
    void Esvaziar()
    {
        // Recreating the dataset drops its rows and keeps its columns, so the next InserirRps
        // starts again from one row and the Ids begin at 1.
        m_ds->Close();
        m_ds->CreateDataSet();
    }
    // The empty dataset of the generator's columns in the reverse order.
    std::unique_ptr<TnClientDataSet> ColunasInvertidas() const
    {
        auto ds = std::make_unique<TnClientDataSet>();
        ds->Name = QStringLiteral("RpsInvertido");
        // Walks the columns from last to first, so with n columns the one at index i lands at n -
        // 1 - i. Name, type, size and precision are copied as they are, leaving the order as the
        // one difference between the two datasets.
        for (int i = m_ds->FieldCount() - 1; i >= 0; --i) {
            const TnField* f = m_ds->Field(i);
            ds->AddField(f->FieldName(), f->DataType(), f->Size(), f->Precision());
        }
        ds->LogChanges = false;
        ds->CreateDataSet();
        return ds;
    }

    // Created in SetUp and destroyed in TearDown by this fixture; null if the creation failed.
    TTarvoGerarArqRPS* m_gerador = nullptr;
    // Belongs to m_gerador and dies with it, so it must not be used after TearDown has destroyed
    // the module.
    TnClientDataSet* m_ds = nullptr;
};

// ---------------------------------------------------------------- ABRASF 1.0

TEST_F(NfsePadraoAbrasfTeste, Lote10UmaLinhaArvoreCompleta)
{
    // One row against the whole text, so a moved element, an added blank, a lost escape or a
    // different number format in any part of the 1.0 lot makes this fail.
    InserirRps(101);
    auto doc = GeradorXmlDocPadraoAbrasf().GerarLote(Pedido());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->XML(), kAbrasfDeclaracaoUtf16 +
                              QStringLiteral("<EnviarLoteRpsEnvio><LoteRps Id=\"lote1\"><NumeroLote>17</NumeroLote>"
                                             "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                                             "<QuantidadeRps>1</QuantidadeRps><ListaRps><Rps>") +
                              kAbrasfInfRps10 + QStringLiteral("</Rps></ListaRps></LoteRps></EnviarLoteRpsEnvio>"));
    // The lot walks the rows and leaves the cursor past the last one. GerarNfse behaves
    // differently and stays on the first row, see Nfse201SoAPrimeiraLinha.
    EXPECT_TRUE(m_ds->Eof());
}

TEST_F(NfsePadraoAbrasfTeste, Lote10ColunasEmOutraOrdemMesmoDocumento)
{
    auto invertido = ColunasInvertidas();
    // Makes sure that the copy really is reversed. If both datasets had the same order, the
    // comparisons below would pass without proving anything.
    ASSERT_EQ(invertido->Field(0)->FieldName(), m_ds->Field(m_ds->FieldCount() - 1)->FieldName());
    // Two rows in each dataset, the second with a CPF, so that both forms of the customer's number
    // are read through the reversed columns.
    for (TnClientDataSet* ds : {m_ds, invertido.get()}) {
        InserirRps(*ds, 101);
        InserirRps(*ds, 102, {{"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "11144477735"}});
    }
    const QString direto = GeradorXmlDocPadraoAbrasf().GerarLote(Pedido())->XML();
    // Ties the reference text to the tree written by hand. Without it, two documents with the same
    // mistake would still compare as equal.
    EXPECT_TRUE(direto.contains(kAbrasfInfRps10));
    EXPECT_EQ(GeradorXmlDocPadraoAbrasf().GerarLote(Pedido(*invertido))->XML(), direto);
    EXPECT_EQ(GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido(*invertido))->XML(),
              GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido())->XML());
}

TEST_F(NfsePadraoAbrasfTeste, Lote10TresLinhasCabecalhoDaPrimeira)
{
    // The three rows differ in lot number, and the second also in CNPJ and registration. A header
    // value taken from a later row, or from the row on which the inserts left the cursor, would
    // therefore show up as 99, 98 or the other provider.
    InserirRps(101);
    InserirRps(205, {{"NumeroLote", 99}, {"PrestadorCnpj", "99888777000166"}, {"PrestadorInscricaoMunicipal", "999"}});
    InserirRps(150, {{"NumeroLote", 98}});
    auto doc = GeradorXmlDocPadraoAbrasf().GerarLote(Pedido());
    ASSERT_TRUE(doc);
    const TnXmlNode lote = doc->DocumentElement().FindNode(QStringLiteral("LoteRps"));
    ASSERT_FALSE(lote.IsNull());
    EXPECT_EQ(lote.Attribute(QStringLiteral("Id")), QStringLiteral("lote1"));
    EXPECT_EQ(lote.ChildValues(QStringLiteral("NumeroLote")), QStringLiteral("17"));
    EXPECT_EQ(lote.ChildValues(QStringLiteral("Cnpj")), QStringLiteral("11222333000181"));
    EXPECT_EQ(lote.ChildValues(QStringLiteral("InscricaoMunicipal")), QStringLiteral("12345"));
    // The quantity is the number of rows, 3, unlike the other header values, which are copied from
    // the first row.
    EXPECT_EQ(lote.ChildValues(QStringLiteral("QuantidadeRps")), QStringLiteral("3"));

    // One ListaRps, the RPS in the dataset's order, each with its own values.
    const QList<TnXmlNode> listas = TnXmlUtils::SelectNodes(doc->DocumentElement(), TnXmlUtils::X("ListaRps"));
    // Fatal because front() below needs an element, and because a list opened again for a later
    // row would give more than one.
    ASSERT_EQ(listas.size(), 1);
    const QList<TnXmlNode> rps = listas.front().ChildNodes();
    ASSERT_EQ(rps.size(), 3);
    // The Ids count positions and have nothing to do with the RPS numbers. The numbers 101, 205,
    // 150 are deliberately out of order, so a generator that sorted them would fail here.
    const std::pair<const char*, const char*> esperado[] = {
        {"InfRps1", "101"}, {"InfRps2", "205"}, {"InfRps3", "150"}};
    for (int i = 0; i < 3; ++i) {
        const TnXmlNode inf = rps[i].FindNode(QStringLiteral("InfRps"));
        EXPECT_EQ(rps[i].NodeName(), QStringLiteral("Rps"));
        EXPECT_EQ(inf.Attribute(QStringLiteral("Id")), QString::fromLatin1(esperado[i].first));
        EXPECT_EQ(TnXmlUtils::GetText(inf, QStringLiteral("IdentificacaoRps/Numero")), QString::fromLatin1(esperado[i].second));
    }
    // The header takes its provider from the first row, yet the second RPS still carries the
    // provider of its own row.
    EXPECT_EQ(TnXmlUtils::GetText(rps[1], QStringLiteral("Prestador/Cnpj")), QStringLiteral("99888777000166"));
}

TEST_F(NfsePadraoAbrasfTeste, LotesSemLinhas)
{
    // With no rows the lot is still built and nothing is thrown: the header elements are there but
    // empty, the quantity is 0, and ListaRps is left out entirely instead of being written empty.
    EXPECT_EQ(GeradorXmlDocPadraoAbrasf().GerarLote(Pedido())->XML(),
              kAbrasfDeclaracaoUtf16 +
                  QStringLiteral("<EnviarLoteRpsEnvio><LoteRps Id=\"lote1\"><NumeroLote/><Cnpj/><InscricaoMunicipal/>"
                                 "<QuantidadeRps>0</QuantidadeRps></LoteRps></EnviarLoteRpsEnvio>"));
    EXPECT_EQ(GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido())->XML(),
              kAbrasfDeclaracaoUtf16 +
                  QStringLiteral("<EnviarLoteRpsEnvio><LoteRps Id=\"lote1\"><NumeroLote/><CpfCnpj><Cnpj/></CpfCnpj>"
                                 "<InscricaoMunicipal/><QuantidadeRps>0</QuantidadeRps></LoteRps></EnviarLoteRpsEnvio>"));
    // GerarNfse without a row keeps the declaration with its Id and writes nothing inside it. A
    // caller that must not send an empty document has to check for rows itself.
    EXPECT_EQ(GeradorXmlDocPadraoAbrasf201().GerarNfse(Pedido())->XML(),
              kAbrasfDeclaracaoUtf16 +
                  QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"rps1\"/></Rps></GerarNfseEnvio>"));
}

TEST_F(NfsePadraoAbrasfTeste, TomadorCpfOuCnpjPeloTipo)
{
    // Type 2 is the one that gives a Cnpj element; 1, 0 and null give Cpf. The value used is 123,
    // which has the length of neither number, so the choice has to come from the type column and
    // not from counting digits.
    const struct {
        QVariant tipo;
        const char* elemento;
        const char* outro;
    } casos[] = {{2, "Cnpj", "Cpf"}, {1, "Cpf", "Cnpj"}, {0, "Cpf", "Cnpj"}, {QVariant(), "Cpf", "Cnpj"}};
    int numero = 100;
    // The number is raised before use, so the rows are 101 to 104, one per case and in the same
    // order. This is why cpfCnpj[i] can be compared with casos[i] below.
    for (const auto& c : casos) InserirRps(++numero, {{"TomadorInscrFederalTipo", c.tipo}, {"TomadorInscrFederal", "123"}});
    for (int versao : {10, 201}) {
        auto doc = versao == 10 ? GeradorXmlDocPadraoAbrasf().GerarLote(Pedido())
                                : GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido());
        // The path names the parent because the 2.01 document has further CpfCnpj elements, in the
        // lot header and in each provider, which would upset the count.
        const QList<TnXmlNode> cpfCnpj =
            TnXmlUtils::SelectNodes(doc->DocumentElement(), TnXmlUtils::X({"IdentificacaoTomador", "CpfCnpj"}));
        ASSERT_EQ(cpfCnpj.size(), int(std::size(casos)));
        for (int i = 0; i < cpfCnpj.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("versão %1, tipo %2").arg(versao).arg(casos[i].tipo.toString()).toStdString());
            // Comparing the element's whole XML also proves that the other number is not written
            // next to it, not even empty.
            EXPECT_EQ(cpfCnpj[i].XML(), QStringLiteral("<CpfCnpj><%1>123</%1></CpfCnpj>").arg(QLatin1String(casos[i].elemento)));
        }
    }
}

TEST_F(NfsePadraoAbrasfTeste, FormatosDeValores)
{
    // Each case: the values of one row and what its InfRps must carry.
    const struct {
        // The paths in `esperado` start below InfRps. Amounts come out with two decimals: 12.5
        // gives 12.50, -3.456 gives -3.46, 1234567.891 gives 1234567.89 and a null gives 0.00. The
        // rate follows the same rule, and 0.025 is a tie that goes up to 0.03, where rounding half
        // to even would give 0.02. Flags become 1 or 2, with null counted as false. Midnight is
        // written in full as T00:00:00.
        QVariantMap valores;
        std::vector<std::pair<const char*, const char*>> esperado;
    } casos[] = {
        {{{"DataEmissao", QDateTime(QDate(2024, 1, 5), QTime(0, 0))}}, {{"DataEmissao", "2024-01-05T00:00:00"}}},
        {{{"DataEmissao", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))}}, {{"DataEmissao", "2023-12-31T23:59:58"}}},
        {{{"ServicoValorServicos", AbrasfDec("12.5")}, {"ServicoValorPis", AbrasfDec("0")},
          {"ServicoValorCofins", AbrasfDec("-3.456")}, {"ServicoValorInss", QVariant()},
          {"ServicoValorIr", AbrasfDec("1234567.891")}, {"ServicoAliquota", AbrasfDec("0.025")}},
         {{"Valores/ValorServicos", "12.50"}, {"Valores/ValorPis", "0.00"}, {"Valores/ValorCofins", "-3.46"},
          {"Valores/ValorInss", "0.00"}, {"Valores/ValorIr", "1234567.89"}, {"Valores/Aliquota", "0.03"}}},
        {{{"OptanteSimplesNacional", false}, {"IncentivadorCultural", QVariant()}, {"Status", false},
          {"ServicoIssRetido", true}},
         {{"OptanteSimplesNacional", "2"}, {"IncentivadorCultural", "2"}, {"Status", "2"}, {"Valores/IssRetido", "1"}}},
        // Text as the column holds it; an integer column as its digits.
        {{{"IdentificacaoRpsSerie", " b1 "}, {"ServicoCodigoMunicipio", 42}},
         {{"IdentificacaoRps/Serie", " b1 "}, {"Servico/CodigoMunicipio", "42"}}},
    };
    // The dataset is emptied for each case, so the first InfRps found is the one of the row just
    // inserted.
    for (const auto& c : casos) {
        Esvaziar();
        InserirRps(101, c.valores);
        auto doc = GeradorXmlDocPadraoAbrasf().GerarLote(Pedido());
        const TnXmlNode inf = TnXmlUtils::SelectNode(doc->DocumentElement(), TnXmlUtils::X("InfRps"));
        ASSERT_FALSE(inf.IsNull());
        for (const auto& [caminho, valor] : c.esperado)
            EXPECT_EQ(TnXmlUtils::GetText(inf, QString::fromLatin1(caminho), QStringLiteral("<ausente>")),
                      QString::fromUtf8(valor))
                << caminho;
    }
}

TEST_F(NfsePadraoAbrasfTeste, TextosVaziosDeixamElementosVazios)
{
    // An empty text and a null have to end the same way, as an empty element. The complement and
    // the CNAE code are empty, the e-mail is null.
    InserirRps(101, {{"TomadorEnderecoComplemento", ""}, {"TomadorEmail", QVariant()}, {"ServicoCodigoCnae", ""}});
    const QString xml10 = GeradorXmlDocPadraoAbrasf().GerarLote(Pedido())->XML();
    const QString xml201 = GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido())->XML();
    // The expected pieces include the neighbouring tags, so they also pin the position of the
    // empty element. Dropping it is the work of the caller, not of the generator.
    for (const QString& xml : {xml10, xml201}) {
        EXPECT_TRUE(xml.contains(QStringLiteral("<Numero>100</Numero><Complemento/><Bairro>"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<Telefone>4833334444</Telefone><Email/></Contato>")));
        EXPECT_TRUE(xml.contains(QStringLiteral("<CodigoCnae/><CodigoTributacaoMunicipio>")));
    }
}

// ---------------------------------------------------------------- ABRASF 2.01

TEST_F(NfsePadraoAbrasfTeste, Lote201DuasLinhasArvoreCompleta)
{
    // The two rows share the number 101 and differ in the series alone. Both must be written: the
    // lot neither merges nor rejects rows because of a repeated number.
    InserirRps(101);
    InserirRps(101, {{"IdentificacaoRpsSerie", "B"}});
    auto doc = GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido());
    ASSERT_TRUE(doc);
    QString segunda = AbrasfDeclaracao201(QStringLiteral("InfRps2"));
    // The series occurs once in this text, as no substituted RPS was passed in. With one, this
    // replacement would change its series as well.
    segunda.replace(QStringLiteral("<Serie>A</Serie>"), QStringLiteral("<Serie>B</Serie>"));
    EXPECT_EQ(doc->XML(), kAbrasfDeclaracaoUtf16 +
                              QStringLiteral("<EnviarLoteRpsEnvio><LoteRps Id=\"lote1\"><NumeroLote>17</NumeroLote>"
                                             "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                                             "<InscricaoMunicipal>12345</InscricaoMunicipal>"
                                             "<QuantidadeRps>2</QuantidadeRps><ListaRps><Rps>") +
                              AbrasfDeclaracao201(QStringLiteral("InfRps1")) + QStringLiteral("</Rps><Rps>") + segunda +
                              QStringLiteral("</Rps></ListaRps></LoteRps></EnviarLoteRpsEnvio>"));
    EXPECT_TRUE(m_ds->Eof());
}

TEST_F(NfsePadraoAbrasfTeste, Nfse201SoAPrimeiraLinha)
{
    InserirRps(101);
    // The second row has another provider, so a document that took anything from beyond the first
    // row would not match.
    InserirRps(102, {{"PrestadorCnpj", "99888777000166"}});
    InserirRps(103);
    // Puts the cursor on the last row on purpose: GerarNfse must return to the first one before it
    // reads, or the document would carry the number 103.
    m_ds->Last();
    auto doc = GeradorXmlDocPadraoAbrasf201().GerarNfse(Pedido());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->XML(), kAbrasfDeclaracaoUtf16 + QStringLiteral("<GerarNfseEnvio><Rps>") +
                              AbrasfDeclaracao201(QStringLiteral("rps1")) + QStringLiteral("</Rps></GerarNfseEnvio>"));
    // GerarNfse does not walk on after its single row, so the cursor is left on record 1 and not
    // at the end.
    EXPECT_EQ(m_ds->RecNo(), 1);
    EXPECT_FALSE(m_ds->Eof());
}

TEST_F(NfsePadraoAbrasfTeste, Competencia201PrimeiroDiaDoMes)
{
    // The chosen days are the edges of the rule: a leap day one second before midnight must stay
    // in February and give 2024-02-01, and the first of December must give itself.
    const struct {
        QDateTime emissao;
        const char* data;
        const char* competencia;
    } casos[] = {{QDateTime(QDate(2024, 3, 15), QTime(14, 5)), "2024-03-15", "2024-03-01"},
                 {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), "2024-02-29", "2024-02-01"},
                 {QDateTime(QDate(2025, 12, 1), QTime(0, 0)), "2025-12-01", "2025-12-01"}};
    for (const auto& c : casos) {
        Esvaziar();
        InserirRps(101, {{"DataEmissao", c.emissao}});
        // The lot and the single document are both checked, as each must apply the same rule to
        // the month.
        for (bool lote : {true, false}) {
            auto doc = lote ? GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido())
                            : GeradorXmlDocPadraoAbrasf201().GerarNfse(Pedido());
            EXPECT_EQ(AbrasfTexto(*doc, QStringLiteral("InfDeclaracaoPrestacaoServico/Rps/DataEmissao")),
                      QString::fromLatin1(c.data));
            EXPECT_EQ(AbrasfTexto(*doc, QStringLiteral("InfDeclaracaoPrestacaoServico/Competencia")),
                      QString::fromLatin1(c.competencia));
        }
    }
}

TEST_F(NfsePadraoAbrasfTeste, RpsSubstituido201SoCompleto)
{
    // The complete set of columns, from which each case below changes a single one. The number is
    // given as 000045 and expected as 45: it is converted to an integer on the way, which drops
    // the leading zeros.
    const QVariantMap completo{{"TemRPSSubstituido", true},
                               {"NumeroRPSSubstituido", "000045"},
                               {"SerieRPSSubstituido", "A"},
                               {"TipoRPSSubstituido", "1"}};
    const QString esperado =
        QStringLiteral("<RpsSubstituido><Numero>45</Numero><Serie>A</Serie><Tipo>1</Tipo></RpsSubstituido>");
    // The block appears when the flag is true and number, series and type all have a value. A null
    // flag counts as false, and one empty or null value is enough to leave the whole block out
    // without an error.
    const struct {
        const char* coluna;
        QVariant valor;
        bool escreve;
    } casos[] = {{"TemRPSSubstituido", true, true},
                 {"TemRPSSubstituido", false, false},
                 {"TemRPSSubstituido", QVariant(), false},
                 {"NumeroRPSSubstituido", "", false},
                 {"NumeroRPSSubstituido", QVariant(), false},
                 {"SerieRPSSubstituido", "", false},
                 {"TipoRPSSubstituido", QVariant(), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " = " + c.valor.toString().toStdString());
        QVariantMap linha = completo;
        linha.insert(QString::fromLatin1(c.coluna), c.valor);
        Esvaziar();
        InserirRps(101, linha);
        // An empty text for the block means that nothing at all may stand between Status and the
        // end of Rps, so a partly filled or empty RpsSubstituido would be caught here.
        const QString decl = AbrasfDeclaracao201(QStringLiteral("rps1"), c.escreve ? esperado : QString());
        EXPECT_EQ(GeradorXmlDocPadraoAbrasf201().GerarNfse(Pedido())->XML(),
                  kAbrasfDeclaracaoUtf16 + QStringLiteral("<GerarNfseEnvio><Rps>") + decl +
                      QStringLiteral("</Rps></GerarNfseEnvio>"));
        // For the lot it is enough to look for the element, since the content of the block was
        // compared in full just above.
        EXPECT_EQ(GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido())->XML().contains(QStringLiteral("<RpsSubstituido>")),
                  c.escreve);
    }
}

TEST_F(NfsePadraoAbrasfTeste, RpsSubstituido201NumeroQueNaoEInteiroFalha)
{
    // The first row is good and the second is not. The error must stop the entire lot and not
    // deliver a document with the good row alone.
    InserirRps(101);
    InserirRps(102, {{"TemRPSSubstituido", true},
                     {"NumeroRPSSubstituido", "4A"},
                     {"SerieRPSSubstituido", "A"},
                     {"TipoRPSSubstituido", "1"}});
    std::unique_ptr<TnXMLDocument> doc;
    try {
        doc = GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido());
        // Reached when the call returns normally, which turns a missing exception into a failure
        // instead of a silent pass.
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        // The message must quote the rejected value and name its column, so that a user can find
        // the wrong entry.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"4A\""))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NumeroRPSSubstituido"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(doc);
    // The same number without the flag is never read.
    m_ds->Last();
    // Last has just selected row 102, the one with the bad number, wherever the exception left the
    // cursor. Clearing its flag changes nothing else, so the number is still 4A when the lot is
    // generated again.
    m_ds->Edit();
    m_ds->FieldByName(QStringLiteral("TemRPSSubstituido"))->SetValue(false);
    m_ds->Post();
    EXPECT_NO_THROW(GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido()));
}

TEST_F(NfsePadraoAbrasfTeste, ExigibilidadeIss201ComoNatureza)
{
    // The nature of operation is passed on as text, with no check or conversion: 7 and abc go out
    // as they are.
    for (const char* natureza : {"1", "7", "abc", ""}) {
        Esvaziar();
        InserirRps(101, {{"NaturezaOperacao", natureza}});
        auto doc = GeradorXmlDocPadraoAbrasf201().GerarNfse(Pedido());
        // For the empty nature this expects an element that exists and is empty, since a missing
        // one would read as the marker text of AbrasfTexto.
        EXPECT_EQ(AbrasfTexto(*doc, QStringLiteral("Servico/ExigibilidadeISS")), QString::fromLatin1(natureza));
        // The 1.0 element name must not turn up in the 2.01 document next to its replacement.
        EXPECT_EQ(AbrasfTexto(*doc, QStringLiteral("NaturezaOperacao")), QStringLiteral("<ausente>"));
    }
}

// ---------------------------------------------------------------- common

TEST_F(NfsePadraoAbrasfTeste, ColunaNaoLigadaFalhaSemDocumento)
{
    InserirRps(101);
    // A copy, so that clearing a column here leaves the mapper returned by PegarMapperRps as it
    // was for its other users.
    TnMapperRps mapper = *PegarMapperRps(*m_ds);
    mapper.TomadorEmail = nullptr;
    TnGeradorLoteRequest r = Pedido();
    // The request now points at the local copy, which lives until the end of the test and so
    // outlasts the calls below.
    r.MapperRps = &mapper;
    const std::function<void()> chamadas[] = {[&] { GeradorXmlDocPadraoAbrasf().GerarLote(r); },
                                              [&] { GeradorXmlDocPadraoAbrasf201().GerarLote(r); },
                                              [&] { GeradorXmlDocPadraoAbrasf201().GerarNfse(r); }};
    // Each call has its own try block, so one operation that fails to throw is reported and the
    // others are still checked. The message must name the column that has no field.
    for (const auto& chamar : chamadas) {
        try {
            chamar();
            ADD_FAILURE() << "sem exceção";
        } catch (const EnException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("TomadorEmail"))) << e.Message().toStdString();
        }
    }
    // A request in which neither dataset nor mapper was set must end in the same kind of exception
    // and not in a null access.
    TnGeradorLoteRequest semDados;
    EXPECT_THROW(GeradorXmlDocPadraoAbrasf().GerarLote(semDados), EnException);
}

TEST_F(NfsePadraoAbrasfTeste, InstanciasCompartilhadas)
{
    // Compares addresses: repeated calls must return the same object and not a copy. As it is
    // shared, anything stored in a generator would carry over from one lot to the next.
    EXPECT_EQ(&GeradorXmlDocPadraoAbrasf(), &GeradorXmlDocPadraoAbrasf());
    EXPECT_EQ(&GeradorXmlDocPadraoAbrasf201(), &GeradorXmlDocPadraoAbrasf201());
}

// ---------------------------------------------------------------- schemas

TEST_F(NfsePadraoAbrasfTeste, EsquemasPublicados)
{
    // The row of the CNPJ customer and one with a CPF, dated at midnight, so that the lot schemas
    // see both forms. GerarNfse takes the first row alone.
    InserirRps(101);
    InserirRps(102, {{"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "11144477735"},
                     {"DataEmissao", QDateTime(QDate(2024, 3, 16), QTime(0, 0))}});
    // The pair used for the counter-check. It contains the number 101, so it fits the first RPS
    // and not the second.
    const QString trocaDe = QStringLiteral("<Numero>101</Numero><Serie>A</Serie>");
    const QString trocaPara = QStringLiteral("<Serie>A</Serie><Numero>101</Numero>");
    // Each case names the schema, the call that builds the document and the start tags to rewrite.
    // The namespace put on the root must be the target namespace of that schema, character for
    // character, or validation finds no declaration for the root. The two 1.0 cases use the same
    // generator and differ in namespace and in the version attribute on the lot.
    const struct {
        const char* nome;
        const char* esquema;
        std::function<std::unique_ptr<TnXMLDocument>()> gerar;
        QString raizDe, raizPara, loteDe, lotePara;
    } casos[] = {
        {"1.0 ABRASF", "nfse/ABRASF/1.00/nfse.xsd", [&] { return GeradorXmlDocPadraoAbrasf().GerarLote(Pedido()); },
         QStringLiteral("<EnviarLoteRpsEnvio>"),
         QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\">"), QStringLiteral("<LoteRps "),
         QStringLiteral("<LoteRps versao=\"1.00\" ")},
        {"1.0 DBSeller", "nfse/DBSeller/1.00/nfse.xsd", [&] { return GeradorXmlDocPadraoAbrasf().GerarLote(Pedido()); },
         QStringLiteral("<EnviarLoteRpsEnvio>"),
         QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"), QString(),
         QString()},
        {"2.01 lote", "nfse/ABRASF/2.01/nfse_v201.xsd",
         [&] { return GeradorXmlDocPadraoAbrasf201().GerarLote(Pedido()); }, QStringLiteral("<EnviarLoteRpsEnvio>"),
         QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"), QStringLiteral("<LoteRps "),
         QStringLiteral("<LoteRps versao=\"2.01\" ")},
        {"2.01 GerarNfse", "nfse/ABRASF/2.01/nfse_v201.xsd",
         [&] { return GeradorXmlDocPadraoAbrasf201().GerarNfse(Pedido()); }, QStringLiteral("<GerarNfseEnvio>"),
         QStringLiteral("<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"), QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto doc = c.gerar();
        const QString xml = AbrasfComoChamador(*doc, c.raizDe, c.raizPara, c.loteDe, c.lotePara);
        // Confirms that the rewriting reached the declaration before the text is given to the
        // validator.
        ASSERT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))) << xml.toStdString();
        const QString esquema = TnValidadorXsd::Esquema(QString::fromLatin1(c.esquema));
        // Comparing with an empty list, rather than testing isEmpty, makes a failure print the
        // validator's messages.
        EXPECT_EQ(TnValidadorXsd::Validar(xml, esquema, QString::fromLatin1(c.nome)), QStringList()) << xml.toStdString();
        // Two siblings swapped: the order the layout gives is the schema's.
        ASSERT_TRUE(xml.contains(trocaDe));
        // Works on a copy so that the accepted text stays as it was. The rejection also shows that
        // the validator really applies this schema: one that accepted everything would pass the
        // check above and fail this one.
        QString trocado = xml;
        trocado.replace(trocado.indexOf(trocaDe), trocaDe.size(), trocaPara);
        EXPECT_FALSE(TnValidadorXsd::Validar(trocado, esquema, QString::fromLatin1(c.nome)).isEmpty());
    }
}

} // namespace
