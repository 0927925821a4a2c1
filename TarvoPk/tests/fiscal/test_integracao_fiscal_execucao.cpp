// The fiscal integration run: the invoices of an office written as outgoing
// postings of its company and incoming postings of its clients' companies,
// with the persons and products they need. Expected rows written column by
// column from the posting layouts.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "ApoioTesteInscricoes.h"
#include "ApoioTesteLinhas.h"
#include "fiscal/TarvoDPExportFinFiscal_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <QSqlRecord>

using apoio_faturamento::InserirContaReceber;
using apoio_faturamento::InserirNota;

namespace {

// Runs the fiscal integration against a test database and compares the rows and messages it leaves
// with expected text. SetUp stores one set of data (office 12 as company 1, client 10 with company
// 5, client 11 with a person but no company, invoices 345 to 347) and creates the module p points
// to. Tests add or change rows, then call Executar with "1" for incoming postings, "2" for
// outgoing ones or "1;2" for both. Expected keys go on from the highest ones SetUp stores, so a
// row added there can shift the numbers the tests expect.
class IntegracaoFiscalRunTeste : public TnTesteBanco {
protected:
    // The base class prepares the database first, then the rows go in, and the module is created
    // last, with its parameters set. A test that needs other data changes it after this and before
    // its first Executar.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Office 12 is establishment 1 of company 1, so its outgoing postings are expected under
        // company 1 and its own registration comes from the ESTAB row below.
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1}});
        Inserir(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"},
                                          {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"INSCRFEDERAL", "11.111.111/0001-11"},
                                          {"CODIGOATIVMUNIC", "62.01-5/01"}});
        // The office as a financial person with its default address.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 12}, {"NOME", "Escritório Contábil"},
                                                     {"TIPOINSCFEDERAL", 2}, {"INSCFEDERAL", "11.111.111/0001-11"}});
        // The address carries the seven-digit municipality code, while the fiscal person is
        // expected with the short one. The MUNICIPIO rows give the step between them: 4216602
        // becomes 137.
        Inserir(QStringLiteral("ENDERECO"), {{"CODIGOENDERECO", 1}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "das Palmeiras"},
                                             {"NOMEBAIRRO", "Kobrasol"}, {"CEP", "88102-000"}, {"COMPLEMENTO", "Sala 2"},
                                             {"SIGLAESTADO", "SC"}, {"CODIGOMUNICIPIO", 4216602}});
        Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 12}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "100"},
                                                   {"PADRAO", "1"}});
        // The two contacts differ by TIPOCONTATO: the type 3 value ends up in the person's phone
        // columns and the type 8 value in EMAIL.
        Inserir(QStringLiteral("PESSOACONTATO"), {{"CODIGOPESSOAFIN", 12}, {"CODIGOPESSOACONTATO", 1}, {"TIPOCONTATO", 3},
                                                  {"VALOR", "(48) 3234-5678"}});
        Inserir(QStringLiteral("PESSOACONTATO"), {{"CODIGOPESSOAFIN", 12}, {"CODIGOPESSOACONTATO", 2}, {"TIPOCONTATO", 8},
                                                  {"VALOR", "fiscal@escritorio.com.br"}});
        // Client 10 as a financial person, stored without CODIGOPESSOA. The run fills that link
        // with the fiscal person it found or made, and the tests read it back from here.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 10}, {"NOME", "Cliente Ação Ltda"}});
        // These rates reach the postings where an invoice has no tax of that kind: 345 has no
        // INSS, PIS, COFINS or CSLL, yet its withheld-tax row is expected with 11, 0.65, 3 and 1
        // beside zero bases and values.
        Inserir(QStringLiteral("CFGESCRITORIO"),
                {{"CODIGOESCRIT", 12}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                 {"CODIGOHISTCONTCRED", 1}, {"ALIQISS", "2.00"}, {"ALIQIRRF", "1.50"}, {"ALIQINSS", "11.00"},
                 {"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"}, {"DEDUZIRRESSARCIMENTOS", "1"},
                 {"SOMARDESCONTOS", "1"}});
        // Both codes of a municipality are stored, as clients hold the short one (137, 88) and the
        // office's address the long one. The names pass through fromUtf8 because they have
        // accented letters.
        for (const auto& [uf, munic, nome, ibge] :
             {std::tuple{"SC", 137, "São José", 4216602}, std::tuple{"SC", 88, "Florianópolis", 4205407}})
            Inserir(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", uf}, {"CODIGOMUNIC", munic}, {"NOMEMUNIC", QString::fromUtf8(nome)},
                                                  {"CODIGOMUNICIPIO", ibge}});
        // Client 10 has a company (5, establishment 2), which is where its incoming postings go,
        // and no CODIGOPESSOA, so its fiscal person has to be looked up by registration or made.
        Inserir(QStringLiteral("CLIENTE"),
                {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 2},
                 {"INSCRFEDERAL", "22.222.222/0001-22"}, {"ENDERECOCLIENTE", "Rua das Flores"}, {"BAIRROENDERCLIENTE", "Centro"},
                 {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"CEPENDERCLIENTE", "88100-000"}, {"DDDFONECLIENTE", "48"},
                 {"NUMEROFONECLIENTE", "32221111"}, {"PRODUTRURAL", "0"}, {"INSCRESTAD", "255.123.456"},
                 {"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}});
        // Client 11 is the reverse of client 10: it names person 900 itself, so no person is made
        // for it, and it has no company, so invoice 347 can give an outgoing posting but no
        // incoming one.
        Inserir(QStringLiteral("CLIENTE"),
                {{"CODIGOCLIENTE", 11}, {"RAZAOSOCIALCLIENTE", "Cliente Ilha Ltda"}, {"TIPOINSCR", 2},
                 {"INSCRFEDERAL", "33.333.333/0001-33"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 88}, {"CODIGOPESSOA", 900},
                 {"INSCRESTAD", "ISENTO"}});
        // The service type and the integration letter decide what an item becomes. Types 1 give
        // product lines, type 2 with "I" is gathered as exempt, and the negative types lower the
        // invoice: -2 is the carried credit of 345 and -1 the bonus of 347.
        Servico(1, "Consultoria", 1, "1", "O", "UN");
        Servico(2, "Reembolso", 2, "0", "I", "UN");
        Servico(3, "Crédito anterior", -2, "0", "O", "UN");
        Servico(4, "Bonificação", -1, "0", "O", "UN");
        // A second type 1 service with another unit, HR, so that 345 and 347 need different
        // products and the product codes 2 and 3 can be told apart.
        Servico(5, "Escrituração", 1, "1", "O", "HR");
        // The fiscal side: persons, products, groups, IPI option, regime,
        // natures, configuration and the postings already there.
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 500}, {"NOMEPESSOA", "Outra"}, {"INSCRFEDERAL", "99"}});
        // One product in each company, with a reference no service has. They set the highest
        // codes, 1 and 8, so the first new product is 2 in company 1 and 9 in company 5.
        Inserir(QStringLiteral("PRODUTO"), {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 1}, {"REFERENPRODUTO", "Outro"}});
        Inserir(QStringLiteral("PRODUTO"), {{"CODIGOEMPRESA", 5}, {"CODIGOPRODUTO", 8}, {"REFERENPRODUTO", "Outro"}});
        // Group 1 is of type 1 and has the lower code, yet new products are expected in group 7.
        // The choice goes by type 2, not by the first group of the company.
        Inserir(QStringLiteral("GRUPOPRODUTO"), {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPOPRODUTO", 1}, {"TIPOGRUPOPRODUTO", 1}});
        Inserir(QStringLiteral("GRUPOPRODUTO"), {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPOPRODUTO", 7}, {"TIPOGRUPOPRODUTO", 2}});
        Inserir(QStringLiteral("GRUPOPRODUTO"), {{"CODIGOEMPRESA", 5}, {"CODIGOGRUPOPRODUTO", 3}, {"TIPOGRUPOPRODUTO", 2}});
        // Company 1 alone has an IPI option. Its new products are expected with INDICADORTIPO 1,
        // those of company 5, which has no such row, with 0.
        Inserir(QStringLiteral("OPCAOIPI"), {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2020, 1, 1)}});
        Inserir(QStringLiteral("OPCAOAPURACAOEMPRESA"), {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2024, 1, 1)},
                                                         {"TIPOAPURACAO", 2}});
        // Each pair of company and nature gets a table number of its own (33, 34, 53, 54), so an
        // expected row shows which company's setting was read. Outgoing postings take 33 or 34,
        // incoming ones 53.
        for (const auto& [empresa, estab, cfop, tab] :
             {std::tuple{1, 1, 5933, 33}, std::tuple{1, 1, 5934, 34}, std::tuple{5, 2, 5933, 53}, std::tuple{5, 2, 5934, 54}})
            Inserir(QStringLiteral("CFOP"), {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"CODIGOCFOP", cfop},
                                             {"CODIGOTABCTBFISVLRCONTABIL", tab}});
        Inserir(QStringLiteral("CFGEMPRESAFIS"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}});
        // Postings of another origin, office 99. They must outlive every run, and their keys 40
        // and 70 make 41 and 71 the first new ones.
        Inserir(QStringLiteral("LCTOFISSAI"), {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 40}, {"CHAVEORIGEM", "FN|99|A|1|"}});
        Inserir(QStringLiteral("LCTOFISENT"), {{"CODIGOEMPRESA", 5}, {"CHAVELCTOFISENT", 70}, {"CHAVEORIGEM", "FN|99|A|1|"}});
        // This key is above the 32-bit range, so the next one, 9000000001, comes out right only if
        // the run handles keys as 64-bit numbers. The row has no CHAVELCTOFISENT, which lets tests
        // filter it out.
        Inserir(QStringLiteral("LCTOFISENTRETIDO"), {{"CODIGOEMPRESA", 5}, {"CHAVELCTOFISENTRETIDO", qint64(9000000000)}});
        Inserir(QStringLiteral("OPCAOSISTEMA"), {{"CODIGOOPCAOSISTEMA", 1}, {"VENCIMENTOPISCOFINSCSLL", 0},
                                                 {"VENCIMENTOIRRF", 1}});

        // 345: gross 1000.00, a refund of 100.00 and a carried credit of
        // 50.00; ISS 850.00, ISS withheld 500.00, IRRF 15.00.
        Nota(345, 10, {{"VALORBRUTO", "1000.00"}, {"BASEISS", "850.00"}, {"VALORISS", "17.00"}, {"ALIQISS", "2"},
                       {"BASEISSRETIDO", "500.00"}, {"ALIQISSRETIDO", "2"}, {"VALORISSRETIDO", "10.00"},
                       {"BASEIRRF", "1000.00"}, {"VALORIRRF", "15.00"}});
        // Quantity 2 for a total of 850.00. The product line is expected with a unit value of 425,
        // which is the total divided by the quantity and not the unit value Item stores.
        Item(345, 1, 1, "2", "850.00");
        Item(345, 2, 2, "1", "100.00");
        Item(345, 3, 3, "1", "50.00");
        // The tax type tells which columns a code goes to: 1708 of type 3 is expected as the IRRF
        // code, and 5952 of type 7 as the code of PIS, COFINS and CSLL alike.
        Imposto(345, 1, 3, 1708);
        Imposto(345, 2, 7, 5952);
        // The later due date is stored first. The withheld-tax rows are expected with 2024-03-20,
        // so the earliest date has to be picked whatever the order of the rows.
        InserirContaReceber(12, QStringLiteral("D2"), {{"SERIENS", "A"}, {"NUMERONS", 345}, {"DATAVCTOCR", QDate(2024, 4, 20)}});
        InserirContaReceber(12, QStringLiteral("D1"), {{"SERIENS", "A"}, {"NUMERONS", 345}, {"DATAVCTOCR", QDate(2024, 3, 20)}});
        // 346: cancelled, on term, with a 15-character NFS-e number.
        Nota(346, 10, {{"VALORBRUTO", "500.00"}, {"CANCELADANS", "1"}, {"VISTAPRAZO", 2}});
        // A normal item on a cancelled invoice: the posting and its nature line are still
        // expected, but no product or PIS/COFINS line comes from it.
        Item(346, 1, 1, "1", "500.00");
        Inserir(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", 346},
                                                       {"NFSENUMERO", "202400000000123"}});
        // 347: a client of Florianópolis with its fiscal person, a
        // 9-character NFS-e number, items of 300.00 and 200.00 and a bonus of
        // 350.00.
        Nota(347, 11, {{"VALORBRUTO", "500.00"}, {"BASEISS", "150.00"}, {"VALORISS", "3.00"}, {"ALIQISS", "2"}});
        // The order of the three items matters. The bonus of 350.00 is stored last and still
        // lowers the two items before it: 300.00 goes to zero and 200.00 to 150.00, which equals
        // the invoice's ISS base.
        Item(347, 1, 1, "1", "300.00");
        Item(347, 2, 5, "1", "200.00");
        Item(347, 3, 4, "1", "350.00");
        Inserir(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", 347},
                                                       {"NFSENUMERO", "000000077"}});

        // The module is created by its class name and owned by m_dm. The plain pointer p is only a
        // typed view of it and must not be used once m_dm is reset.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
        p = dynamic_cast<TTarvoDPExportFinFiscal*>(m_dm->get());
        // A failed cast gives null here, and a fatal failure in SetUp keeps the test body from
        // running, so the tests may use p without checking it.
        ASSERT_NE(p, nullptr);
        Parametros(*p);
    }
    // The run of office 12's series A in March 2024.
    static void Parametros(TTarvoDPExportFinFiscal& dp)
    {
        // Nature 5933 is for cash invoices and 5934 for those on term, which is how 346 comes to
        // be posted under 5934. pMovimento is left out on purpose, since Executar sets it for each
        // run.
        for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "12"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "2"},
                                          std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5934"},
                                          std::pair{"GerarItensNota", "1"}, std::pair{"pCSTISS", "1"},
                                          std::pair{"pDetalharPisCofins", "1"}, std::pair{"pSomenteRetencao", "0"},
                                          std::pair{"pTrocarSerie", "0"}})
            dp.Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
        // The first and last day of the month. A test that moves the period must call Parametros
        // again before it counts on March.
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    }
    void TearDown() override
    {
        // The guard gives up its module before the call that destroys the data modules, and the
        // base class comes last. After this line p no longer points to a live object.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // Stores a service whose price, PIS, COFINS and CSLL marks are zero, so the tests vary only
    // its type, ISS mark, integration letter and unit. The description is UTF-8 because it becomes
    // the name and reference of a product.
    static void Servico(int codigo, const char* descr, int tipo, const char* iss, const char* integracao, const char* unid)
    {
        Inserir(QStringLiteral("SERVICOESCRIT"),
                {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QString::fromUtf8(descr)}, {"UNIDSERVICOESCRIT", unid},
                 {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", tipo}, {"ISS", iss}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                 {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 0}, {"INTEGRACAOFISCAL", integracao}});
    }
    // An invoice of office 12, series A, 5 March, cash; no tax unless given.
    static void Nota(int numero, int cliente, const QVariantMap& extra)
    {
        // The tax bases start at zero and the caller's columns are laid over them. Inserting an
        // existing key in a QVariantMap replaces its value, so BASEISS "850.00" takes the place of
        // the "0".
        QVariantMap v{{"CODIGOCLIENTE", cliente}};
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            v.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "0");
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirNota(12, QStringLiteral("A"), numero, v);
    }
    static void Item(int numero, int seq, int servico, const char* qtd, const char* total)
    {
        // The total is stored as the unit value too, whatever the quantity is. An item with a
        // quantity other than 1 therefore tells a copied unit value from a computed one.
        Inserir(QStringLiteral("SERVICONOTAITEM"),
                {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                 {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", qtd}, {"VALORUNITSERVNOTAITEM", total},
                 {"VALORTOTALSERVNOTAITEM", total}});
    }
    // Stores only the code of a tax, with zero amounts. The values expected in the withheld-tax
    // rows come from the invoice's own columns, and this row adds the code and its variation 1.
    static void Imposto(int numero, int seq, int tipo, int codigo)
    {
        Inserir(QStringLiteral("SERVICONOTAIMPOSTO"),
                {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQNOTAIMPOSTO", seq}, {"TIPOIMPOSTO", tipo},
                 {"CODIGOIMPOSTO", codigo}, {"VARIACAOIMPOSTO", 1}, {"VALORBRUTO", "0"}, {"VALORSERVICO", "0"},
                 {"VALORBONIF", "0"}, {"BASEIMPOSTO", "0"}, {"VALORIMPOSTO", "0"}, {"ALIQIMPOSTO", "0"}});
    }
    // Gives one string per row with the columns joined by "|". In the expected text "-" stands for
    // a column without a value, and the columns marked "#" appear as numbers without trailing
    // zeros, such as 1.5 for 1.50.
    static QStringList Linhas(const QString& tabela, const QString& colunas, const QString& resto)
    {
        return apoio_linhas::Linhas(tabela, colunas, resto);
    }
    // Runs the module once for the given movement and hands back its result. It does not catch
    // anything, so a run that fails with an exception reaches the test, which checks it with
    // EXPECT_THROW or MensagemDe.
    bool Executar(const char* movimento)
    {
        // The messages of an earlier run are dropped first, so that what a test reads from MsgTree
        // belongs to the last run alone.
        p->LimparMsgLista();
        p->Param(QStringLiteral("pMovimento")).SetAsString(QString::fromLatin1(movimento));
        return p->ExecutarProcesso();
    }
    TTarvoDPExportFinFiscal* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// Runs only the outgoing side, so client 10's person is the first one made and gets 501, next
// after the 500 in SetUp. The tables a posting spreads over are compared one after the other, with
// key 41 for 345, 42 for 346 and 43 for 347.
TEST_F(IntegracaoFiscalRunTeste, SaidasComSeusDetalhesLinhaALinha)
{
    ASSERT_TRUE(Executar("2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    // The cancelled 346 counts too, as it is posted with CANCELADA 1.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), QStringList{"Registros gerados nas saídas: 3"});
    // Posting numbers come from the NFS-e number where there is one: 202400000000123 is posted as
    // 123 with the full text kept in COMPLHIST, and 000000077 as 77 with none. The origin still
    // holds the invoice number, 346 or 347. The value of 345 is 950, its gross 1000 less the
    // credit of 50.
    EXPECT_EQ(Linhas("LCTOFISSAI",
                     "CHAVELCTOFISSAI,CODIGOESTAB,CODIGOPESSOA,NUMERONF,NUMERONFFINAL,COMPLHIST,ESPECIENF,SUBSERIENF,SERIENF,"
                     "DATALCTOFIS,#VALORCONTABIL,#BASECALCULOIPI,#VALORIPI,#ISENTASIPI,#OUTRASIPI,CONTRIBUINTE,"
                     "#ACRESCIMOFINANCEIRO,MODALIDADEFRETE,CODIGOTIPODCTOSINTEGRA,CDMODELO,EMITENTENF,SIGLAESTADOORIGEM,"
                     "CODIGOMUNICORIGEM,CANCELADA,FINALIDADEOPERACAO,MEIOPAGAMENTO,CDSITUACAO,CONCILIADA,ORIGEMDADO,CHAVEORIGEM",
                     "where CODIGOEMPRESA = 1 and CHAVELCTOFISSAI > 40 order by CHAVELCTOFISSAI"),
              (QStringList{
                  "41|1|501|345|345|-|NFS|RPS|A|2024-03-05|950|0|0|0|0|1|0|9|1|1|P|SC|137|0|0|99|0|1|1|FN|12|A|345|",
                  "42|1|501|123|123|202400000000123|NFS|RPS|A|2024-03-05|500|0|0|0|0|1|0|9|55|55|P|SC|137|1|0|99|2|1|1|FN|12|A|346|",
                  "43|1|900|77|77|-|NFS|RPS|A|2024-03-05|500|0|0|0|0|0|0|9|55|55|P|SC|88|0|0|99|0|1|1|FN|12|A|347|"}));
    // Four fixed fields per posting. Field 147 differs by invoice: S for 345, which has ISS
    // withheld, C for the cancelled 346 and F for 347. Field 148 is the establishment's activity
    // code 62.01-5/01 with its punctuation removed.
    EXPECT_EQ(Linhas("LCTOFISSAIVALORISS", "CHAVELCTOFISSAI,CODIGOCAMPO,VALOR", "order by CHAVELCTOFISSAI, CODIGOCAMPO"),
              (QStringList{"41|145|N", "41|146|0", "41|147|S", "41|148|6201501", "42|145|N", "42|146|0", "42|147|C",
                           "42|148|6201501", "43|145|N", "43|146|0", "43|147|F", "43|148|6201501"}));
    // 345: the refund gathered as exempt covers the accounting value above
    // the base; 346 cancelled: the whole value as base; 347: nothing
    // gathered, the line as the invoice gives it.
    EXPECT_EQ(Linhas("LCTOFISSAICFOP",
                     "CODIGOEMPRESA,CHAVELCTOFISSAI,CODIGOCFOP,CODIGOTABCTBFIS,TIPOIMPOSTO,#ALIQIMPOSTO,#BASECALCULOIMPOSTO,"
                     "#VALORIMPOSTO,#ISENTASIMPOSTO,#OUTRASIMPOSTO,DATALCTOFIS,CODIGOESTAB,#VALORCONTABILIMPOSTO,"
                     "#VALOREXVALORADICIONAL",
                     "order by CHAVELCTOFISSAI"),
              (QStringList{"1|41|5933|33|2|2|850|17|100|0|2024-03-05|1|950|0",
                           "1|42|5934|34|2|2|500|0|0|0|2024-03-05|1|500|0",
                           "1|43|5933|33|2|2|150|3|0|0|2024-03-05|1|500|0"}));
    // Only 345 has tax withheld, so one row is expected for the three postings. The ISS columns
    // hold the withheld base of 500 at 2, giving 10, and not the 850 of the tax on the invoice
    // itself.
    EXPECT_EQ(Linhas("LCTOFISSAIRETIDO",
                     "CHAVELCTOFISSAI,CODIGOESTAB,DATALCTOFIS,TIPORETENCAO,#BASECALCULOINSS,#ALIQINSS,#VALORINSS,"
                     "#BASECALCULOIRPJ,#ALIQIRPJ,#VALORIRPJ,#BASECALCULOISSQN,#ALIQISSQN,#VALORISSQN,#BASECALCULOIRRF,#ALIQIRRF,"
                     "#VALORIRRF,#TOTALPISCOFINSCSLL,#BASECALCULOPIS,#ALIQPIS,#VALORPIS,#BASECALCULOCOFINS,#ALIQCOFINS,"
                     "#VALORCOFINS,#BASECALCULOCSLL,#ALIQCSLL,#VALORCSLL,CONCILIADA,SITUACAOPIS,SITUACAOCOFINS,SITUACAOCSLL,"
                     "SITUACAOIRPJ,SITUACAOIRRF,SITUACAOISSQN,CODIGOIMPOSTOIRRF,VARIACAOIMPOSTOIRRF,CODIGOIMPOSTOPIS,"
                     "VARIACAOIMPOSTOPIS,CODIGOIMPOSTOCOFINS,VARIACAOIMPOSTOCOFINS,CODIGOIMPOSTOCSLL,VARIACAOIMPOSTOCSLL,"
                     "DATAPREVIRRFIRPJ,DATAPREVPISCOFINSCSLL",
                     "order by CHAVELCTOFISSAI"),
              (QStringList{"41|1|2024-03-05|3|0|11|0|0|0|0|500|2|10|1000|1.5|15|0|0|0.65|0|0|3|0|0|1|0|1|1|1|1|1|1|1|"
                           "1708|1|5952|1|5952|1|5952|1|2024-03-20|2024-03-20"}));
    // 345: one line for its service of 850.00 (the refund and the credit get
    // none); 347: the 300.00 item absorbs the bonus and leaves 50.00 of it
    // to the 200.00 item.
    EXPECT_EQ(Linhas("LCTOFISSAIPRODUTO",
                     "CHAVELCTOFISSAI,SEQ,CODIGOCFOP,CODIGOESTAB,DATALCTOFIS,CODIGOPRODUTO,CODIGOSITUACAOTRIBUT,UNIDADEMEDIDA,"
                     "#QUANTIDADE,#VALORUNITARIO,#VALORTOTAL,#BASECALCULOICMS,#ALIQICMS,#VALORICMS,#ISENTASICMS,#OUTRASICMS,"
                     "#BASECALCULOIPI,#ALIQIPI,#VALORIPI,#ISENTASIPI,#OUTRASIPI,#BASECALCULOISS,#ALIQISS,#VALORISS,#ISENTASISS,"
                     "#OUTRASISS,#BASECALCULOSUBTRIBUT,#ALIQSUBTRIBUT,#VALORSUBTRIBUT,#VALORDESCONTO,#VALORDESPESA,CSTISS",
                     "order by CHAVELCTOFISSAI, SEQ"),
              (QStringList{"41|1|5933|1|2024-03-05|2|0|UN|2|425|850|0|0|0|0|0|0|0|0|0|0|850|2|17|0|0|0|0|0|0|0|1",
                           "43|1|5933|1|2024-03-05|3|0|HR|1|150|150|0|0|0|0|0|0|0|0|0|0|150|2|3|0|0|0|0|0|0|0|1"}));
    // Amounts are rounded to cents with halves going up: 0.65 percent of 850 is 5.525 and gives
    // 5.53, and 0.65 percent of 150 is 0.975 and gives 0.98. COFINS at 3 percent gives 25.5 and
    // 4.5 with nothing to round.
    EXPECT_EQ(Linhas("LCTOFISSAIPISCOFINS",
                     "CHAVELCTOFISSAI,SEQ,CODIGOESTAB,DATALCTOFIS,CODIGOPRODUTO,CODIGOCFOP,#RECEITAPISCOFINS,"
                     "#BASECALCULOPISCOFINS,#QUANTIDADE,CDSITUATRIBUTPIS,CDSITUATRIBUTCOFINS,#ALIQPIS,#VALORPIS,#ALIQCOFINS,"
                     "#VALORCOFINS,TIPODEBITO,TIPODEBITOPIS",
                     "order by CHAVELCTOFISSAI, SEQ"),
              (QStringList{"41|1|1|2024-03-05|2|5933|850|850|0|01|01|0.65|5.53|3|25.5|4.3.05.00|4.3.05.00",
                           "43|1|1|2024-03-05|3|5933|150|150|0|01|01|0.65|0.98|3|4.5|4.3.05.00|4.3.05.00"}));
    // New products of the office's company: presumed profit rates, an IPI
    // taxpayer.
    EXPECT_EQ(Linhas("PRODUTO",
                     "CODIGOPRODUTO,REFERENPRODUTO,CODIGOGRUPOPRODUTO,DESCRPRODUTO,UNIDADEMEDIDA,DNF,DACON,TIPOCREDITO,"
                     "TIPODEBITO,CSTENTRADA,CSTSAIDA,CSTCOFINSENTRADA,CSTCOFINSSAIDA,TIPOCREDITOCOFINS,TIPODEBITOCOFINS,"
                     "INDICADORTIPO,#DACONALIQPISENT,#DACONALIQPISSAI,#DACONALIQCOFINSENT,#DACONALIQCOFINSSAI",
                     "where CODIGOEMPRESA = 1 and CODIGOPRODUTO > 1 order by CODIGOPRODUTO"),
              (QStringList{"2|Consultoria|7|Consultoria|UN|0|0|4.3.07.00|4.3.05.00|50|01|50|01|4.3.07.00|4.3.05.00|1|0.65|0.65|3|3",
                           "3|Escrituração|7|Escrituração|HR|0|0|4.3.07.00|4.3.05.00|50|01|50|01|4.3.07.00|4.3.05.00|1|0.65|0.65|3|3"}));
    // The client's person, created from its registration and linked.
    EXPECT_EQ(Linhas("PESSOA",
                     "CODIGOPESSOA,NOMEPESSOA,TIPOINSCR,INSCRFEDERAL,SEQUENCIA,ENDERECOPESSOA,BAIRROENDERPESSOA,SIGLAESTADO,"
                     "CODIGOMUNIC,CEPENDERPESSOA,DDDFONE,TIPOFORNECEDOR,NUMEROFONE,#ALIQSIMPLESNACIONAL,PRODUTRURAL,INSCRESTAD",
                     "where CODIGOPESSOA > 500"),
              (QStringList{"501|Cliente Ação Ltda|2|22.222.222/0001-22|0|Rua das Flores|Centro|SC|137|88100-000|48|0|32221111|"
                           "0|0|255.123.456"}));
    // The link is written back on the financial person, so that a later run can reach person 501
    // without making another.
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 10")).toInt(), 501);
}

// Runs only the incoming side, in company 5, where the person of each posting is the office and
// not the client. The office's person is made here and gets 501. Negative items are added to see
// how a reduction passes from one line to the next within an invoice.
TEST_F(IntegracaoFiscalRunTeste, EntradasComSeusDetalhesLinhaALinha)
{
    // 348: items of 100.00, -30.00, 50.00 and -40.00; 349: one item of
    // 100.00, which what 348 left carried does not reduce.
    Nota(348, 10, {{"VALORBRUTO", "80.00"}, {"BASEISS", "80.00"}, {"VALORISS", "1.60"}, {"ALIQISS", "2"}});
    // The -30.00 is carried to the item after it, so 50.00 becomes 20.00, and the 100.00 before it
    // stays whole. The last -40.00 has no later item to lower and must end with this invoice.
    Item(348, 1, 1, "1", "100.00");
    Item(348, 2, 1, "1", "-30.00");
    Item(348, 3, 1, "1", "50.00");
    Item(348, 4, 1, "1", "-40.00");
    Nota(349, 10, {{"VALORBRUTO", "100.00"}, {"BASEISS", "100.00"}, {"VALORISS", "2.00"}, {"ALIQISS", "2"}});
    Item(349, 1, 1, "1", "100.00");
    ASSERT_TRUE(Executar("1")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    // The three are 345, 348 and 349. The cancelled 346 gives no incoming posting, and 347 stops
    // at its client without a company.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), QStringList{"Registros gerados nas entradas: 3"});
    // The client of 347 has no company: once per item.
    const QString incompleto = QStringLiteral(
        "NF: 347 Série: A - O cadastro do cliente 11(Cliente Ilha Ltda) está incompleto(Empresa/Filial). Verifique!");
    // Invoice 347 has three items, hence the same text three times. The run still returns true, so
    // a client that can't be posted does not stop the others.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro), (QStringList{incompleto, incompleto, incompleto}));
    EXPECT_EQ(Linhas("LCTOFISENT",
                     "CHAVELCTOFISENT,CODIGOESTAB,CODIGOPESSOA,NUMERONF,COMPLHIST,ESPECIENF,SUBSERIENF,SERIENF,DATALCTOFIS,"
                     "DATAEMISSAO,#VALORCONTABIL,#BASECALCULOIPI,#VALORIPI,#ISENTASIPI,#OUTRASIPI,#BASECALCULOFUNRURAL,"
                     "#ALIQFUNRURAL,#VALORFUNRURAL,SIGLAESTADOORIGEM,INDPAGTO,MODALIDADEFRETE,CODIGOTIPODCTOSINTEGRA,CDMODELO,"
                     "EMITENTENF,CANCELADA,CDSITUACAO,FINALIDADEOPERACAO,MEIOPAGAMENTO,CONCILIADA,ORIGEMDADO,CHAVEORIGEM",
                     "where CODIGOEMPRESA = 5 and CHAVELCTOFISENT > 70 order by CHAVELCTOFISENT"),
              (QStringList{"71|2|501|345|-|NFS|RPS|A|2024-03-05|2024-03-05|950|0|0|0|0|0|0|0|SC|2|9|1|1|T|0|0|0|99|1|1|FN|12|A|345|",
                           "72|2|501|348|-|NFS|RPS|A|2024-03-05|2024-03-05|80|0|0|0|0|0|0|0|SC|2|9|1|1|T|0|0|0|99|1|1|FN|12|A|348|",
                           "73|2|501|349|-|NFS|RPS|A|2024-03-05|2024-03-05|100|0|0|0|0|0|0|0|SC|2|9|1|1|T|0|0|0|99|1|1|FN|12|A|349|"}));
    // The incoming side has the same four fields as the outgoing one, again with the office's
    // activity code and not one of the client's company.
    EXPECT_EQ(Linhas("LCTOFISENTVALORISS", "CHAVELCTOFISENT,CODIGOCAMPO,VALOR", "where CHAVELCTOFISENT = 71 order by CODIGOCAMPO"),
              (QStringList{"71|145|N", "71|146|0", "71|147|S", "71|148|6201501"}));
    // 345 withholds: its line carries no accounting table.
    EXPECT_EQ(Linhas("LCTOFISENTCFOP",
                     "CHAVELCTOFISENT,CODIGOCFOP,CODIGOTABCTBFIS,TIPOIMPOSTO,#ALIQIMPOSTO,#BASECALCULOIMPOSTO,#VALORIMPOSTO,"
                     "#ISENTASIMPOSTO,#OUTRASIMPOSTO,DATALCTOFIS,CODIGOESTAB,#VALORCONTABILIMPOSTO,#VALOREXVALORADICIONAL",
                     "order by CHAVELCTOFISENT"),
              (QStringList{"71|5933|-|2|2|850|17|100|0|2024-03-05|2|950|0", "72|5933|53|2|2|80|1.6|0|0|2024-03-05|2|80|0",
                           "73|5933|53|2|2|100|2|0|0|2024-03-05|2|100|0"}));
    // The nature table 53 that is absent from the nature line of 345 is found here, on its
    // withheld-tax row. The two dates differ as well: the PIS/COFINS/CSLL payment takes the due
    // date, 2024-03-20, and the IRRF one the invoice date, 2024-03-05.
    EXPECT_EQ(Linhas("LCTOFISENTRETIDO",
                     "CHAVELCTOFISENTRETIDO,CHAVELCTOFISENT,CODIGOPESSOA,NUMERONF,ESPECIENF,SERIENF,DATALCTOFIS,DATAEMISSAO,"
                     "#VALORCONTABIL,CODIGOESTAB,CODIGOCFOP,CODIGOTABCTBFIS,#BASECALCULOINSS,#ALIQINSS,#VALORINSS,"
                     "#BASECALCULOISSQN,#ALIQISSQN,#VALORISSQN,#BASECALCULOIRRF,#ALIQIRRF,#VALORIRRF,APURADOIRRF,"
                     "#TOTALPISCOFINSCSLL,TIPORETPISCOFINSCSLL,#BASECALCULOPIS,#ALIQPIS,#VALORPIS,#BASECALCULOCOFINS,#ALIQCOFINS,"
                     "#VALORCOFINS,#BASECALCULOCSLL,#ALIQCSLL,#VALORCSLL,APURADOPISCOFINSCSLL,CODIGOIMPOSTOIRRF,"
                     "VARIACAOIMPOSTOIRRF,CODIGOIMPOSTOPIS,CODIGOIMPOSTOCOFINS,CODIGOIMPOSTOCSLL,DATAPGTOPISCOFINSCSLL,DATAIRRF,"
                     "CONCILIADA,ORIGEMDADO,CHAVEORIGEM,#BASECALCULOIRPJ,#ALIQIRPJ,#VALORIRPJ,APURADOIRPJ",
                     "where CHAVELCTOFISENT is not null"),
              (QStringList{"9000000001|71|501|345|NFS|A|2024-03-05|2024-03-05|950|2|5933|53|0|11|0|500|2|10|1000|1.5|15|0|0|1|"
                           "0|0.65|0|0|3|0|0|1|0|0|1708|1|5952|5952|5952|2024-03-20|2024-03-05|1|1|FN|12|A|345||0|0|0|0"}));
    // The withheld-tax row carries its own copy of the ISS fields, under its own key 9000000001
    // and not under the posting's 71.
    EXPECT_EQ(Linhas("LCTOFISENTRETIDOVALORISS", "CHAVELCTOFISENTRETIDO,CODIGOCAMPO,VALOR", "order by CODIGOCAMPO"),
              (QStringList{"9000000001|145|N", "9000000001|146|0", "9000000001|147|S", "9000000001|148|6201501"}));
    // SEQ numbers the lines written, not the items: the second line of 348 comes from its third
    // item. For invoice 349 the full 100 with ISS of 2 shows that the -40.00 left over from 348
    // did not reach it.
    EXPECT_EQ(Linhas("LCTOFISENTPRODUTO",
                     "CHAVELCTOFISENT,SEQ,CODIGOCFOP,CODIGOESTAB,CODIGOPRODUTO,UNIDADEMEDIDA,#QUANTIDADE,#VALORUNITARIO,"
                     "#VALORTOTAL,#BASECALCULOISS,#ALIQISS,#VALORISS,#ISENTASISS,#OUTRASISS,#VALORICMS,CSTISS",
                     "order by CHAVELCTOFISENT, SEQ"),
              (QStringList{"71|1|5933|2|9|UN|2|425|850|850|2|17|0|0|0|1", "72|1|5933|2|9|UN|1|100|100|80|2|1.6|0|20|0|1",
                           "72|2|5933|2|9|UN|1|20|20|20|2|0.4|0|0|0|1", "73|1|5933|2|9|UN|1|100|100|100|2|2|0|0|0|1"}));
    // Company 5 gets a single new product, since the posted invoices use only the first service.
    // It goes to group 3, the company's own, and product 8 stays as it was.
    EXPECT_EQ(Linhas("PRODUTO", "CODIGOPRODUTO,REFERENPRODUTO,CODIGOGRUPOPRODUTO,INDICADORTIPO,#DACONALIQPISENT,#DACONALIQCOFINSSAI",
                     "where CODIGOEMPRESA = 5 order by CODIGOPRODUTO"),
              (QStringList{"8|Outro|-|-|-|-", "9|Consultoria|3|0|0.65|3"}));
    // The office's person from its financial registration and default
    // address; its phone split into area code and number.
    EXPECT_EQ(Linhas("PESSOA",
                     "CODIGOPESSOA,NOMEPESSOA,TIPOINSCR,INSCRFEDERAL,LOGRADPESSOA,ENDERECOPESSOA,NUMENDERPESSOA,COMPLENDERPESSOA,"
                     "BAIRROENDERPESSOA,SIGLAESTADO,CODIGOMUNIC,CEPENDERPESSOA,DDDFONE,NUMEROFONE,PRODUTRURAL,INSCRESTAD,EMAIL",
                     "where CODIGOPESSOA > 500"),
              (QStringList{"501|Escritório Contábil|2|11.111.111/0001-11|Rua|das Palmeiras|100|Sala 2|Kobrasol|SC|137|88102-000|"
                           "48|32345678|0|000.000.000|fiscal@escritorio.com.br"}));
    // This time the link is on the office's financial person, 12. Client 10's person plays no part
    // in an incoming posting.
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 12")).toInt(), 501);
}

// A second run over the same period has to end with the same number of postings, under new keys.
// The NFS-e number given to 345 between the runs changes the origin of its incoming posting, so
// the old one can't be found by the new origin alone.
TEST_F(IntegracaoFiscalRunTeste, NovaExecucaoSubstituiOsLancamentosAnteriores)
{
    ASSERT_TRUE(Executar("1;2"));
    // After the first run these are 4 and 2: the posting of office 99 on each side, three outgoing
    // ones, and the incoming one of 345.
    const int saidas = Contar(QStringLiteral("LCTOFISSAI")), entradas = Contar(QStringLiteral("LCTOFISENT"));
    // 345 gets its NFS-e number: its incoming posting is keyed by it now and
    // the one keyed by the RPS number goes.
    Inserir(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", 345},
                                                   {"NFSENUMERO", "202400000000999"}});
    ASSERT_TRUE(Executar("1;2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISSAI")), saidas);
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENT")), entradas);
    // The keys go on from 43 to 44, 45 and 46 and do not reuse the freed ones. Outgoing origins
    // use the invoice number, so 345 keeps its origin although it now has an NFS-e number.
    EXPECT_EQ(Linhas("LCTOFISSAI", "CHAVELCTOFISSAI,CHAVEORIGEM", "order by CHAVELCTOFISSAI"),
              (QStringList{"40|FN|99|A|1|", "44|FN|12|A|345|", "45|FN|12|A|346|", "46|FN|12|A|347|"}));
    // The incoming origin of 345 turns from its invoice number into 999, taken from the NFS-e
    // number. Posting 71 must be gone, or the invoice would stand twice in the client's books.
    EXPECT_EQ(Linhas("LCTOFISENT", "CHAVELCTOFISENT,NUMERONF,CHAVEORIGEM", "order by CHAVELCTOFISENT"),
              (QStringList{"70|-|FN|99|A|1|", "72|999|FN|12|A|999|"}));
    // The row stored in SetUp and the one of 345. A third would mean that the withheld-tax row of
    // the first run was left behind.
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTRETIDO")), 2);
    // Detail rows only of the postings that stay.
    EXPECT_EQ(Linhas("LCTOFISSAICFOP", "CHAVELCTOFISSAI", "order by CHAVELCTOFISSAI"), (QStringList{"44", "45", "46"}));
    // One line under the new key shows that the product line of posting 71 was removed along with
    // it.
    EXPECT_EQ(Linhas("LCTOFISENTPRODUTO", "CHAVELCTOFISENT", ""), QStringList{"72"});
    // Persons and products are found again, not created twice.
    EXPECT_EQ(Contar(QStringLiteral("PESSOA")), 3);
    // Two from SetUp, two made in company 1 and one in company 5. The persons above are 500, the
    // office's 501 and client 10's 502.
    EXPECT_EQ(Contar(QStringLiteral("PRODUTO")), 5);
}

// Without a group for new products in company 1 the run can't make the ones it needs and throws.
// Company 5 still has its group, so the test also shows that the incoming side leaves nothing
// behind when the other side fails.
TEST_F(IntegracaoFiscalRunTeste, SemGrupoAnaliticoNadaFicaGravado)
{
    ExecutarOutroDesktop(QStringLiteral("delete from GRUPOPRODUTO where CODIGOEMPRESA = 1"));
    EXPECT_THROW(Executar("1;2"), EnParam);
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).contains(
        QStringLiteral("Não existe nenhum grupo de produtos analítico na empresa destino!")));
    // The counts from here on are those of SetUp. The persons, the products and the link on the
    // financial person must be undone with the postings, and not only the rows of the side that
    // failed.
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISSAI")), 1);
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENT")), 1);
    EXPECT_EQ(Contar(QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(Contar(QStringLiteral("PRODUTO")), 2);
    EXPECT_TRUE(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 12")).isNull());
}

// Makes the database refuse a row in the middle of the run, to check that the whole run is undone
// and that the error names the company and the table.
TEST_F(IntegracaoFiscalRunTeste, LinhaRecusadaCancelaTodaAExecucao)
{
    // A nature line left without its posting takes the key the run gives 345.
    Inserir(QStringLiteral("LCTOFISSAICFOP"), {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 41}, {"CODIGOCFOP", 5933},
                                               {"TIPOIMPOSTO", 2}});
    // MensagemDe gives the text of the exception, so the check covers what the user would read.
    // The line break at the end of the expected start is part of it, and the detail that follows
    // is left unchecked.
    const QString msg = MensagemDe([this] { Executar("1;2"); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Processo cancelado! Não foi possível criar os registros no banco de dados.\r\n")))
        << msg.toStdString();
    // Must be fatal, because the next line reads the first entry of the list.
    ASSERT_EQ(p->ListaErro().size(), 1);
    EXPECT_TRUE(p->ListaErro()[0].startsWith(QStringLiteral("CodigoEmpresa:1  LCTOFISSAICFOP: "))) << p->ListaErro()[0].toStdString();
    // No count of generated postings may be shown for a run whose rows were all taken back.
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISSAI")), 1);
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENT")), 1);
    EXPECT_EQ(Contar(QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(Contar(QStringLiteral("PRODUTO")), 2);
}

// With pSomenteRetencao at "1" an invoice is posted only if some tax is withheld. Invoice 349 has
// nothing but INSS, so a check that looked at ISS or IRRF alone would lose it.
TEST_F(IntegracaoFiscalRunTeste, SomenteRetencaoPostaApenasNotasComRetencao)
{
    p->Param(QStringLiteral("pSomenteRetencao")).SetAsString(QStringLiteral("1"));
    // 348 withholds nothing; 349 only INSS.
    Nota(348, 10, {{"VALORBRUTO", "80.00"}});
    Item(348, 1, 1, "1", "80.00");
    Nota(349, 10, {{"VALORBRUTO", "100.00"}, {"BASEINSS", "100.00"}, {"VALORINSS", "11.00"}});
    Item(349, 1, 1, "1", "100.00");
    ASSERT_TRUE(Executar("1"));
    // The invoice left out uses no key: 349 takes 72, right after the 71 of 345.
    EXPECT_EQ(Linhas("LCTOFISENT", "CHAVELCTOFISENT,CHAVEORIGEM", "where CHAVELCTOFISENT > 70 order by CHAVELCTOFISENT"),
              (QStringList{"71|FN|12|A|345|", "72|FN|12|A|349|"}));
    // Both posted invoices have a withheld-tax row. The 11 of 349 is its own INSS, while 345,
    // without INSS, shows 0.
    EXPECT_EQ(Linhas("LCTOFISENTRETIDO", "CHAVELCTOFISENTRETIDO,CHAVELCTOFISENT,#VALORINSS",
                     "where CHAVELCTOFISENT is not null order by CHAVELCTOFISENT"),
              (QStringList{"9000000001|71|0", "9000000002|72|11"}));
}

// With office and client moved to another municipality, the fixed fields 145 to 148 give way to
// those set up in CAMPOISSESTAB, whose values the user types. The test counts the questions: one
// answer has to serve several invoices.
TEST_F(IntegracaoFiscalRunTeste, ValoresIssPedidosUmaVezPorEscritorioEPorMunicipio)
{
    // Office and client elsewhere: the ISS fields are asked for.
    ExecutarOutroDesktop(QStringLiteral("update ESTAB set SIGLAESTADO = 'SP', CODIGOMUNIC = 100"));
    ExecutarOutroDesktop(QStringLiteral("update CLIENTE set SIGLAESTADO = 'SP', CODIGOMUNIC = 100 where CODIGOCLIENTE = 10"));
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCAMPO", 10}, {"DESCRCAMPO", "Regime"}});
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCAMPO", 20}, {"DESCRCAMPO", "Atividade"}});
    // Company 5 has a field of its own, 30, and company 1 has 10 and 20. The field numbers do not
    // overlap, so an answer stored on the wrong side would be seen.
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}, {"CODIGOCAMPO", 30},
                                              {"DESCRCAMPO", "Inscrição municipal"}});
    Nota(348, 10, {{"VALORBRUTO", "80.00"}});
    Item(348, 1, 1, "1", "80.00");
    // The answers are given in the order the questions come. The incoming side asks first, so
    // "778899" goes to field 30, then "Normal" to field 10 and the blank one to field 20.
    Dlg().ResponderTexto(QStringLiteral("778899"));
    Dlg().ResponderTexto(QStringLiteral("Normal"));
    Dlg().ResponderTexto(QString());
    ASSERT_TRUE(Executar("1;2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    // Three fields, three questions, though two invoices are posted on the incoming side and four
    // on the outgoing one.
    EXPECT_EQ(Dlg().Perguntas.size(), 3);
    // Invoices 345 and 348 share the single answer for field 30.
    EXPECT_EQ(Linhas("LCTOFISENTVALORISS", "CHAVELCTOFISENT,CODIGOCAMPO,VALOR", "order by CHAVELCTOFISENT"),
              (QStringList{"71|30|778899", "72|30|778899"}));
    // Only 345 has tax withheld, so the answer is copied to one withheld-tax row and none is
    // expected for 348.
    EXPECT_EQ(Linhas("LCTOFISENTRETIDOVALORISS", "CHAVELCTOFISENTRETIDO,CODIGOCAMPO,VALOR", ""),
              QStringList{"9000000001|30|778899"});
    // Field 20 does not appear: a blank answer leaves no row. Posting 43 has the answer as well,
    // although client 11 was not moved, because the outgoing fields belong to the office's
    // establishment.
    EXPECT_EQ(Linhas("LCTOFISSAIVALORISS", "CHAVELCTOFISSAI,CODIGOCAMPO,VALOR", "order by CHAVELCTOFISSAI"),
              (QStringList{"41|10|Normal", "42|10|Normal", "43|10|Normal", "44|10|Normal"}));
}

// A run over more invoices than one written batch and one block read hold
// (300 invoices of four items) gives every posting with all its lines; a
// posting written earlier in the run is never taken for one in place before
// it, though it shares its origin (1000's NFS-e number is 1290, the number
// of another invoice); a second run replaces them all.
TEST_F(IntegracaoFiscalRunTeste, MuitasNotasEmVariosLotesUmaPostagemPorNota)
{
    // Four items of 25.00 add up to the 100.00 of the invoice, so no line is reduced and four
    // product lines per posting is the right count.
    for (int numero = 1000; numero < 1300; ++numero) {
        Nota(numero, 10, {{"VALORBRUTO", "100.00"}, {"BASEISS", "100.00"}, {"VALORISS", "2.00"}, {"ALIQISS", "2"}});
        for (int seq = 1; seq <= 4; ++seq) Item(numero, seq, 1, "1", "25.00");
    }
    // On the incoming side the origin is built from the NFS-e number, so 1000 and 1290 both get
    // FN|12|A|1290| in the same run. Replacing by origin must then spare what this run has just
    // written.
    Inserir(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", 1000},
                                                   {"NFSENUMERO", "1290"}});
    // The postings of invoices 1000-1299 with four product lines each.
    auto comQuatroLinhas = [](const char* cabecalho, const char* produto, const char* chave) {
        // In the LIKE pattern an underscore stands for exactly one character, so 1___ takes the
        // four-digit numbers starting with 1 and passes over the fixture's invoices and office 99.
        // The inner count ties the lines to their posting by company and key, with %3 filled in on
        // both sides.
        return Valor(QStringLiteral("select count(*) from %1 c where c.CHAVEORIGEM like 'FN|12|A|1___|' and (select count(*) "
                                    "from %2 d where d.CODIGOEMPRESA = c.CODIGOEMPRESA and d.%3 = c.%3) = 4")
                         .arg(QString::fromLatin1(cabecalho), QString::fromLatin1(produto), QString::fromLatin1(chave)))
            .toInt();
    };
    // The second pass finds the postings of the first in place. Equal counts in both show that
    // they were replaced, not added to or lost.
    for (int execucao = 1; execucao <= 2; ++execucao) {
        SCOPED_TRACE(execucao);
        ASSERT_TRUE(Executar("1;2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
        // 300 invoices and the three of SetUp on the outgoing side. On the incoming side only 345
        // is added to the 300, since 346 is cancelled and 347's client has no company.
        EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Registros gerados nas saídas: 303")));
        EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Registros gerados nas entradas: 301")));
        // The one posting of another office and the run's 303, each with its nature line.
        EXPECT_EQ(Contar(QStringLiteral("LCTOFISSAI")), 304);
        EXPECT_EQ(Contar(QStringLiteral("LCTOFISSAICFOP")), 303);
        // Invoice 1000 counts here under its own number, and below under 1290, which the pattern
        // matches as well. Both counts are therefore 300.
        EXPECT_EQ(comQuatroLinhas("LCTOFISSAI", "LCTOFISSAIPRODUTO", "CHAVELCTOFISSAI"), 300);
        EXPECT_EQ(Contar(QStringLiteral("LCTOFISENT")), 302);
        EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTCFOP")), 301);
        EXPECT_EQ(comQuatroLinhas("LCTOFISENT", "LCTOFISENTPRODUTO", "CHAVELCTOFISENT"), 300);
        // Two postings with one origin, for 1000 and for 1290. One row would mean that the later
        // of them removed the earlier, and more than two that the second run left old ones behind.
        EXPECT_EQ(Linhas("LCTOFISENT", "NUMERONF", "where CHAVEORIGEM = 'FN|12|A|1290|' order by NUMERONF"),
                  (QStringList{"1290", "1290"}));
    }
}

// The invoices are read a range of keys at a time: each invoice's tax codes
// reach its withheld-tax rows on both sides, whatever range it falls in
// (the last one of a range and the first one of the next included).
TEST_F(IntegracaoFiscalRunTeste, CodigosDeImpostoDeCadaNotaEmTodosOsBlocos)
{
    QStringList esperado;
    // The code is the invoice number plus 1000, so 2000 has 3000 and 2599 has 3599. As no two
    // invoices share a code, one handed to a neighbour shows up as a wrong pair.
    for (int numero = 2000; numero < 2600; ++numero) {
        Nota(numero, 10, {{"VALORBRUTO", "100.00"}, {"BASEIRRF", "100.00"}, {"VALORIRRF", "1.50"}});
        Item(numero, 1, 1, "1", "100.00");
        Imposto(numero, 1, 3, 1000 + numero);
        esperado << QStringLiteral("%1|%2").arg(numero).arg(1000 + numero);
    }
    ASSERT_TRUE(Executar("1;2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    // The invoice number is read from the posting through a join on company and key, since the
    // list compares numbers with codes. Starting at 2000 leaves out 345, which has its own IRRF
    // code.
    EXPECT_EQ(Linhas("LCTOFISSAIRETIDO r join LCTOFISSAI s on s.CODIGOEMPRESA = r.CODIGOEMPRESA "
                     "and s.CHAVELCTOFISSAI = r.CHAVELCTOFISSAI",
                     "s.NUMERONF,r.CODIGOIMPOSTOIRRF", "where s.NUMERONF >= 2000 order by s.NUMERONF"),
              esperado);
    EXPECT_EQ(Linhas("LCTOFISENTRETIDO", "NUMERONF,CODIGOIMPOSTOIRRF", "where NUMERONF >= 2000 order by NUMERONF"), esperado);
}

// Invoices of another month among those of the period, in key order: the
// lowest key, every fifth one (across the ranges read at a time) and one
// after the fixture's. Each invoice of the period is posted once on either
// side, the first of them included; none of the other month.
TEST_F(IntegracaoFiscalRunTeste, NotasDeOutroMesEntreAsDoPeriodo)
{
    QStringList esperado;
    // Going up by number keeps the expected list in the order of the queries, which sort by
    // NUMERONF.
    for (int numero = 10; numero <= 348; ++numero) {
        // The fixture's, and the NFS-e numbers its 346 and 347 are posted under.
        if ((numero >= 345 && numero <= 347) || numero == 77 || numero == 123) continue;
        // Leaves 266 invoices in the period: of the 334 numbers from 11 to 344, 66 are multiples
        // of 5 and two more, 77 and 123, are skipped. Number 348 is not a multiple of 5 and has to
        // be named to fall in February.
        const bool doPeriodo = numero != 10 && numero != 348 && numero % 5 != 0;
        Nota(numero, 10, {{"VALORBRUTO", "100.00"}, {"DATAEMISSAONS", doPeriodo ? QDate(2024, 3, 5) : QDate(2024, 2, 20)}});
        Item(numero, 1, 1, "1", "100.00");
        if (doPeriodo) esperado << QString::number(numero);
    }
    ASSERT_TRUE(Executar("1;2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    // Takes out what the fixture adds below 345: 346 and 347 are posted under the numbers 123 and
    // 77, and their origins are listed in both forms, by invoice and by NFS-e number. The postings
    // of office 99 drop out because their NUMERONF is null.
    const QString deste = QStringLiteral("where NUMERONF < 345 and CHAVEORIGEM not in ('FN|12|A|346|', 'FN|12|A|347|', "
                                         "'FN|12|A|77|', 'FN|12|A|123|') order by NUMERONF");
    EXPECT_EQ(Linhas("LCTOFISSAI", "NUMERONF", deste), esperado);
    EXPECT_EQ(Linhas("LCTOFISENT", "NUMERONF", deste), esperado);
    // The last invoice by key is of February. The limit of 345 in the queries above would hide it,
    // so it is asked for separately.
    EXPECT_EQ(Linhas("LCTOFISSAI", "NUMERONF", "where NUMERONF = 348"), QStringList());
}

// A client whose federal registration stands for none (blank, zeros with
// either mask or none) is never matched with a person of the same
// registration: the run makes a person of its own.
TEST_F(IntegracaoFiscalRunTeste, InscricaoVaziaOuDeZerosNuncaCasaComOutraPessoa)
{
    for (const char* inscricao : {"", "00.000.000/0000-00", "000.000.000-00", "00000000000000"}) {
        SCOPED_TRACE(inscricao);
        auto& con = nDMConexao();
        // Brings the data back to the start for each value: without person 501 and the link, the
        // run has to look the person up again, and the next code is 501 every time.
        con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 500"));
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null where CODIGOPESSOAFIN = 10"));
        // Person 500 and client 10 get the very same text, so a plain comparison of registrations
        // would match them.
        con.Executar(QStringLiteral("update PESSOA set INSCRFEDERAL = ? where CODIGOPESSOA = 500"), {QString::fromLatin1(inscricao)});
        con.Executar(QStringLiteral("update CLIENTE set INSCRFEDERAL = ? where CODIGOCLIENTE = 10"), {QString::fromLatin1(inscricao)});
        ASSERT_TRUE(Executar("2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
        // The link must go to a person made for the client. A 500 here would mean that the equal
        // texts were taken as the same person.
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 10")).toInt(), 501);
        EXPECT_EQ(Linhas("PESSOA", "CODIGOPESSOA,NOMEPESSOA", "where CODIGOPESSOA > 500"), QStringList{"501|Cliente Ação Ltda"});
    }
}

// The registrations offices hold (ApoioTesteInscricoes.h) on client 10 and a
// client 13 billed beside it. A second run, a new process as a user starts
// it, finds every person again through the clients' links and makes none.
TEST_F(IntegracaoFiscalRunTeste, SegundaExecucaoNaoCriaPessoasQualquerQueSejaAInscricao)
{
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 13}, {"NOME", "Cliente Treze Ltda"}});
    // Client 13 is stored without a registration, which each case below sets. It shares company 5
    // with client 10, so its invoice 350 is posted on both sides.
    Inserir(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 13}, {"RAZAOSOCIALCLIENTE", "Cliente Treze Ltda"}, {"TIPOINSCR", 2},
                                        {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}});
    Nota(350, 13, {{"VALORBRUTO", "100.00"}});
    Item(350, 1, 1, "1", "100.00");
    for (const apoio_inscricoes::TnCasoInscricao& c : apoio_inscricoes::kCasos) {
        SCOPED_TRACE(c.nome);
        auto& con = nDMConexao();
        // Removes the persons of the case before, 450 included, and with the next statement the
        // links of the office and of both clients. Each case then starts with nobody known except
        // person 500.
        con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 500 or CODIGOPESSOA = 450"));
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null"));
        for (const auto& [cliente, insc] : {std::pair{10, c.parteA}, std::pair{13, c.parteB}})
            con.Executar(QStringLiteral("update CLIENTE set INSCRFEDERAL = ? where CODIGOCLIENTE = ?"),
                         {QString::fromLatin1(insc), cliente});
        if (c.gravada)
            Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 450}, {"NOMEPESSOA", "Cliente gravado"}, {"INSCRFEDERAL", c.gravada},
                                               {"SIGLAESTADO", "SC"}});
        // The office's person first (incoming postings), then the clients'.
        const QString p10 = c.gravada ? QStringLiteral("450") : QStringLiteral("502");
        // The 503 counts on client 10 having taken 502. Where the case says that both
        // registrations are of one person, client 13 follows client 10 instead.
        const QString p13 = c.umaPessoa ? p10 : QStringLiteral("503");
        // The list is kept in order of code, as the query returns it: 450 is put in front of 501,
        // while 502 and 503 go behind it.
        QStringList pessoas{"501|Escritório Contábil|11.111.111/0001-11"};
        // A stored person must keep its name and registration as they were. For a person the run
        // makes, the registration is expected without the blanks around it.
        if (c.gravada) pessoas.prepend(QStringLiteral("450|Cliente gravado|%1").arg(QString::fromLatin1(c.gravada)));
        else pessoas << QStringLiteral("502|Cliente Ação Ltda|%1").arg(QString::fromLatin1(c.parteA).trimmed());
        if (!c.umaPessoa) pessoas << QStringLiteral("503|Cliente Treze Ltda|%1").arg(QString::fromLatin1(c.parteB).trimmed());
        const QStringList vinculos{"10|" + p10, "12|501", "13|" + p13};
        // The double bar comes from the origin, which ends in a bar, and the one between columns.
        // The 900 of invoice 347 is the person client 11 names itself, whatever the case is.
        const QStringList saidas{"FN|12|A|345||" + p10, "FN|12|A|346||" + p10, "FN|12|A|347||900", "FN|12|A|350||" + p13};
        for (int execucao = 1; execucao <= 2; ++execucao) {
            SCOPED_TRACE(execucao);
            // A module of its own for each run, in place of the fixture's p, so that the second
            // run can't lean on persons the first one kept in memory and has to find them in the
            // database.
            TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
            auto* novo = dynamic_cast<TTarvoDPExportFinFiscal*>(dm.get());
            ASSERT_NE(novo, nullptr);
            Parametros(*novo);
            novo->Param(QStringLiteral("pMovimento")).SetAsString(QStringLiteral("1;2"));
            ASSERT_TRUE(novo->ExecutarProcesso()) << novo->MsgTree().TodosTextos().join(u'\n').toStdString();
            EXPECT_EQ(Linhas("PESSOA", "CODIGOPESSOA,NOMEPESSOA,INSCRFEDERAL", "where CODIGOPESSOA > 500 or CODIGOPESSOA = 450 order by CODIGOPESSOA"),
                      pessoas);
            EXPECT_EQ(Linhas("PESSOAFINANCEIRO", "CODIGOPESSOAFIN,CODIGOPESSOA", "order by CODIGOPESSOAFIN"), vinculos);
            EXPECT_EQ(Linhas("LCTOFISSAI", "CHAVEORIGEM,CODIGOPESSOA", "where CODIGOEMPRESA = 1 and CHAVELCTOFISSAI > 40 order by CHAVEORIGEM"),
                      saidas);
            // Incoming postings are of the office's person for both clients, so a case changes
            // nothing in them.
            EXPECT_EQ(Linhas("LCTOFISENT", "CHAVEORIGEM,CODIGOPESSOA", "where CHAVELCTOFISENT > 70 order by CHAVEORIGEM"),
                      (QStringList{"FN|12|A|345||501", "FN|12|A|350||501"}));
        }
    }
}

// Client 10's registration corrected between the run of March and the run
// of April (invoice 360 of 5 April): from then on its postings are of the
// person of the new registration, found or made, and the run says it left
// the old one; a registration blanked, or typed under another mask, keeps
// the link. Person 460 is another company, stored before.
TEST_F(IntegracaoFiscalRunTeste, InscricaoCorrigidaLevaAsNotasSeguintesAPessoaCerta)
{
    // Dated in April, so the run of March passes it by and only the run after the change of
    // registration posts it.
    Nota(360, 10, {{"VALORBRUTO", "100.00"}, {"DATAEMISSAONS", QDate(2024, 4, 5)}});
    Item(360, 1, 1, "1", "100.00");
    // One case: the registration before and after, the person expected on the posting of March and
    // on that of April, and the message of the second run, or null where the link stays and
    // nothing may be said.
    struct Caso {
        const char *nome, *antes, *depois;
        int pessoaMarco, pessoaAbril;
        const char* mensagem;
    };
    // The first case starts at 460, as its old registration is that person's under another mask,
    // and so the person made in April is 501. In the next two the run of March already makes 501,
    // and April makes 502. The last two keep 501 in both months.
    const Caso casos[] = {
        {"CNPJ de outra empresa", "33.333.333/0001-33", "45.997.418/0001-53", 460, 501,
         "Cliente nº 10: a inscrição federal 45.997.418/0001-53 não é a da pessoa nº 460 do módulo Fiscal; integrado com "
         "a pessoa nº 501."},
        {"dígito verificador corrigido", "45.997.418/0001-54", "45.997.418/0001-53", 501, 502,
         "Cliente nº 10: a inscrição federal 45.997.418/0001-53 não é a da pessoa nº 501 do módulo Fiscal; integrado com "
         "a pessoa nº 502."},
        {"em branco, depois digitada", "", "45.997.418/0001-53", 501, 502,
         "Cliente nº 10: a inscrição federal 45.997.418/0001-53 não é a da pessoa nº 501 do módulo Fiscal; integrado com "
         "a pessoa nº 502."},
        {"digitada, depois em branco", "45.997.418/0001-53", "", 501, 501, nullptr},
        {"outra máscara", "45997418000153", "45.997.418/0001-53", 501, 501, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& con = nDMConexao();
        // Person 460 is deleted here only to be stored again below, so that each case begins with
        // the same persons and no link.
        con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 500 or CODIGOPESSOA = 460"));
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null where CODIGOPESSOAFIN = 10"));
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 460}, {"NOMEPESSOA", "Outra empresa"},
                                           {"INSCRFEDERAL", "33333333000133"}, {"SIGLAESTADO", "SC"}});
        con.Executar(QStringLiteral("update CLIENTE set INSCRFEDERAL = ? where CODIGOCLIENTE = 10"), {QString::fromLatin1(c.antes)});
        // The run of March links client 10 to a person by the old registration. That link is what
        // the run of April has to judge.
        ASSERT_TRUE(Executar("2")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
        con.Executar(QStringLiteral("update CLIENTE set INSCRFEDERAL = ? where CODIGOCLIENTE = 10"), {QString::fromLatin1(c.depois)});
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 4, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
        const bool ok = Executar("2");
        // Puts the period back to March before anything is asserted, because the next case uses
        // the same module and starts with the run of March. The messages of the run are still
        // there to be read.
        Parametros(*p);
        const QStringList mensagens = p->MsgTree().TodosTextos();
        ASSERT_TRUE(ok) << mensagens.join(u'\n').toStdString();
        // Only the messages about a changed person matter here. With null expected the list must
        // be empty, so a notice given for a mere change of mask makes the test fail.
        const QStringList mudancas = mensagens.filter(QStringLiteral("não é a da pessoa"));
        EXPECT_EQ(mudancas, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList())
            << mensagens.join(u'\n').toStdString();
        // Invoice 345 keeps the person it was posted with in March: the run of April covers only
        // its own period and does not rewrite earlier postings.
        EXPECT_EQ(Linhas("LCTOFISSAI", "CHAVEORIGEM,CODIGOPESSOA", "where CODIGOEMPRESA = 1 and CHAVEORIGEM in "
                                                                 "('FN|12|A|345|', 'FN|12|A|360|') order by CHAVEORIGEM"),
                  (QStringList{QStringLiteral("FN|12|A|345||%1").arg(c.pessoaMarco),
                               QStringLiteral("FN|12|A|360||%1").arg(c.pessoaAbril)}));
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 10")).toInt(),
                  c.pessoaAbril);
    }
}

// The office's registration corrected between two runs, on its establishment
// and on the office as a financial person (person 470 of the new one stored
// before, in the office's state): the incoming postings of the later run are
// of person 470, the office's link follows, and the run says it left
// person 501.
TEST_F(IntegracaoFiscalRunTeste, InscricaoDoEscritorioCorrigidaLevaAsEntradasAPessoaCerta)
{
    ASSERT_TRUE(Executar("1")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    ASSERT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 12")).toInt(), 501);
    // Stored without a mask, while the office's new registration has one, so finding person 470
    // depends on comparing the digits.
    Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 470}, {"NOMEPESSOA", "Escritório Contábil"},
                                       {"INSCRFEDERAL", "44444444000144"}, {"SIGLAESTADO", "SC"}});
    auto& con = nDMConexao();
    // The registration is held in two places, the establishment and the financial person, and both
    // are changed so that they agree.
    con.Executar(QStringLiteral("update ESTAB set INSCRFEDERAL = '44.444.444/0001-44' where CODIGOEMPRESA = 1 and CODIGOESTAB = 1"));
    con.Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = '44.444.444/0001-44' where CODIGOPESSOAFIN = 12"));
    ASSERT_TRUE(Executar("1")) << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    // Exactly one notice is expected, this time naming the office and not a client, with the
    // person left and the person taken.
    EXPECT_EQ(p->MsgTree().TodosTextos().filter(QStringLiteral("não é a da pessoa")),
              QStringList{QStringLiteral("Escritório nº 12: a inscrição federal 44.444.444/0001-44 não é a da pessoa nº 501 do "
                                         "módulo Fiscal; integrado com a pessoa nº 470.")});
    EXPECT_EQ(Linhas("LCTOFISENT", "CHAVEORIGEM,CODIGOPESSOA", "where CHAVELCTOFISENT > 70 order by CHAVEORIGEM"),
              QStringList{"FN|12|A|345||470"});
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 12")).toInt(), 470);
    // Person 501 stays in the table although no posting uses it any more, and no other was made,
    // since 470 was there to be found.
    EXPECT_EQ(Linhas("PESSOA", "CODIGOPESSOA", "where CODIGOPESSOA > 500"), QStringList{"501"});
}

} // namespace
