// Office configuration: defaults of a new row, field states by rates,
// accounting and transparency, the checks on saving and the accounting switch
// copied to the financial configuration.
#include "nTestes.h"
#include "nFormTeste.h"
#include "dados_plano_contas.h"
#include "records/settings/TarvoDMCfgEscritorio_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nFormResource.h"
#include <QDate>

namespace {

// The configuration with the office's NFS-e system given by the test.
class TCfgEscritorioTeste : public TTarvoDMCfgEscritorio {
public:
    // The value lives in a static inside the function, so a test can set it without holding an
    // instance and the data module reads it at each call. It outlives the test, which is why SetUp
    // puts it back to 0.
    static int& Sistema() { static int s = 0; return s; }
    int NFSe = 0;
protected:
    // The subclass is registered under a name of its own, so the form resource has to be asked for
    // by the base class's name.
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TTarvoDMCfgEscritorio")); }
    // The office passed in is ignored: whichever row is current, the system is the one the test
    // has set.
    int PegarSistemaNFSeEscritorio(int) override { return Sistema(); }
    void ConfigurarCamposNFSe() override
    {
        ++NFSe;
        TTarvoDMCfgEscritorio::ConfigurarCamposNFSe();
    }
};

// The user's transparency texts as the search lists them: one row, whose
// code the user picks.
class TBuscaLeiTeste : public TnDMClientDataSet {
public:
    void DataModuleCreate() override
    {
        // m_ds owns the dataset and nClientDataSet is a plain pointer to it, for code that reaches
        // the row through the base class. Posting leaves the row with code 2 as the current one,
        // and that is what a confirmed search hands back.
        m_ds = std::make_unique<TnClientDataSet>();
        nClientDataSet = m_ds.get();
        nClientDataSet->AddField(QStringLiteral("CODIGOLEITRANSP"), TnFieldType::Integer);
        nClientDataSet->CreateDataSet();
        nClientDataSet->Append();
        nClientDataSet->FieldByName(QStringLiteral("CODIGOLEITRANSP"))->SetValue(2);
        nClientDataSet->Post();
    }
private:
    std::unique_ptr<TnClientDataSet> m_ds;
};

// Forms shown modally answer as the test says.
class TServicoFormsTeste : public TnServicoForms {
public:
    bool Confirmar = true;
    QStringList Mostrados;
    // The class name is noted before the answer is given, so a search the user cancels is still
    // seen as having been opened.
    bool MostrarModal(TnDataModule* dm) override
    {
        Mostrados << dm->ClassName();
        return Confirmar;
    }
    // The process and selection dialogs answer no, so a test using this service gets an answer
    // just from MostrarModal.
    bool MostrarProcessoModal(TnDMPowerParam&, int, int) override { return false; }
    bool ExecutarDialogoSelecao(TnDMSelecao&, TnDialogoSelecao&) override { return false; }
    void AtualizarMenuPrincipal() override {}
};

// Each test starts from the same offices, taxes, histories, accounts and services, with no
// configuration row saved. Tests add their rows with Configuracao, open one with Editar, change
// fields with Set or SetDec and read the result through Ligado, Exigido and RecusaAoGravar.
class CfgEscritorioTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Cleared before the data module is created, so a system left by an earlier test cannot
        // shape the fields of this one.
        TCfgEscritorioTeste::Sistema() = 0;
        // The class must be registered before CriarDMNovoComo below, which asks for it by this
        // name.
        nRegisterClass(QStringLiteral("TTarvoDMCfgEscritorioTeste"),
                       [] { return static_cast<TnDataModule*>(new TCfgEscritorioTeste()); });
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
        // The two municipalities differ in CODIGORAIS, and the AEDF test relies on that: 4205407
        // enables AEDFESCRIT and 4209102 does not.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}, {"NOMEMUNIC", "Florianópolis"}, {"CODIGORAIS", 4205407}});
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 2}, {"NOMEMUNIC", "Joinville"}, {"CODIGORAIS", 4209102}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Filial"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 2}});
        // Office 1 has company and establishment, office 2 lacks the establishment and so cannot
        // switch accounting on, and office 3 reaches the second municipality through establishment
        // 2.
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Com empresa e filial"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Sem filial"}, {"CODIGOEMPRESA", 1}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 3}, {"NOMEESCRIT", "Joinville"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}});
        struct Imp { int codigo; const char* grupo; };
        // The group decides which tax a code may serve. Group 1.021 of code 9999 starts with the
        // same characters as 1.02 of code 1708, so a check by prefix would wrongly accept it for
        // IRRF.
        for (const Imp& i : {Imp{1000, "3.01"}, Imp{1708, "1.02"}, Imp{2100, "4.02"}, Imp{5952, "1.11"}, Imp{9999, "1.021"}})
            Inserir("IMPOSTO", {{"CODIGOIMPOSTO", i.codigo}, {"VARIACAOIMPOSTO", 1}, {"DESCRIMPOSTO", "Imposto"},
                                {"CODIGOGRUPOIMPOSTO", i.grupo}});
        Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Venda de serviços"}});
        // Gives histories 11 to 14, one for each of the four accounting history fields.
        for (int cod : {1, 2, 3, 4}) Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 10 + cod}, {"DESCRHISTCTB", "H"}});
        // Code 7 exists just in DOVRAHISTORICO, while 5 and 11 to 14 exist just in HISTORICOCTB. A
        // history text looked up in the wrong table would therefore not be found.
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 7}, {"DESCRHISTCTB", "Recebimento de cliente"}});
        // Account 10 sits below account 11 (3.01.001 under 3.01). The receipt checks accept 10 and
        // refuse 11 as a summary account.
        ContaPlano(10, "3.01.001", 2);
        ContaPlano(11, "3.01", 1);
        // Service 1 has type -2, which the change service check accepts; service 2 has type 1,
        // which it refuses.
        for (const auto& [codigo, tipo] : {std::pair{1, -2}, std::pair{2, 1}})
            Inserir("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", "Serviço"},
                                      {"VALORSERVICOESCRIT", "10.00"}, {"TIPOSERVICO", tipo}, {"PIS", "1"}, {"COFINS", "1"},
                                      {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        m_dm = CriarDMNovoComo<TCfgEscritorioTeste>("TTarvoDMCfgEscritorioTeste");
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
    }
    void TearDown() override
    {
        // The guard goes first, while the class is still registered and before the base fixture is
        // torn down.
        m_guarda.reset();
        nUnRegisterClass(QStringLiteral("TTarvoDMCfgEscritorioTeste"));
        TnTesteBanco::TearDown();
    }
    // A saved configuration of an office with what the table requires.
    static void Configuracao(int escrit, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CONTABILIZA", "0"}, {"INTEGRARRCTOCAIXA", "1"}, {"CODIGOHISTCRED", 7}, {"CODIGOHISTCONTCRED", 7}};
        // Inserting an existing key replaces its value, so what the test passes wins over the
        // defaults: {"CONTABILIZA", "1"} saves "1" and not "0".
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CFGESCRITORIO", v);
    }
    // Opens the registration on the office's row, in edit state.
    void Editar(int escrit)
    {
        m_dm->Abrir();
        ASSERT_TRUE(m_dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT"), {escrit}));
        m_dm->nClientDataSet->Edit();
        // Works out the state of the fields for the row just located, so a test can check Ligado
        // and Exigido before it changes anything.
        m_dm->ConfigurarCampo(nullptr);
    }
    void Set(const char* campo, const QVariant& v) { m_dm->Campo(QString::fromLatin1(campo))->SetValue(v); }
    void SetDec(const char* campo, const Decimal& v) { m_dm->Campo(QString::fromLatin1(campo))->SetAsDecimal(v); }
    bool Ligado(const char* campo) const { return m_dm->Campo(QString::fromLatin1(campo))->Enabled(); }
    bool Exigido(const char* campo) const { return m_dm->Campo(QString::fromLatin1(campo))->Required; }
    // The field and message of the refusal of Post ("" when it posts).
    QPair<QString, QString> RecusaAoGravar()
    {
        // After a refusal the row is still being edited, so a test may correct a field and post
        // again, or cancel. After a post that succeeds it must call Edit before the next change.
        // Just EnField is caught; another exception leaves the helper and fails the test.
        try {
            m_dm->nClientDataSet->Post();
        } catch (const EnField& e) {
            return {e.FieldName(), e.Message()};
        }
        return {};
    }

    TCfgEscritorioTeste* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

TEST_F(CfgEscritorioTeste, NovaLinhaNoFormularioTrazOsPadroes)
{
    TnFormRegistroTeste form;
    // Declared after the form, so it is destroyed before it and the data module never keeps a
    // pointer to a form that is gone, even when the test leaves early.
    struct Soltar { TCfgEscritorioTeste* dm; ~Soltar() { dm->nSetForm(nullptr); } } soltar{m_dm};
    m_dm->AntesConfigurar(&form);
    m_dm->nSetForm(&form);
    m_dm->Abrir();
    // The counter is read just before DepoisConfigurar, and the test compares the difference.
    // Calls made while opening therefore do not matter.
    int nfse = m_dm->ConfiguracoesNFSe();
    m_dm->DepoisConfigurar(&form);
    // The default of true makes the test fail if the delete action was never set, as well as when
    // it was set to shown.
    EXPECT_FALSE(form.Acoes.value(nActFExcluir, true)) << "the configuration offers no delete";
    EXPECT_EQ(m_dm->ConfiguracoesNFSe(), nfse + 1) << "NFS-e fields configured once the form is built";
    EXPECT_FALSE(form.FiltroLookup("CODIGOIMPOSTOIRRF").IsEmpty()) << "tax searches list the checker's groups";
    EXPECT_EQ(form.Controles.size(), 6) << "one history text beside each complement";

    m_dm->nClientDataSet->Append();
    // The new row has its defaults by now; this call turns them into field states, such as
    // CONTABILIZA disabled.
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_EQ(m_dm->Campo("CONTABILIZA")->AsString(), "0");
    EXPECT_FALSE(Ligado("CONTABILIZA")) << "accounting is switched on only on a saved row";
    EXPECT_EQ(m_dm->Campo("INTEGRARRCTOCAIXA")->AsString(), "1");
    EXPECT_EQ(m_dm->Campo("VALORMINIMOINSS")->AsDecimal(), D("29"));
    EXPECT_EQ(m_dm->Campo("LIMITEPISCONFINSCSLL")->AsDecimal(), D("10"));
    EXPECT_EQ(m_dm->Campo("VALORMINIMOIMPFEDERAL")->AsDecimal(), D("10"));
    EXPECT_EQ(m_dm->Campo("NATUREZAOPERACAO")->AsInteger(), 1);
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->AsInteger(), 0);
    EXPECT_EQ(m_dm->Campo("REGIMEESPECIALTRIBUTACAO")->DisplayText(), "Nenhum") << "no special regime, by its name";
    // With accounting off and no rate entered, the tax tables have nothing to apply to.
    for (const char* t : {"CODIGOTABCTBFINIRRF", "CODIGOTABCTBFINISSRETIDO"}) EXPECT_FALSE(Ligado(t)) << t;

    nfse = m_dm->ConfiguracoesNFSe();
    // The new row has no office yet, so the first assignment is a change and counts once.
    // Repeating the same value must not count again.
    Set("CODIGOESCRIT", 1);
    EXPECT_EQ(m_dm->ConfiguracoesNFSe(), nfse + 1) << "another office configures the NFS-e fields again";
    Set("CODIGOESCRIT", 1);
    EXPECT_EQ(m_dm->ConfiguracoesNFSe(), nfse + 1) << "the same office does not";
    Set("CODIGOHISTCRED", 7);
    Set("CODIGOHISTCONTCRED", 7);
    // No ALIQIRRF is given for this code. Saving empties a tax code that has no rate, as the
    // IsNull check after the post shows.
    Set("CODIGOIMPOSTOIRRF", 1708);
    m_dm->nClientDataSet->Post();
    EXPECT_EQ(m_dm->Campo("USALEITRANSPARENCIA")->AsString(), "0");
    EXPECT_EQ(m_dm->Campo("USAALIQUOTAPADRAOTRANSP")->AsString(), "0");
    EXPECT_EQ(m_dm->Campo("CONTABILIZA")->AsString(), "0");
    EXPECT_TRUE(m_dm->Campo("CODIGOIMPOSTOIRRF")->IsNull());
    // Post settles the row in the dataset and Gravar takes it to the database, where Contar then
    // looks for it.
    m_dm->Gravar();
    EXPECT_EQ(Contar("CFGESCRITORIO", "CODIGOESCRIT = ? and CONTABILIZA = '0'", {1}), 1);
}

