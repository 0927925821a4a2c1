// Graphic boleto run: selection and its bounds on both engines, the account
// checks, skipped receivables, our-numbers (kept, renumbered, never one
// another receivable of the office and account holds), write-back in one
// transaction, the boleto records with payer and office addresses, the
// hand-back to the report, and the PDF of the boleto report.
#include "nTestes.h"
#include "billing/TarvoDPGerarBoletoGrafico_U.h"
#include "report/nrwBoletoGrafico.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs the graphic boleto process through its report against a seeded database and checks what it
// stores in CONTARECEBER, which boleto records it fills and which messages it lists. SetUp seeds
// the office, accounts and clients and sets the default parameters; a test adds receivables with
// Receber, changes parameters and calls ExecutarProcesso, then reads the table through Nosso and
// Valor, the records through Campo and the messages through Msgs. The report keeps state between
// runs: pNossoNumero comes back as the next number to use, so a test that needs the same start
// twice has to set it again.
bool BoletoEmPostgres() { return nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL; }

// A statement of definition, run as it is (PostgreSQL does not prepare one).
void ExecutarDefinicaoBoleto(const QString& sql)
{
    QSqlQuery q(nDMConexao().Database());
    // ADD_FAILURE records the error and goes on, which also makes this usable from the constructor
    // and destructor of TGatilhoFalhaBoleto, where the fatal ASSERT macros do not compile.
    if (!q.exec(sql)) ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

class TBoletoGraficoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Estab"}, {"INSCRFEDERAL", "12.345.678/0001-90"}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
        // The boleto prints this name, not the NOMEESCRIT of the office, so the two have to stay
        // different for the tests to tell which one was read.
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Contábil Um Ltda"}});
        // A non-default address first, then the default one.
        InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"DSTIPOLOGRADORO", "Av"}, {"NOMELOGRADORO", "Antiga"},
                                  {"NOMEBAIRRO", "Velho"}, {"CODIGOMUNICIPIO", 4205407}});
        InserirLinha("ENDERECO", {{"CODIGOENDERECO", 2}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "das Flores"},
                                  {"COMPLEMENTO", "sala 2"}, {"NOMEBAIRRO", "Centro"}, {"CODIGOMUNICIPIO", 4205407}});
        InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 1}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "5"}, {"PADRAO", "0"}});
        InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 1}, {"CODIGOENDERECO", 2}, {"NRENDERECO", "10"}, {"PADRAO", "1"}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"}, {"CODIGOMUNICIPIO", 4205407}});
        // Same municipal code in two states: the collection address is
        // joined on state and code.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Curitiba"}, {"CODIGOMUNICIPIO", 4106902}});
        // Here CODIGOMUNICIPIO is 20 as well, so matching the client's code 20 against either
        // column without the state would also bring Campinas.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Campinas"}, {"CODIGOMUNICIPIO", 20}});
        InserirLinha("BANCO", {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Itaú"}});
        InserirLinha("BANCO", {{"CODIGOBANCO", 999}, {"NOMEBANCO", "Outro"}});
        InserirLinha("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57}, {"DIGITOAGENCIA", "3"}});
        Conta(5, 341);
        Conta(6, 341);
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Dez"}, {"INSCRFEDERAL", "111.222.333-44"},
                                 {"LOGRADCLIENTE", "R"}, {"ENDERECOCLIENTE", "Rua A"}, {"NUMENDERCLIENTE", " "},
                                 {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"DDDFONECLIENTE", "48"}, {"NUMEROFONECLIENTE", "3333-4444"}});
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 11}, {"RAZAOSOCIALCLIENTE", "Cliente Onze"}});
        InserirLinha("CLIENTECOBRANCA", {{"CODIGOCLIENTE", 11}, {"LOGRADCOBRANCA", "Av"}, {"ENDERECOCOBRANCA", "Av B"},
                                         {"NUMENDERCOBRANCA", "0"}, {"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}});
        m_rel = std::make_unique<TnrwBoletoGrafico>(QStringLiteral("TTarvoDPGerarBoletoGrafico"));
        m_rel->SetParam("pCodigoEscrit", "1");
        m_rel->SetParam("pCodigoCaixaConta", "5");
        m_rel->SetParam("pFiltroCliente", "0");
        m_rel->SetParam("pNossoNumero", "100");
        m_rel->SetParam("pBancoValidar", "341");
        // With this value a receivable that has no boleto yet gets a new number even when one is
        // stored, while a boleto of the same account keeps its number; ChavesDeNumeracao goes
        // through the other values.
        m_rel->SetParam("pBoletoPreImpresso", "1");
    }
    void TearDown() override
    {
        m_rel.reset();
        TnTesteBanco::TearDown();
    }
    static void Conta(int codigo, int banco, const QVariant& numeroConta = 12345)
    {
        InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Conta"}, {"CODIGOBANCO", banco},
                                    {"NUMEROAGENCIA", 57}, {"NUMEROCONTA", numeroConta}, {"DIGITOCONTA", "7"},
                                    {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0},
                                    {"CODIGOCEDENTE", "12345"}, {"NUMEROCONVENIO", "1234567"}});
    }
    static void Receber(const QString& dcto, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAOCR", QDate(2025, 2, 1)},
                      {"DATAVCTOCR", QDate(2025, 3, 10)}, {"VALORCR", "1234.56"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2025, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // insert replaces a default of the same name, so extra wins even over dcto: Receber("10")
        // with NUMERODCTOCR "10A" in extra stores 10A.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("CONTARECEBER", v);
    }
    TnClientDataSet* Boletos() { return m_rel->DataSetProcesso(QStringLiteral("cdsInformBoleto")); }
    QStringList Campo(const char* nome)
    {
        QStringList l;
        TnClientDataSet* ds = Boletos();
        for (ds->First(); !ds->Eof(); ds->Next()) l << ds->FieldByName(QString::fromLatin1(nome))->AsString();
        return l;
    }
    static QVariant Nosso(const QString& dcto)
    {
        // Gives a null value when no number is stored; toLongLong would turn that into 0, so tests
        // for an untouched receivable ask isNull.
        return Valor("select NOSSONUMERO from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?", {dcto});
    }
    QStringList Msgs(TnTipoMensagem t) { return m_rel->ListaMensagem().Textos(t); }
    std::unique_ptr<TnrwBoletoGrafico> m_rel;
};

