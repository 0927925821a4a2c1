// Class registry and creation by name.
#include <gtest/gtest.h>
#include "core/nRegistro.h"
#include <thread>

namespace {
// Counts the TTarvoDMExemplo objects alive. The tests compare it with absolute numbers, so a test
// that left one alive would break the counts of those after it.
int g_vivos = 0;
class TTarvoDMExemplo : public TnDataModule {
public:
    TTarvoDMExemplo() { ++g_vivos; }
    ~TTarvoDMExemplo() override { --g_vivos; }
};
// Its name starts with Tn to show that lookup may drop the T alone: nDovraDMExemplo is found with
// its n kept.
class TnDovraDMExemplo : public TnDataModule {};
}

TEST(Registro, LookupIgnoresCaseAndLeadingT)
{
    nRegisterClass("TTarvoDMExemplo", [] { return new TTarvoDMExemplo; });
    nRegisterClass("TnDovraDMExemplo", [] { return new TnDovraDMExemplo; });
    for (const char* n : {"TTarvoDMExemplo", "ttarvodmexemplo", "TarvoDMExemplo", "TARVODMEXEMPLO"})
        EXPECT_EQ(nNomeClasse(n), QStringLiteral("TTarvoDMExemplo")) << n;
    for (const char* n : {"TnDovraDMExemplo", "nDovraDMExemplo", "NDOVRADMEXEMPLO"})
        EXPECT_EQ(nNomeClasse(n), QStringLiteral("TnDovraDMExemplo")) << n;
    // A name nobody registered gives false and a null pointer, not an exception.
    EXPECT_FALSE(nClasseRegistrada("TTarvoDMOutro"));
    EXPECT_EQ(CriarDM("TTarvoDMOutro"), nullptr);
    // Registrations are counted, so one left here would keep the class registered at the end of
    // the next test.
    nUnRegisterClass("TTarvoDMExemplo");
    nUnRegisterClass("TnDovraDMExemplo");
}

TEST(Registro, RegistrationIsReferenceCounted)
{
    nRegisterClass("TTarvoDMExemplo", [] { return new TTarvoDMExemplo; });
    nRegisterClass("TTarvoDMExemplo", [] { return new TTarvoDMExemplo; });
    nUnRegisterClass("TTarvoDMExemplo");
    EXPECT_TRUE(nClasseRegistrada("TTarvoDMExemplo"));
    nUnRegisterClass("TTarvoDMExemplo");
    EXPECT_FALSE(nClasseRegistrada("TTarvoDMExemplo"));
}

TEST(Registro, NamedInstancesAndNewOnes)
{
    nRegisterClass("TTarvoDMExemplo", [] { return new TTarvoDMExemplo; });
    TnDataModule* a = CriarDM("TTarvoDMExemplo");
    TnDataModule* b = CriarDM("tarvodmexemplo");
    TnDataModule* c = CriarDM("TTarvoDMExemplo", nullptr, "ServicoNota");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->Name(), QStringLiteral("TarvoDMExemplo"));
    // The instance name is appended to the class name without its T: TarvoDMExemplo, then
    // ServicoNota.
    EXPECT_EQ(c->Name(), QStringLiteral("TarvoDMExemploServicoNota"));
    EXPECT_EQ(PegarDM("TTarvoDMExemplo", "ServicoNota"), c);

    TnDataModule* n1 = CriarDMNovo("TTarvoDMExemplo");
    TnDataModule* n2 = CriarDMNovo("TTarvoDMExemplo");
    EXPECT_NE(n1, n2);
    EXPECT_NE(n1, a);
    // a and b are one object, so the five calls made four: a, c, n1 and n2.
    EXPECT_EQ(g_vivos, 4);

    // The registry knows every live instance, named and new, in creation order.
    QList<TnDataModule*> exemplos;
    // Filtered by class, since the list may also hold data modules of other classes.
    for (TnDataModule* dm : nInstanciasVivas())
        if (dm->ClassName() == QStringLiteral("TTarvoDMExemplo")) exemplos << dm;
    EXPECT_EQ(exemplos, (QList<TnDataModule*>{a, c, n1, n2}));

    DestruirDMDefinitivo(n1);
    { TnDMGuard g(n2); }
    DestruirDM("TTarvoDMExemplo", "ServicoNota");
    EXPECT_EQ(PegarDM("TTarvoDMExemplo", "ServicoNota"), nullptr);
    // n1, n2 and the ServicoNota instance are gone, n2 freed by the guard at the end of its scope;
    // a remains.
    EXPECT_EQ(g_vivos, 1);
    // One call frees a although CriarDM returned it twice: requests for an instance are not
    // counted.
    DestruirDM("TTarvoDMExemplo");
    EXPECT_EQ(g_vivos, 0);
    // A named instance freed for good is created anew on the next request.
    TnDataModule* d = CriarDM("TTarvoDMExemplo");
    EXPECT_NE(d, nullptr);
    DestruirDMDefinitivo(d);
    EXPECT_EQ(PegarDM("TTarvoDMExemplo"), nullptr);
    nUnRegisterClass("TTarvoDMExemplo");
}

// Two desktops run as threads of one program each get their own named
// instance, and find it again; the registry frees both.
TEST(Registro, NamedInstancesAreTheThreads)
{
    nRegisterClass("TTarvoDMExemplo", [] { return new TTarvoDMExemplo; });
    TnDataModule* principal = CriarDM("TTarvoDMExemplo", nullptr, "Coletivo");
    TnDataModule* daThread = nullptr;
    TnDataModule* deNovo = nullptr;
    TnDataModule* vistaDaThread = nullptr;
    std::thread t([&] {
        // Asked before this thread creates its own, so the main thread's instance must not be
        // found from here.
        vistaDaThread = PegarDM("TTarvoDMExemplo", "Coletivo");
        daThread = CriarDM("TTarvoDMExemplo", nullptr, "Coletivo");
        deNovo = CriarDM("TTarvoDMExemplo", nullptr, "Coletivo");
    });
    t.join();
    EXPECT_EQ(vistaDaThread, nullptr);
    // The object outlives its thread and its Name is read below, so a null must stop the test
    // here.
    ASSERT_NE(daThread, nullptr);
    EXPECT_NE(daThread, principal);
    EXPECT_EQ(deNovo, daThread);
    EXPECT_EQ(PegarDM("TTarvoDMExemplo", "Coletivo"), principal);
    EXPECT_EQ(daThread->Name(), principal->Name());
    DestruirTodosDM();
    EXPECT_EQ(g_vivos, 0);
    nUnRegisterClass("TTarvoDMExemplo");
}
