// The NFS-e factory: the system rows as the factory's whole knowledge,
// processes created by name (case ignored), object-model classes from the
// creator map, the adapters they are handed to, and the failures. The
// processes and provider classes are doubles registered by the tests.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "nfse/TarvoDPCancelarNfseObj_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoNfseConam_U.h"
#include "registration/nDMPowerParam.h"
#include "xml/nXMLDocument.h"
#include <QSet>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A process double: remembers the name it was registered under.
class FabricaNfseProcesso : public TnDMPowerParam {
public:
    // Filled by the creator in Processo, so a test reads back the spelling used at registration
    // and not the one the factory asked for.
    QString Registrado;
};

// The generation adapter double.
class FabricaNfseAdaptadorGeracao : public TnDMPowerParam, public InGeracaoLoteObj {
public:
    // Both setters take ownership, so the provider objects live as long as the adapter and tests
    // may look at them through the raw pointers. A pointer still null after creation means the
    // factory supplied no object for that role.
    void SetGeradorLote(std::unique_ptr<TnGeradorLote> g) override { Gerador = std::move(g); }
    void SetTransmitidorLote(std::unique_ptr<TnTransmitidorLote> t) override { Transmissor = std::move(t); }
    std::unique_ptr<TnGeradorLote> Gerador;
    std::unique_ptr<TnTransmitidorLote> Transmissor;
};

// The query adapter double. It is a process and also the interface that receives a consultant, so
// one object can be returned by the factory and still be handed its provider class.
class FabricaNfseAdaptadorConsulta : public TnDMPowerParam, public InConsultaLoteObj {
public:
    void SetConsultador(std::unique_ptr<TnConsultadorNfse> c) override { Consultador = std::move(c); }
    std::unique_ptr<TnConsultadorNfse> Consultador;
};

// Provider doubles: each knows the name it was created under.
class FabricaNfseGerador : public TnGeradorLote {
public:
    explicit FabricaNfseGerador(QString n) : Nome(std::move(n)) {}
    // The provider doubles answer with an empty response: these tests check which class was
    // created and where it was handed, not what it does when run.
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest&) override { return {}; }
    QString Nome;
};
class FabricaNfseTransmissor : public TnTransmitidorLote {
public:
    explicit FabricaNfseTransmissor(QString n) : Nome(std::move(n)) {}
    TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest&) override { return {}; }
    QString Nome;
};
class FabricaNfseConsultor : public TnConsultadorNfse {
public:
    explicit FabricaNfseConsultor(QString n) : Nome(std::move(n)) {}
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest&) override { return {}; }
    QString Nome;
};
class FabricaNfseCancelador : public TnCanceladorNfse {
public:
    explicit FabricaNfseCancelador(QString n) : Nome(std::move(n)) {}
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest&) override { return {}; }
    QString Nome;
};
class FabricaNfseCanceladorAbrasf : public TTarvoCancelarNfseAbrasfGenerico {
public:
    FabricaNfseCanceladorAbrasf(QString n, int e, const QString& p, TnXMLDocument* d)
        : TTarvoCancelarNfseAbrasfGenerico(e, p, d), Nome(std::move(n)) {}
    QString Nome;
};
// Stands in for the library's object-model canceller. It inherits the ABRASF constructor, so the
// office code, log path and document can be read back from it, and it keeps the canceller it is
// given so a test can tell which class was picked.
class FabricaNfseCanceladorObj : public TTarvoCancelarNfseAbrasfGenerico, public InCanceladorNfseObj {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
    void SetCancelador(std::unique_ptr<TnCanceladorNfse> c) override { Cancelador = std::move(c); }
    std::unique_ptr<TnCanceladorNfse> Cancelador;
};

// Meant to be fed the result of a dynamic_cast: a null pointer or an object of another class gives
// "<nenhum>", so the comparison fails with a readable text instead of dereferencing null.
template <class T>
QString nomeDe(const T* p)
{
    return p ? p->Nome : QStringLiteral("<nenhum>");
}

