// The invoice generation run: sources, items, bases, tax values, the write
// in one transaction, and the presumed-billing and report-feeding runs.
#include "nTestes.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QDate>
#include <QDateTime>

namespace {

using TDP = TTarvoDPGerarNotaFiscal;

class GerarNotaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 0)); });
    }
    void TearDown() override
    {
        m_guardas.clear();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // An office with IRRF 1.5% (code 1708) and nothing else withheld.
    static void Escritorio(int codigo, const QVariantMap& cfg = {}, int sistemaNfse = 0)
    {
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                                                    {"SISTEMANFSE", sistemaNfse}});
        QVariantMap v{{"CODIGOESCRIT", codigo}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQIRRF", "1.50"}, {"CODIGOIMPOSTOIRRF", 1708},
                      {"VARIACAOIMPOSTOIRRF", 6}, {"VALORMINIMOINSS", "0"}, {"DETALHASERVICOSNF", 1}};
        for (auto it = cfg.begin(); it != cfg.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("CFGESCRITORIO"), v);
    }
    static void Cliente(int codigo, const QString& nome, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("CLIENTE"), v);
    }
    // A contract withholding every tax, due 10 days after the base date.
    static void Contrato(int escrit, int cliente, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                      {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10},
                      {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOCONTRATO"), v);
    }
    // A service subject to every tax.
    static void Servico(int codigo, const QString& descr, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descr}, {"VALORSERVICOESCRIT", "0"},
                      {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOESCRIT"), v);
    }
    static void Fixo(int escrit, int cliente, int servico, const QString& valor, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                      {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", valor}, {"TEMPOREAJUSTE", 12},
                      {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"}, {"ORIGEMDADO", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOFIXO"), v);
    }
    static void Variavel(int escrit, int cliente, int servico, const QDate& d, int seq, const QString& qtd, const QString& total,
                         const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico}, {"DATASERVVAR", d},
                      {"SEQSERVVAR", seq}, {"QTDADESERVVAR", qtd}, {"VALORUNITSERVVAR", total}, {"VALORTOTALSERVVAR", total},
                      {"SITANTECIPACAO", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                      {"ORIGEMDADO", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"), v);
    }
    // A process of office `escrit`, on credit, fixed services of 15/03/2024.
    TDP* Processo(int escrit = 1, const QDate& base = QDate(2024, 3, 15))
    {
        auto* dp = dynamic_cast<TDP*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
        EXPECT_NE(dp, nullptr);
        m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
        dp->ModoTeste = true;
        auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
        p("pGerarValorServicoFixo", "1");
        p("pGerarValoresServicoVariavel", "0");
        p("pHonorarioBalanco", "0");
        p("pDataBase", base);
        p("pDataEmissao", base);
        p("pCodigoEscrit", QString::number(escrit));
        p("pSerie", "A");
        p("pNumeroInicialNota", "1");
        p("pDesconsidDataVcto", "0");
        p("pFormaPgto", "2");
        return dp;
    }
    static Decimal Dec(const QString& sql, const QVariantList& v = {}) { return Decimal::fromVariant(Valor(sql, v), 2); }
    static Decimal NotaDec(int escrit, int numero, const char* coluna)
    {
        return Dec(QStringLiteral("select %1 from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = 'A' and NUMERONS = ?")
                       .arg(QString::fromLatin1(coluna)),
                   {escrit, numero});
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

// ------------------------------------------------------------ cumulative IRRF
TEST_F(GerarNotaTeste, IrrfAcumuladoNoMesmoDiaRetemNaTerceiraNota)
{
    for (const int sistema : {0, 5}) {
        const int escrit = sistema == 0 ? 1 : 2;
        Escritorio(escrit, {{"VALORMINIMOIMPFEDERAL", "10.00"}}, sistema);
        if (escrit == 1) {
            Cliente(10, QStringLiteral("Alfa Ltda"));
            Servico(1, QStringLiteral("Honorários"), {{"CODIGOMUNICIPAL", "0101"}});
        }
        Contrato(escrit, 10);
        Fixo(escrit, 10, 1, "300.00");
        TDP* dp = Processo(escrit);
        for (int run = 1; run <= 3; ++run) {
            ASSERT_TRUE(dp->ExecutarProcesso()) << run;
            EXPECT_EQ(dp->FQtdNotasInseridas, 1);
            EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QString::number(run + 1));
        }
        EXPECT_EQ(NotaDec(escrit, 1, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(escrit, 2, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(escrit, 3, "VALORIRRF"), D("13.50"));
        EXPECT_EQ(NotaDec(escrit, 3, "VALORLIQUIDO"), D("286.50"));
        // The IRRF tax lines of the first two carry their base with no value.
        EXPECT_EQ(Dec("select BASEIMPOSTO from SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and NUMERONS = 2 and TIPOIMPOSTO = 3", {escrit}),
                  D("300.00"));
        QStringList links;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONSDET from SNBASEIMPDET where CODIGOESCRIT = ? and NUMERONS = 3 "
                                                           "and TIPOIMPOSTO = 3 order by NUMERONSDET"),
                                            {escrit});
        while (q.next()) links << q.value(0).toString();
        EXPECT_EQ(links, sistema == 0 ? QStringList({"1", "2"}) : QStringList({"1", "2", "3"})) << sistema;
    }
}

// ------------------------------------------------------------ deduction chain
TEST_F(GerarNotaTeste, InssAcimaDoBrutoZeraLiquidoEIssNormalNaoDeduz)
{
    Escritorio(1, {{"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 1}, {"ALIQISS", "5.0000"},
                   {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    Contrato(1, 20, {{"INSS", "0"}, {"IRRF", "0"}});
    Servico(1, QStringLiteral("Consultoria"));
    Servico(2, QStringLiteral("Desconto"), {{"TIPOSERVICO", -1}, {"INSS", "0"}, {"IRRF", "0"}, {"ISS", "0"}});
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 10, 2, "990.00");
    Fixo(1, 20, 1, "1000.00");
    TDP* dp = Processo();
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 2);
    // Client 10: gross 10.00, INSS 110.00 cut to 10.00; IRRF (15.00) and ISS (50.00) stay 0.
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("10.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORINSS"), D("10.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORLIQUIDO"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORIRRF"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORISS"), D("0.00"));
    // Client 20: ISS 50.00 is not withheld, the net stays the gross.
    EXPECT_EQ(NotaDec(1, 2, "VALORISS"), D("50.00"));
    EXPECT_EQ(NotaDec(1, 2, "VALORLIQUIDO"), D("1000.00"));
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A2'"), D("1000.00"));
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A1'").toInt(), 3);
}

// ------------------------------------------------------------ combined tax line
TEST_F(GerarNotaTeste, LinhaUnicaDePisCofinsCsllComCodigoConjunto)
{
    const QVariantMap pcc{{"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"}, {"LIMITEPISCONFINSCSLL", "0"},
                          {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1}, {"CODIGOIMPOSTOCOFINS", 5960},
                          {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987}, {"VARIACAOIMPOSTOCSLL", 1},
                          {"ALIQIRRF", "0"}};
    QVariantMap conjunto = pcc;
    conjunto.insert("CODIGOIMPOSTOPISCOFINSCSLL", 5952);
    conjunto.insert("VARIACAOIMPOSTOPISCOFINSCSLL", 1);
    Escritorio(1, conjunto);
    Escritorio(2, pcc);
    Cliente(10, QStringLiteral("Alfa"));
    Servico(1, QStringLiteral("Três"));
    Servico(2, QStringLiteral("Cofins e Csll"), {{"PIS", "0"}});
    Servico(3, QStringLiteral("Cofins"), {{"PIS", "0"}, {"CSLL", "0"}});
    for (int e : {1, 2}) {
        Contrato(e, 10);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 10, 2, "20.00");
        Fixo(e, 10, 3, "30.00");
        ASSERT_TRUE(Processo(e)->ExecutarProcesso());
    }
    struct Linha { int tipo; const char* base; const char* valor; const char* aliq; };
    const std::vector<Linha> esperadas1{{7, "150.00", "6.35", "4.6500"}};
    const std::vector<Linha> esperadas2{{4, "100.00", "0.65", "0.6500"}, {5, "150.00", "4.50", "3.0000"}, {6, "120.00", "1.20", "1.0000"}};
    for (int e : {1, 2}) {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select TIPOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO, ALIQIMPOSTO, SEQNOTAIMPOSTO from "
                                                           "SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and TIPOIMPOSTO <> 3 order by SEQNOTAIMPOSTO"),
                                            {e});
        const auto& esperadas = e == 1 ? esperadas1 : esperadas2;
        size_t i = 0;
        while (q.next()) {
            ASSERT_LT(i, esperadas.size()) << e;
            EXPECT_EQ(q.value(0).toInt(), esperadas[i].tipo);
            EXPECT_EQ(Decimal::fromVariant(q.value(1), 2), D(esperadas[i].base));
            EXPECT_EQ(Decimal::fromVariant(q.value(2), 2), D(esperadas[i].valor));
            EXPECT_EQ(Decimal::fromVariant(q.value(3), 4), D(esperadas[i].aliq));
            ++i;
        }
        EXPECT_EQ(i, esperadas.size()) << e;
    }
}

