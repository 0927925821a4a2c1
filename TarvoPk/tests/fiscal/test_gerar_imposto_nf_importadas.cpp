// Tax lines written for imported invoices from their office's tax codes.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "ApoioTesteGatilho.h"
#include "fiscal/TarvoDPGerarImpostoNFImportadas_U.h"
#include "core/Decimal.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include <QSqlQuery>

using apoio_faturamento::InserirNota;

namespace {

// Generates tax lines for the invoices of March 2024 and compares the resulting SERVICONOTAIMPOSTO
// rows as text. Imposto, Cfg and Nota seed taxes, office configurations and invoices, the last two
// from defaults that a test overrides column by column. Executar runs the module made in SetUp,
// and Linhas renders the rows in a fixed order. Parameters stay set between runs within a test,
// because p is the same module throughout. m_dm owns that module and p merely points to it, so p
// must not be used once m_dm is reset.
class GerarImpostoNFImportadasTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarImpostoNFImportadas")));
        p = dynamic_cast<TTarvoDPGerarImpostoNFImportadas*>(m_dm->get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use p
        // without checking it again.
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    }
    void TearDown() override
    {
        // The guard gives up its module before the remaining data modules are destroyed, and both
        // happen before the base class takes down the database.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // The group and the period decide which tax can serve as an office's ISS code; the tests use
    // group "3.01" with period 5 for that.
    static void Imposto(int codigo, int variacao, const char* grupo, int periodo)
    {
        Inserir(QStringLiteral("IMPOSTO"), {{"CODIGOIMPOSTO", codigo}, {"VARIACAOIMPOSTO", variacao},
                                            {"DESCRIMPOSTO", QStringLiteral("Imposto %1").arg(codigo)},
                                            {"CODIGOGRUPOIMPOSTO", QString::fromLatin1(grupo)}, {"PERIODOAPURACAO", periodo}});
    }
    // Office configuration with every rate and the tax codes given
    // (ISS 1708/0, IRRF 1700/0, INSS 2631/0, PIS 8109/0, COFINS 2172/0,
    // CSLL 2372/0); `extra` overrides.
    static void Cfg(int escrit, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1},
                      {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1708}, {"VARIACAOIMPOSTOISS", 0},
                      {"ALIQIRRF", "1.50"}, {"CODIGOIMPOSTOIRRF", 1700}, {"VARIACAOIMPOSTOIRRF", 0},
                      {"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 0},
                      {"ALIQPIS", "0.65"}, {"CODIGOIMPOSTOPIS", 8109}, {"VARIACAOIMPOSTOPIS", 0},
                      {"ALIQCOFINS", "3.00"}, {"CODIGOIMPOSTOCOFINS", 2172}, {"VARIACAOIMPOSTOCOFINS", 0},
                      {"ALIQCSLL", "1.00"}, {"CODIGOIMPOSTOCSLL", 2372}, {"VARIACAOIMPOSTOCSLL", 0}};
        // Inserting under an existing key replaces its value, so extra wins over the defaults. An
        // invalid QVariant() therefore clears a code, which is how the tests make an office
        // without an ISS code.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("CFGESCRITORIO"), v);
    }
    // An invoice of 5 March whose taxes are all zero; `extra` sets some.
    static void Nota(int escrit, int numero, const QVariantMap& extra = {})
    {
        QVariantMap v;
        // Each base starts at zero, so an invoice gets lines just for the taxes a test names. The
        // withheld ISS has its own base, BASEISSRETIDO.
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            v.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "0");
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirNota(escrit, QStringLiteral("A"), numero, v);
    }
    // "office/number seq kind code/variation base value rate" of every line.
    static QStringList Linhas()
    {
        QStringList l;
        // Ordering by office, invoice and sequence makes the text list comparable as a whole, so a
        // missing, extra or misplaced line fails the test.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOESCRIT, NUMERONS, SEQNOTAIMPOSTO, TIPOIMPOSTO, CODIGOIMPOSTO, VARIACAOIMPOSTO, BASEIMPOSTO, "
            "VALORIMPOSTO, ALIQIMPOSTO, VALORBRUTO from SERVICONOTAIMPOSTO order by CODIGOESCRIT, NUMERONS, SEQNOTAIMPOSTO"));
        while (q.next())
            l << QStringLiteral("%1/%2 %3 t%4 %5/%6 %7 %8 %9 b%10")
                     .arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toInt())
                     .arg(q.value(4).toInt()).arg(q.value(5).toInt())
                     .arg(Decimal::fromVariant(q.value(6)).toString(2), Decimal::fromVariant(q.value(7)).toString(2),
                          Decimal::fromVariant(q.value(8)).toString(4), Decimal::fromVariant(q.value(9)).toString(2));
        return l;
    }
    bool Executar() { return p->ExecutarProcesso(); }
    TTarvoDPGerarImpostoNFImportadas* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// Pins the order of the lines and their numbering. The kinds run 1, 2, 3, 8, 4, 5, 6, so INSS (t8)