TEST_F(TBoletoGraficoTeste, SemRelatorioRecusaComMensagem)
{
    // The process is created on its own, without a report around it, and with office, account and
    // number filled in, so that the absent report is what it refuses.
    TnDMGuard guard(CriarDMNovo(QStringLiteral("TTarvoDPGerarBoletoGrafico")));
    auto* p = dynamic_cast<TTarvoDPGerarBoletoGrafico*>(guard.get());
    ASSERT_NE(p, nullptr);
    p->Param("pCodigoEscrit").SetValue("1");
    p->Param("pCodigoCaixaConta").SetValue("5");
    p->Param("pNossoNumero").SetValue("1");
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), TTarvoDPGerarBoletoGrafico::MsgSemRelatorio());
}

TEST_F(TBoletoGraficoTeste, CasoTrabalhadoGravaEDevolveOProximoNumero)
{
    Receber("700", {{"SERIENS", "A"}, {"NUMERONS", 7}});
    // The NFS-e number reaches the boleto through the series and invoice number stored on the
    // receivable, which have to match this row.
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 7}, {"NFSENUMERO", "2025000007"}});
    m_rel->SetParam("pCarteira", "109");
    m_rel->SetParam("pNossoNumero", "12345678");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(m_rel->ListaMensagem().Count(), 0) << m_rel->ListaMensagem().TodosTextos().join('|').toStdString();
    EXPECT_EQ(Nosso("700").toLongLong(), 12345678);
    // The seeded values can be read in the barcode: 0000123456 is 1234.56 in cents over ten
    // digits, 109 is pCarteira, 12345678 is the number, and 0057 and 12345 are the branch and the
    // account, the branch padded to four digits.
    EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = '700'").toString(),
              "34191101600001234561091234567800057123457000");
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '700'").toInt(), 5);
    ASSERT_EQ(Boletos()->RecordCount(), 1);
    EXPECT_EQ(Campo("LinhaDigitavel"), QStringList{"34191.09123 34567.800056 71234.570001 1 10160000123456"});
    EXPECT_EQ(Campo("NossoNumero"), QStringList{"12345678-0"});
    EXPECT_EQ(Boletos()->FieldByName("ValorDocumento")->AsDecimal(), Decimal::fromString("1234.56"));
    EXPECT_EQ(Campo("NfseNumero"), QStringList{"2025000007"});
    EXPECT_EQ(Campo("NomeEscritorio"), QStringList{"Contábil Um Ltda"});
    EXPECT_EQ(Campo("InscrFederalCedente"), QStringList{"12.345.678/0001-90"});
    // The default address of the office, not the first row of its person.
    EXPECT_EQ(Campo("EnderEscritorio"), QStringList{"Rua das Flores 10 sala 2, Centro - Florianópolis/SC"});
    // Client address: blank number prints "SN", with phone.
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"SN"});
    EXPECT_EQ(Campo("MunicSacado"), QStringList{"Florianópolis"});
    EXPECT_EQ(Campo("DDDSacado"), QStringList{"48"});
    // One number was used, so the report gets 12345678 + 1 back for the next run.
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "12345679");
}