// ------------------------------------------------------------ due dates
TEST_F(GerarNotaTeste, VencimentosPorDiaERegra)
{
    struct Caso { int dia; int regra; QDate base; QDate esperado; };
    const std::vector<Caso> casos{{31, 1, QDate(2024, 2, 10), QDate(2024, 2, 29)},
                                  {31, 2, QDate(2024, 12, 10), QDate(2025, 1, 31)},
                                  {99, 0, QDate(2024, 3, 15), QDate(2024, 4, 30)},
                                  {98, 0, QDate(2024, 3, 15), QDate(2024, 3, 31)},
                                  {5, 0, QDate(2024, 3, 15), QDate(2024, 3, 20)}};
    Servico(1, QStringLiteral("Honorários"));
    int e = 0;
    for (const Caso& c : casos) {
        ++e;
        Escritorio(e);
        Cliente(e, QStringLiteral("Cliente %1").arg(e));
        Contrato(e, e, {{"DIAVCTO", c.dia}, {"VENCIMENTOFIXOVAR", c.regra}});
        Fixo(e, e, 1, "100.00");
        ASSERT_TRUE(Processo(e, c.base)->ExecutarProcesso()) << e;
        EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER where CODIGOESCRIT = ?", {e}).toString().left(10), Qt::ISODate),
                  c.esperado)
            << e;
    }
    // Day 0 under a fixed or variable rule stops the run and writes nothing.
    for (int regra : {1, 2}) {
        ++e;
        Escritorio(e);
        Cliente(e, QStringLiteral("Cliente %1").arg(e));
        Contrato(e, e, {{"DIAVCTO", 0}, {"VENCIMENTOFIXOVAR", regra}});
        Fixo(e, e, 1, "100.00");
        TDP* dp = Processo(e);
        EXPECT_FALSE(dp->ExecutarProcesso());
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {e}), 0);
        EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(TDP::TarvoSServicoContratoDiaVctoNF().arg(e)));
    }
}

