// Withholding of PIS, COFINS and CSLL, and the query of what the client's
// invoices on credit already withheld per due date.
#include "nTestes.h"
#include "impostos/TarvoCalculoPisCofinsCsll.h"
#include "data/nSQLDataSet.h"
#include "data/nClientDataSet.h"
#include <QDate>
#include <QDateTime>

namespace {

// Starting state shared by the calculation tests: all three taxes switched on over one common
// base, with only the base and the minimum left to the caller. The object comes back by value, so
// a test can switch a tax off or zero a rate before it calls CalcularImpostosRetidos, without
// touching another test's case. Amounts come in as text, which keeps cents such as 215.06 out of
// binary floating point.
TTarvoCalculoPisCofinsCsll CalculoPublicado(const char* base, const char* limite)
{
    TTarvoCalculoPisCofinsCsll c;
    c.Pis = c.Cofins = c.Csll = true;
    c.BasePis = c.BaseCofins = c.BaseCsll = D(base);
    c.AliqPis = D("0.65");
    c.AliqCofins = D("3.00");
    c.AliqCsll = D("1.00");
    // The joint code and its variation, expected back for each tax when all three are withheld
    // together.
    c.CodigoImpostoPisCofinsCsll = 5952;
    c.VariacaoImpostoPisCofinsCsll = 1;
    // Despite the Get prefix, these six calls hand values in: each tax's own code and variation,
    // expected back when the withholding is not joint. All the numbers differ from one another and
    // from the joint pair, so a mix-up between taxes shows in the asserts.
    c.GetCodigoRecolhimentoPis(5979);
    c.GetCodigoRecolhimentoCofins(5960);
    c.GetCodigoRecolhimentoCsll(5987);
    c.GetVariacaoImpostoPis(2);
    c.GetVariacaoImpostoCofins(3);
    c.GetVariacaoImpostoCsll(4);
    c.Limite = D(limite);
    return c;
}

TEST(CalculoPisCofinsCsll, RetencaoConjuntaDe465PorCento)
{
    // The three shares add up to 46.50, well over the minimum of 10.00, so the waiver plays no
    // part here.
    TTarvoCalculoPisCofinsCsll c = CalculoPublicado("1000.00", "10.00");
    c.CalcularImpostosRetidos();
    EXPECT_EQ(c.ValorPisRetido(), D("6.50"));
    EXPECT_EQ(c.ValorCofinsRetido(), D("30.00"));
    EXPECT_EQ(c.ValorCsllRetido(), D("10.00"));
    EXPECT_EQ(c.ValorPisRetido() + c.ValorCofinsRetido() + c.ValorCsllRetido(), D("46.50")); // 4.65% of 1000
    EXPECT_EQ(c.AliqPisRetido(), D("0.65"));
    EXPECT_EQ(c.AliqCofinsRetido(), D("3.00"));
    EXPECT_EQ(c.AliqCsllRetido(), D("1.00"));
    EXPECT_TRUE(c.RecolhimentoConjunto());
    EXPECT_EQ(c.CodigoRecolhimentoPis(), 5952);
    EXPECT_EQ(c.CodigoRecolhimentoCofins(), 5952);
    EXPECT_EQ(c.CodigoRecolhimentoCsll(), 5952);
    EXPECT_EQ(c.VariacaoRecolhimentoPis(), 1);

    // Rounding of each share: 333.33 gives 2.17 + 10.00 + 3.33.
    TTarvoCalculoPisCofinsCsll r = CalculoPublicado("333.33", "0");
    // Each share is rounded to cents by itself: 333.33 x 0.65% = 2.166645 gives 2.17, x 3% =
    // 9.9999 gives 10.00, x 1% = 3.3333 gives 3.33. The minimum of 0 keeps the waiver out.
    r.CalcularImpostosRetidos();
    EXPECT_EQ(r.ValorPisRetido(), D("2.17"));
    EXPECT_EQ(r.ValorCofinsRetido(), D("10.00"));
    EXPECT_EQ(r.ValorCsllRetido(), D("3.33"));
}

TEST(CalculoPisCofinsCsll, ValorMinimo)
{
    struct Caso { const char* base; const char* limite; const char* pis; const char* cofins; const char* csll; };
    // The first row also fixes what is compared with the minimum. Unrounded, 215.06 x 4.65% =
    // 10.00029 would pass 10.00 and be withheld; the sum of the rounded shares is exactly 10.00
    // and is waived. The comparison therefore has to follow the rounding, and equality counts as
    // waived.
    const Caso casos[] = {
        {"215.06", "10.00", "0.00", "0.00", "0.00"},  // 1.40 + 6.45 + 2.15 = 10.00: at the minimum, waived
        {"216.00", "10.00", "1.40", "6.48", "2.16"},  // 10.04: withheld
        {"100.00", "0", "0.65", "3.00", "1.00"},      // no minimum (earlier retention in the period)
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base);
        TTarvoCalculoPisCofinsCsll calc = CalculoPublicado(c.base, c.limite);
        calc.CalcularImpostosRetidos();
        const Decimal soma = calc.ValorPisRetido() + calc.ValorCofinsRetido() + calc.ValorCsllRetido();
        EXPECT_EQ(calc.ValorPisRetido(), D(c.pis));
        EXPECT_EQ(calc.ValorCofinsRetido(), D(c.cofins));
        EXPECT_EQ(calc.ValorCsllRetido(), D(c.csll));
        // A waived withholding must also clear the code and the rate, so that no collection code
        // is left beside a zero amount.
        if (soma.sign() == 0) {
            EXPECT_EQ(calc.CodigoRecolhimentoPis(), 0);
            EXPECT_EQ(calc.AliqPisRetido(), D("0"));
        }
    }
}