TEST_F(TBoletoGraficoTeste, SelecaoVaziaSemBoletoSemMensagemComDevolucao)
{
    m_rel->SetParam("pNossoNumero", "40");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Boletos()->RecordCount(), 0);
    EXPECT_EQ(m_rel->ListaMensagem().Count(), 0);
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "40");
    // Switch off: the report's controls of number and account are emptied.
    m_rel->DevolverParametros = false;
    m_rel->ExecutarProcesso();
    EXPECT_TRUE(m_rel->Param("pNossoNumero").IsNull());
    EXPECT_TRUE(m_rel->Param("pCodigoCaixaConta").IsNull());
}

TEST_F(TBoletoGraficoTeste, BoletoDeOutraContaPuladoEListado)
{
    Receber("1", {{"NOSSONUMERO", 9}, {"CODIGOBARRA", "X"}, {"CODIGOCAIXACONTA", 6}});
    Receber("2");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"2"});
    EXPECT_EQ(Msgs(ntMsgAviso), (QStringList{TTarvoDPGerarBoletoGrafico::MsgNaoGerados(), TTarvoDPGerarBoletoGrafico::MsgExcluirAntigos()}));
    EXPECT_EQ(Msgs(ntMsgInformacao), QStringList{"Documento 1"});
    const auto& itens = m_rel->ListaMensagem().Itens();
    // Two warnings and one document line: the documents follow the warnings that introduce them,
    // so the third entry is the document.
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[2].Texto, "Documento 1");
    EXPECT_EQ(Nosso("1").toLongLong(), 9);
    EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = '1'").toString(), "X");
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '1'").toInt(), 6);
    EXPECT_EQ(Nosso("2").toLongLong(), 100);
}

TEST_F(TBoletoGraficoTeste, ChavesDeNumeracao)
{
    // {pBoletoGrafico, pBoletoPreImpresso, number of "G" (boleto of this
    // account, 50), number of "S" (no boleto, 60), barcode of "S" empty}
    struct Caso { const char* grafico; const char* pre; qint64 g; qint64 s; bool sVazio; };
    // With both parameters empty, G keeps 50 and S keeps 60. Graphic 1 alone renumbers only G, to
    // 100; pre-printed 1 or 2 alone renumbers only S; 3 leaves S at 60 and without a barcode. With
    // graphic 1 and pre-printed 2 together both are renumbered, 100 and then 101.
    const Caso casos[] = {{"", "", 50, 60, false},  {"1", "", 100, 60, false}, {"", "1", 50, 100, false},
                          {"", "2", 50, 100, false}, {"", "3", 50, 60, true},  {"1", "2", 100, 101, false}};
    for (const Caso& c : casos) {
        ExecutarOutroDesktop("delete from CONTARECEBER");
        Receber("G", {{"NOSSONUMERO", 50}, {"CODIGOBARRA", "34191"}, {"CODIGOCAIXACONTA", 5}});
        Receber("S", {{"NOSSONUMERO", 60}});
        // An earlier case may have handed back a later number, 101 for instance, so the start is
        // set again.
        m_rel->SetParam("pNossoNumero", "100");
        m_rel->SetParam("pBoletoGrafico", c.grafico);
        m_rel->SetParam("pBoletoPreImpresso", c.pre);
        m_rel->ExecutarProcesso();
        const QString id = QStringLiteral("%1/%2").arg(c.grafico, c.pre);
        EXPECT_EQ(Nosso("G").toLongLong(), c.g) << id.toStdString();
        EXPECT_EQ(Nosso("S").toLongLong(), c.s) << id.toStdString();
        const QString barraS = Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = 'S'").toString();
        EXPECT_EQ(barraS.isEmpty(), c.sVazio) << id.toStdString();
        // G was inserted with the five digits 34191, so 44 digits show that its barcode is built
        // again even in the cases where its number is kept.
        EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = 'G'").toString().size(), 44);
        if (!c.sVazio) {
            EXPECT_EQ(barraS.size(), 44);
        }
        EXPECT_EQ(Boletos()->RecordCount(), 2);
    }
}