// stands between IRRF and PIS, and the sequence restarts at 1 for the next invoice without leaving
// gaps for absent taxes. Withheld ISS (t2) shares code and rate with ISS (t1). Rates come from the
// configuration, and the last field is the gross value of the invoice: invoice 11 has an IRRF base
// of 2000.00 but still shows b1000.00.
TEST_F(GerarImpostoNFImportadasTeste, LinhasPorImpostoNaOrdemDosTipos)
{
    Imposto(1708, 0, "3.01", 5);
    Cfg(1);
    // Every tax present; IRRF and INSS with a base but no value.
    Nota(1, 10, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}, {"BASEISSRETIDO", "500.00"}, {"VALORISSRETIDO", "10.00"},
                 {"BASEIRRF", "1000.00"}, {"VALORIRRF", "15.00"}, {"BASEINSS", "1000.00"}, {"VALORINSS", "110.00"},
                 {"BASEPIS", "1000.00"}, {"VALORPIS", "6.50"}, {"BASECOFINS", "1000.00"}, {"VALORCOFINS", "30.00"},
                 {"BASECSLL", "1000.00"}, {"VALORCSLL", "10.00"}});
    // No ISS, only IRRF: its line is the first.
    Nota(1, 11, {{"BASEIRRF", "2000.00"}, {"VALORIRRF", "30.00"}});
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Linhas(), (QStringList{
                            "1/10 1 t1 1708/0 1000.00 20.00 2.0000 b1000.00",
                            "1/10 2 t2 1708/0 500.00 10.00 2.0000 b1000.00",
                            "1/10 3 t3 1700/0 1000.00 15.00 1.5000 b1000.00",
                            "1/10 4 t8 2631/0 1000.00 110.00 11.0000 b1000.00",
                            "1/10 5 t4 8109/0 1000.00 6.50 0.6500 b1000.00",
                            "1/10 6 t5 2172/0 1000.00 30.00 3.0000 b1000.00",
                            "1/10 7 t6 2372/0 1000.00 10.00 1.0000 b1000.00",
                            "1/11 1 t3 1700/0 2000.00 30.00 1.5000 b1000.00",
                        }));
    // The closing message is looked up among the confirmations; value(0) gives an empty string if
    // there is none, so the comparison fails without a crash.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).value(0), QStringLiteral("Geração de Impostos Concluído!"));
}

// Once the office has a joint code for PIS, COFINS and CSLL, the three taxes share one line of
// kind 7.
TEST_F(GerarImpostoNFImportadasTeste, CodigoConjuntoDaUmaLinhaTipo7)
{
    Imposto(1708, 0, "3.01", 5);
    Cfg(1, {{"CODIGOIMPOSTOPISCOFINSCSLL", 5952}, {"VARIACAOIMPOSTOPISCOFINSCSLL", 1}});
    // Three different bases show which one is taken: 1200.00 is the largest of 800.00, 1200.00 and
    // 900.00. The value is 5.20 + 36.00 + 9.00 = 50.20 and the rate 0.65 + 3.00 + 1.00 = 4.65.
    Nota(1, 10, {{"BASEPIS", "800.00"}, {"VALORPIS", "5.20"}, {"BASECOFINS", "1200.00"}, {"VALORCOFINS", "36.00"},
                 {"BASECSLL", "900.00"}, {"VALORCSLL", "9.00"}});
    ASSERT_TRUE(Executar());
    // Largest base, sum of values, sum of rates; no PIS, COFINS or CSLL line.
    EXPECT_EQ(Linhas(), QStringList{"1/10 1 t7 5952/1 1200.00 50.20 4.6500 b1000.00"});
}