// Registers doubles for a test and takes them out at its end.
class FabricaNfseTeste : public ::testing::Test {
protected:
    // The registries outlive a single test, so every name a helper recorded is taken out here.
    // GoogleTest calls this also after a failed ASSERT, which keeps one test's doubles from being
    // found by the next.
    void TearDown() override
    {
        for (const QString& n : m_processos) nUnRegisterClass(n);
        // This has to come before the registration below: the double and the library's canceller
        // share one name, and removing afterwards would take out the class just put back.
        for (const QString& n : m_classes) TnClassesNfse::Remover(n);
        // The library's own object-model canceller comes back after its double.
        if (m_classes.contains(QStringLiteral("TTarvoDPCancelarNfseObj")))
            TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoDPCancelarNfseObj"),
                                                     [](int e, const QString& p, TnXMLDocument* d) {
                                                         // The pointer is built with the base type
                                                         // explicitly, so the lambda returns the type the
                                                         // creator map holds and not one of the derived
                                                         // class.
                                                         return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                             new TTarvoDPCancelarNfseObj(e, p, d));
                                                     });
    }
    // Registers a process double under the given name and records the name for TearDown.
    void Processo(const QString& nome)
    {
        // The name is captured by copy because the creator runs later, when the factory asks for
        // the class, and by then the caller's string may be gone.
        nRegisterClass(nome, [nome] {
            auto* p = new FabricaNfseProcesso();
            p->Registrado = nome;
            return static_cast<TnDataModule*>(p);
        });
        m_processos << nome;
    }
    // Needed by tests whose codes are served by provider classes: it gives the factory the two
    // adapters and replaces the object-model canceller, so what the factory hands over can be
    // inspected.
    void Adaptadores()
    {
        // Registered in another letter case than the names the factory is
        // given: classes are found whatever their case.
        nRegisterClass(QStringLiteral("TDuploAdaptadorGeracao"),
                       [] { return static_cast<TnDataModule*>(new FabricaNfseAdaptadorGeracao()); });
        nRegisterClass(QStringLiteral("TDuploAdaptadorConsulta"),
                       [] { return static_cast<TnDataModule*>(new FabricaNfseAdaptadorConsulta()); });
        m_processos << QStringLiteral("TDuploAdaptadorGeracao") << QStringLiteral("TDuploAdaptadorConsulta");
        TnNfseFactory::RegistrarAdaptadores(QStringLiteral("TDUPLOADAPTADORGERACAO"), QStringLiteral("TDuploAdaptadorconsulta"));
        TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoDPCancelarNfseObj"), [](int e, const QString& p, TnXMLDocument* d) {
            return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(new FabricaNfseCanceladorObj(e, p, d));
        });
        // Recording this name is also what makes TearDown put the library's class back.
        m_classes << QStringLiteral("TTarvoDPCancelarNfseObj");
    }
    void Gerador(const QString& n)
    {
        // The inner capture copies the name, so each generator made later carries the name it was
        // registered under. The transmitter, consultant and canceller helpers work the same way.
        TnClassesNfse::RegistrarGerador(n, [n] { return std::make_unique<FabricaNfseGerador>(n); });
        m_classes << n;
    }
    void Transmissor(const QString& n)
    {
        TnClassesNfse::RegistrarTransmissor(n, [n] { return std::make_unique<FabricaNfseTransmissor>(n); });
        m_classes << n;
    }
    void Consultor(const QString& n)
    {
        TnClassesNfse::RegistrarConsultor(n, [n] { return std::make_unique<FabricaNfseConsultor>(n); });
        m_classes << n;
    }
    void Cancelador(const QString& n)
    {
        TnClassesNfse::RegistrarCancelador(n, [n] { return std::make_unique<FabricaNfseCancelador>(n); });
        m_classes << n;
    }
    void CanceladorAbrasf(const QString& n)
    {
        TnClassesNfse::RegistrarCanceladorAbrasf(n, [n](int e, const QString& p, TnXMLDocument* d) {
            return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(new FabricaNfseCanceladorAbrasf(n, e, p, d));
        });
        m_classes << n;
    }
    // Names registered by the running test, processes apart from provider classes because they
    // live in different registries. A helper that registers something must add its name here, or
    // it stays registered after the test.
    QStringList m_processos, m_classes;
};

} // namespace