TEST_F(GerarNotaTeste, VencimentoEmFimDeSemanaOuFeriadoVaiAoDiaUtil)
{
    InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
    InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"CODIGOTABFERIADO", 3}});
    InserirLinha(QStringLiteral("FERIADO"), {{"CODIGOTABFERIADO", 3}, {"DATAFERIADO", QDate(2024, 4, 1)}});
    Escritorio(1);
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = 1, CODIGOESTAB = 1"));
    Cliente(10, QStringLiteral("Alfa"));
    Servico(1, QStringLiteral("Honorários"));
    // 30/03/2024 is a Saturday, 01/04/2024 a holiday of table 3.
    Contrato(1, 10, {{"DIAVCTO", 30}, {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
    Fixo(1, 10, 1, "100.00");
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER").toString().left(10), Qt::ISODate), QDate(2024, 4, 2));
}

// ------------------------------------------------------------ municipal split
TEST_F(GerarNotaTeste, CodigosMunicipaisDiferentesSeparamNotasConformeSistema)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOMUNICIPAL", "0202"}});
    Cliente(10, QStringLiteral("Alfa"));
    const std::vector<std::pair<int, int>> casos{{5, 2}, {0, 1}, {7, 1}};
    int e = 0;
    for (const auto& [sistema, notas] : casos) {
        ++e;
        Escritorio(e, {}, sistema);
        Contrato(e, 10);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 10, 2, "200.00");
        TDP* dp = Processo(e);
        dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("7"));
        ASSERT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {e}), notas) << sistema;
        EXPECT_EQ(Valor("select min(NUMERONS) from SERVICONOTA where CODIGOESCRIT = ?", {e}).toInt(), 7);
        EXPECT_EQ(Valor("select max(NUMERONS) from SERVICONOTA where CODIGOESCRIT = ?", {e}).toInt(), 6 + notas);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("CODIGOESCRIT = ?"), {e}), sistema == 0 ? 0 : notas);
    }
}