TEST_F(CfgEscritorioTeste, ContabilizarExigeEmpresaEFilialDoEscritorio)
{
    Configuracao(1);
    Configuracao(2);
    Editar(2);
    // The answer is set before the change, because the message appears while CONTABILIZA is being
    // assigned.
    Dlg().Responder(0);
    Set("CONTABILIZA", "2");
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas[0], TarvoSCfgEscritorioEmpresaFilial);
    // The refused value does not stay: the field goes back to "0", and the history fields remain
    // disabled with it.
    EXPECT_EQ(m_dm->Campo("CONTABILIZA")->AsString(), "0");
    EXPECT_FALSE(Ligado("CODIGOHISTCTBFORN"));
    m_dm->nClientDataSet->Cancel();

    Editar(1);
    Set("CONTABILIZA", "2");
    // The list of messages keeps the one from office 2, so a size of 1 means that office 1 added
    // none.
    EXPECT_EQ(Dlg().Perguntas.size(), 1) << "no message for an office with company and establishment";
    EXPECT_EQ(m_dm->Campo("CONTABILIZA")->AsString(), "2");
    for (const char* h : {"CODIGOHISTCTBCLIENTE", "CODIGOHISTCTBFORN", "CODIGOHISTCTBCLIENTERECEB", "CODIGOHISTCTBFORNRECEB"}) {
        EXPECT_TRUE(Ligado(h)) << h;
        EXPECT_TRUE(Exigido(h)) << h;
    }
    // Three of the four required histories are filled, so the refusal can name just the one for
    // the supplier.
    Set("CODIGOHISTCTBCLIENTE", 11);
    Set("CODIGOHISTCTBCLIENTERECEB", 13);
    Set("CODIGOHISTCTBFORNRECEB", 14);
    const auto recusa = RecusaAoGravar();
    EXPECT_EQ(recusa.first, "CODIGOHISTCTBFORN");
    EXPECT_EQ(recusa.second, "O campo 'Histórico Contábil Fornecedor' não pode ser nulo!");

    // Switching accounting off while editing empties the histories.
    Set("CONTABILIZA", "0");
    // The row is still in edit after the refusal above. The 11 entered earlier must go, or a
    // hidden history would be saved with accounting off.
    EXPECT_TRUE(m_dm->Campo("CODIGOHISTCTBCLIENTE")->IsNull());
    EXPECT_FALSE(Ligado("CODIGOHISTCTBCLIENTE"));
}

