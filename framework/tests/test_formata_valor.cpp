// The rounding options of the price processes: unchanged, up or down to a
// multiple of the amount.
#include <gtest/gtest.h>
#include "core/nFormataValor.h"

namespace {
Decimal Dec(const char* t)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(QString::fromLatin1(t), &ok);
    EXPECT_TRUE(ok) << t;
    return d;
}
}

TEST(FormataValor, OpcoesDeArredondamento)
{
    struct Caso { const char* valor; int opcao; int arred; const char* esperado; };
    const Caso casos[] = {
        {"105.1296288", 1, 5, "105.1296288"},   // "Não": as it comes
        {"105.1296288", 0, 5, "105.1296288"},   // not an option: as it comes
        {"105.1296288", 2, 5, "110"},
        {"105.1296288", 3, 5, "105"},
        {"105", 2, 5, "105"},                   // a multiple stays
        {"105", 3, 5, "105"},
        {"105.13", 2, 0, "106"},                // 0: whole units
        {"105.13", 3, 0, "105"},
        {"105.13", 2, -10, "110"},              // the amount's absolute value
        {"1234.01", 2, 100, "1300"},
        {"1234.99", 3, 100, "1200"},
        {"-7.5", 2, 5, "-5"},
        {"-7.5", 3, 5, "-10"},
        {"9.9999999999", 3, 1, "9"},            // the quotient's rounding does not lift it
        {"0", 2, 5, "0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataValor(Dec(c.valor), c.opcao, c.arred), Dec(c.esperado)) << c.valor << " " << c.opcao << " " << c.arred;
}