TEST_F(GerarImpostoNFImportadasTeste, RegraDeGravacaoBaseAliquotaValor)
{
    Imposto(1708, 0, "3.01", 5);
    // IRRF rate 0: a base alone gives no line, a value alone gives one.
    Cfg(1, {{"ALIQIRRF", "0"}});
    Nota(1, 10, {{"BASEIRRF", "100.00"}, {"VALORIRRF", "0"}});
    Nota(1, 11, {{"BASEIRRF", "0"}, {"VALORIRRF", "7.00"}});
    // INSS with base and rate but no value: a line.
    Nota(1, 12, {{"BASEINSS", "100.00"}});
    ASSERT_TRUE(Executar());
    // The INSS line of invoice 12 keeps the value 0.00: 11% of 100.00 is not calculated, the
    // amounts are taken from the invoice.
    EXPECT_EQ(Linhas(), (QStringList{"1/11 1 t3 1700/0 0.00 7.00 0.0000 b1000.00",
                                     "1/12 1 t8 2631/0 100.00 0.00 11.0000 b1000.00"}));
}

// Five invoices with the same ISS differ in one respect each. Number 10 qualifies, 11 already has
// a line, 12 belongs to an office not selected at first, 13 to an office without configuration,
// and 14 is dated one day after the period.
TEST_F(GerarImpostoNFImportadasTeste, NotaComLinhaOuSemConfiguracaoOuForaDoFiltroFicaComoEsta)
{
    Imposto(1708, 0, "3.01", 5);
    Cfg(1);
    Cfg(2);
    Nota(1, 10, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}});
    Nota(1, 11, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}});
    Nota(2, 12, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}});
    Nota(3, 13, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}}); // office 3 has no configuration
    Nota(1, 14, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}, {"DATAEMISSAONS", QDate(2024, 4, 1)}});
    // This line has another kind and a base of 1.00, unlike anything the invoice would produce, so
    // both a rewrite and an added ISS line would be noticed.
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"),
                 {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 11}, {"SEQNOTAIMPOSTO", 1}, {"TIPOIMPOSTO", 3},
                  {"CODIGOIMPOSTO", 1700}, {"VARIACAOIMPOSTO", 0}, {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"},
                  {"VALORBONIF", "0"}, {"BASEIMPOSTO", "1.00"}, {"VALORIMPOSTO", "1.00"}, {"ALIQIMPOSTO", "1.0"}});
    // Offices are given as a list separated by semicolons. Office 3 is selected on purpose, so
    // that its invoice is left out for want of a configuration and not by the filter.
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1;3"));
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Linhas(), (QStringList{"1/10 1 t1 1708/0 1000.00 20.00 2.0000 b1000.00",
                                     "1/11 1 t3 1700/0 1.00 1.00 1.0000 b1000.00"}));
    // Without a selection every office of the period.
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QString());
    // By the second run invoice 10 has the line from the first, so it counts as done and is not
    // doubled; invoice 12 is the one addition. Repeating the process is therefore harmless to
    // finished invoices.
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Linhas(), (QStringList{"1/10 1 t1 1708/0 1000.00 20.00 2.0000 b1000.00",
                                     "1/11 1 t3 1700/0 1.00 1.00 1.0000 b1000.00",
                                     "2/12 1 t1 1708/0 1000.00 20.00 2.0000 b1000.00"}));
}

// When no tax of group "3.01" exists, the process creates one and hands its code to the offices
// that charge ISS without having a code. With 9986 and 9985 in use, the new tax gets 9984.
TEST_F(GerarImpostoNFImportadasTeste, CodigoIssCriadoAbaixoDosTomados)
{
    // No tax of group "3.01"; 9986 and 9985 are taken by other groups.
    Imposto(9986, 0, "1.02", 5);
    Imposto(9985, 0, "1.02", 5);
    // Office 1 charges ISS without a code; office 2 charges none; office 3
    // has its own code. Only office 1 is selected, every office is updated.
    Cfg(1, {{"CODIGOIMPOSTOISS", QVariant()}, {"VARIACAOIMPOSTOISS", QVariant()}});
    // A zero ISS rate means that the office needs no code, so both columns must stay null.
    Cfg(2, {{"ALIQISS", "0"}, {"CODIGOIMPOSTOISS", QVariant()}, {"VARIACAOIMPOSTOISS", QVariant()}});
    // Office 4 is neither selected nor has an invoice, yet it receives the code, since the office
    // selection limits the invoices and not this update.
    Cfg(4, {{"CODIGOIMPOSTOISS", QVariant()}, {"VARIACAOIMPOSTOISS", QVariant()}});
    // The code 1708 has no row in IMPOSTO here, and the office still keeps it: a code already
    // filled in is not replaced.
    Cfg(3, {{"CODIGOIMPOSTOISS", 1708}});
    Nota(1, 10, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}});
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    ASSERT_TRUE(Executar());
    // The new tax is checked by all its columns in one condition, so a count of 1 means a single
    // row with the right variation, group, period and description.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from IMPOSTO where CODIGOIMPOSTO = 9984 and VARIACAOIMPOSTO = 0 "
                                   "and CODIGOGRUPOIMPOSTO = '3.01' and PERIODOAPURACAO = 5 and DESCRIMPOSTO = 'ISS'"))
                  .toInt(),
              1);
    QStringList cfgs;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CODIGOESCRIT, CODIGOIMPOSTOISS, VARIACAOIMPOSTOISS from CFGESCRITORIO order by CODIGOESCRIT"));
    while (q.next())
        cfgs << QStringLiteral("%1:%2/%3").arg(q.value(0).toInt())
                    .arg(q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString())
                    .arg(q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString());
    // Offices 1 and 4 have the new code, 2 has none and 3 keeps its own.
    EXPECT_EQ(cfgs, (QStringList{"1:9984/0", "2:-/-", "3:1708/0", "4:9984/0"}));
    // The office that received its code gets its ISS line in the same run.
    EXPECT_EQ(Linhas(), QStringList{"1/10 1 t1 9984/0 1000.00 20.00 2.0000 b1000.00"});
}

