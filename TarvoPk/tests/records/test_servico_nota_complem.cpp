// Invoice complement: the office's defaults, the fields each choice switches
// on, the CNAE of system 82 and the versions of the NFS-e field lists.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "records/invoices/TarvoDMSERVICONOTACOMPLEM_U.h"
#include "core/nRegistro.h"
#include "data/nField.h"

namespace {

// Seeds three offices and opens the complement registration over them, so each test starts with an
// open, empty dataset. The tests append a record, set a field and check what the module did to the
// other fields, or insert rows behind the module and reopen it. A record left in insert state is
// dropped with Cancel before the next case appends another.
class ComplementoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The office code doubles as its SISTEMANFSE, so in these tests choosing office 82 also
        // chooses system 82.
        for (int s : {2, 21, 82})
            Inserir("ESCRITORIO", {{"CODIGOESCRIT", s}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(s)},
                                   {"SISTEMANFSE", s}});
        m_dm = CriarDMNovoComo<TTarvoDMSERVICONOTACOMPLEM>(QStringLiteral("TTarvoDMSERVICONOTACOMPLEM"));
        ASSERT_NE(m_dm, nullptr);
        // Tests use the raw m_dm, which is good only while this guard holds the module.
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        // Dropped before the base tears down, so the module goes while what the base set up is
        // still there.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    bool Ligado(const char* campo) const { return m_dm->Campo(campo)->Enabled(); }

    TTarvoDMSERVICONOTACOMPLEM* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

TEST_F(ComplementoTeste, EscritorioTrazOsPadroesDaConfiguracao)
{
    // REGIMEESPECIALTRIBUTACAO and INCENTIVADORCULTURAL are left out of this row on purpose: they
    // are the nulls the test needs.
    Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 2}, {"NATUREZAOPERACAO", 1}, {"OPTANTESIMPLESNACIONAL", "1"},
                              {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                              {"CODIGOHISTCONTCRED", 1}});
    m_dm->nClientDataSet->Append();
    // These two must be set before the office, because assigning CODIGOESCRIT is what copies the
    // defaults. Set afterwards, they would hold their values whatever the copy did.
    m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->SetValue(3);
    m_dm->Campo("INCENTIVADORCULTURAL")->SetValue("0");
    m_dm->Campo("CODIGOESCRIT")->SetValue(2);
    EXPECT_EQ(m_dm->Campo("NATUREZAOPERACAO")->AsInteger(), 1);
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->AsInteger(), 3) << "a null in the configuration keeps the value";
    EXPECT_EQ(m_dm->Campo("OPTANTESIMPLESNACIONAL")->AsString(), QStringLiteral("1"));
    EXPECT_EQ(m_dm->Campo("INCENTIVADORCULTURAL")->AsString(), QStringLiteral("0"));
    // an office without a special regime passes its 0 on, shown by its name
    m_dm->nClientDataSet->Cancel();
    // Unlike office 2, this row holds an explicit 0 for the regime. A null leaves the 3 typed by
    // the user, while a 0 replaces it.
    Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 21}, {"NATUREZAOPERACAO", 1}, {"REGIMEESPECIALTRIBUTACAO", 0},
                              {"OPTANTESIMPLESNACIONAL", "1"}, {"USALEITRANSPARENCIA", "0"},
                              {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}});
    m_dm->nClientDataSet->Append();
    // Starts from 3 so that the 0 read below can only come from the configuration.
    m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->SetValue(3);
    m_dm->Campo("CODIGOESCRIT")->SetValue(21);
    // Run by hand before the display texts are read, since it prepares the names shown for the
    // stored numbers.
    m_dm->ConfigurarCamposNFSe();
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->AsInteger(), 0);
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->DisplayText(), QStringLiteral("Nenhum"));
    m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->SetValue(3);
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->DisplayText(), QStringLiteral("Sociedade de profissionais"));
    // Neither the test nor the configuration row gives these two a value, so the zeros are the
    // module's own.
    EXPECT_EQ(m_dm->Campo("RPSSUBSTITUIDO")->AsString(), QStringLiteral("0"));
    EXPECT_EQ(m_dm->Campo("TIPOINSCRINTERMEDIARIO")->AsInteger(), 0);
}