TEST(CalculoPisCofinsCsll, CodigosIsoladosQuandoNemTodosSaoRetidos)
{
    // The contract withholds PIS and COFINS only: each paid under its own code.
    TTarvoCalculoPisCofinsCsll c = CalculoPublicado("1000.00", "10.00");
    // PIS and COFINS still give 36.50, above the minimum, so only the missing CSLL breaks the
    // joint collection. The tax left out reports code 0 rather than its own 5987.
    c.Csll = false;
    c.CalcularImpostosRetidos();
    EXPECT_EQ(c.ValorCsllRetido(), D("0"));
    EXPECT_EQ(c.ValorPisRetido(), D("6.50"));
    EXPECT_FALSE(c.RecolhimentoConjunto());
    EXPECT_EQ(c.CodigoRecolhimentoPis(), 5979);
    EXPECT_EQ(c.CodigoRecolhimentoCofins(), 5960);
    EXPECT_EQ(c.CodigoRecolhimentoCsll(), 0);
    EXPECT_EQ(c.VariacaoRecolhimentoPis(), 2);
    EXPECT_EQ(c.VariacaoRecolhimentoCofins(), 3);

    // A rate of 0 withholds nothing of that tax (the caller's way of saying
    // the contract does not withhold it).
    TTarvoCalculoPisCofinsCsll z = CalculoPublicado("1000.00", "10.00");
    // The Cofins flag stays true here: the zero rate alone must break the joint collection, which
    // is why CSLL answers with its own 5987 instead of 5952. The other two sum 16.50, still above
    // the minimum.
    z.AliqCofins = D("0");
    z.CalcularImpostosRetidos();
    EXPECT_EQ(z.ValorCofinsRetido(), D("0"));
    EXPECT_EQ(z.CodigoRecolhimentoCsll(), 5987);
}

// Database fixture for the query: invoices and their receivables are inserted separately and tied
// by series and number, so a receivable's terms and rates can come from its invoice.
class BaseRetidaVcto : public TnTesteBanco {
protected:
    // In vistaPrazo, 2 marks an invoice on credit and 1 one paid at once.
    static void Nota(const QString& serie, int numero, int cliente, int vistaPrazo)
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"CODIGOCLIENTE", cliente},
                      {"DATAEMISSAONS", QDate(2024, 3, 5)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", vistaPrazo},
                      {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                      {"VALORLIQUIDO", "1000.00"}, {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 5},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"}) {
            v.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "1000.00");
            v.insert(QStringLiteral("VALOR") + QString::fromLatin1(c), "0");
            v.insert(QStringLiteral("ALIQ") + QString::fromLatin1(c), "0");
        }
        // These must come after the loop: insert replaces the "0" the loop stored under the same
        // keys. The grouped query reads these rates from the invoice.
        v.insert("ALIQCSLL", "1.00");
        v.insert("ALIQPIS", "0.65");
        v.insert("ALIQCOFINS", "3.00");
        InserirLinha(QStringLiteral("SERVICONOTA"), v);
    }
    // The one base fills the receivable's amount and its three tax bases; only the CSLL value
    // varies, PIS and COFINS withheld staying at zero.
    static void Conta(const QString& doc, const QString& serie, int numero, int cliente, const QDate& vcto,
                      const char* base, const char* valorCsll)
    {
        InserirLinha(QStringLiteral("CONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", doc}, {"CODIGOCLIENTE", cliente}, {"SERIENS", serie},
                      {"NUMERONS", numero}, {"DATAEMISSAOCR", QDate(2024, 3, 5)}, {"DATAVCTOCR", vcto},
                      {"VALORCR", base}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 5},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 1},
                      {"BASECSLL", base}, {"BASEPIS", base}, {"BASECOFINS", base}, {"VALORCSLL", valorCsll},
                      {"VALORPIS", "0"}, {"VALORCOFINS", "0"}, {"ALIQCSLL", "1.00"}, {"ALIQPIS", "0.65"},
                      {"ALIQCOFINS", "3.00"}});
    }
};

