// The taxes of one invoice of the billing run, from plain values: the bases
// its lines add up to and the withheld values with their minimums, the
// client's exceptions, the earlier invoices of the reference date, the
// deduction from the net value and the roundings. Every expected value below
// is worked out by hand from the rates.
#include "nTestes.h"
#include "billing/TarvoCalculoImpostosNota_U.h"
#include <array>
#include <string>
#include <vector>

namespace TesteCalculoImpostosNota {

using TCalc = TTarvoCalculoImpostosNota;

// IRRF 1.5%, INSS 11%, ISS 5%, PIS 0.65%, COFINS 3%, CSLL 1%; minimums of
// R$ 10,00 for INSS, IRRF, PIS+COFINS+CSLL and the municipal retained ISS.
TTarvoCfgImpostosNota Escritorio()
{
    // Returned by value, so a test can change one rate or minimum without affecting the other
    // tests.
    TTarvoCfgImpostosNota c;
    c.AliqIRRF = D("1.50");
    c.AliqINSS = D("11.00");
    c.AliqISS = D("5.00");
    c.AliqPIS = D("0.65");
    c.AliqCOFINS = D("3.00");
    c.AliqCSLL = D("1.00");
    c.ValorMinimoINSS = c.ValorMinimoImpFederal = c.LimitePISCOFINSCSLL = c.ValorMinimoISSRetidoMunicipal = D("10.00");
    return c;
}

// Only the gross is filled in. The tests rely on the other bases starting at zero and the lists
// starting empty, so that setting one base brings in one tax alone.
TTarvoEntradaImpostosNota Nota(const char* bruto)
{
    TTarvoEntradaImpostosNota e;
    e.ValorBruto = D(bruto);
    return e;
}

// The defaults suit INSS and IRRF rows. ISS rows pass "1" for normal or "2" for withheld, and may
// bring their own minimum; cfgMinimo then decides what a value below it becomes: 0 clears it, 1
// works it out again at the office's rate.
TTarvoExcecaoImposto Excecao(const char* base, const char* aliq, const char* normalRetido = "", const char* minimo = "0",
                             int cfgMinimo = 0)
{
    TTarvoExcecaoImposto x;
    x.BaseImposto = D(base);
    x.AliqImposto = D(aliq);
    x.NormalRetido = QString::fromLatin1(normalRetido);
    x.ValMinISSRetido = D(minimo);
    x.CfgValMinISSRetido = cfgMinimo;
    return x;
}

// Base and withheld value are separate because a base may have had nothing withheld on it. The
// tests give rates other than 1.50 another code, so that they can see which code reaches the
// result rows.
TTarvoIrrfAnterior IrrfAnterior(const char* aliq, const char* base, const char* valor, int codigo = 1708)
{
    TTarvoIrrfAnterior a;
    a.AliqImposto = D(aliq);
    a.BaseIRRF = D(base);
    a.ValorIRRF = D(valor);
    a.CodigoImposto = codigo;
    return a;
}

// ------------------------------------------------------------ INSS
TEST(CalculoImpostosNota, InssNoMinimoEArredondado)
{
    // Base and minimum go in, the other columns are expected. Amounts stay text until D() turns
    // them into decimals, so no binary fraction disturbs the half-cent cases. Note the rate: it
    // stays 11.00 when the minimum stops the withholding, and is 0.00 only when there is no base.
    struct Caso { const char* base; const char* minimo; const char* inss; const char* aliq; const char* liquido; };
    // Rounding comes before the comparison with the minimum. 90.90 at 11% is 9.999, which would
    // fail against 10.00 if compared unrounded; rounded first it is withheld, and 5000.00 - 10.00
    // leaves 4990.00.
    const Caso casos[] = {
        {"90.00", "10.00", "0.00", "11.00", "5000.00"},     // 9.90: below the minimum
        {"90.90", "10.00", "10.00", "11.00", "4990.00"},    // 9.999 rounds to 10.00: at the minimum, withheld
        {"1000.00", "10.00", "110.00", "11.00", "4890.00"},
        {"13.50", "0", "1.49", "11.00", "4998.51"},         // 1.485: half away from zero
        {"0.00", "10.00", "0.00", "0.00", "5000.00"},       // no base, no rate
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base);
        TTarvoCfgImpostosNota cfg = Escritorio();
        cfg.ValorMinimoINSS = D(c.minimo);
        // The gross is far above every INSS value here, so the net is a plain subtraction and the
        // cap at the gross never comes into play.
        TTarvoEntradaImpostosNota e = Nota("5000.00");
        e.BaseINSS = D(c.base);
        const TTarvoImpostosNota r = TCalc::Calcular(e, cfg);
        EXPECT_EQ(r.ValorINSS, D(c.inss));
        EXPECT_EQ(r.AliqINSS, D(c.aliq));
        EXPECT_EQ(r.ValorLiquido, D(c.liquido));
    }
}

