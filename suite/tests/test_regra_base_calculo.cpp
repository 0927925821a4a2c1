// Value formulas of accounting rules: what is accepted, how a formula is
// stored, and what it computes.
#include "nTestes.h"
#include "contabil/nRegraBaseCalculo.h"
#include "core/nExceptions.h"

namespace {

// A formula passes only when the whole text parses and each name in it is registered, so the list
// pairs accepted forms with near misses such as a missing operand, an unclosed parenthesis or two
// names with no operator between them.
TEST(RegraBaseCalculo, FormulasValidasEInvalidas)
{
    TnDMRegraBaseCalculo r;
    // The names are registered on this instance, so this call has to come before any formula that
    // uses a variable.
    r.RegistrarDOVRA();
    const struct { const char* formula; bool valida; } casos[] = {
        {"VALOR", true},
        {"VALOR-VALORDESCONTO", true},
        {"valorjuro+ValorMulta", true},        // names in any case
        {"(VALOR+VALORJURO)*2-VALORTARIFA", true},
        {"-VALOR", true},
        {"VALOR*-1", true},
        {"VALORLIQUIDO/3", true},
        {"VALOR*0.5", true},
        {"VALOR*0,5", true},
        {"12", true},
        {"VALOR*", false},
        {"(VALOR", false},
        {"VALOR)", false},
        {"XYZ", false},
        {"", false},
        {"VALOR VALORJURO", false},
        {"VALOR**2", false},
        {"()", false},
        {"1.2.3", false},
        {"VALOR×2", false},                    // only the ASCII operators
        {"VALOR;1", false},
    };
    // The table is read as UTF-8 because × takes two bytes there; read as Latin-1 it would reach
    // the parser as two other characters.
    for (const auto& c : casos) EXPECT_EQ(r.ValidarFormulaDOVRA(QString::fromUtf8(c.formula)), c.valida) << c.formula;
    // Without the module's variables no name is known.
    EXPECT_FALSE(TnDMRegraBaseCalculo().ValidarFormulaDOVRA(QStringLiteral("VALOR")));
}

TEST(RegraBaseCalculo, FormulaSemBrancos)
{
    EXPECT_EQ(TnDMRegraBaseCalculo::SemBrancos(QStringLiteral(" VALOR - VALORDESCONTO ")), "VALOR-VALORDESCONTO");
    EXPECT_EQ(TnDMRegraBaseCalculo::SemBrancos(QStringLiteral("VALOR\t*\u00A02")), "VALOR*2");
}

TEST(RegraBaseCalculo, CalculaEmDecimalArredondandoADuasCasas)
{
    TnDMRegraBaseCalculo r;
    r.RegistrarDOVRA();
    const QHash<QString, Decimal> v{{"VALOR", D("100.00")},      {"VALORDESCONTO", D("5.00")}, {"VALORJURO", D("2.50")},
                                    {"VALORMULTA", D("1.25")},   {"VALORTARIFA", D("0.35")},  {"VALORLIQUIDO", D("98.40")}};
    // Rounding happens once, on the final result: -100/3*2 gives -66.67, while rounding the
    // quotient to -33.33 first would give -66.66. Division groups from the left, so VALOR/4/5 is
    // 25/5 = 5.00 and not 100/0.8 = 125.00.
    const struct { const char* formula; const char* esperado; } casos[] = {
        {"VALOR - VALORDESCONTO", "95.00"},
        {"VALOR/3", "33.33"},
        {"VALOR*2/3", "66.67"},                 // half away from zero
        {"-VALOR/3*2", "-66.67"},
        {"VALOR+VALORJURO*2", "105.00"},        // * before +
        {"(VALOR+VALORJURO)*2", "205.00"},
        {"VALOR-VALORDESCONTO-VALORTARIFA", "94.65"},   // left to right
        {"VALORMULTA/2", "0.63"},               // 0.625 up
        {"-VALORMULTA/2", "-0.63"},
        {"VALOR/4/5", "5.00"},
        {"valorliquido*0,5", "49.20"},
        {"VALOR--VALORDESCONTO", "105.00"},
    };
    // As stored: without the blanks typed.
    for (const auto& c : casos)
        EXPECT_EQ(r.Calcular(TnDMRegraBaseCalculo::SemBrancos(QString::fromUtf8(c.formula)), v), D(c.esperado)) << c.formula;
    // A variable without a value counts as 0.
    EXPECT_EQ(r.Calcular(QStringLiteral("VALOR+VALORJURO"), {{"VALOR", D("10.00")}}), D("10.00"));
}

TEST(RegraBaseCalculo, DivisaoPorZeroEFormulaInvalidaSaoRecusadas)
{
    TnDMRegraBaseCalculo r;
    r.RegistrarDOVRA();
    // VALORDESCONTO is missing from the values, so it counts as 0 and becomes the divisor.
    EXPECT_THROW(r.Calcular(QStringLiteral("VALOR/VALORDESCONTO"), {{"VALOR", D("1.00")}}), EnDivisaoPorZeroFormula);
    // The check is on the computed divisor, since no literal zero is written here.
    EXPECT_THROW(r.Calcular(QStringLiteral("VALOR/(1-1)"), {{"VALOR", D("1.00")}}), EnDivisaoPorZeroFormula);
    EXPECT_THROW(r.Calcular(QStringLiteral("VALOR*"), {}), EnException);
    EXPECT_EQ(MensagemDe([&] { r.Calcular(QStringLiteral("XYZ"), {}); }), TnDMRegraBaseCalculo::MsgFormulaInvalida());
    // The text is pinned on its own because the line above compares the message with its own
    // source and would still pass if the wording changed.
    EXPECT_EQ(TnDMRegraBaseCalculo::MsgFormulaInvalida(), "Problema na fórmula para gerar o valor do lançamento!");
}

} // namespace