TEST_F(GerarNotaTeste, NotaDescartadaDevolveNumerosSemLacuna)
{
    Escritorio(1, {}, 5);
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOMUNICIPAL", "0202"}});
    Servico(3, QStringLiteral("Desconto"), {{"CODIGOMUNICIPAL", "0202"}, {"TIPOSERVICO", -1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    Contrato(1, 20);
    Fixo(1, 10, 1, "100.00");
    Fixo(1, 10, 2, "50.00");
    Fixo(1, 10, 3, "80.00");   // bonus above the service of code 0202: both invoices of client 10 go
    Fixo(1, 20, 1, "300.00");
    TDP* dp = Processo();
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 1);
    EXPECT_EQ(Valor("select NUMERONS from SERVICONOTA where CODIGOCLIENTE = 20").toInt(), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM")), 1);
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("2"));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(
        QStringLiteral("Clientes não inseridos (Bonificação maior que Valor do Serviço):  Cliente: 0010 - Valor Bonificação: 80,00 - Valor Serviço: 50,00")));
}

// ------------------------------------------------------------ one transaction
TEST_F(GerarNotaTeste, ContaReceberExistenteDesfazTudoENaoAvancaNumero)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    for (int c : {10, 20}) {
        Cliente(c, QStringLiteral("Cliente %1").arg(c));
        Contrato(1, c);
        Fixo(1, c, 1, "100.00");
    }
    InserirLinha(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A2"}, {"CODIGOCLIENTE", 99},
                                                  {"DATAEMISSAOCR", QDate(2024, 1, 1)}, {"DATAVCTOCR", QDate(2024, 1, 5)},
                                                  {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))},
                                                  {"ORIGEMDADO", 1}});
    TDP* dp = Processo();
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM")), 0);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(
        QStringLiteral("Não foi possível gerar nota fiscal! Verifique a existência da Conta a Receber: A2")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Foram geradas 0 nota(s)")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
}