TEST_F(TBoletoGraficoTeste, LimitesDeDocumentoParcelaESerie)
{
    for (const char* d : {"9", "10", "100", "ABC", "12X"}) Receber(QString::fromLatin1(d));
    Receber("10", {{"SERIENS", "A"}, {"NUMERODCTOCR", "10A"}});
    Receber("5-2");
    Receber("5-10");
    Receber("5-B");
    // Whole numbers compared as integers; the rest left out, no SQL error.
    m_rel->SetParam("pNumeroDctoInicial", "9");
    m_rel->SetParam("pNumeroDctoFinal", "10");
    m_rel->ExecutarProcesso();
    QStringList docs = Campo("NumeroDcto");
    docs.sort();
    EXPECT_EQ(docs, (QStringList{"10", "9"}));
    // With a series the document bounds are ignored.
    m_rel->SetParam("pSerieNS", "A");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"10A"});
    // Instalments compared as integers ("10" above "3").
    m_rel->SetParam("pSerieNS", "");
    m_rel->SetParam("pNumeroDctoInicial", "");
    m_rel->SetParam("pNumeroDctoFinal", "");
    m_rel->SetParam("pParcelaInicial", "3");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"5-10"});
    m_rel->SetParam("pParcelaInicial", "");
    // 5-B is in neither result, since its instalment is not a number; seven of the nine
    // receivables remain, 5-10 being above the bound.
    m_rel->SetParam("pParcelaFinal", "2");
    m_rel->ExecutarProcesso();
    docs = Campo("NumeroDcto");
    docs.sort();
    // No "-": instalment 0.
    EXPECT_EQ(docs, (QStringList{"10", "100", "10A", "12X", "5-2", "9", "ABC"}));
}

TEST_F(TBoletoGraficoTeste, OrdemPeloNossoNumeroGuardado)
{
    Receber("A", {{"NOSSONUMERO", 30}});
    Receber("B", {{"NOSSONUMERO", 10}});
    Receber("C", {{"NOSSONUMERO", 20}});
    // Sorting by the stored numbers 10, 20 and 30 gives B, C, A. The receivables have no barcode
    // yet, so those numbers are then replaced by 100, 101 and 102.
    m_rel->SetParam("pOrdem", "4");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Nosso("B").toLongLong(), 100);
    EXPECT_EQ(Nosso("C").toLongLong(), 101);
    EXPECT_EQ(Nosso("A").toLongLong(), 102);
    EXPECT_EQ(Campo("NumeroDcto"), (QStringList{"B", "C", "A"}));
}

TEST_F(TBoletoGraficoTeste, EnderecoDeCobrancaSN)
{
    Receber("1", {{"CODIGOCLIENTE", 11}});
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"SN"});
    EXPECT_EQ(Campo("EnderSacado"), QStringList{"Av B"});
    // Municipality of the collection address by state and code.
    EXPECT_EQ(Campo("MunicSacado"), QStringList{"Curitiba"});
    EXPECT_EQ(Campo("EstadoSacado"), QStringList{"PR"});
    EXPECT_EQ(Campo("DDDSacado"), QStringList{""});
    // Zero, null and the blank of client 10 print SN, while a real number such as 12 is printed as
    // it is. Each change needs another run, because the boleto records are filled by the process.
    ExecutarOutroDesktop("update CLIENTECOBRANCA set NUMENDERCOBRANCA = null");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"SN"});
    ExecutarOutroDesktop("update CLIENTECOBRANCA set NUMENDERCOBRANCA = '12'");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"12"});
}