TEST_F(CfgEscritorioTeste, TabelaContabilDoImpostoComAliquota)
{
    // Accounting is on with its four histories filled, so the IRRF table is the one thing left for
    // the save to refuse.
    Configuracao(1, {{"CONTABILIZA", "1"}, {"CODIGOHISTCTBCLIENTE", 11}, {"CODIGOHISTCTBFORN", 12},
                     {"CODIGOHISTCTBCLIENTERECEB", 13}, {"CODIGOHISTCTBFORNRECEB", 14}});
    Editar(1);
    // The rate goes in first, since a rate of 0 keeps the tax code disabled. Code 1708 belongs to
    // group 1.02, which IRRF accepts, so the tax check passes and the missing table is what stops
    // the save.
    SetDec("ALIQIRRF", D("1.50"));
    Set("CODIGOIMPOSTOIRRF", 1708);
    Set("VARIACAOIMPOSTOIRRF", 1);
    EXPECT_TRUE(Ligado("CODIGOTABCTBFINIRRF"));
    EXPECT_TRUE(Exigido("CODIGOTABCTBFINIRRF"));
    const auto recusa = RecusaAoGravar();
    EXPECT_EQ(recusa.first, "CODIGOTABCTBFINIRRF");
    EXPECT_EQ(recusa.second, "O campo 'Tabela Contábil IRRF' não pode ser nulo!");

    // Still in the same edit: without a rate the table is no longer required, and the post that
    // was refused now goes through with the table empty.
    SetDec("ALIQIRRF", D("0"));
    EXPECT_FALSE(Exigido("CODIGOTABCTBFINIRRF"));
    EXPECT_FALSE(Ligado("CODIGOIMPOSTOIRRF"));
    EXPECT_EQ(RecusaAoGravar().first, QString());

    // A rate below 1 is a whole 0: saving asks for no table.
    m_dm->nClientDataSet->Edit();
    SetDec("ALIQPIS", D("0.65"));
    Set("CODIGOIMPOSTOPIS", 5952);
    Set("VARIACAOIMPOSTOPIS", 1);
    // Recomputes the states as for a change of CONTABILIZA. The rate 0.65 counts as 0 here and
    // asks for no table, whereas the 1.50 used above counts as 1 and made the IRRF table required.
    m_dm->ConfigurarCampo(m_dm->Campo("CONTABILIZA"));
    EXPECT_FALSE(Exigido("CODIGOTABCTBFINPIS"));
    EXPECT_EQ(RecusaAoGravar().first, QString());
}