TEST_F(GerarNotaTeste, FalhaNoGanchoContabilDesfazOConjunto)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    dp->GancoContabilCaixa = [](TDP&, const std::vector<const TDP::TNota*>&) { throw EnException(QStringLiteral("falha contábil")); };
    EXPECT_THROW(dp->ExecutarProcesso(), EnException);
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    for (const char* t : {"SERVICONOTA", "SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "CONTARECEBER", "SERVICOFIXOFATURADO"})
        EXPECT_EQ(Contar(QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
}

// ------------------------------------------------------------ a small office
// Office in detail mode 1: client 10 has two fixed services (one grouped
// under service 5), a variable service merged into the fixed line and an
// IRRF exception; client 20 has a balance fee; client 30 has no contract.
TEST_F(GerarNotaTeste, EscritorioPequenoLinhaALinha)
{
    Escritorio(1, {{"DETALHASERVICOSNF", 1}, {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Servico(1, QStringLiteral("Escrita Fiscal"));
    Servico(5, QStringLiteral("Honorários Mensais"), {{"CODIGOMUNICIPAL", "1701"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOSERVICOESCRITAGRUP", 5}});
    Servico(3, QStringLiteral("Balancete"), {{"HONORARIOSALARIO", "1"}});
    Servico(9, QStringLiteral("Honorário Balanço"));
    for (int c : {10, 20, 30}) Cliente(c, QStringLiteral("Cliente %1").arg(c));
    Contrato(1, 10);
    Contrato(1, 20, {{"HONORARIOBALANCO", "1"}, {"IRRF", "0"}});
    InserirLinha(QStringLiteral("EXCECAOIRRF"), {{"CODIGOEXCECAOIRRF", 4}, {"CODIGOIMPOSTO", 3280}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOIRRF", "Cooperativa"}, {"ALIQIRRF", "1.00"}});
    for (int s : {1, 5}) InserirLinha(QStringLiteral("EXCECAOIRRFSERVICOESCRIT"), {{"CODIGOEXCECAOIRRF", 4}, {"CODIGOSERVICOESCRIT", s}, {"BASEIRRF", 1}});
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOIRRF"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOIRRF", 4}});
    Fixo(1, 10, 1, "1000.00", {{"COMPLDESCR", "Ref. [DICDATABASE]"}});
    Fixo(1, 10, 2, "500.00");
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "2", "200.00");
    Fixo(1, 20, 3, "400.00");
    Fixo(1, 30, 1, "700.00");
    TDP* dp = Processo();
    auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValoresServicoVariavel", "1");
    p("pDataInicial", QDate(2024, 3, 1));
    p("pDataFinal", QDate(2024, 3, 31));
    p("pHonorarioBalanco", "1");
    p("pHBCodigoServicoEscrit", "9");
    p("pPorcentagem", "50");
    p("pObservacao", "Obs");
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 2);

    // Invoices: 10 -> A1 (1000 + 200 on one line, 500 under service 5), 20 -> A2 (fee 50% of 400 plus the 400 line).
    struct Nota { int numero; int cliente; const char* bruto; const char* baseIrrf; const char* irrf; const char* baseIss; const char* iss; const char* liquido; };
    for (const Nota& n : {Nota{1, 10, "1700.00", "1700.00", "17.00", "1700.00", "34.00", "1683.00"},
                          Nota{2, 20, "600.00", "0.00", "0.00", "600.00", "12.00", "600.00"}}) {
        EXPECT_EQ(Valor("select CODIGOCLIENTE from SERVICONOTA where NUMERONS = ?", {n.numero}).toInt(), n.cliente);
        EXPECT_EQ(NotaDec(1, n.numero, "VALORBRUTO"), D(n.bruto)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEIRRF"), D(n.baseIrrf)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORIRRF"), D(n.irrf)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISS"), D(n.baseIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISS"), D(n.iss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORLIQUIDO"), D(n.liquido)) << n.numero;
        EXPECT_EQ(Valor("select OBSERVNOTA from SERVICONOTA where NUMERONS = ?", {n.numero}).toString(), QStringLiteral("Obs"));
    }
    // Items: the marker line of service 2 is not written.
    struct Item { int numero; int seq; int servico; const char* qtd; const char* unit; const char* total; const char* obs; };
    const std::vector<Item> itens{{1, 1, 1, "3.00", "400.00", "1200.00", "Ref. 03/2024"},
                                  {1, 2, 5, "1.00", "500.00", "500.00", ""},
                                  {2, 1, 3, "1.00", "400.00", "400.00", ""},
                                  {2, 2, 9, "1.00", "200.00", "200.00", ""}};
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, QTDADESERVNOTAITEM, "
                                                       "VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM, OBSSERVNOTAITEM from SERVICONOTAITEM "
                                                       "order by NUMERONS, SEQSERVNOTAITEM"));
    size_t i = 0;
    while (q.next()) {
        ASSERT_LT(i, itens.size());
        const Item& e = itens[i++];
        EXPECT_EQ(q.value(0).toInt(), e.numero);
        EXPECT_EQ(q.value(1).toInt(), e.seq) << e.numero;
        EXPECT_EQ(q.value(2).toInt(), e.servico) << e.numero << ' ' << e.seq;
        EXPECT_EQ(Decimal::fromVariant(q.value(3), 2), D(e.qtd)) << e.numero << ' ' << e.seq;
        EXPECT_EQ(Decimal::fromVariant(q.value(4), 2), D(e.unit)) << e.numero << ' ' << e.seq;
        EXPECT_EQ(Decimal::fromVariant(q.value(5), 2), D(e.total)) << e.numero << ' ' << e.seq;
        EXPECT_EQ(q.value(6).toString(), QString::fromUtf8(e.obs));
    }
    EXPECT_EQ(i, itens.size());
    // Tax lines of A1: the exception's IRRF line, then ISS (no retained ISS, no INSS).
    QSqlQuery t = nDMConexao().Executar(QStringLiteral("select SEQNOTAIMPOSTO, TIPOIMPOSTO, CODIGOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO from "
                                                       "SERVICONOTAIMPOSTO where NUMERONS = 1 order by SEQNOTAIMPOSTO"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(1).toInt(), 3);
    EXPECT_EQ(t.value(2).toInt(), 3280);
    EXPECT_EQ(Decimal::fromVariant(t.value(4), 2), D("17.00"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 2);
    EXPECT_EQ(t.value(1).toInt(), 1);
    EXPECT_FALSE(t.next());
    // Receivables, the variable service marked billed, the fixed services recorded.
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A1'"), D("1683.00"));
    EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER where NUMERODCTOCR = 'A2'").toString().left(10), Qt::ISODate),
              QDate(2024, 3, 25));
    EXPECT_EQ(Valor("select NUMERONS from SERVICOVARIAVEL").toInt(), 1);
    EXPECT_EQ(Valor("select SEQSERVNOTAITEM from SERVICOVARIAVEL").toInt(), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("COMPETENCIA = ?"), {QDate(2024, 3, 1)}), 4);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Clientes não inseridos (Falta configurar o Contrato do Cliente):  30")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Concluído!")));
}

TEST_F(GerarNotaTeste, ModoZeroFaturaComoModoUmEAvisa)
{
    Escritorio(1, {{"DETALHASERVICOSNF", 0}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1", "100.00");
    Variavel(1, 10, 1, QDate(2024, 3, 6), 1, "1", "150.00");
    TDP* dp = Processo();
    dp->Param(QStringLiteral("pGerarValorServicoFixo")).SetAsString(QStringLiteral("0"));
    dp->Param(QStringLiteral("pGerarValoresServicoVariavel")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM")), 1);
    EXPECT_EQ(Dec("select VALORTOTALSERVNOTAITEM from SERVICONOTAITEM"), D("250.00"));
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("NUMERONS = 1 and SEQSERVNOTAITEM = 1")), 2);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgAviso).contains(TDP::SMsgModoDetalheZero()));
}