// The rows are those the loaded libraries registered (here the tests'
// own, ApoioSistemasNfse.cpp). With none registered a look-up of a system
// raises: the program did not load the library of its systems. A code
// registered twice, or 0, is refused whole; rows come back in code order and
// leave when taken out.
TEST(NfseSistemasRegistrados, SemLinhasAConsultaFalhaECadaCodigoUmaVez)
{
    // The rows are copied because the table is emptied below and the same rows have to be
    // registered again.
    const std::vector<TnEntradaSistemaNfse> doPrograma(TnSistemasNfse::Tabela().begin(), TnSistemasNfse::Tabela().end());
    ASSERT_FALSE(doPrograma.empty());
    // Puts the program's rows back when the block ends, also when an exception leaves it. It holds
    // a reference, so the vector must outlive it.
    struct Devolve {
        const std::vector<TnEntradaSistemaNfse>& linhas;
        ~Devolve() { TnSistemasNfse::Registrar(linhas); }
    };
    {
        TnSistemasNfse::Remover(doPrograma);
        // Created after the removal on purpose: its destructor registers the rows again, and codes
        // still in the table would be refused as duplicates.
        const Devolve devolve{doPrograma};
        // The last entry goes through the factory, which shows that it consults the system table
        // before creating a process and lets the same error through.
        const std::function<void()> consultas[] = {
            [] { TnSistemasNfse::Tabela(); },
            [] { TnSistemasNfse::Entrada(2); },
            [] { TnSistemasNfse::Sistema(9); },
            [] { TnNfseFactory::CriarDPGerarLote(2, false); },
        };
        for (const auto& c : consultas) EXPECT_TRUE(MensagemDe(c).contains(QStringLiteral("não foi carregada")));
        // Code 0 is no system: nothing to look up.
        EXPECT_EQ(TnSistemasNfse::Entrada(TnSistemasNfse::SemSistema), nullptr);
        // Checked while the table is empty: code 0 is answered without rows, as a null entry by
        // Entrada and as a system with no generation by Sistema, where any other code raises.
        EXPECT_EQ(TnSistemasNfse::Sistema(TnSistemasNfse::SemSistema).Geracao, TnTipoGeracaoNfse::Nenhuma);
    }
    // The guard has run by this point, so the size matches the copy taken at the start.
    EXPECT_EQ(TnSistemasNfse::Tabela().size(), doPrograma.size());

    // Given with 251 before 250, so the order check below can pass only if registering sorts the
    // rows.
    const TnEntradaSistemaNfse novos[] = {{.Codigo = 251, .Nome = "B"}, {.Codigo = 250, .Nome = "A"}};
    TnSistemasNfse::Registrar(novos);
    const auto t = TnSistemasNfse::Tabela();
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.Codigo < b.Codigo; }));
    ASSERT_NE(TnSistemasNfse::Entrada(250), nullptr);
    EXPECT_STREQ(TnSistemasNfse::Entrada(250)->Nome, "A");
    EXPECT_STREQ(TnSistemasNfse::Sistema(251).Nome, "B");
    // Each batch opens with the valid row 252 and fails on its second row. If rows were added one
    // by one, 252 would stay behind after the refusal.
    const struct {
        const char* caso;
        std::vector<TnEntradaSistemaNfse> linhas;
    } recusados[] = {
        {"a code registered before", {{.Codigo = 252, .Nome = "C"}, {.Codigo = 250, .Nome = "A de novo"}}},
        {"a code twice in the rows", {{.Codigo = 252, .Nome = "C"}, {.Codigo = 252, .Nome = "C de novo"}}},
        {"code 0", {{.Codigo = 252, .Nome = "C"}, {.Codigo = 0, .Nome = "Nenhum"}}},
    };
    for (const auto& r : recusados) {
        EXPECT_THROW(TnSistemasNfse::Registrar(r.linhas), EnException) << r.caso;
        // The valid first row must not have entered the table, which also leaves 252 free for the
        // next batch.
        EXPECT_EQ(TnSistemasNfse::Entrada(252), nullptr) << r.caso;
        // The first batch tries to rename 250 to "A de novo"; the name registered first must
        // remain.
        EXPECT_STREQ(TnSistemasNfse::Sistema(250).Nome, "A") << r.caso;
    }
    // Takes the test's codes out again so later tests see the program's own rows.
    TnSistemasNfse::Remover(novos);
    EXPECT_EQ(TnSistemasNfse::Entrada(250), nullptr);
    EXPECT_EQ(TnSistemasNfse::Entrada(251), nullptr);
    EXPECT_EQ(TnSistemasNfse::Tabela().size(), doPrograma.size());
}