TEST_F(ComplementoTeste, EscolhasLigamSeusCampos)
{
    m_dm->nClientDataSet->Append();
    m_dm->DepoisConfigurar(nullptr);
    // These nine are the union of the three lists below (3 + 4 + 2): with no choice made, all
    // dependent fields start off.
    for (const char* c : {"NUMERORPSSUBSTITUIDO", "TIPORPSSUBSTITUIDO", "SERIERPSSUBSTITUIDO", "TIPOINSCRINTERMEDIARIO",
                          "DOCUMENTOINTERMSERVICO", "RAZAOSOCIALINTERMSERVICO", "INSCRICAOMUNICINTERMSERVICO",
                          "CODIGOOBRACONTRUCAOCIVIL", "ARTCONTRUCAOCIVIL"})
        EXPECT_FALSE(Ligado(c)) << c;

    struct Caso { const char* escolha; std::vector<const char*> campos; };
    const Caso casos[] = {
        {"RPSSUBSTITUIDO", {"NUMERORPSSUBSTITUIDO", "TIPORPSSUBSTITUIDO", "SERIERPSSUBSTITUIDO"}},
        {"INTERMSERVICO", {"TIPOINSCRINTERMEDIARIO", "DOCUMENTOINTERMSERVICO", "RAZAOSOCIALINTERMSERVICO",
                           "INSCRICAOMUNICINTERMSERVICO"}},
        {"CONSTRUCAOCIVIL", {"CODIGOOBRACONTRUCAOCIVIL", "ARTCONTRUCAOCIVIL"}},
    };
    for (const Caso& c : casos) {
        // Setting the choice must be enough; no configuring method is called between the
        // assignment and the check.
        m_dm->Campo(c.escolha)->SetValue("1");
        for (const char* f : c.campos) EXPECT_TRUE(Ligado(f)) << c.escolha << " " << f;
        // Only "1" switches the fields on. A rule of "anything but 0" would pass the other steps
        // and fail on this one.
        m_dm->Campo(c.escolha)->SetValue("2");
        for (const char* f : c.campos) EXPECT_FALSE(Ligado(f)) << c.escolha << " " << f;
        // Back to "1" first, so that "0" has something to switch off; after "2" the fields are off
        // already.
        m_dm->Campo(c.escolha)->SetValue("1");
        m_dm->Campo(c.escolha)->SetValue("0");
        for (const char* f : c.campos) EXPECT_FALSE(Ligado(f)) << c.escolha << " " << f;
    }
}

TEST_F(ComplementoTeste, CnaeDesligadoNoSistema82)
{
    // Office 82 goes first, so the pass for office 2 also shows that the field comes back on in
    // the same module.
    for (int escrit : {82, 2}) {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("CODIGOESCRIT")->SetValue(escrit);
        m_dm->ConfigurarCampo(nullptr);
        EXPECT_EQ(Ligado("CODIGOCNAESERVICO"), escrit != 82) << escrit;
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(ComplementoTeste, VersaoDasListasPelaDataDaNota)
{
    using apoio_faturamento::InserirNota;
    // The two invoices of office 21 sit on either side of the change: 22 February 2015 gives
    // version 1, the 23rd gives version 2. Office 2 on the 23rd gives 0, so the date alone does
    // not decide.
    InserirNota(21, "A", 1, {{"DATAEMISSAONS", QDate(2015, 2, 22)}});
    InserirNota(21, "A", 2, {{"DATAEMISSAONS", QDate(2015, 2, 23)}});
    InserirNota(2, "A", 3, {{"DATAEMISSAONS", QDate(2015, 2, 23)}});
    struct Caso { int escrit; int numero; int versao; int regimes; };
    const Caso casos[] = {{21, 1, 1, 5}, {21, 2, 2, 7}, {2, 3, 0, 5}};  // with Nenhum
    // These rows carry no date of their own; they share office, series and number with the
    // invoices above, whose issue date decides the version.
    for (const Caso& c : casos)
        Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", c.escrit}, {"SERIENS", "A"}, {"NUMERONS", c.numero},
                                       {"RPSSUBSTITUIDO", "0"}, {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 0},
                                       {"CONSTRUCAOCIVIL", "0"}});
    // SetUp opened the module before these rows existed, so it is closed here and reopened below
    // to load them.
    m_dm->Fechar();
    m_dm->AntesConfigurar(nullptr);
    // While the module is closed there is no invoice to choose a version by, and the list holds
    // just this one entry.
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->Definicao.NomesValores, QStringList{QStringLiteral("dd=2")});
    m_dm->Abrir();
    for (const Caso& c : casos) {
        // Moving to another record is what changes the version, so a failed search must stop the
        // test: the checks would run against the wrong row.
        ASSERT_TRUE(m_dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERONS"), {c.escrit, c.numero}));
        EXPECT_EQ(m_dm->PegarVersaoCamposNFSe(), c.versao) << c.numero;
        ASSERT_NE(m_dm->Conf(), nullptr);
        EXPECT_EQ(m_dm->Conf()->GetVersao(), c.versao) << c.numero;
        // The origin is the same for all three cases; only the version moves.
        EXPECT_EQ(m_dm->Conf()->Origem(), 214);
        EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->Definicao.NomesValores.size(), c.regimes) << c.numero;
    }
}