TEST_F(GerarNotaTeste, IrrfQueSairiaNegativoEhZeroENaoAumentaOLiquido)
{
    Escritorio(1, {{"VALORMINIMOIMPFEDERAL", "0"}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    // An earlier invoice of the day withheld 20.00 on 300.00.
    InserirLinha(QStringLiteral("SERVICONOTA"), [] {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAONS", QDate(2024, 3, 15)},
                      {"DATABASENS", QDate(2024, 3, 15)}, {"VISTAPRAZO", 2}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS",
                              "BASEISS", "BASEINSS", "BASEISSRETIDO", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS",
                              "VALORINSS", "VALORISSRETIDO", "ALIQIRRF", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
            v.insert(QString::fromLatin1(c), "0");
        return v;
    }());
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", 1},
                                                        {"TIPOIMPOSTO", 3}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                                        {"VALORBRUTO", "300"}, {"VALORSERVICO", "300"}, {"VALORBONIF", "0"},
                                                        {"BASEIMPOSTO", "300.00"}, {"VALORIMPOSTO", "20.00"}, {"ALIQIMPOSTO", "1.5"}});
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("2"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // (300 + 100) x 1.5% - 20.00 = -14.00: nothing withheld, the net is the gross.
    EXPECT_EQ(NotaDec(1, 2, "VALORIRRF"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 2, "VALORLIQUIDO"), D("100.00"));
    const QStringList avisos = dp->MsgTree().Textos(ntMsgAviso);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("A 2")) && avisos[0].contains(QStringLiteral("14,00"))) << avisos[0].toStdString();
}

TEST_F(GerarNotaTeste, ServicoFixoEmMoedaEstrangeiraSempreConvertido)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}, {"TIPOCOTACAO", 2}});
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 1)}, {"VALORCOTACAO", "5.000000"}});
    // Valid from the base date itself.
    Fixo(1, 10, 1, "100.00", {{"CODIGOMOEDA", 2}, {"COMPETINICIALVALID", QDate(2024, 3, 15)}});
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("500.00"));
    // Without the quote the run stops naming the currency and the date.
    nDMConexao().Executar(QStringLiteral("delete from COTACAO"));
    Escritorio(2);
    Contrato(2, 10);
    Fixo(2, 10, 1, "100.00", {{"CODIGOMOEDA", 2}});
    TDP* dp = Processo(2);
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Não existe valor da cotação da moeda 2 no dia 01/03/2024")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 2")), 0);
}