TEST_F(CfgEscritorioTeste, CodigoConjuntoPisCofinsCsll)
{
    // Two of the three rates are filled (CSLL 1.00 and COFINS 3.00), so each tax keeps its own
    // code and the joint code stays off.
    Configuracao(1, {{"ALIQCSLL", "1.00"}, {"CODIGOIMPOSTOCSLL", 5952}, {"VARIACAOIMPOSTOCSLL", 1},
                     {"ALIQCOFINS", "3.00"}, {"CODIGOIMPOSTOCOFINS", 5952}, {"VARIACAOIMPOSTOCOFINS", 1}});
    Editar(1);
    EXPECT_TRUE(Ligado("CODIGOIMPOSTOCSLL"));
    EXPECT_FALSE(Ligado("CODIGOIMPOSTOPISCOFINSCSLL"));
    EXPECT_FALSE(Ligado("CODIGOIMPOSTOPIS"));

    // The third rate completes the set 1.00, 3.00 and 0.65. From here one joint code replaces the
    // three separate ones, which are disabled, made optional and emptied so that no tax is left
    // with two codes.
    SetDec("ALIQPIS", D("0.65"));
    for (const char* c : {"CODIGOIMPOSTOPISCOFINSCSLL", "VARIACAOIMPOSTOPISCOFINSCSLL"}) {
        EXPECT_TRUE(Ligado(c)) << c;
        EXPECT_TRUE(Exigido(c)) << c;
    }
    for (const char* c : {"CODIGOIMPOSTOCSLL", "VARIACAOIMPOSTOCSLL", "CODIGOIMPOSTOPIS", "CODIGOIMPOSTOCOFINS",
                          "VARIACAOIMPOSTOCOFINS"}) {
        EXPECT_FALSE(Ligado(c)) << c;
        EXPECT_FALSE(Exigido(c)) << c;
        EXPECT_TRUE(m_dm->Campo(c)->IsNull()) << c << " emptied while editing";
    }
    // Filled so that the next step has something to empty.
    Set("CODIGOIMPOSTOPISCOFINSCSLL", 5952);
    Set("VARIACAOIMPOSTOPISCOFINSCSLL", 1);

    // Clearing one of the three rates: the joint code off and emptied, the
    // separate codes back by their own rates.
    SetDec("ALIQCSLL", D("0"));
    EXPECT_FALSE(Ligado("CODIGOIMPOSTOPISCOFINSCSLL"));
    EXPECT_TRUE(m_dm->Campo("CODIGOIMPOSTOPISCOFINSCSLL")->IsNull());
    // PIS still has 0.65 and gets its code back: for enabling the code a rate below 1 counts,
    // although it asks for no accounting table.
    EXPECT_TRUE(Ligado("CODIGOIMPOSTOPIS"));
    EXPECT_TRUE(Exigido("CODIGOIMPOSTOCOFINS"));
    EXPECT_FALSE(Ligado("CODIGOIMPOSTOCSLL"));
}