TEST_F(BaseRetidaVcto, SomaAsContasDoClienteNoVencimentoDeixandoANotaAtualDeFora)
{
    const QDate vcto(2024, 5, 10);
    Nota(QStringLiteral("A'1"), 1, 10, 2);        // a quote in the series: bound, never pasted
    Nota(QStringLiteral("A'1"), 2, 10, 2);
    Nota(QStringLiteral("A'1"), 3, 10, 1);        // paid at once: not an invoice on credit
    Nota(QStringLiteral("A'1"), 4, 11, 2);        // another client
    // Only the first two receivables qualify. The third falls due a day later, the fourth belongs
    // to the invoice paid at once and the fifth to another client; their distinct amounts would
    // give away which one had slipped into a sum.
    Conta(QStringLiteral("1"), QStringLiteral("A'1"), 1, 10, vcto, "300.00", "3.00");
    Conta(QStringLiteral("2"), QStringLiteral("A'1"), 2, 10, vcto, "200.00", "0");
    Conta(QStringLiteral("3"), QStringLiteral("A'1"), 2, 10, vcto.addDays(1), "50.00", "0");
    Conta(QStringLiteral("4"), QStringLiteral("A'1"), 3, 10, vcto, "70.00", "0");
    Conta(QStringLiteral("5"), QStringLiteral("A'1"), 4, 11, vcto, "90.00", "0");

    // Both ends of the range are the same day, so the query covers a single due date.
    const QVariantMap params{{"pCodigoEscrit", 1}, {"pCodigoCliente", 10}, {"pDataInicial", vcto},
                             {"pDataFinal", vcto}, {"pSerieNS", QStringLiteral("A'1")}, {"pNumeroNS", 2}};
    // The invoice run's use: no added text, one row of sums.
    QVariantMap semNota = params;
    // Series and number serve the exclusion condition, which this query is built without, so they
    // leave the copy; params keeps them for the second query.
    semNota.remove("pSerieNS");
    semNota.remove("pNumeroNS");
    // With nothing excluded, bases 300.00 + 200.00 give 500.00 and CSLL 3.00 + 0 gives 3.00.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(FormatarSelectBasePISCOFINSCSLLVctoNotaPrazo({}, {}, {}), semNota);
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("BaseCSLL")->AsDecimal(), D("500.00"));
    EXPECT_EQ(ds->FieldByName("ValorCSLL")->AsDecimal(), D("3.00"));
    // The fields have to be read before this call, and the data set released before ds is pointed
    // at the next result.
    nDMSQLDataSet().DestruirSQL(ds);

    // The split's use: grouped by the rates, the invoice being split left out.
    const QString sql = FormatarSelectBasePISCOFINSCSLLVctoNotaPrazo(
                            QStringLiteral(", ALIQCSLL, ALIQPIS, ALIQCOFINS "),
                            QStringLiteral(", sn.ALIQCSLL, sn.ALIQPIS, sn.ALIQCOFINS "),
                            QStringLiteral(" and (not (sn.SerieNS = :pSerieNS and sn.NumeroNS = :pNumeroNS)) "))
                        + QStringLiteral(" group by ALIQCSLL, ALIQPIS, ALIQCOFINS ");
    // Leaving out invoice 2 drops its 200.00, so 300.00 remains. Grouping gives one row per set of
    // rates, and the remaining invoice has just one. The rates appear twice in the text built
    // above: plain for the outer columns and the grouping, and with the sn prefix where they are
    // taken from the invoice.
    ds = nDMSQLDataSet().ExecutarSQL(sql, params);
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("BasePIS")->AsDecimal(), D("300.00"));
    EXPECT_EQ(ds->FieldByName("ValorCSLL")->AsDecimal(), D("3.00"));
    EXPECT_EQ(ds->FieldByName("ALIQPIS")->AsDecimal(), D("0.65"));
    nDMSQLDataSet().DestruirSQL(ds);
}

} // namespace