TEST_F(TBoletoGraficoTeste, ContaZeroEncerraNoPasso7)
{
    ExecutarOutroDesktop("update CAIXACONTA set NUMEROCONTA = 0 where CODIGOCAIXACONTA = 5");
    Receber("1");
    m_rel->ExecutarProcesso();
    // A zero account number stops the run but is not named, so the parentheses stay empty. In the
    // second run DIGITOCONTA and CODIGOCEDENTE are null and are named; its single error shows that
    // the list starts afresh with each run.
    EXPECT_EQ(Msgs(ntMsgErro), QStringList{TTarvoDPGerarBoletoGrafico::MsgDadosConta() + "()."});
    EXPECT_TRUE(Nosso("1").isNull());
    EXPECT_EQ(Boletos()->RecordCount(), 0);
    ExecutarOutroDesktop("update CAIXACONTA set CODIGOCEDENTE = null, DIGITOCONTA = null where CODIGOCAIXACONTA = 5");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Msgs(ntMsgErro), QStringList{TTarvoDPGerarBoletoGrafico::MsgDadosConta() + "( Dígito Conta  Código Cedente )."});
}

TEST_F(TBoletoGraficoTeste, BancoDesconhecidoNumeraSemCodigoDeBarras)
{
    Conta(7, 999);
    Receber("1");
    m_rel->SetParam("pCodigoCaixaConta", "7");
    m_rel->SetParam("pBancoValidar", "");
    m_rel->ExecutarProcesso();
    // An empty list of banks always warns about the layout.
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgContaLeiaute()});
    // The receivable still gets its number and account; the barcode, the typeable line and the
    // printed number are what stay empty.
    EXPECT_EQ(Nosso("1").toLongLong(), 100);
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '1'").toInt(), 7);
    EXPECT_EQ(Valor("select coalesce(CODIGOBARRA, '') from CONTARECEBER where NUMERODCTOCR = '1'").toString(), "");
    EXPECT_EQ(Campo("CodigoBarra"), QStringList{""});
    EXPECT_EQ(Campo("LinhaDigitavel"), QStringList{""});
    EXPECT_EQ(Campo("NossoNumero"), QStringList{""});
}

TEST_F(TBoletoGraficoTeste, NumeroEmUsoPulaParaOPrimeiroLivre)
{
    // X, Y and Z are not selected with STATUSCR 3, yet their numbers count as used. From 100 the
    // first free number is 102, then 103 is skipped and 104 taken, so 105 goes back.
    Receber("X", {{"NOSSONUMERO", 100}, {"CODIGOCAIXACONTA", 5}, {"STATUSCR", 3}});
    Receber("Y", {{"NOSSONUMERO", 101}, {"CODIGOCAIXACONTA", 5}, {"STATUSCR", 3}});
    Receber("Z", {{"NOSSONUMERO", 103}, {"CODIGOCAIXACONTA", 5}, {"STATUSCR", 3}});
    // Another account's number does not count.
    Receber("W", {{"NOSSONUMERO", 102}, {"CODIGOCAIXACONTA", 6}, {"STATUSCR", 3}});
    Receber("1");
    Receber("2");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Nosso("1").toLongLong(), 102);
    EXPECT_EQ(Nosso("2").toLongLong(), 104);
    // The jump from the first number asked for is reported; passing over 103 later adds no second
    // message.
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgNossoNumeroEmUso().arg(100)});
    EXPECT_EQ(Msgs(ntMsgInformacao), QStringList{TTarvoDPGerarBoletoGrafico::MsgProximoDisponivel().arg(102)});
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "105");
}

TEST_F(TBoletoGraficoTeste, DuasExecucoesComOMesmoPrimeiroNumeroNaoRepetem)
{
    Receber("1", {{"CODIGOCLIENTE", 10}});
    Receber("2", {{"CODIGOCLIENTE", 10}});
    Receber("3", {{"CODIGOCLIENTE", 11}});
    Receber("4", {{"CODIGOCLIENTE", 11}});
    m_rel->SetParam("pCodigoCliente", "10");
    m_rel->ExecutarProcesso();
    m_rel->SetParam("pCodigoCliente", "11");
    // The first run took 100 and 101 and handed back 102; setting 100 again makes the second run
    // start on used numbers.
    m_rel->SetParam("pNossoNumero", "100");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Contar("CONTARECEBER"), 4);
    // count(distinct) ignores nulls, so 4 means that each receivable has a number and none is
    // shared.
    EXPECT_EQ(Valor("select count(distinct NOSSONUMERO) from CONTARECEBER").toInt(), 4);
    EXPECT_EQ(Nosso("3").toLongLong(), 102);
    EXPECT_EQ(Nosso("4").toLongLong(), 103);
}

