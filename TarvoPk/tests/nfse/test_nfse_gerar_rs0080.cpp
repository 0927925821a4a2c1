// The RPS lot files of NFS-e systems 1 and 32 (RS0080 and its variant): the
// document written in no namespace, its service-list codes, the RPS ids and
// the ISS rate chain from one invoice to the next.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSRS0080Espec_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorRS0080 = std::unique_ptr<TTarvoDPGerarArqRPSRS0080, void (*)(TTarvoDPGerarArqRPSRS0080*)>;

} // namespace

// The generator class name is a parameter of the factory method because one test also runs the
// variant, through the same pointer type and the same folder.
class GerarRS0080Teste : public GerarArqRpsAbrasfTeste {
protected:
    // `classe` names the class to create, while the result is held as TTarvoDPGerarArqRPSRS0080.
    // The special variant can therefore be asked for by name and still be run and read through the
    // base type. The pointer's deleter is a function pointer, so whatever release function the
    // factory hands over travels with the object.
    GeradorRS0080 Gerador(int inicio, int fim, const char* classe = "TTarvoDPGerarArqRPSRS0080")
    {
        return GeradorDeArquivo<TTarvoDPGerarArqRPSRS0080>(classe, inicio, fim, m_pasta.path());
    }
};

TEST_F(GerarRS0080Teste, LoteComoOArquivoEsperado)
{
    NotaCompleta(5);
    GeradorRS0080 g = Gerador(5, 5);
    g->Executar();
    // Comparing the joined warnings with an empty text makes a failed run print its own messages
    // here, before the long document comparison would hide the cause.
    ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso).join(u'\n'), QString());
    const QString arquivo = g->FArquivoLote;
    // The number in the file name is the lot number, 10, which must agree with NumeroLote inside
    // the document and with the number saved in the database.
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("LOTE_RPS_ABRASF_10_"))) << arquivo.toStdString();
    // The amounts depend on each other: 5% of 1000.00 is the ISS of 50.00, and the net value is
    // 1000.00 - 6.50 - 30.00 - 15.00 - 10.00 = 938.50. The ISS is not subtracted, because
    // IssRetido is 2 and ValorIssRetido is 0. The rate is written as a fraction with four
    // decimals, and the lines of Discriminacao are parted by &#13; with no line feed after it.
    EXPECT_EQ(Ler(arquivo),
              QStringLiteral(
                  "<EnviarLoteRpsEnvio xmlns=\"\"><LoteRps id=\"1\"><NumeroLote>10</NumeroLote><Cnpj>11222333000181</Cnpj>"
                  "<InscricaoMunicipal>123456</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps><Rps>"
                  "<InfRps id=\"1\"><IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                  "<DataEmissao>2024-03-05T00:00:00</DataEmissao><NaturezaOperacao>1</NaturezaOperacao>"
                  "<OptanteSimplesNacional>1</OptanteSimplesNacional><IncentivadorCultural>2</IncentivadorCultural>"
                  "<Status>1</Status><Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis>"
                  "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr>"
                  "<ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido><ValorIss>50.00</ValorIss>"
                  "<ValorIssRetido>0</ValorIssRetido><BaseCalculo>1000.00</BaseCalculo><Aliquota>0.0500</Aliquota>"
                  "<ValorLiquidoNfse>938.50</ValorLiquidoNfse></Valores><ItemListaServico>17.01</ItemListaServico>"
                  "<CodigoCnae>6920601</CodigoCnae><CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>"
                  "<Discriminacao>10 - CONSULTORIA  - R$ 1.000,00&#13;Retenção IRRF: R$ 15,00&#13;Retenção CSLL: R$ 10,00"
                  "&#13;Retenção PIS: R$ 6,50&#13;Retenção COFINS: R$ 30,00</Discriminacao>"
                  "<CodigoMunicipio>4205407</CodigoMunicipio></Servico><Prestador><Cnpj>11222333000181</Cnpj>"
                  "<InscricaoMunicipal>123456</InscricaoMunicipal></Prestador><Tomador><IdentificacaoTomador><CpfCnpj>"
                  "<Cnpj>11444777000161</Cnpj></CpfCnpj><InscricaoMunicipal>0</InscricaoMunicipal></IdentificacaoTomador>"
                  "<RazaoSocial>Cliente Doze Ltda</RazaoSocial><Endereco><Endereco>AV Beira-Mar</Endereco><Numero>100</Numero>"
                  "<Bairro>Centro</Bairro><CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf><Cep>88015200</Cep>"
                  "</Endereco><Contato><Telefone>33334444</Telefone></Contato></Tomador></InfRps></Rps></ListaRps>"
                  "</LoteRps></EnviarLoteRpsEnvio>"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

TEST_F(GerarRS0080Teste, ItemDaListaDeServicosEmCadaVariante)
{
    NotaCompleta(5);
    // The base class puts a point before the last two digits, and a two-digit code gets a zero in
    // its second part: "17" becomes "1.07" and "1401" becomes "14.01". A code that has its point
    // already stays as it is. The variant gives the same digits without the point, so "1.01"
    // becomes "101". Five digits fit neither form and pass through unchanged in both.
    const struct {
        const char* codigo;
        const char* rs0080;
        const char* especial;
    } casos[] = {
        {"17", "1.07", "107"}, {"101", "1.01", "101"}, {"1401", "14.01", "1401"}, {"1.01", "1.01", "101"}, {"12345", "12345", "12345"},
    };
    for (const auto& c : casos) {
        // The update has no where clause and is repeated on the same invoice, so invoice 5 is
        // generated again for both classes under every code, with a new generator for each run.
        ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = ?", {QString::fromLatin1(c.codigo)});
        for (const bool especial : {false, true}) {
            SCOPED_TRACE(std::string(c.codigo) + (especial ? " especial" : ""));
            GeradorRS0080 g = Gerador(5, 5, especial ? "TTarvoDPGerarArqRPSRS0080Espec" : "TTarvoDPGerarArqRPSRS0080");
            g->Executar();
            ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso).join(u'\n'), QString());
            EXPECT_TRUE(Ler(g->FArquivoLote)
                            .contains(QStringLiteral("<ItemListaServico>%1</ItemListaServico>")
                                          .arg(QString::fromLatin1(especial ? c.especial : c.rs0080))));
        }
    }
}