// The second argument chooses the route for code 11: true gives a process created by its own name,
// false gives the generation adapter loaded with a generator and a transmitter.
TEST_F(FabricaNfseTeste, Codigo11ComESemEnvio)
{
    Adaptadores();
    Processo(QStringLiteral("TDuploProcessoSemEnvio11"));
    Gerador(QStringLiteral("TDuploGerador11"));
    Transmissor(QStringLiteral("TDuploTransmissor11"));

    // The guard owns the process the factory returns, so it is freed even when an ASSERT leaves
    // the test early.
    TnDMGuard semEnvio(TnNfseFactory::CriarDPGerarLote(11, true));
    auto* p = dynamic_cast<FabricaNfseProcesso*>(semEnvio.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Registrado, QStringLiteral("TDuploProcessoSemEnvio11"));

    TnDMGuard comEnvio(TnNfseFactory::CriarDPGerarLote(11, false));
    auto* a = dynamic_cast<FabricaNfseAdaptadorGeracao*>(comEnvio.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseGerador*>(a->Gerador.get())), QStringLiteral("TDuploGerador11"));
    EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseTransmissor*>(a->Transmissor.get())), QStringLiteral("TDuploTransmissor11"));
    // Each call makes a new process, owned by the caller.
    TnDMGuard outro(TnNfseFactory::CriarDPGerarLote(11, false));
    // Both guards are still alive here, so different addresses prove different objects; a freed
    // process could have had its address reused.
    EXPECT_NE(outro.get(), comEnvio.get());
}