// ------------------------------------------------------------ the two other modes
TEST_F(GerarNotaTeste, FaturamentoPresumidoUsaOsServicosDoChamadorEEsvaziaOsDados)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "999.00");   // not billed in a presumed run
    TnClientDataSet ds;
    ds.AddField(QStringLiteral("CODIGOESCRIT"), TnFieldType::Integer);
    ds.AddField(QStringLiteral("CODIGOCLIENTE"), TnFieldType::Integer);
    ds.AddField(QStringLiteral("CODIGOSERVICOESCRIT"), TnFieldType::Integer);
    for (const char* f : {"QTDADESERVVAR", "VALORUNITSERVVAR", "VALORTOTALSERVVAR"}) ds.AddField(QString::fromLatin1(f), TnFieldType::Decimal, 2, 18);
    ds.AddField(QStringLiteral("NOMECLIENTE"), TnFieldType::String, 100);
    ds.AddField(QStringLiteral("OBSERVSERVVAR"), TnFieldType::String, 50);
    ds.AddField(QStringLiteral("DATASERVVAR"), TnFieldType::Date);
    ds.AddField(QStringLiteral("SEQSERVVAR"), TnFieldType::Integer);
    ds.CreateDataSet();
    for (const char* valor : {"120.00", "80.00"}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        ds.FieldByName(QStringLiteral("CODIGOCLIENTE"))->SetValue(10);
        ds.FieldByName(QStringLiteral("CODIGOSERVICOESCRIT"))->SetValue(1);
        ds.FieldByName(QStringLiteral("QTDADESERVVAR"))->SetValue(QVariant::fromValue(D("1")));
        ds.FieldByName(QStringLiteral("VALORUNITSERVVAR"))->SetValue(QVariant::fromValue(D(valor)));
        ds.FieldByName(QStringLiteral("VALORTOTALSERVVAR"))->SetValue(QVariant::fromValue(D(valor)));
        ds.FieldByName(QStringLiteral("NOMECLIENTE"))->SetValue(QStringLiteral("Alfa"));
        ds.FieldByName(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 3, 15));
        ds.FieldByName(QStringLiteral("SEQSERVVAR"))->SetValue(1);
        ds.Post();
    }
    TDP* dp = Processo();
    const QString handle = TarvoHandoff::RegistrarDataSet(&ds);
    dp->Param(QStringLiteral("pFatPresumido")).SetAsString(handle);
    dp->Param(QStringLiteral("pCliente")).SetAsString(QStringLiteral("10"));
    const bool ok = dp->ExecutarProcesso();
    TarvoHandoff::Liberar(handle);
    ASSERT_TRUE(ok);
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("200.00"));
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
    EXPECT_EQ(ds.RecordCount(), 0);
}

class RelatorioFalso : public TnRelatorioProcesso {
public:
    QString nome = QStringLiteral("Relatorios\\HovanorConferenciaMovimento");
    QStringList mensagens;
    int limpezas = 0;
    QString NomeRelatorio() const override { return nome; }
    void MsgMensagem(TnTipoMensagem tipo, const QString& texto) override { mensagens << QStringLiteral("%1:%2").arg(int(tipo)).arg(texto); }
    void MsgLimparListaMensagem() override { ++limpezas; mensagens.clear(); }
};