TEST_F(GerarRS0080Teste, NotaSemItensFicaForaEIdsSeguem)
{
    for (const int n : {5, 6, 7}) NotaCompleta(n);
    // The invoice keeps its own row and loses just its items, which is enough for the generator to
    // report it as cancelled. Taking the middle one of three shows what happens to the numbering
    // after a gap.
    ExecutarOutroDesktop("delete from SERVICONOTAITEM where NUMERONS = 6");
    GeradorRS0080 g = Gerador(5, 7);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("Não foi possível incluir o RPS n° 6 (série \"A\") no lote pois já está cancelado.")});
    const QString lote = Ler(g->FArquivoLote);
    // The quantity and the ids follow what enters the lot, not the range asked for: invoice 7 is
    // third in the range but gets id 2, and the count is 2.
    EXPECT_TRUE(lote.contains(QStringLiteral("<QuantidadeRps>2</QuantidadeRps>")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps id=\"1\"><IdentificacaoRps><Numero>5</Numero>")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps id=\"2\"><IdentificacaoRps><Numero>7</Numero>")));
    EXPECT_FALSE(lote.contains(QStringLiteral("<Numero>6</Numero>")));
}

TEST_F(GerarRS0080Teste, ExcecaoDeIssNaoPassaParaANotaSeguinte)
{
    // Client 13 has the same municipality and state as the exception below, so being in the same
    // place is not what decides whether the exception applies.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 13}, {"RAZAOSOCIALCLIENTE", "Cliente Treze Ltda"},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                             {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                             {"NUMENDERCLIENTE", "7"}, {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88015-200"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 13}, {"IRRF", "1"}, {"PIS", "1"},
                                     {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                     {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    // The exception has values found nowhere else in the chain, rate 3 and code 0107, so its
    // effect can be recognised in the document.
    InserirLinha("EXCECAOISS", {{"CODIGOEXCECAOISS", 1}, {"DESCREXCECAOISS", "Exc"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                                {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1}, {"ALIQISS", "3"}, {"NORMALRETIDO", 1},
                                {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}, {"CODIGOMUNICIPAL", "0107"}});
    // This link names client 12 alone. Client 13 has a contract but no exception, and its invoice
    // must fall through to the office's defaults.
    InserirLinha("SERVICOCONTRATOEXCECAOISS", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"CODIGOEXCECAOISS", 1}});
    // These are the values for an invoice with no exception: rate 2 from the office and code 702
    // from the service. Both differ from the exception's, so a value carried over from the first
    // invoice would show up in the second.
    ExecutarOutroDesktop("update CFGESCRITORIO set ALIQUOTAISSPADRAO = 2");
    ExecutarOutroDesktop("update SERVICOESCRIT set CODIGOMUNICIPAL = '702'");
    // The "0" leaves the invoices with no rate of their own, which is what lets the exception or
    // the office's default decide. The invoice with the exception has to come first, or nothing
    // could be carried over.
    NotaCompleta(5, {}, "0");
    NotaCompleta(6, {{"CODIGOCLIENTE", 13}}, "0");
    // With no code on the items, the service code also has to come from further down the chain:
    // 0107 gives "01.07" for client 12, and 702 gives "7.02" for client 13.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null");
    GeradorRS0080 g = Gerador(5, 6);
    g->Executar();
    ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso).join(u'\n'), QString());
    const QString lote = Ler(g->FArquivoLote);
    const qsizetype segunda = lote.indexOf(QStringLiteral("<InfRps id=\"2\">"));
    // The position must be checked before it is used: for an absent text indexOf gives -1, and
    // left(-1) would return the whole document, so both invoices would be searched together.
    ASSERT_GT(segunda, 0);
    EXPECT_TRUE(lote.left(segunda).contains(QStringLiteral("<Aliquota>0.0300</Aliquota>")));
    EXPECT_TRUE(lote.left(segunda).contains(QStringLiteral("<ItemListaServico>01.07</ItemListaServico>")));
    EXPECT_TRUE(lote.mid(segunda).contains(QStringLiteral("<Aliquota>0.0200</Aliquota>")));
    EXPECT_TRUE(lote.mid(segunda).contains(QStringLiteral("<ItemListaServico>7.02</ItemListaServico>")));
}
