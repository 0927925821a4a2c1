// Cost-centre rules of accounts: the automatic apportionment's shares (at
// most 100 per account, checked on the rows of the form and again on what is
// stored inside the saving transaction), analytic centres only, accounts of
// the statement groups only; the accounts with apportionment (synthetic
// only); the restrictions; the account form's detail tabs.
#include "nTestes.h"
#include "nFormTeste.h"
#include "contas/nDovraDMDovraContaCusto_U.h"
#include "contas/nDovraDMDovraContaRateioAutor_U.h"
#include "contas/nDovraDMDOVRACONTARATEIORESTR_U.h"
#include "transacoes/DovraMensagens.h"
#include "registration/nFormResource.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

struct ErroRateioConta {
    QString campo, mensagem;
    bool operator==(const ErroRateioConta&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ErroRateioConta& e)
{
    return os << e.campo.toStdString() << ": " << e.mensagem.toStdString();
}

template <class T>
class TesteRegraRateio : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
        for (int g = 1; g <= 9; ++g) {
            cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
            cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
            cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);   // groups 3.. are statement groups
        }
        InserirLinha("DOVRACFGCONTA", cfg);
        struct C { int codigo; const char* classif; int tipo; };
        for (const C& c : {C{1, "1.1", 1}, C{2, "1.1.01", 2}, C{3, "3.1", 1}, C{4, "3.1.01", 2}, C{5, "3.1.02", 2}})
            InserirLinha("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"CLASSIFCONTA", c.classif}, {"TIPOCONTA", c.tipo},
                                        {"DESCRCONTA", QStringLiteral("Conta %1").arg(c.codigo)}, {"NATURSALDO", 1},
                                        {"MODALIDADECONTA", 0}});
        Centro(100, "1", 1);
        for (int c = 101; c <= 104; ++c) Centro(c, qPrintable(QStringLiteral("1.%1").arg(c - 100)), 2);
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    static void Centro(qint64 codigo, const char* classif, int tipo)
    {
        InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", codigo}, {"CLASSIFCENTROCUSTO", classif},
                                          {"TIPOCENTROCUSTO", tipo}, {"DESCRCENTROCUSTO", "Centro"}});
    }
    void Abrir(const char* classe)
    {
        m_dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    ErroRateioConta Gravar()
    {
        try {
            m_dm->nClientDataSet->Post();
            m_dm->Gravar();
        } catch (const EnField& e) {
            return {e.FieldName().toUpper(), e.Message()};
        } catch (const EnException& e) {
            return {QString(), e.Message()};
        }
        return {};
    }
    TnField* F(const char* c) { return m_dm->Campo(QString::fromLatin1(c)); }
    T* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

class RateioAutomaticoConta : public TesteRegraRateio<TnDovraDMDovraContaCusto> {
protected:
    void SetUp() override
    {
        TesteRegraRateio::SetUp();
        Abrir("TnDovraDMDovraContaCusto");
    }
    // A new row of account `conta`; the share proposed is kept unless given.
    void Nova(int conta, qint64 centro, const char* percentual = nullptr)
    {
        m_dm->nClientDataSet->Append();
        F("CODIGOCONTA")->SetValue(conta);
        F("CODIGOCENTROCUSTO")->SetValue(centro);
        if (percentual) F("PERCENTUALCC")->SetAsString(QString::fromLatin1(percentual));
    }
    void Editar(qint64 centro, const char* percentual)
    {
        ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCONTA;CODIGOCENTROCUSTO", {4, centro}));
        m_dm->nClientDataSet->Edit();
        F("PERCENTUALCC")->SetAsString(QString::fromLatin1(percentual));
    }
    static QString Percentual(qint64 centro)
    {
        return Decimal::fromVariant(Valor("select PERCENTUALCC from DOVRACONTACUSTO where CODIGOCONTA = 4 and "
                                          "CODIGOCENTROCUSTO = ?", {centro}), 2).toString(2);
    }
    const ErroRateioConta maximo{"PERCENTUALCC", TDovraPercentual::MaximoPercentual()};
};

TEST_F(RateioAutomaticoConta, PartesDaContaAte100)
{
    Nova(4, 101);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("100"));   // nothing taken yet
    F("PERCENTUALCC")->SetAsString("60");
    EXPECT_EQ(Gravar(), ErroRateioConta{});
    Nova(4, 102);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("40"));
    EXPECT_EQ(Gravar(), ErroRateioConta{});   // exactly 100 is allowed
    Nova(4, 103, "0,01");
    EXPECT_EQ(Gravar(), maximo);
    EXPECT_EQ(m_dm->nClientDataSet->State(), TnDataSetState::Insert);   // left in edit
    m_dm->Cancelar();

    // 60 -> 61 passes 100; 60 -> 59 leaves 1 for the next row.
    Editar(101, "61");
    EXPECT_EQ(Gravar(), maximo);
    F("PERCENTUALCC")->SetAsString("59");
    EXPECT_EQ(Gravar(), ErroRateioConta{});
    Nova(4, 103);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("1"));
    EXPECT_EQ(Gravar(), ErroRateioConta{});
    EXPECT_EQ(Percentual(101), "59.00");
    EXPECT_EQ(Percentual(103), "1.00");

    // Deleting the row of 40 frees its 40 again.
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCONTA;CODIGOCENTROCUSTO", {4, 102}));
    m_dm->Excluir();
    Nova(4, 104);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("40"));
    EXPECT_EQ(Gravar(), ErroRateioConta{});

    // Another account has shares of its own.
    Nova(5, 101);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("100"));
    EXPECT_EQ(Gravar(), ErroRateioConta{});
}