TEST(CalculoImpostosNota, InssDasExcecoes)
{
    // Each exception row has its own rate and gets its own value; the invoice's value is their sum
    // and its rate is worked back from that sum. With a minimum of 70.00 the 65.50 is dropped, and
    // then the rows and the rate go to zero too, unlike the case without exceptions, where the
    // rate stays.
    struct Caso { std::vector<TTarvoExcecaoImposto> linhas; const char* base; const char* minimo; std::vector<const char*> valores;
                  const char* inss; const char* aliq; };
    const Caso casos[] = {
        // 55.00 + 10.50 = 65.50 on a base of 800.00: rate 8.1875, kept to 2 decimals
        {{Excecao("500.00", "11.00"), Excecao("300.00", "3.50")}, "800.00", "10.00", {"55.00", "10.50"}, "65.50", "8.19"},
        {{Excecao("500.00", "11.00"), Excecao("300.00", "3.50")}, "800.00", "70.00", {"0.00", "0.00"}, "0.00", "0.00"},
        {{Excecao("90.90", "11.00")}, "90.90", "10.00", {"10.00"}, "10.00", "11.00"},   // at the minimum
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.minimo);
        TTarvoCfgImpostosNota cfg = Escritorio();
        cfg.ValorMinimoINSS = D(c.minimo);
        TTarvoEntradaImpostosNota e = Nota("5000.00");
        // The caller supplies both the rows and their total base, here 500.00 + 300.00 = 800.00.
        // Calcular divides by this total to get the rate, so the two must agree; FecharBases does
        // this addition for an invoice built from lines.
        e.BaseINSS = D(c.base);
        e.ExcecoesINSS = c.linhas;
        const TTarvoImpostosNota r = TCalc::Calcular(e, cfg);
        // An assertion that stops the test, because the loop below indexes the result by the
        // expected count.
        ASSERT_EQ(r.ExcecoesINSS.size(), c.valores.size());
        for (size_t i = 0; i < c.valores.size(); ++i) EXPECT_EQ(r.ExcecoesINSS[i].ValorImposto, D(c.valores[i])) << i;
        EXPECT_EQ(r.ValorINSS, D(c.inss));
        EXPECT_EQ(r.AliqINSS, D(c.aliq));
    }
}

// ------------------------------------------------------------ IRRF
TEST(CalculoImpostosNota, IrrfNoMinimoEAcumulado)
{
    // The tax is due on this base plus the earlier bases of the date, less what was already
    // withheld. For 100.00 after 1000.00 that is 1100.00 x 1.5% = 16.50. The minimum is compared
    // with this accumulated value, and aMais takes the part withheld beyond it, as a positive
    // amount.
    struct Caso { const char* base; const char* minimo; std::vector<TTarvoIrrfAnterior> anteriores; const char* irrf; const char* aliq;
                  const char* aMais; };
    const Caso casos[] = {
        {"600.00", "10.00", {}, "0.00", "1.50", "0"},        // 9.00: below the minimum
        {"666.67", "10.00", {}, "10.00", "1.50", "0"},       // 10.00005: at the minimum
        {"1000.00", "10.00", {}, "15.00", "1.50", "0"},
        {"103.00", "0", {}, "1.55", "1.50", "0"},            // 1.545: half away from zero
        {"0.00", "10.00", {}, "0.00", "0.00", "0"},
        // Same reference date: 300.00 after 300.00 withholds nothing (9.00 on
        // 600.00), after 600.00 it withholds 13.50 on 900.00.
        {"300.00", "10.00", {IrrfAnterior("1.50", "300.00", "0.00")}, "0.00", "1.50", "0"},
        {"300.00", "10.00", {IrrfAnterior("1.50", "600.00", "0.00")}, "13.50", "1.50", "0"},
        // Once withheld earlier, any IRRF is withheld: 16.50 - 15.00.
        {"100.00", "10.00", {IrrfAnterior("1.50", "1000.00", "15.00")}, "1.50", "1.50", "0"},
        // Withheld earlier beyond the 16.50 due: nothing now, the excess told.
        {"100.00", "10.00", {IrrfAnterior("1.50", "1000.00", "20.00")}, "0.00", "1.50", "3.50"},
    };
    for (const Caso& c : casos) {
        // Several cases share the base 300.00 or 100.00, so the trace adds the number of earlier
        // invoices.
        SCOPED_TRACE(std::string(c.base) + " after " + std::to_string(c.anteriores.size()));
        TTarvoCfgImpostosNota cfg = Escritorio();
        cfg.ValorMinimoImpFederal = D(c.minimo);
        TTarvoEntradaImpostosNota e = Nota("5000.00");
        e.BaseIRRF = D(c.base);
        e.IrrfAnterior = c.anteriores;
        const TTarvoImpostosNota r = TCalc::Calcular(e, cfg);
        EXPECT_EQ(r.ValorIRRF, D(c.irrf));
        EXPECT_EQ(r.AliqIRRF, D(c.aliq));
        EXPECT_EQ(r.IrrfRetidoAMais, D(c.aMais));
        // The excess withheld earlier is only reported: in the case with 3.50 too much the net
        // stays 5000.00, with nothing given back.
        EXPECT_EQ(r.ValorLiquido, D("5000.00") - D(c.irrf));
        // Earlier values do enter the sums above, but the flag stays false as long as the invoice
        // has no IRRF exception rows; the next test has them and expects true.
        EXPECT_FALSE(r.IrrfAnteriorUtilizado);
    }
}