TEST_F(TBoletoGraficoTeste, ValorGrandeDemaisPulaComMensagem)
{
    // In cents this is 10000000000, eleven digits, one more than the ten the barcode has for the
    // amount; 99999999.99 is the largest that fits.
    Receber("1", {{"VALORCR", "100000000.00"}});
    Receber("2");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgValorGrande().arg("1", "100.000.000,00")});
    EXPECT_TRUE(Nosso("1").isNull());
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"2"});
    EXPECT_EQ(Nosso("2").toLongLong(), 100);
}

// Refuses, on either engine, the update of one receivable.
class TGatilhoFalhaBoleto {
public:
    // The trigger lives as long as the object: created here, dropped in the destructor. A test
    // puts a block around it so that later statements run without it.
    explicit TGatilhoFalhaBoleto(const QString& dcto)
    {
        if (BoletoEmPostgres()) {
            // PostgreSQL takes the body as a separate function; return new lets the other
            // receivables through, since a before trigger that returns null would drop the update
            // silently.
            ExecutarDefinicaoBoleto(QStringLiteral(
                "create or replace function falha_boleto_teste() returns trigger as $$ begin "
                "if new.NUMERODCTOCR = '%1' then raise exception 'falha de teste'; end if; return new; end $$ "
                "language plpgsql").arg(dcto));
            ExecutarDefinicaoBoleto(QStringLiteral("create trigger falha_boleto_teste before update on CONTARECEBER "
                                                "for each row execute function falha_boleto_teste()"));
        } else {
            // In SQLite raise(abort) undoes only the statement that failed and leaves the
            // transaction open, so the rows already updated go back only if the run itself rolls
            // back.
            ExecutarDefinicaoBoleto(QStringLiteral("create trigger falha_boleto_teste before update on CONTARECEBER "
                                                "when new.NUMERODCTOCR = '%1' begin select raise(abort, 'falha de teste'); end")
                                     .arg(dcto));
        }
    }
    ~TGatilhoFalhaBoleto()
    {
        // The trigger goes before the function because PostgreSQL refuses to drop a function that
        // a trigger still uses.
        ExecutarDefinicaoBoleto(BoletoEmPostgres() ? QStringLiteral("drop trigger falha_boleto_teste on CONTARECEBER")
                                                       : QStringLiteral("drop trigger falha_boleto_teste"));
        if (BoletoEmPostgres()) ExecutarDefinicaoBoleto(QStringLiteral("drop function falha_boleto_teste()"));
    }
};

TEST_F(TBoletoGraficoTeste, FalhaDesfazTodasAsAtualizacoes)
{
    Receber("1");
    Receber("2");
    Receber("3");
    {
        TGatilhoFalhaBoleto gatilho(QStringLiteral("2"));
        // The wording of the error depends on the engine, so the test only checks that something
        // was thrown.
        EXPECT_NE(MensagemDe([&] { m_rel->ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
    }
    // The first receivable's update went with the run.
    EXPECT_TRUE(Nosso("1").isNull());
    EXPECT_TRUE(Nosso("2").isNull());
    EXPECT_EQ(Contar("CONTARECEBER", "CODIGOBARRA is not null"), 0);
    // The hand-back ran all the same: 100 and 101 were taken.
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "102");
}

TEST_F(TBoletoGraficoTeste, PdfDeTresBoletosTemTresPaginas)
{
    Receber("1");
    Receber("2");
    Receber("3");
    const QString arq = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("boletos.pdf"));
    QFile::remove(arq);
    // GerarPdf is called without ExecutarProcesso before it, so it has to run the process itself
    // to have boletos to print; it returns the number of pages.
    EXPECT_EQ(m_rel->GerarPdf(arq), 3);
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The last character class keeps out /Type /Pages, the node that groups the pages. fromLatin1
    // turns each byte into one character, so binary parts of the file do not upset the search.
    const auto paginas = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf));
    int n = 0;
    for (auto it = paginas; it.hasNext(); it.next()) ++n;
    EXPECT_EQ(n, 3);
}

} // namespace