TEST_F(RateioAutomaticoConta, CentroAnaliticoEContaDeResultado)
{
    const struct { int conta; qint64 centro; QString erro; } casos[] = {
        {4, 100, TDovraMensagens::CentroCustoAnalitica()},   // synthetic centre
        {4, 999, TDovraMensagens::CentroCustoAnalitica()},   // no such centre
        {2, 101, TDovraMensagens::ContaSemRateio()},         // not a statement group's account
        {4, 101, QString()},
    };
    for (const auto& c : casos) {
        Nova(c.conta, c.centro, "10");
        EXPECT_EQ(Gravar(), (ErroRateioConta{QString(), c.erro})) << c.conta << " " << c.centro;
        if (!c.erro.isEmpty()) m_dm->Cancelar();
    }
    EXPECT_EQ(Contar("DOVRACONTACUSTO"), 1);

    // A stored row of an account that no longer takes centres is still
    // editable: only new rows are asked about the account.
    InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 2}, {"CODIGOCENTROCUSTO", 102}, {"PERCENTUALCC", "30.00"}});
    m_dm->Refresh();
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCONTA;CODIGOCENTROCUSTO", {2, 102}));
    m_dm->nClientDataSet->Edit();
    F("PERCENTUALCC")->SetAsString("35");
    EXPECT_EQ(Gravar(), ErroRateioConta{});
}

TEST_F(RateioAutomaticoConta, SomaConferidaNaTransacaoDaGravacao)
{
    // Two rows posted before one save, and a share another desktop saved
    // meanwhile: the rows on the form make 90, what would be stored 110.
    Nova(4, 101, "50");
    m_dm->nClientDataSet->Post();
    Nova(4, 102, "40");
    m_dm->nClientDataSet->Post();
    InserirOutroDesktop("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", 103}, {"PERCENTUALCC", "20.00"}});
    EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }), TDovraPercentual::MaximoPercentual());
    EXPECT_EQ(Contar("DOVRACONTACUSTO"), 1);
    EXPECT_TRUE(m_dm->HouveAlteracoes());   // nothing lost: the rows are still pending
    // Lowered to fit what is stored, the same rows save.
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCONTA;CODIGOCENTROCUSTO", {4, 102}));
    m_dm->nClientDataSet->Edit();
    F("PERCENTUALCC")->SetAsString("30");
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Decimal::fromVariant(Valor("select sum(PERCENTUALCC) from DOVRACONTACUSTO where CODIGOCONTA = 4"), 2).toString(2),
              "100.00");
}

TEST_F(RateioAutomaticoConta, SomaDoQueAGravacaoGuarda)
{
    // 60/40 stored. A row is written in the order of its first change: the
    // 60 lowered first and raised last is written before the other is
    // lowered or deleted, yet the save stores 100 and is taken. Steps: centre
    // and share, or centre and no share to delete it.
    struct Passo { qint64 centro; const char* percentual; };
    const struct { const char* caso; std::vector<Passo> passos; const char* soma; } casos[] = {
        {"60 a 50, 40 a 20, 50 a 80", {{101, "50"}, {102, "20"}, {101, "80"}}, "100.00"},
        {"60 a 10, 40 excluído, 10 a 100", {{101, "10"}, {102, nullptr}, {101, "100"}}, "100.00"},
        {"60 a 50, 40 a 30, 50 a 70", {{101, "50"}, {102, "30"}, {101, "70"}}, "100.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutarOutroDesktop("delete from DOVRACONTACUSTO");
        InserirOutroDesktop("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", 101}, {"PERCENTUALCC", "60.00"}});
        InserirOutroDesktop("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", 102}, {"PERCENTUALCC", "40.00"}});
        m_dm->Refresh();
        for (const Passo& p : c.passos) {
            if (p.percentual) {
                Editar(p.centro, p.percentual);
                m_dm->nClientDataSet->Post();
            } else {
                ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCONTA;CODIGOCENTROCUSTO", {4, p.centro}));
                m_dm->nClientDataSet->Delete();
            }
        }
        EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }), QStringLiteral("<nada foi lançado>"));
        EXPECT_EQ(Decimal::fromVariant(Valor("select sum(PERCENTUALCC) from DOVRACONTACUSTO where CODIGOCONTA = 4"), 2).toString(2),
                  c.soma);
    }
    // What the save would store above 100 is still refused, nothing written.
    InserirOutroDesktop("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", 103}, {"PERCENTUALCC", "1.00"}});
    Editar(102, "29");
    m_dm->nClientDataSet->Post();
    Editar(101, "71");
    m_dm->nClientDataSet->Post();
    EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }), TDovraPercentual::MaximoPercentual());
    EXPECT_EQ(Percentual(101), "70.00");
    EXPECT_EQ(Percentual(102), "30.00");
}