// Of the four taxes in group "3.01", just 1709 and 1710 have period 5, and the later one is taken.
// 1711 is higher but has period 2, so the highest code alone does not decide. Variation 2 of tax
// 1710 shows that the variation is copied along with the code and not set to 0.
TEST_F(GerarImpostoNFImportadasTeste, CodigoIssDoRegistroUltimoDoPeriodo5)
{
    Imposto(1708, 0, "3.01", 1);
    Imposto(1709, 0, "3.01", 5);
    Imposto(1710, 2, "3.01", 5);
    Imposto(1711, 0, "3.01", 2);
    Cfg(1, {{"CODIGOIMPOSTOISS", QVariant()}, {"VARIACAOIMPOSTOISS", QVariant()}});
    // There are no invoices here, and the run still succeeds and fills in the configuration.
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOIMPOSTOISS from CFGESCRITORIO where CODIGOESCRIT = 1")).toInt(), 1710);
    EXPECT_EQ(Valor(QStringLiteral("select VARIACAOIMPOSTOISS from CFGESCRITORIO where CODIGOESCRIT = 1")).toInt(), 2);
}

// The run has three kinds of work to undo: the new ISS tax, the code written to the configuration
// and the tax lines. A failure on one invoice must take back all of them.
TEST_F(GerarImpostoNFImportadasTeste, FalhaDesfazTudoEDizACausa)
{
    Imposto(9986, 0, "1.02", 5);
    Cfg(1, {{"CODIGOIMPOSTOISS", QVariant()}, {"VARIACAOIMPOSTOISS", QVariant()}});
    Nota(1, 10, {{"BASEISS", "1000.00"}, {"VALORISS", "20.00"}});
    Nota(1, 11, {{"BASEIRRF", "1000.00"}, {"VALORIRRF", "15.00"}});
    // The condition limits the failure to invoice 11, so invoice 10 could be written by itself;
    // the count of 0 below shows that it does not survive either.
    TnGatilhoFalha falha(QStringLiteral("tg_falha_imposto_importada"), QStringLiteral("SERVICONOTAIMPOSTO"),
                         QStringLiteral("insert"), QStringLiteral("new.NUMERONS = 11"));
    // The result is not checked; this test judges the failure by the database and the error
    // messages.
    Executar();
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAIMPOSTO")), 0);
    EXPECT_EQ(Contar(QStringLiteral("IMPOSTO"), QStringLiteral("CODIGOGRUPOIMPOSTO = '3.01'")), 0);
    // The code must be null again, since it would otherwise point to a tax that was rolled back.
    EXPECT_TRUE(Valor(QStringLiteral("select CODIGOIMPOSTOISS from CFGESCRITORIO")).isNull());
    const QStringList erros = p->MsgTree().Textos(ntMsgErro);
    // Fatal on purpose: the calls to at() below need two entries.
    ASSERT_GE(erros.size(), 2);
    EXPECT_EQ(erros.at(0), QStringLiteral("Geração de Impostos Cancelado! Não foi possivel gerar todos os impostos."));
    EXPECT_TRUE(erros.at(1).startsWith(QStringLiteral("Mensagem original: "))) << erros.at(1).toStdString();
    // More than five characters after the prefix are required, so that a message without the
    // actual cause fails, while the database's own wording stays open.
    EXPECT_GT(erros.at(1).size(), QStringLiteral("Mensagem original: ").size() + 5) << erros.at(1).toStdString();
    EXPECT_FALSE(p->MsgTree().TodosTextos().contains(QStringLiteral("Geração de Impostos Concluído!")));
}

} // namespace