// Follows several codes through the three factory calls. Codes 66 and 47 generate with a process
// of their own, while 136, 40 and 160 generate through the adapter; the query and the cancellation
// are chosen separately for each code.
TEST_F(FabricaNfseTeste, GeracaoConsultaECancelamentoPorCodigo)
{
    Adaptadores();
    for (const char* n : {"TDuploGeracao66", "TDuploConsulta66", "TDuploGeracao47",
                          "TDuploConsultaLoteRPS17"})
        Processo(QString::fromLatin1(n));
    Consultor(QStringLiteral("TDuploConsultor47e136"));
    Gerador(QStringLiteral("TDuploGerador136"));
    Transmissor(QStringLiteral("TDuploTransmissor136"));
    Cancelador(QStringLiteral("TDuploCancelador136"));
    Gerador(QStringLiteral("TDuploGerador40e160"));
    Consultor(QStringLiteral("TDuploConsultor40e160"));
    Cancelador(QStringLiteral("TDuploCancelador40e160"));

    // 66 generates with RS0326 and queries with MG0066.
    TnDMGuard g66(TnNfseFactory::CriarDPGerarLote(66, false));
    EXPECT_EQ(dynamic_cast<FabricaNfseProcesso*>(g66.get())->Registrado, QStringLiteral("TDuploGeracao66"));
    TnDMGuard c66(TnNfseFactory::CriarDPConsulta(66));
    EXPECT_EQ(dynamic_cast<FabricaNfseProcesso*>(c66.get())->Registrado, QStringLiteral("TDuploConsulta66"));

    // 47 and 136 share one consultant class; their generation and cancellation differ.
    for (int codigo : {47, 136}) {
        TnDMGuard c(TnNfseFactory::CriarDPConsulta(codigo));
        auto* a = dynamic_cast<FabricaNfseAdaptadorConsulta*>(c.get());
        ASSERT_NE(a, nullptr) << codigo;
        EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseConsultor*>(a->Consultador.get())), QStringLiteral("TDuploConsultor47e136"));
    }
    TnDMGuard g47(TnNfseFactory::CriarDPGerarLote(47, false));
    EXPECT_EQ(dynamic_cast<FabricaNfseProcesso*>(g47.get())->Registrado, QStringLiteral("TDuploGeracao47"));
    TnDMGuard g136(TnNfseFactory::CriarDPGerarLote(136, false));
    auto* par = dynamic_cast<FabricaNfseAdaptadorGeracao*>(g136.get());
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseGerador*>(par->Gerador.get())), QStringLiteral("TDuploGerador136"));

    // Declared before the cancellers because they keep its address, so it is destroyed after them.
    TnXMLDocument doc;
    auto x47 = TnNfseFactory::PegarClasseCancelarNfse(47, 5, QStringLiteral("/tmp/log"), &doc);
    // No double is registered for this one: code 47 gets the library's own canceller class, and
    // the checks below show that the three arguments reach it unchanged.
    auto* abrasf = dynamic_cast<TTarvoCancelarNfseConam*>(x47.get());
    ASSERT_NE(abrasf, nullptr);
    EXPECT_EQ(abrasf->CodigoEscrit(), 5);
    EXPECT_EQ(abrasf->PathLog(), QStringLiteral("/tmp/log"));
    EXPECT_EQ(abrasf->XmlDocAux(), &doc);
    auto x136 = TnNfseFactory::PegarClasseCancelarNfse(136, 6, QStringLiteral("/tmp/l2"), &doc);
    // Code 136 takes the object-model route: the outer canceller receives the office code, path
    // and document, and is then handed the provider's canceller created by name.
    auto* obj = dynamic_cast<FabricaNfseCanceladorObj*>(x136.get());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->CodigoEscrit(), 6);
    EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseCancelador*>(obj->Cancelador.get())), QStringLiteral("TDuploCancelador136"));

    // 40 and 160: a generator that sends by itself, no transmitter; SIGISS query and canceller.
    for (int codigo : {40, 160}) {
        TnDMGuard g(TnNfseFactory::CriarDPGerarLote(codigo, false));
        auto* a = dynamic_cast<FabricaNfseAdaptadorGeracao*>(g.get());
        ASSERT_NE(a, nullptr) << codigo;
        EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseGerador*>(a->Gerador.get())), QStringLiteral("TDuploGerador40e160"));
        // A system without a transmitter class is valid: the adapter is returned with its
        // generator alone and no error is raised.
        EXPECT_EQ(a->Transmissor.get(), nullptr);
        TnDMGuard c(TnNfseFactory::CriarDPConsulta(codigo));
        auto* ac = dynamic_cast<FabricaNfseAdaptadorConsulta*>(c.get());
        ASSERT_NE(ac, nullptr);
        EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseConsultor*>(ac->Consultador.get())), QStringLiteral("TDuploConsultor40e160"));
        auto x = TnNfseFactory::PegarClasseCancelarNfse(codigo, 1, QString(), &doc);
        auto* ox = dynamic_cast<FabricaNfseCanceladorObj*>(x.get());
        ASSERT_NE(ox, nullptr);
        EXPECT_EQ(nomeDe(dynamic_cast<FabricaNfseCancelador*>(ox->Cancelador.get())), QStringLiteral("TDuploCancelador40e160"));
    }

    // 17: the factory asks for "TDuploConsultaLoteRps17".
    TnDMGuard c17(TnNfseFactory::CriarDPConsulta(17));
    // The name read back has "RPS" in capitals although the factory asked for "Rps", so the class
    // was found with case ignored.
    EXPECT_EQ(dynamic_cast<FabricaNfseProcesso*>(c17.get())->Registrado, QStringLiteral("TDuploConsultaLoteRPS17"));
}