class ContasComRateio : public TesteRegraRateio<TnDovraDMDovraContaRateioAutor> {
protected:
    void SetUp() override
    {
        TesteRegraRateio::SetUp();
        Abrir("TnDovraDMDovraContaRateioAutor");
    }
};

TEST_F(ContasComRateio, SomenteContasSinteticas)
{
    const struct { int conta; bool aceita; } casos[] = {{4, false}, {2, false}, {3, true}, {1, true}};
    for (const auto& c : casos) {
        m_dm->nClientDataSet->Append();
        F("CODIGOCONTA")->SetValue(c.conta);
        const ErroRateioConta esperado = c.aceita ? ErroRateioConta{}
                                                  : ErroRateioConta{"CODIGOCONTA", TDovraMensagens::RelContaCenCustoValConta()};
        EXPECT_EQ(Gravar(), esperado) << c.conta;
        if (!c.aceita) m_dm->Cancelar();
    }
    EXPECT_EQ(Contar("DOVRACONTARATEIOAUTOR"), 2);
}

class RestricaoContas : public TesteRegraRateio<TnDovraDMDOVRACONTARATEIORESTR> {
protected:
    void SetUp() override
    {
        TesteRegraRateio::SetUp();
        Abrir("TnDovraDMDOVRACONTARATEIORESTR");
    }
};

TEST_F(RestricaoContas, CentroSinteticoAceito)
{
    for (qint64 centro : {100, 101}) {
        m_dm->nClientDataSet->Append();
        F("CODIGOCONTA")->SetValue(4);
        F("CODIGOCENTROCUSTO")->SetValue(centro);
        EXPECT_EQ(Gravar(), ErroRateioConta{}) << centro;
    }
    EXPECT_EQ(Contar("DOVRACONTARATEIORESTR", "CODIGOCONTA = 4"), 2);
}

TEST_F(RestricaoContas, EntradasDeMenu)
{
    // (The account form's tabs are checked with the chart of accounts.)
    // Menu entries: the tabs make no menu item; the office program's entry
    // of the accounts with apportionment is the only one under rights.
    const struct { const char* classe; const char* caption; const char* categoria; int indice; bool criar; int direito; } menus[] = {
        {"TnDovraDMDovraContaCusto", "Rateio Automático", "01 Cadastros\\40 Contas / Centro de Custos", 99, false, 0},
        {"TnDovraDMDOVRACONTARATEIORESTR", "Restrição de Contas", "01 Cadastros\\30 Contas / Centro de Custos", 99, false, 0},
        {"TnDovraDMDovraContaRateioAutor", "Contas com Rateio", "01 Cadastros\\30 Contas / Centro de Custos", 25, true, 0},
        {"TnDovraDMDovraContaRateioAutor", "Contas com Rateio", "01 Cadastros\\45 -Contas / Centro de Custos", 20, true, -1},
    };
    for (const auto& m : menus) {
        const TnFormResource r = nLerFormResource(nCaminhoFormResource(QString::fromLatin1(m.classe)));
        bool achado = false;
        for (const auto& e : r.Menus)
            if (e.Category == QString::fromLatin1(m.categoria)) {
                achado = true;
                EXPECT_EQ(e.Caption, QString::fromUtf8(m.caption)) << m.classe;
                EXPECT_EQ(e.Index, m.indice) << m.classe;
                EXPECT_EQ(e.CriarMenu, m.criar) << m.classe;
                EXPECT_EQ(e.ControlaDireito, m.direito) << m.classe;
            }
        EXPECT_TRUE(achado) << m.classe << " " << m.categoria;
    }
}

} // namespace