TEST_F(GerarNotaTeste, ExecucaoParaRelatorioNaoGravaEMandaMensagensAoRelatorio)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Servico(2, QStringLiteral("Desconto"), {{"TIPOSERVICO", -1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    Contrato(1, 20);
    Fixo(1, 10, 1, "100.00");
    Fixo(1, 10, 2, "150.00");   // bonus above the service
    Fixo(1, 20, 1, "300.00");
    Variavel(1, 20, 1, QDate(2024, 3, 5), 1, "1", "50.00", {{"SERIENS", "A"}, {"NUMERONS", 77}});
    for (const bool conferencia : {true, false}) {
        RelatorioFalso rel;
        if (!conferencia) rel.nome = QStringLiteral("OutroRelatorio");
        TDP* dp = Processo();
        dp->Param(QStringLiteral("pGerarValoresServicoVariavel")).SetAsString(QStringLiteral("1"));
        dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        const QString handle = TarvoHandoff::RegistrarRelatorio(&rel);
        dp->Param(QStringLiteral("pRelatorioProcesso")).SetAsString(handle);
        const bool ok = dp->ExecutarProcesso();
        TarvoHandoff::Liberar(handle);
        ASSERT_TRUE(ok);
        EXPECT_FALSE(dp->FEhProcesso);
        EXPECT_EQ(rel.limpezas, 1);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
        EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
        // The movement-conference report keeps the invoice whose bonus is above the service.
        EXPECT_EQ(dp->NotasGeradas().size(), conferencia ? 2u : 1u);
        // A variable service already billed is seen by a report run.
        Decimal bruto20;
        for (const auto* n : dp->NotasGeradas())
            if (n->CodigoCliente == 20) bruto20 = n->ValorBruto;
        EXPECT_EQ(bruto20, D("350.00"));
        // Nothing is counted, numbered back or reported as generated.
        EXPECT_FALSE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Foram geradas 0 nota(s)")));
        EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
    }
}

// ------------------------------------------------------------ panel
TEST_F(GerarNotaTeste, PainelPreencheDatasENumeroSeguinte)
{
    Escritorio(1);
    Cliente(10, QStringLiteral("Alfa"));
    InserirLinha(QStringLiteral("SERVICONOTA"), [] {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAONS", QDate(2024, 3, 1)},
                      {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 2}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS",
                              "BASEISS", "BASEINSS", "BASEISSRETIDO", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS",
                              "VALORINSS", "VALORISSRETIDO", "ALIQIRRF", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
            v.insert(QString::fromLatin1(c), "0");
        return v;
    }());
    TDP* dp = Processo();
    auto par = [dp](const char* n) -> TnParamItem& { return dp->Param(QString::fromLatin1(n)); };
    par("pDataBase").SetAsDate(QDate(2024, 3, 15));
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_EQ(par("pPeriodoBase").GetAsString(), QStringLiteral("Março/2024"));
    EXPECT_EQ(par("pDataEmissao").GetAsDate(), QDate(2024, 3, 15));
    par("pDataBase").SetValue(QVariant());
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_TRUE(par("pPeriodoBase").IsNull());
    EXPECT_TRUE(par("pDataEmissao").IsNull());
    par("pDataInicial").SetAsDate(QDate(2024, 2, 3));
    dp->npqPowerParamParamExit(QStringLiteral("pDataInicial"));
    EXPECT_EQ(par("pDataFinal").GetAsDate(), QDate(2024, 2, 29));
    // Below the next free number: silently the next free one (6).
    par("pNumeroInicialNota").SetAsString(QStringLiteral("2"));
    dp->npqPowerParamParamExit(QStringLiteral("pNumeroInicialNota"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("6"));
    // Above it: the question; "Sim" takes the next free one, "Não" keeps the typed one.
    Dlg().Responder(0);
    par("pNumeroInicialNota").SetAsString(QStringLiteral("9"));
    dp->npqPowerParamParamExit(QStringLiteral("pNumeroInicialNota"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("6"));
    Dlg().Responder(1);
    par("pNumeroInicialNota").SetAsString(QStringLiteral("9"));
    dp->npqPowerParamParamExit(QStringLiteral("pNumeroInicialNota"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("9"));
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    // The same series in another case keeps the number.
    par("pSerie").SetAsString(QStringLiteral("a"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("9"));
    // Cash payment asks for the cash account and plan; credit for the due-date rule.
    par("pFormaPgto").SetAsString(QStringLiteral("1"));
    EXPECT_TRUE(par("pCodigoCaixaConta").Required);
    EXPECT_FALSE(par("pDesconsidDataVcto").Required);
    par("pFormaPgto").SetAsString(QStringLiteral("2"));
    EXPECT_FALSE(par("pCodigoCaixaConta").Required);
    EXPECT_TRUE(par("pDesconsidDataVcto").Required);
}

TEST_F(GerarNotaTeste, ObservacaoCaixaComCampoDesconhecidoParaSemGravar)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    dp->Param(QStringLiteral("pFormaPgto")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pCodigoCaixaConta")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pCodigoCaixaPlano")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("Nota [NUMERONS] de [OUTRO]"));
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Campo Observação Caixa não encontrou o campo desejado!")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("Pago [CODIGOCLIENTE] - [NOMEFANTASIA]"));
    // Its receipt: cash account 1 on plan 1101, the service on plan 3101.
    for (int conta : {1101, 3101})
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", conta}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(conta)},
                                                    {"DESCRCONTA", "Conta"}, {"NATURSALDO", 1}});
    InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 1101},
                                                {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    ExecutarOutroDesktop(QStringLiteral("update SERVICOESCRIT set CODIGOCAIXAPLANO = 3101"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // Paid at once: no receivable; the cash account only under accrual accounting.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 1);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 0);
    EXPECT_TRUE(Valor("select CODIGOCAIXACONTA from SERVICONOTA").isNull());
    EXPECT_EQ(Valor("select HISTORICOCAIXA from DOVRACAIXA where CODIGOCONTA = 1101").toString(), QStringLiteral("Pago 10 -"));
}

} // namespace