#include "records/invoices/TarvoDCSERVICONOTACOMPLEM_U.h"
#include "registration/nAction.h"

TEST_F(ComplementoTeste, ConsultaEMenusDoComplemento)
{
    // Status 3 is not among the two named values checked below, and the row must still be listed.
    Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 2}, {"SERIENS", "A"}, {"NUMERONS", 7}, {"RPSSUBSTITUIDO", "0"},
                                   {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 0}, {"CONSTRUCAOCIVIL", "0"},
                                   {"NFSESTATUS", "3"}});
    auto* dc = CriarDMNovoComo<TTarvoDCSERVICONOTACOMPLEM>(QStringLiteral("TTarvoDCSERVICONOTACOMPLEM"));
    ASSERT_NE(dc, nullptr);
    TnDMGuard guarda(dc);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    EXPECT_EQ(dc->ChavePrimaria(), QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS"));
    dc->Abrir();
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 1);
    // These columns must be missing from the consult's dataset altogether, not merely hidden.
    for (const char* c : {"SIGLAESTADOLOCALINCID", "CODIGOMUNICLOCALINCID", "CST", "CLASSTRIB"})
        EXPECT_EQ(dc->nClientDataSet->FindField(c), nullptr) << c;
    EXPECT_EQ(dc->Campo("NFSESTATUS")->Definicao.NomesValores,
              (QStringList{QStringLiteral("Normal=1"), QStringLiteral("Cancelada=2")}));
    // Checked on the registration module, not on the consult.
    EXPECT_EQ(m_dm->Campo("NFSECODIGOVERIFCANCEL")->Definicao.DisplayWidth, 50);

    struct Caso { TnDMClientDataSet* dm; QSet<int> modulos; QString categoria; int index; bool item; };
    // The consult gives the same entry under either module, while the registration gives one only
    // under nmTarvo; the empty list at the end covers its other side.
    const Caso casos[] = {{m_dm, {nmTarvo}, "02 Movimentos\\02 Faturamento", 14, true},
                          {dc, {nmTarvo}, "01 Cadastros", 30, false},
                          {dc, {nmRavla}, "01 Cadastros", 30, false}};
    for (const Caso& c : casos) {
        TnActionList lista;
        c.dm->GerarPrincAction(lista, {}, c.modulos);
        ASSERT_EQ(lista.Count(), 1);
        // Borrowed from the list, so it is valid only within this pass.
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Category, c.categoria);
        EXPECT_EQ(a->Caption, QStringLiteral("Complemento Nota Fiscal - RPS"));
        EXPECT_EQ(a->Index, c.index);
        EXPECT_EQ(a->CriarMenu, c.item);
        EXPECT_FALSE(a->ControlaDireito());
    }
    TnActionList nenhuma;
    m_dm->GerarPrincAction(nenhuma, {}, {nmRavla});
    EXPECT_EQ(nenhuma.Count(), 0) << "the registration's entry is the financial module's only";
}