// Separates the two kinds of failure: a code with no implementation raises on query but gives null
// for generation and cancellation, while a code whose class is not registered raises with the
// class name.
TEST_F(FabricaNfseTeste, CodigosSemImplementacaoEClassesAindaNaoLigadas)
{
    // The delete frees the process should the factory return one instead of raising, so a failing
    // test does not leak. Code 0 has its own message, distinct from that of a code without a
    // query.
    EXPECT_EQ(MensagemDe([] { delete TnNfseFactory::CriarDPConsulta(0); }), SnEscritorioSemSistemaNFSe);
    EXPECT_EQ(MensagemDe([] { delete TnNfseFactory::CriarDPConsulta(1); }), SnConsultaLoteIndisponivel);
    EXPECT_EQ(MensagemDe([] { delete TnNfseFactory::CriarDPConsulta(9); }), SnConsultaLoteIndisponivel);
    // The checks above compare texts; this one fixes the exception type. Another type would escape
    // the catch and fail the test.
    try {
        TnNfseFactory::CriarDPConsulta(0);
        ADD_FAILURE() << "nada foi lançado";
    } catch (const EConsultarLote&) {
    }
    TnXMLDocument doc;
    // Null is the answer here both with and without sending, so callers have to test the result
    // before using it.
    for (int codigo : {0, 9, 255}) {
        EXPECT_EQ(TnNfseFactory::CriarDPGerarLote(codigo, false), nullptr) << codigo;
        EXPECT_EQ(TnNfseFactory::CriarDPGerarLote(codigo, true), nullptr) << codigo;
        EXPECT_EQ(TnNfseFactory::PegarClasseCancelarNfse(codigo, 1, QString(), &doc), nullptr) << codigo;
    }
    // A process or a provider class that no unit registered raises naming it.
    EXPECT_EQ(MensagemDe([] { TnNfseFactory::CriarDPGerarLote(2, false); }),
              EnClasseNaoRegistrada(QStringLiteral("TDuploGeracao2")).Message());
    // The error names the generator although this test never calls Adaptadores, so the provider
    // class is looked up before the adapter is needed.
    EXPECT_EQ(MensagemDe([] { TnNfseFactory::CriarDPGerarLote(35, false); }),
              EnClasseNaoRegistrada(QStringLiteral("TDuploGerador35")).Message());
    EXPECT_EQ(MensagemDe([&] { TnNfseFactory::PegarClasseCancelarNfse(11, 1, QString(), &doc); }),
              EnClasseNaoRegistrada(QStringLiteral("TDuploCancelador11")).Message());
    // A class registered under the name that is not a process is refused.
    nRegisterClass(QStringLiteral("TDuploGeracao2"), [] { return new TnDataModule(); });
    // Recorded by hand because the class was registered without the Processo helper, whose double
    // would be accepted as a process.
    m_processos << QStringLiteral("TDuploGeracao2");
    // The name is found this time, so the failure comes from the type of the created object and
    // carries a different message from the unregistered case above.
    EXPECT_TRUE(MensagemDe([] { TnNfseFactory::CriarDPGerarLote(2, false); }).contains(QStringLiteral("não é um processo")));
}

// Runs after the tests that put a double in place of the object-model
// canceller: the library's own class is given again.
TEST(NfseFabricaCanceladorObjRestaurado, ClasseDaBibliotecaDepoisDoDuplo)
{
    TnXMLDocument doc;
    auto c = TnClassesNfse::CriarCanceladorAbrasf(QStringLiteral("TTarvoDPCancelarNfseObj"), 1, QString(), &doc);
    // The cast is to the library's class, which the double does not derive from, so a double left
    // behind by TearDown would fail here.
    EXPECT_NE(dynamic_cast<TTarvoDPCancelarNfseObj*>(c.get()), nullptr);
}

namespace {
class FabricaGeradorOriginal : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest&) override { return {}; }
};
// Derives from the original, so a cast to this class tells the two apart: it succeeds for the
// double and gives null for the plain original. A cast to the original would accept both.
class FabricaGeradorDuplo : public FabricaGeradorOriginal {};
} // namespace

// A test standing in for a provider's class hides it only while its
// registration lives: the class registered before is given again after.
TEST(NfseFabricaCriadores, DuploEsconderOriginalSoEnquantoVive)
{
    const QString nome = QStringLiteral("TnGeradorLoteFabricaRestauro");
    {
        // The registration lasts as long as this object. The scopes are nested so that the
        // double's registration ends first and the original's is still in force.
        const TnRegistroGeradorLote<FabricaGeradorOriginal> original("TnGeradorLoteFabricaRestauro");
        {
            const TnRegistroGeradorLote<FabricaGeradorDuplo> duplo("TnGeradorLoteFabricaRestauro");
            // The temporary that owns the generator lives until the end of the full expression, so
            // the cast pointer is still valid when compared.
            EXPECT_NE(dynamic_cast<FabricaGeradorDuplo*>(TnClassesNfse::CriarGerador(nome).get()), nullptr);
        }
        auto g = TnClassesNfse::CriarGerador(nome);
        // Needed beside the next check, since casting a null generator would also give null and
        // pass for the original having come back.
        EXPECT_NE(g, nullptr);
        EXPECT_EQ(dynamic_cast<FabricaGeradorDuplo*>(g.get()), nullptr);
    }
    // With both registrations ended the name is unknown again, so nothing of this test remains in
    // the creator map.
    EXPECT_FALSE(TnClassesNfse::Registrado(TnClasseNfse::Gerador, nome));
}
