// Hooks of the visual libraries, as non-visual code finds them.
#include <gtest/gtest.h>
#include "core/nExceptions.h"
#include "core/nGanchos.h"

namespace {
const TnGancho<void(int&, int)> GanchoSomar{"TTesteGancho", "Somar"};
const TnGancho<void(int&, int)> GanchoSomarOutraClasse{"TTesteGanchoOutro", "Somar"};
const TnGancho<QString(const QString&)> GanchoTexto{"TTesteGancho", "Texto"};
// The same names as GanchoSomar, another signature.
const TnGancho<int(int)> GanchoSomarOutraAssinatura{"TTesteGancho", "Somar"};
}

TEST(Ganchos, NoneRegisteredIsTheHeadlessPath)
{
    int total = 1;
    EXPECT_FALSE(nGancho(GanchoSomar));
    EXPECT_FALSE(nExecutarGancho(GanchoSomar, total, 5));
    EXPECT_EQ(total, 1);
}

TEST(Ganchos, RegisteredHookRunsAndIsFoundByClassAndName)
{
    int total = 1;
    EXPECT_FALSE(nRegistrarGancho(GanchoSomar, [](int& t, int v) { t += v; }));
    nRegistrarGancho(GanchoTexto, [](const QString& t) { return t + u'!'; });
    EXPECT_TRUE(nExecutarGancho(GanchoSomar, total, 5));
    EXPECT_EQ(total, 6);
    EXPECT_EQ(nGancho(GanchoTexto)(QStringLiteral("ok")), QStringLiteral("ok!"));
    // Another class under the same hook name has none.
    EXPECT_FALSE(nExecutarGancho(GanchoSomarOutraClasse, total, 5));
    EXPECT_EQ(total, 6);
    // Registering again gives back the one before; an empty function removes it.
    auto anterior = nRegistrarGancho(GanchoSomar, [](int& t, int v) { t *= v; });
    ASSERT_TRUE(anterior);
    anterior(total, 4);
    EXPECT_EQ(total, 10);
    nRegistrarGancho(GanchoSomar, {});
    nRegistrarGancho(GanchoTexto, {});
    EXPECT_FALSE(nGancho(GanchoSomar));
    EXPECT_FALSE(nGancho(GanchoTexto));
}

TEST(Ganchos, ScopedRegistrationPutsTheOneBeforeBack)
{
    int total = 0;
    {
        const TnRegistroGancho<void(int&, int)> fora(GanchoSomar, [](int& t, int) { t += 1; });
        {
            const TnRegistroGancho<void(int&, int)> dentro(GanchoSomar, [](int& t, int) { t += 100; });
            nExecutarGancho(GanchoSomar, total, 0);
            EXPECT_EQ(total, 100);
        }
        nExecutarGancho(GanchoSomar, total, 0);
        EXPECT_EQ(total, 101);
    }
    EXPECT_FALSE(nGancho(GanchoSomar));
}

TEST(Ganchos, AnotherSignatureUnderTheSameNamesIsRefused)
{
    const TnRegistroGancho<void(int&, int)> registro(GanchoSomar, [](int& t, int v) { t += v; });
    EXPECT_THROW(nGancho(GanchoSomarOutraAssinatura), EnException);
    EXPECT_THROW(nRegistrarGancho(GanchoSomarOutraAssinatura, [](int v) { return v; }), EnException);
    // The hook registered first stays.
    int total = 0;
    EXPECT_TRUE(nExecutarGancho(GanchoSomar, total, 3));
    EXPECT_EQ(total, 3);
}