TEST_F(CfgEscritorioTeste, CodigoDeRecolhimentoDoGrupoDoImposto)
{
    Configuracao(1);
    Editar(1);
    // ISS rate 0: its code is off and not checked, whatever it holds.
    Set("CODIGOIMPOSTOISS", 1708);
    Set("VARIACAOIMPOSTOISS", 1);
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_EQ(RecusaAoGravar().first, QString());

    // An empty erro means that the save must go through.
    struct Caso { const char* imposto; int codigo; QString erro; };
    // Accepted pairs are ISS with group 3.01, IRRF with 1.02, INSS with 4.02 and PIS with 1.11.
    // COFINS is tried with 1708, whose group 1.02 belongs to IRRF.
    const Caso casos[] = {
        {"ISS", 1000, ""},
        {"ISS", 1708, "Imposto (código de recolhimento e variação) incorreto para ISS!"},
        {"IRRF", 1708, ""},
        {"IRRF", 9999, "Imposto (código de recolhimento e variação) incorreto para IRRF!"},  // 1.021 is not 1.02
        {"INSS", 2100, ""},
        {"INSS", 4444, "Imposto (código de recolhimento e variação) incorreto para INSS!"},  // not in the registry
        {"PIS", 5952, ""},
        {"COFINS", 1708, "Imposto (código de recolhimento e variação) incorreto para COFINS!"},
    };
    for (const Caso& c : casos) {
        // A refused case is undone by the Cancel at the end, but an accepted one stays in the row:
        // IRRF is tried with ISS 1000 at 2.00 already saved. A new accepted case must therefore
        // not spoil the later ones, for instance by giving PIS, COFINS and CSLL a rate together,
        // which would call for the joint code.
        m_dm->nClientDataSet->Edit();
        const QString imp = QString::fromLatin1(c.imposto);
        // A rate above 0 is what turns the check of the code on. Accounting is off in this row, so
        // 2.00 asks for no table.
        m_dm->Campo("ALIQ" + imp)->SetAsDecimal(D("2.00"));
        m_dm->Campo("CODIGOIMPOSTO" + imp)->SetValue(c.codigo);
        m_dm->Campo("VARIACAOIMPOSTO" + imp)->SetValue(1);
        const auto recusa = RecusaAoGravar();
        EXPECT_EQ(recusa.second, c.erro) << c.imposto << " " << c.codigo;
        if (!c.erro.isEmpty()) {
            // Code and variation are checked as a pair, but the refusal points to the code field.
            EXPECT_EQ(recusa.first, "CODIGOIMPOSTO" + imp);
        }
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CfgEscritorioTeste, EstadosDaLeiDaTransparencia)
{
    Configuracao(1);
    Inserir("LEITRANSPARENCIA", {{"CODIGOLEITRANSP", 1}, {"DESCRLEITRANSP", "Tributos aproximados: [ValorFederal]"}});
    Inserir("LEITRANSPARENCIA", {{"CODIGOLEITRANSP", 2}, {"DESCRLEITRANSP", "Tributos aproximados conforme a lei"}});
    Editar(1);
    // The flags after the two inputs are the expected states. "0" asks for nothing, "1" offers the
    // choice of a default rate, and "2" enables the IBPT service. The net value is required with
    // "2", or with "1" when the default rate is used.
    struct Caso { const char* u; const char* padrao; bool ibpt, lei, usaPadrao, aliquota, liquido; };
    const Caso casos[] = {
        {"0", "0", false, false, false, false, false},
        {"1", "1", false, true, true, true, true},
        {"1", "0", false, true, true, false, false},
        {"2", "0", true, true, false, false, true},
    };
    for (const Caso& c : casos) {
        // Set before USALEITRANSPARENCIA, so that the states checked below come from the last
        // change with both values in place.
        Set("USAALIQUOTAPADRAOTRANSP", c.padrao);
        Set("USALEITRANSPARENCIA", c.u);
        const QString caso = QStringLiteral("U=%1 padrão=%2").arg(c.u, c.padrao);
        EXPECT_EQ(Ligado("CODIGOSERVICOIBPT"), c.ibpt) << qPrintable(caso);
        EXPECT_EQ(Exigido("CODIGOSERVICOIBPT"), c.ibpt) << qPrintable(caso);
        EXPECT_EQ(Exigido("CODIGOLEITRANSP"), c.lei) << qPrintable(caso);
        EXPECT_EQ(Exigido("LEITRANSPITEMNS"), c.lei) << qPrintable(caso);
        EXPECT_EQ(Ligado("USAALIQUOTAPADRAOTRANSP"), c.usaPadrao) << qPrintable(caso);
        EXPECT_EQ(Exigido("ALIQUOTAPADRAOTRANSP"), c.aliquota) << qPrintable(caso);
        EXPECT_EQ(Exigido("VALORLIQUIDOTRANSP"), c.liquido) << qPrintable(caso);
    }

    // A text the user configures must be free of placeholders.
    Set("USALEITRANSPARENCIA", "1");
    // Without the default rate neither the rate nor the net value is required, and LEITRANSPITEMNS
    // is filled next. That leaves the text itself as the reason for a refusal: text 1 holds
    // [ValorFederal], text 2 has no brackets.
    Set("USAALIQUOTAPADRAOTRANSP", "0");
    Set("LEITRANSPITEMNS", "0");
    Set("CODIGOLEITRANSP", 1);
    const auto recusa = RecusaAoGravar();
    EXPECT_EQ(recusa.first, "CODIGOLEITRANSP");
    EXPECT_EQ(recusa.second, TarvoSLeiTransparenciaComParametros);
    Set("CODIGOLEITRANSP", 2);
    EXPECT_EQ(RecusaAoGravar().first, QString());
}

TEST_F(CfgEscritorioTeste, AEDFESimplesNacionalPorMunicipioESistemaNFSe)
{
    Configuracao(1, {{"OPTANTESIMPLESNACIONAL", "1"}});
    Configuracao(3, {{"OPTANTESIMPLESNACIONAL", "1"}});
    m_dm->Abrir();
    ASSERT_TRUE(m_dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT"), {1}));
    // The row is not in edit here: moving to another office is followed by an explicit call so
    // that the states belong to the new row.
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_TRUE(Ligado("AEDFESCRIT")) << "office of municipality 4205407";
    ASSERT_TRUE(m_dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT"), {3}));
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(Ligado("AEDFESCRIT"));

    // System 97 enables the code and requires it, 106 enables it as optional, and 5 leaves it off.
    // For an office that has not opted in, even 97 leaves it off.
    struct Caso { int sistema; const char* optante; bool ligado, exigido; };
    for (const Caso& c : {Caso{97, "1", true, true}, Caso{106, "1", true, false}, Caso{5, "1", false, false},
                          Caso{97, "0", false, false}}) {
        // Changed before the edit begins, so the states worked out for the case already see the
        // new system.
        TCfgEscritorioTeste::Sistema() = c.sistema;
        m_dm->nClientDataSet->Edit();
        Set("OPTANTESIMPLESNACIONAL", c.optante);
        EXPECT_EQ(Ligado("CODIGOTRIBMUNICSIMPLESNACIONAL"), c.ligado) << c.sistema << " " << c.optante;
        EXPECT_EQ(Exigido("CODIGOTRIBMUNICSIMPLESNACIONAL"), c.exigido) << c.sistema << " " << c.optante;
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CfgEscritorioTeste, PlanosEServicoDeTrocoDoRecebimento)
{
    Configuracao(1);
    Editar(1);
    struct Caso { const char* campo; QVariant valor; QString erro; };
    // An empty change service is accepted, so the field is optional. For the fee account both
    // sides are tried: 11 is refused and 10 passes.
    const Caso casos[] = {
        {"CODIGOSERVICOESCRITTROCO", 2, "O serviço de troco do recebimento deve ser do tipo \"troco\""},
        {"CODIGOSERVICOESCRITTROCO", 1, ""},
        {"CODIGOSERVICOESCRITTROCO", QVariant(), ""},
        {"CODIGOCAIXAPLANORCTOJURO", 11, TarvoSCaixaPlanoJuroSintetico},
        {"CODIGOCAIXAPLANORCTOMULTA", 11, TarvoSCaixaPlanoMultaSintetico},
        {"CODIGOCAIXAPLANORCTODCTO", 11, TarvoSCaixaPlanoDctoSintetico},
        {"CODIGOCAIXAPLANORCTOTARIFA", 11, TarvoSCaixaPlanoTarifa},
        {"CODIGOCAIXAPLANORCTOTARIFA", 10, ""},
    };
    for (const Caso& c : casos) {
        // Each case opens its own edit and the Cancel below drops a refused value, so one bad
        // account does not cause the refusal of the next.
        m_dm->nClientDataSet->Edit();
        Set(c.campo, c.valor);
        const auto recusa = RecusaAoGravar();
        EXPECT_EQ(recusa.second, c.erro) << c.campo << " " << c.valor.toString().toStdString();
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(recusa.first, c.campo);
        }
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CfgEscritorioTeste, ContabilizarAlteradoVaiParaAConfiguracaoFinanceira)
{
    QVariantMap fin{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}};
    // These columns are filled with 1 just to have a complete financial row; the test reads back
    // CONTABILIZA alone.
    for (const char* c : {"CONTAMULTACRED", "CODIGOHISTMULTACRED", "CONTAJUROSCRED", "CODIGOHISTJUROCRED", "CONTADESCONTOCRED",
                          "CODIGOHISTDESCONTOCRED", "CONTATARIFACRED", "CODIGOHISTTARIFACRED", "CODIGOHISTCRED", "CODIGOHISTCONTCRED",
                          "CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB", "CODIGOHISTJURODEB", "CONTADESCONTODEB",
                          "CODIGOHISTDESCONTODEB", "CONTATARIFADEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
        fin.insert(QString::fromLatin1(c), 1);
    Inserir("DOVRACFGFINANCEIRO", fin);
    // Reads the database and not a dataset, so it sees what the save really wrote. Trimming keeps
    // padding in the stored text out of the comparison.
    const auto contabilizaFin = [] {
        return Valor("select CONTABILIZA from DOVRACFGFINANCEIRO where CODIGOESCRIT = 1").toString().trimmed();
    };

    // A new configuration row leaves the financial configuration alone.
    m_dm->Abrir();
    m_dm->nClientDataSet->Append();
    Set("CODIGOESCRIT", 1);
    Set("CODIGOHISTCRED", 7);
    Set("CODIGOHISTCONTCRED", 7);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(contabilizaFin(), "0");

    // Saving without changing the switch neither.
    m_dm->nClientDataSet->Edit();
    Set("DESCRPADRAOSERVICOS", "Honorários");
    // Gravar is called with the row still in edit, without a Post before it.
    m_dm->Gravar();
    EXPECT_EQ(contabilizaFin(), "0");

    m_dm->nClientDataSet->Edit();
    // Saving with accounting on requires all four histories. With one missing the save would be
    // refused and the switch would never reach the financial configuration.
    for (const auto& [campo, h] : {std::pair{"CODIGOHISTCTBCLIENTE", 11}, std::pair{"CODIGOHISTCTBFORN", 12},
                                   std::pair{"CODIGOHISTCTBCLIENTERECEB", 13}, std::pair{"CODIGOHISTCTBFORNRECEB", 14}})
        Set(campo, h);
    Set("CONTABILIZA", "1");
    m_dm->Gravar();
    // Both tables are read, since the switch has to end up the same in the office's row and in the
    // financial one.
    EXPECT_EQ(contabilizaFin(), "1");
    EXPECT_EQ(Valor("select CONTABILIZA from CFGESCRITORIO where CODIGOESCRIT = 1").toString().trimmed(), "1");
}

TEST_F(CfgEscritorioTeste, AvisoDeRecebimentoNaoIntegradoEHistoricos)
{
    Configuracao(1, {{"CONTABILIZA", "1"}, {"CODIGOHISTCTBCLIENTE", 5}, {"CODIGOHISTCTBFORN", 12},
                     {"CODIGOHISTCTBCLIENTERECEB", 13}, {"CODIGOHISTCTBFORNRECEB", 14}});
    Editar(1);
    // The answer must be ready before the change that shows the message.
    Dlg().Responder(0);
    Set("INTEGRARRCTOCAIXA", "0");
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas[0],
              "Escritório configurado para não integrar com o Caixa. Acesse: Configurações\\Configuração Escritório");
    // This message is a warning: the "0" stays, unlike CONTABILIZA, which goes back when the
    // office has no establishment.
    EXPECT_EQ(m_dm->Campo("INTEGRARRCTOCAIXA")->AsString(), "0");

    EXPECT_EQ(m_dm->TextoHistorico("CODIGOHISTCTBCLIENTE"), "Venda de serviços");
    {
        // On the form each complement shows its code's text, and follows it.
        TnFormRegistroTeste form;
        // The form ends with this block while the data module lives on. Without the release, the
        // history change after the block would still find the form attached.
        struct Soltar { TCfgEscritorioTeste* dm; ~Soltar() { dm->nSetForm(nullptr); } } soltar{m_dm};
        m_dm->nSetForm(&form);
        m_dm->DepoisConfigurar(&form);
        // The control is named after the complement field, although the text it shows comes from
        // the code field beside it.
        const QString controle = TTarvoDMCfgEscritorio::NomeControleHistorico("COMPLHISTCTBCLIENTE");
        EXPECT_EQ(form.TextoControle(controle), "Venda de serviços");
        EXPECT_EQ(form.TextoControle(TTarvoDMCfgEscritorio::NomeControleHistorico("COMPLHISTCRED")), "Recebimento de cliente");
        // With the form attached, the assignment itself refreshes the text: 11 gives "H", and an
        // empty code clears the text.
        Set("CODIGOHISTCTBCLIENTE", 11);
        EXPECT_EQ(form.TextoControle(controle), "H");
        Set("CODIGOHISTCTBCLIENTE", QVariant());
        EXPECT_EQ(form.TextoControle(controle), QString());
        Set("CODIGOHISTCTBCLIENTE", 5);
    }
    // History 7 is found in DOVRAHISTORICO, while the client's history 5 above came from
    // HISTORICOCTB: the field decides which table is read.
    EXPECT_EQ(m_dm->TextoHistorico("CODIGOHISTCRED"), "Recebimento de cliente");
    Set("CODIGOHISTCTBFORN", QVariant());
    EXPECT_EQ(m_dm->TextoHistorico("CODIGOHISTCTBFORN"), QString());
}

TEST_F(CfgEscritorioTeste, BuscaDoTextoDaTransparencia)
{
    // A text configured by the user is chosen among the user's texts.
    Configuracao(1, {{"USALEITRANSPARENCIA", "1"}});
    nRegisterClass(QStringLiteral("TTarvoDCLeiTransparenciaUsuario"),
                   [] { return static_cast<TnDataModule*>(new TBuscaLeiTeste()); });
    TServicoFormsTeste servico;
    TnServicoForms* anterior = nServicoForms();
    nInstalarServicoForms(&servico);
    // Declared after the service, so it runs before the service is destroyed and the installed
    // pointer never outlives it. It also undoes the registration when an assertion ends the test
    // early.
    struct Restaurar {
        TnServicoForms* anterior;
        ~Restaurar()
        {
            nInstalarServicoForms(anterior);
            nUnRegisterClass(QStringLiteral("TTarvoDCLeiTransparenciaUsuario"));
        }
    } restaurar{anterior};

    m_dm->Abrir();
    servico.Confirmar = false;
    // The handler is called on a row that is just being browsed. Cancelling must not leave it in
    // edit.
    m_dm->nClientDataSetCODIGOLEITRANSPDefIntButtonClick();
    EXPECT_EQ(servico.Mostrados, QStringList{"TTarvoDCLeiTransparenciaUsuario"});
    EXPECT_TRUE(m_dm->Campo("CODIGOLEITRANSP")->IsNull()) << "a cancelled search changes nothing";
    EXPECT_EQ(m_dm->nClientDataSet->State(), TnDataSetState::Browse);

    servico.Confirmar = true;
    // On confirmation the handler itself puts the row in edit and copies the code of the search's
    // current row, 2.
    m_dm->nClientDataSetCODIGOLEITRANSPDefIntButtonClick();
    EXPECT_EQ(m_dm->nClientDataSet->State(), TnDataSetState::Edit);
    EXPECT_EQ(m_dm->Campo("CODIGOLEITRANSP")->AsInteger(), 2);
}

TEST_F(CfgEscritorioTeste, MenuDaConfiguracao)
{
    // The real class is used here and not the test's subclass, because the action's name is built
    // on the class name.
    auto* dm = CriarDMNovoComo<TTarvoDMCfgEscritorio>("TTarvoDMCfgEscritorio");
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    TnActionList lista;
    dm->GerarPrincAction(lista, [](TnAction*) {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction& a = *lista.Actions().front();
    EXPECT_EQ(a.Name, "actTTarvoDMCfgEscritorio");
    EXPECT_EQ(a.Category, "10 Configurações");
    EXPECT_EQ(a.Caption, "Configuração Escritório");
    EXPECT_EQ(a.Index, 10);
    EXPECT_EQ(a.ImageIndex, 101);
    EXPECT_TRUE(a.CriarMenu);
    EXPECT_EQ(dm->ChavePrimaria(), "CODIGOESCRIT");
    EXPECT_EQ(dm->Recurso().CadCons, "TarvoDCCfgEscritorio");
    TnActionList outro;
    // The action is added just when its module is in the list given, so the other module leaves
    // the list empty.
    dm->GerarPrincAction(outro, [](TnAction*) {}, {nmRavla});
    EXPECT_EQ(outro.Count(), 0) << "financial module only";
}