TEST(CalculoImpostosNota, IrrfDasExcecoesComAsTaxasAnteriores)
{
    // A row expected back. An excecao of 0 marks a row that Calcular added for an earlier rate
    // found in none of the exception rows given to it.
    struct Linha { int excecao; const char* aliq; const char* valor; int codigo; };
    // The rate in aliq is the total withheld over this invoice's own base, without the earlier
    // bases. It can therefore exceed the rate of every row: 11.00 on 400.00 is 2.75, from rows at
    // 1.50 and 1.00.
    struct Caso { const char* nome; std::vector<TTarvoExcecaoImposto> linhas; const char* base; const char* minimo;
                  std::vector<TTarvoIrrfAnterior> anteriores; std::vector<Linha> esperadas; const char* irrf; const char* aliq;
                  const char* aMais; };
    // The row comes in by value, so the codes are set on a copy. CodigoExcecao later tells the
    // given rows, 7 and 8, from the added ones.
    auto com = [](TTarvoExcecaoImposto x, int codigoExcecao) {
        x.CodigoExcecao = codigoExcecao;
        x.CodigoImposto = 1708;
        return x;
    };
    // With two rows of one rate, both use the full earlier figures: (200.00 + 100.00) x 1.5% -
    // 1.50 = 3.00 and (300.00 + 100.00) x 1.5% - 1.50 = 4.50. Their 7.50 is under the minimum but
    // withheld, since there was withholding before. In the grouped case the 1% rate gives 300.00 x
    // 1% - 1.00 = 2.00 and carries code 3281, that of the later of its two entries; the total
    // 15.00 + 2.00 + 1.00 = 18.00 is 1.80% of 1000.00.
    const Caso casos[] = {
        // 1200.00 at 1.5% less 3.00; the earlier 1% base, all withheld, gives a row of 0.00.
        {"taxa igual e outra taxa", {com(Excecao("1000.00", "1.50"), 7)}, "1000.00", "10.00",
         {IrrfAnterior("1.00", "500.00", "5.00", 3280), IrrfAnterior("1.50", "200.00", "3.00")},
         {{7, "1.50", "15.00", 1708}, {0, "1.00", "0.00", 3280}}, "15.00", "1.50", "0"},
        // 6.00 + the 5.00 not withheld earlier at 1%: 11.00 on 400.00.
        {"taxa anterior nao retida", {com(Excecao("400.00", "1.50"), 7)}, "400.00", "10.00", {IrrfAnterior("1.00", "500.00", "0.00", 3280)},
         {{7, "1.50", "6.00", 1708}, {0, "1.00", "5.00", 3280}}, "11.00", "2.75", "0"},
        {"abaixo do minimo", {com(Excecao("400.00", "1.50"), 7)}, "400.00", "12.00", {IrrfAnterior("1.00", "500.00", "0.00", 3280)},
         {{7, "1.50", "0.00", 1708}, {0, "1.00", "0.00", 3280}}, "0.00", "0.00", "0"},
        // Each row of the rate takes the earlier base and value of its rate.
        {"duas linhas da taxa", {com(Excecao("200.00", "1.50"), 7), com(Excecao("300.00", "1.50"), 8)}, "500.00", "10.00",
         {IrrfAnterior("1.50", "100.00", "1.50")}, {{7, "1.50", "3.00", 1708}, {8, "1.50", "4.50", 1708}}, "7.50", "1.50", "0"},
        // Earlier rates in no exception row: one row per rate, its bases summed.
        {"grupos por taxa", {com(Excecao("1000.00", "1.50"), 7)}, "1000.00", "10.00",
         {IrrfAnterior("1.00", "100.00", "0.00", 3280), IrrfAnterior("1.00", "200.00", "1.00", 3281), IrrfAnterior("2.00", "50.00", "0.00", 5952)},
         {{7, "1.50", "15.00", 1708}, {0, "1.00", "2.00", 3281}, {0, "2.00", "1.00", 5952}}, "18.00", "1.80", "0"},
        // 16.50 due on 1100.00 less 20.00 withheld: nothing, no negative rate.
        {"retido a mais", {com(Excecao("100.00", "1.50"), 7)}, "100.00", "10.00", {IrrfAnterior("1.50", "1000.00", "20.00")},
         {{7, "1.50", "0.00", 1708}}, "0.00", "0.00", "3.50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoCfgImpostosNota cfg = Escritorio();
        cfg.ValorMinimoImpFederal = D(c.minimo);
        TTarvoEntradaImpostosNota e = Nota("5000.00");
        // The sum of the exception rows' bases only; the earlier bases come in through
        // IrrfAnterior and must not be added here as well.
        e.BaseIRRF = D(c.base);
        e.ExcecoesIRRF = c.linhas;
        e.IrrfAnterior = c.anteriores;
        const TTarvoImpostosNota r = TCalc::Calcular(e, cfg);
        // The count covers the added rows too, so an extra or missing row for an earlier rate
        // stops the case here.
        ASSERT_EQ(r.ExcecoesIRRF.size(), c.esperadas.size());
        // Order matters: the given rows keep their places and the rows for earlier rates follow
        // them.
        for (size_t i = 0; i < c.esperadas.size(); ++i) {
            const TTarvoExcecaoImposto& x = r.ExcecoesIRRF[i];
            EXPECT_EQ(x.CodigoExcecao, c.esperadas[i].excecao) << i;
            EXPECT_EQ(x.AliqImposto, D(c.esperadas[i].aliq)) << i;
            EXPECT_EQ(x.ValorImposto, D(c.esperadas[i].valor)) << i;
            EXPECT_EQ(x.CodigoImposto, c.esperadas[i].codigo) << i;
        }
        EXPECT_EQ(r.ValorIRRF, D(c.irrf));
        EXPECT_EQ(r.AliqIRRF, D(c.aliq));
        // Filled with exception rows as well: 1100.00 x 1.5% = 16.50 against 20.00 withheld leaves
        // 3.50.
        EXPECT_EQ(r.IrrfRetidoAMais, D(c.aMais));
        EXPECT_TRUE(r.IrrfAnteriorUtilizado);
    }
}

// ------------------------------------------------------------ ISS
TEST(CalculoImpostosNota, IssNormalRetidoMunicipalEArredondamento)
{
    // Input is the two bases, the municipal flag and the system; the rest is expected. The bases
    // are checked on the way out too, because Calcular may move an amount from the withheld to the
    // normal one.
    struct Caso { const char* base; const char* baseRetido; bool municipal; int sistema; const char* iss; const char* issRetido;
                  const char* aliq; const char* aliqRetido; const char* baseSaida; const char* baseRetidoSaida; const char* liquido; };
    // Value, rate and base move together. With 150.00 the withheld 7.50 misses the 10.00, so all
    // three appear on the normal side and the withheld side is cleared; the net stays 1000.00
    // because normal ISS is not taken from it. With 200.00 the value is exactly 10.00, which is
    // enough. A side without a base has a rate of zero.
    const Caso casos[] = {
        {"246.90", "0", false, 0, "12.35", "0.00", "5.0000", "0.0000", "246.90", "0.00", "1000.00"},  // 12.345 half away
        {"246.90", "0", false, 41, "12.34", "0.00", "5.0000", "0.0000", "246.90", "0.00", "1000.00"}, // up only from 0.51 cent
        {"246.92", "0", false, 41, "12.35", "0.00", "5.0000", "0.0000", "246.92", "0.00", "1000.00"}, // 12.346
        {"0", "0", false, 0, "0.00", "0.00", "0.0000", "0.0000", "0.00", "0.00", "1000.00"},
        {"0", "1000.00", true, 0, "0.00", "50.00", "0.0000", "5.0000", "0.00", "1000.00", "950.00"},
        {"0", "200.00", true, 0, "0.00", "10.00", "0.0000", "5.0000", "0.00", "200.00", "990.00"},  // at the minimum
        // 7.50 below the municipal minimum: normal ISS on the same base, not withheld.
        {"0", "150.00", true, 0, "7.50", "0.00", "5.0000", "0.0000", "150.00", "0.00", "1000.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.base) + '/' + c.baseRetido + " sistema " + std::to_string(c.sistema));
        TTarvoCfgImpostosNota cfg = Escritorio();
        // This number selects the rounding. The base 246.90 gives 12.345, which becomes 12.35
        // under 0 and 12.34 under 41; 246.92 gives 12.346, which goes up under both.
        cfg.SistemaNFSe = c.sistema;
        TTarvoEntradaImpostosNota e = Nota("1000.00");
        e.BaseISS = D(c.base);
        e.BaseISSRetido = D(c.baseRetido);
        // Set together with a withheld base. It brings in the office's municipal minimum, while
        // the exception rows of the next test use the minimum they carry.
        e.RetencaoISSMunicipal = c.municipal;
        const TTarvoImpostosNota r = TCalc::Calcular(e, cfg);
        EXPECT_EQ(r.ValorISS, D(c.iss));
        EXPECT_EQ(r.ValorISSRetido, D(c.issRetido));
        EXPECT_EQ(r.AliqISS, D(c.aliq));
        EXPECT_EQ(r.AliqISSRetido, D(c.aliqRetido));
        // Code that goes on from here needs the bases of the result, not those it passed in, or
        // the 150.00 case would show a withheld base without a withheld value.
        EXPECT_EQ(r.BaseISS, D(c.baseSaida));
        EXPECT_EQ(r.BaseISSRetido, D(c.baseRetidoSaida));
        EXPECT_EQ(r.ValorLiquido, D(c.liquido));
    }
}

TEST(CalculoImpostosNota, IssDasExcecoes)
{
    // valores holds one expected value for each exception row, in the order given. The totals are
    // split by the row's kind: "1" goes to iss, "2" to issRetido, and only the second lowers the
    // net.
    struct Caso { const char* nome; std::vector<TTarvoExcecaoImposto> linhas; const char* base; const char* baseRetido;
                  std::vector<const char*> valores; const char* iss; const char* issRetido; const char* aliq; const char* aliqRetido;
                  const char* liquido; };
    // The same 1000.00 at 2% gives 20.00 in two cases, and only the last argument differs: 1 turns
    // it into 1000.00 x 5% = 50.00, 0 into nothing. At 2.5% it reaches the 25.00 exactly and is
    // kept. In the mixed case 600.00 x 2% and 400.00 x 3% are 12.00 each, but the net loses just
    // one of them: 988.00.
    const Caso casos[] = {
        {"normal", {Excecao("1000.00", "3.00", "1")}, "1000.00", "0", {"30.00"}, "30.00", "0.00", "3.0000", "0.0000", "1000.00"},
        // 20.00 below the row's 25.00: at the office's 5%.
        {"retido pela aliquota padrao", {Excecao("1000.00", "2.00", "2", "25.00", 1)}, "0", "1000.00", {"50.00"}, "0.00", "50.00",
         "0.0000", "5.0000", "950.00"},
        // 20.00 below the row's 25.00: nothing withheld, the rate of the 20.00 stays.
        {"retido zerado", {Excecao("1000.00", "2.00", "2", "25.00", 0)}, "0", "1000.00", {"0.00"}, "0.00", "0.00", "0.0000", "2.0000",
         "1000.00"},
        {"retido no minimo", {Excecao("1000.00", "2.50", "2", "25.00", 0)}, "0", "1000.00", {"25.00"}, "0.00", "25.00", "0.0000",
         "2.5000", "975.00"},
        {"normal e retido", {Excecao("600.00", "2.00", "1"), Excecao("400.00", "3.00", "2")}, "600.00", "400.00", {"12.00", "12.00"},
         "12.00", "12.00", "2.0000", "3.0000", "988.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoEntradaImpostosNota e = Nota("1000.00");
        e.BaseISS = D(c.base);
        e.BaseISSRetido = D(c.baseRetido);
        e.ExcecoesISS = c.linhas;
        // The office's values go in unchanged, since the rows bring their own rates. The 5% of the
        // office is reached only through a row that falls back to it.
        const TTarvoImpostosNota r = TCalc::Calcular(e, Escritorio());
        ASSERT_EQ(r.ExcecoesISS.size(), c.valores.size());
        for (size_t i = 0; i < c.valores.size(); ++i) EXPECT_EQ(r.ExcecoesISS[i].ValorImposto, D(c.valores[i])) << i;
        EXPECT_EQ(r.ValorISS, D(c.iss));
        EXPECT_EQ(r.ValorISSRetido, D(c.issRetido));
        EXPECT_EQ(r.AliqISS, D(c.aliq));
        EXPECT_EQ(r.AliqISSRetido, D(c.aliqRetido));
        EXPECT_EQ(r.ValorLiquido, D(c.liquido));
    }
    // System 41: kept unrounded through the rows and brought to the cent at
    // the end, 12.345 gives 12.34.
    TTarvoCfgImpostosNota noFim = Escritorio();
    // The loop above ran with the default system, so the system's effect on exception rows is
    // checked apart.
    noFim.SistemaNFSe = 41;
    TTarvoEntradaImpostosNota e = Nota("1000.00");
    e.BaseISS = D("246.90");
    e.ExcecoesISS = {Excecao("246.90", "5.00", "1")};
    EXPECT_EQ(TCalc::Calcular(e, noFim).ValorISS, D("12.34"));
}

TEST(CalculoImpostosNota, ArredondamentoDoIssSobeSoDe51Centesimos)
{
    // What decides is the part beyond the second decimal, measured in cents: 12.3450999 has
    // 0.50999 of a cent and stays, 12.3451 has 0.51 and goes up. A negative value does not grow in
    // size: -12.346 loses its 0.6 of a cent and gives -12.34.
    const std::pair<const char*, const char*> casos[] = {
        {"12.345", "12.34"}, {"12.3450999", "12.34"}, {"12.3451", "12.35"}, {"12.346", "12.35"}, {"12.349", "12.35"},
        {"12.3", "12.30"}, {"0", "0.00"}, {"-12.346", "-12.34"}};
    for (const auto& [valor, esperado] : casos) EXPECT_EQ(TCalc::ArredondarISS(D(valor), 2), D(esperado)) << valor;
}

// ------------------------------------------------------------ PIS, COFINS, CSLL
TEST(CalculoImpostosNota, PisCofinsCsllComBasesAnteriores)
{
    // The three taxes share one limit, tested against their sum, but each has its own base and its
    // own earlier figures. When the limit stops them the rate goes to 0.00 as well, unlike IRRF
    // and INSS without exceptions.
    struct Caso { const char* nome; const char* pisBase; const char* cofinsBase; const char* csllBase; std::vector<TTarvoPccAnterior> anteriores;
                  const char* pis; const char* cofins; const char* csll; const char* aliqPis; };
    // The values are set by position: first the three bases, then the withheld amounts in the
    // order CSLL, PIS, COFINS. The next line shows it, with 10.00, 6.50 and 30.00 on bases of
    // 1000.00. Swapping two of them still compiles and credits the wrong tax.
    const TTarvoPccAnterior semRetencao{D("50.00"), D("50.00"), D("50.00"), D("0"), D("0"), D("0")};
    const TTarvoPccAnterior retido{D("1000.00"), D("1000.00"), D("1000.00"), D("10.00"), D("6.50"), D("30.00")};
    const TTarvoPccAnterior soCofins{D("1000.00"), D("1000.00"), D("1000.00"), D("0"), D("0"), D("30.00")};
    // The sum must exceed the limit. For 215.05 the rounded parts add up to exactly 10.00 and
    // nothing is withheld, whereas INSS and IRRF are withheld at their minimum. Earlier
    // withholding is judged for each tax: with only COFINS withheld before, COFINS is 100.00 x 3%
    // = 3.00, while PIS is 1100.00 x 0.65% = 7.15 and CSLL 1100.00 x 1% = 11.00.
    const Caso casos[] = {
        {"abaixo do limite", "100.00", "100.00", "100.00", {}, "0.00", "0.00", "0.00", "0.00"},               // 4.65
        {"no limite", "215.05", "215.05", "215.05", {}, "0.00", "0.00", "0.00", "0.00"},                      // 1.40 + 6.45 + 2.15
        {"acima do limite", "215.20", "215.20", "215.20", {}, "1.40", "6.46", "2.15", "0.65"},                 // 10.01
        // Not withheld earlier: the earlier bases (50.00 + 50.00) add, 400.00 each.
        {"bases anteriores", "300.00", "300.00", "300.00", {semRetencao, semRetencao}, "2.60", "12.00", "4.00", "0.65"},
        // Withheld earlier: this invoice's bases only, and no minimum.
        {"retido antes", "100.00", "100.00", "100.00", {retido}, "0.65", "3.00", "1.00", "0.65"},
        // Only COFINS withheld earlier: PIS and CSLL add their earlier base (1100.00).
        {"so cofins antes", "100.00", "100.00", "100.00", {soCofins}, "7.15", "3.00", "11.00", "0.65"},
        {"sem base de pis", "0", "1000.00", "1000.00", {}, "0.00", "30.00", "10.00", "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // High enough that none of the three is cut down to what is left of the gross.
        TTarvoEntradaImpostosNota e = Nota("10000.00");
        e.BasePIS = D(c.pisBase);
        e.BaseCOFINS = D(c.cofinsBase);
        e.BaseCSLL = D(c.csllBase);
        e.PccAnterior = c.anteriores;
        const TTarvoImpostosNota r = TCalc::Calcular(e, Escritorio());
        EXPECT_EQ(r.ValorPIS, D(c.pis));
        EXPECT_EQ(r.ValorCOFINS, D(c.cofins));
        EXPECT_EQ(r.ValorCSLL, D(c.csll));
        EXPECT_EQ(r.AliqPIS, D(c.aliqPis));
        EXPECT_EQ(r.ValorLiquido, D("10000.00") - D(c.pis) - D(c.cofins) - D(c.csll));
    }
}

// ------------------------------------------------------------ deduction
TEST(CalculoImpostosNota, LiquidoNuncaNegativo)
{
    // One column for each base and each tax, because the order of deduction is what is tested: an
    // early tax that uses up the gross changes the ones after it.
    struct Caso { const char* nome; const char* bruto; const char* baseInss; const char* baseIrrf; const char* baseIss; const char* basePcc;
                  const char* inss; const char* irrf; const char* iss; const char* pis; const char* cofins; const char* csll; const char* liquido; };
    // In the last case everything fits: 10000.00 - 110.00 - 15.00 - 6.50 - 30.00 - 10.00 =
    // 9828.50. The ISS of 50.00 is computed but left out, being normal ISS.
    const Caso casos[] = {
        // INSS 110.00 over a gross of 10.00 takes it all; IRRF and ISS are then not computed.
        {"inss acima do bruto", "10.00", "1000.00", "1000.00", "1000.00", "0", "10.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
        // INSS equal to the gross leaves 0 still positive; IRRF 15.00 then takes the 0.00 left, ISS stays 0.
        {"inss igual ao bruto", "110.00", "1000.00", "1000.00", "1000.00", "0", "110.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
        // PIS 6.50 takes the 5.00 left; COFINS and CSLL keep their values.
        {"pis acima do resto", "5.00", "0", "0", "0", "1000.00", "0.00", "0.00", "0.00", "5.00", "30.00", "10.00", "0.00"},
        // Normal ISS is not withheld.
        {"iss normal", "1000.00", "0", "0", "1000.00", "0", "0.00", "0.00", "50.00", "0.00", "0.00", "0.00", "1000.00"},
        {"todos", "10000.00", "1000.00", "1000.00", "1000.00", "1000.00", "110.00", "15.00", "50.00", "6.50", "30.00", "10.00",
         "9828.50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoEntradaImpostosNota e = Nota(c.bruto);
        e.BaseINSS = D(c.baseInss);
        e.BaseIRRF = D(c.baseIrrf);
        e.BaseISS = D(c.baseIss);
        // One column feeds three bases, so PIS, COFINS and CSLL stand in their fixed proportion,
        // 6.50, 30.00 and 10.00 on 1000.00.
        e.BasePIS = e.BaseCOFINS = e.BaseCSLL = D(c.basePcc);
        const TTarvoImpostosNota r = TCalc::Calcular(e, Escritorio());
        EXPECT_EQ(r.ValorINSS, D(c.inss));
        EXPECT_EQ(r.ValorIRRF, D(c.irrf));
        EXPECT_EQ(r.ValorISS, D(c.iss));
        EXPECT_EQ(r.ValorPIS, D(c.pis));
        EXPECT_EQ(r.ValorCOFINS, D(c.cofins));
        EXPECT_EQ(r.ValorCSLL, D(c.csll));
        EXPECT_EQ(r.ValorLiquido, D(c.liquido));
    }
}

// ------------------------------------------------------------ bases
TEST(CalculoImpostosNota, BasesDasLinhas)
{
    // The starting point is a line taxed by everything, under a contract that allows everything. A
    // case then switches off one condition, and any base that drops is due to that condition.
    TTarvoTributacaoItem tudo;
    tudo.ServicoIRRF = tudo.ServicoINSS = tudo.ServicoPIS = tudo.ServicoCOFINS = tudo.ServicoCSLL = tudo.ServicoISS = true;
    tudo.TemContrato = tudo.ContratoIRRF = tudo.ContratoINSS = tudo.ContratoPIS = tudo.ContratoCOFINS = tudo.ContratoCSLL = true;
    struct Linha { const char* valor; TTarvoTributacaoItem t; bool antecipado; };
    // Expected, in order: service, bonus, advance, gross, IRRF, INSS, CSLL, PIS, COFINS, ISS, retained ISS.
    struct Caso { const char* nome; std::vector<Linha> linhas; const char* pisAliq; std::array<const char*, 11> esperado; };
    // tudo is captured by reference but copied before the change, so one case cannot alter the
    // next.
    auto com = [&](auto mudar) {
        TTarvoTributacaoItem t = tudo;
        mudar(t);
        return t;
    };
    // A service type of -1 marks a bonus: its value is collected in ValorBonif and lowers the
    // gross and the bases.
    const TTarvoTributacaoItem bonus = com([](auto& t) { t.TipoServico = -1; });
    // Federal taxes and INSS need both the service's and the contract's consent, ISS only the
    // service's, so a line without a contract still has an ISS base. A rate of zero removes just
    // the base of that tax. Lines under an exception leave the base at zero here, because the
    // exception's own rows bring it in at closing. A bonus in advance counts negatively in the
    // advance: -100.00. Rounding each 0.0025 alone would give 0.00 instead of 0.01.
    const Caso casos[] = {
        {"servico", {{"1000.00", tudo, false}}, "0.65",
         {"1000.00", "0.00", "0.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "0.00"}},
        {"bonificacao diminui as bases", {{"1000.00", tudo, false}, {"100.00", bonus, true}}, "0.65",
         {"1000.00", "100.00", "-100.00", "900.00", "900.00", "900.00", "900.00", "900.00", "900.00", "900.00", "0.00"}},
        {"sem contrato so iss", {{"1000.00", com([](auto& t) { t.TemContrato = false; }), false}}, "0.65",
         {"1000.00", "0.00", "0.00", "1000.00", "0.00", "0.00", "0.00", "0.00", "0.00", "1000.00", "0.00"}},
        {"contrato sem irrf", {{"1000.00", com([](auto& t) { t.ContratoIRRF = false; }), false}}, "0.65",
         {"1000.00", "0.00", "0.00", "1000.00", "0.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "0.00"}},
        {"servico sem iss", {{"1000.00", com([](auto& t) { t.ServicoISS = false; }), false}}, "0.65",
         {"1000.00", "0.00", "0.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "0.00", "0.00"}},
        {"aliquota zero de pis", {{"1000.00", tudo, false}}, "0",
         {"1000.00", "0.00", "0.00", "1000.00", "1000.00", "1000.00", "1000.00", "0.00", "1000.00", "1000.00", "0.00"}},
        {"excecoes de irrf inss e iss", {{"1000.00", com([](auto& t) { t.ExcecaoIRRF = t.ExcecaoINSS = t.ExcecaoISS = true; }), false}},
         "0.65", {"1000.00", "0.00", "0.00", "1000.00", "0.00", "0.00", "1000.00", "1000.00", "1000.00", "0.00", "0.00"}},
        {"retencao municipal", {{"1000.00", com([](auto& t) { t.RetencaoISSMunicipal = true; }), true}}, "0.65",
         {"1000.00", "0.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "1000.00", "0.00", "1000.00"}},
        // Summed unrounded, rounded half away from zero when closed.
        {"arredondamento", {{"0.0025", tudo, false}, {"0.0025", tudo, false}}, "0.65",
         {"0.01", "0.00", "0.00", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01", "0.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoCfgImpostosNota cfg = Escritorio();
        cfg.AliqPIS = D(c.pisAliq);
        // One accumulator takes all the lines of the case. FecharBases comes after the last of
        // them, since it rounds and a base rounded earlier would lose fractions.
        TTarvoBasesNota somas;
        for (const Linha& l : c.linhas) TCalc::SomarItem(somas, cfg, l.t, D(l.valor), l.antecipado);
        // No exception rows here: the three empty lists are IRRF, INSS and ISS, in that order.
        const TTarvoBasesNota b = TCalc::FecharBases(somas, {}, {}, {});
        // Must stay in the order of esperado, as the two are compared by index and a failure
        // prints only that index.
        const Decimal obtido[] = {b.ValorServico, b.ValorBonif, b.ValorAntecipado, b.ValorBruto, b.BaseIRRF, b.BaseINSS,
                                  b.BaseCSLL, b.BasePIS, b.BaseCOFINS, b.BaseISS, b.BaseISSRetido};
        for (size_t i = 0; i < c.esperado.size(); ++i) EXPECT_EQ(obtido[i], D(c.esperado[i])) << i;
    }
}

TEST(CalculoImpostosNota, LinhasDasExcecoes)
{
    // The line's value times the service's base in the exception: 1 adds,
    // -1 subtracts, 0 ignores; a bonus line goes to the bonus.
    struct Caso { const char* valor; int tipoServico; int base; const char* servico; const char* bonif; const char* baseImposto; };
    // The sign comes from the base setting alone. A bonus with base 1 adds its 100.00, whereas
    // SomarItem subtracts a bonus by itself; to lower the base of an exception the setting must be
    // -1.
    const Caso casos[] = {
        {"1000.00", 1, 1, "1000.00", "0.00", "1000.00"},
        {"1000.00", 1, -1, "1000.00", "0.00", "-1000.00"},
        {"1000.00", 1, 0, "1000.00", "0.00", "0.00"},
        {"100.00", -1, 1, "0.00", "100.00", "100.00"},
        {"100.00", -1, -1, "0.00", "100.00", "-100.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipoServico) + '/' + std::to_string(c.base));
        // The row starts with 50.00 and 10.00 already in it, so a call that overwrote instead of
        // adding would show.
        TTarvoExcecaoImposto x = Excecao("50.00", "1.50");
        x.ValorServico = D("10.00");
        TCalc::SomarItemExcecao(x, D(c.valor), c.tipoServico, c.base);
        EXPECT_EQ(x.ValorServico, D("10.00") + D(c.servico));
        // The service and bonus columns take the value unsigned, even where the base goes down.
        EXPECT_EQ(x.ValorBonif, D(c.bonif));
        EXPECT_EQ(x.BaseImposto, D("50.00") + D(c.baseImposto));
    }
    // Closing the invoice adds the rows' bases: IRRF, INSS, and ISS by its kind.
    TTarvoBasesNota somas;
    // An amount already summed from ordinary lines, to show that the rows are added to it and do
    // not replace it.
    somas.BaseIRRF = D("100.00");
    const TTarvoBasesNota b = TCalc::FecharBases(somas, {Excecao("300.00", "1.50"), Excecao("200.004", "1.00")}, {Excecao("80.00", "11.00")},
                                                 {Excecao("400.00", "2.00", "1"), Excecao("600.00", "3.00", "2")});
    // 100.00 + 300.00 + 200.004 = 600.004, rounded to 600.00 at closing.
    EXPECT_EQ(b.BaseIRRF, D("600.00"));
    EXPECT_EQ(b.BaseINSS, D("80.00"));
    // The last argument of each ISS row decides: "1" goes here, "2" to the withheld base below.
    EXPECT_EQ(b.BaseISS, D("400.00"));
    EXPECT_EQ(b.BaseISSRetido, D("600.00"));
}

} // namespace TesteCalculoImpostosNota
