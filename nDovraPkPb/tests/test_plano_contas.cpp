// Chart of accounts and cost centres: their mask configurations, the
// classification formatted by the group's mask, the tree checks (also inside
// the saving transaction), the account's modality rules and the form set-up.
#include "nTestes.h"
#include "nFormTeste.h"
#include "contas/nDovraDMDOVRACFGCONTA_U.h"
#include "contas/nDovraDMDovraCfgCentroCusto_U.h"
#include "contas/nDovraDMDOVRACONTA_U.h"
#include "contas/nDovraDMDOVRACENTROCUSTO_U.h"
#include "transacoes/DovraMensagens.h"
#include "data/nDataModel.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

// The tests below call this, directly or through Abrir, before they create data modules by class
// name, because the library registers those classes. The returned text is not needed.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

// An Erro with both texts empty stands for success, so a test can compare the result of a save
// with Erro{}.
struct Erro {
    QString campo, mensagem;
    bool operator==(const Erro&) const = default;
};
// GoogleTest finds this operator through the type's namespace and prints the field and message
// when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Erro& e)
{
    return os << e.campo.toStdString() << ": " << e.mensagem.toStdString();
}
// The field and message of the EnField `f` raises (empty when none).
Erro ErroDe(const std::function<void()>& f)
{
    // Handlers are tried in order, so EnField comes first to keep its field name, in upper case to
    // match the names the tests write. An EnException without a field gives only its message,
    // which still differs from Erro{}. Other exception types pass through and fail the test.
    try {
        f();
    } catch (const EnField& e) {
        return {e.FieldName().toUpper(), e.Message()};
    } catch (const EnException& e) {
        return {QString(), e.Message()};
    }
    return {};
}

// Writes one configuration row with the same mask for the nine groups. Natures alternate, odd
// groups 1 and even groups -1. Types are 1 for group 1, 2 for group 2 and 3 from group 3 on, the
// same values the configuration module itself is expected to save in the mask tests.
void MascarasConta(const char* mascara = "9.9.99")
{
    QVariantMap linha{{"CODIGOCFGCONTA", "1"}};
    for (int g = 1; g <= 9; ++g) {
        linha.insert(QStringLiteral("MASCGRUPO%1").arg(g), mascara);
        linha.insert(QStringLiteral("NATURGRUPO%1").arg(g), g % 2 ? 1 : -1);
        linha.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);
    }
    InserirLinha("DOVRACFGCONTA", linha);
}

// The cost centre configuration has the same mask columns, but nature 1 in each group and no group
// type.
void MascarasCentroCusto(const char* mascara = "9.9.99")
{
    QVariantMap linha{{"CODIGOCFGCUSTO", "1"}};
    for (int g = 1; g <= 9; ++g) {
        linha.insert(QStringLiteral("MASCGRUPO%1").arg(g), mascara);
        linha.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
    }
    InserirLinha("DOVRACFGCENTROCUSTO", linha);
}

// Inserts straight into the table, past the checks and the formatting of the data module. The
// classification must therefore be written as the mask would leave it, "1.1.01" and not "1.1.1". A
// data module that is already open sees the row only after Refresh.
void Conta(int codigo, const char* classif, int tipo, int modalidade = 0)
{
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", tipo},
                                {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1},
                                {"MODALIDADECONTA", modalidade}});
}

// Gives the account a cash entry, which is what makes it an account with postings. The account's
// code doubles as the code of the entry.
void CaixaDaConta(int codigoConta)
{
    InserirLinha("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigoConta}, {"DATACAIXA", QDate(2024, 5, 2)},
                                {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", codigoConta}, {"ORIGEMLCTOCAIXA", 2},
                                {"CODIGOHISTCTB", 1}, {"VALORCAIXA", "10.00"}, {"CODIGOUSUARIO", 1},
                                {"DATAHORALCTO", QDateTime(QDate(2024, 5, 2), QTime(9, 0))}});
}

// Base for tests that edit one data module of type T. A test first inserts the rows it needs, then
// calls Abrir, and after that works through F and Gravar, which both need m_dm to be set.
template <class T>
class TesteRegistro : public TnTesteBanco {
protected:
    void TearDown() override
    {
        // The data module goes before the base class tears down the database it was opened on.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // The package registers the classes first, then the module is created by name and put under
    // the guard before it is opened, so that it is released even if opening raises.
    T* Abrir(const char* classe)
    {
        nPacote_nDovraPkPb();
        m_dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        EXPECT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
        return m_dm;
    }
    TnField* F(const char* c) { return m_dm->Campo(QString::fromLatin1(c)); }
    // Posts and saves; the error of either, or nothing.
    Erro Gravar()
    {
        const Erro e = ErroDe([&] {
            // Post runs the checks on the row and Gravar writes it to the database. When Post
            // raises, Gravar is skipped and nothing is written, and the tests call Cancelar to
            // drop the refused row before they go on.
            m_dm->nClientDataSet->Post();
            m_dm->Gravar();
        });
        return e;
    }
    // Does not own the module; m_guarda does, so the pointer must not be used once the guard is
    // reset.
    T* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

// ------------------------------------------------------------ accounts

class PlanoContas : public TesteRegistro<TnDovraDMDOVRACONTA> {
protected:
    // Masks and accounts go in before Abrir, so the module opens with them loaded. The tree is 1
    // and 1.1, both synthetic (type 1), with the analytic 1.1.01 (type 2) under them, a cash
    // account of modality 1.
    void SetUp() override
    {
        TesteRegistro::SetUp();
        MascarasConta();
        Conta(1, "1", 1);
        Conta(2, "1.1", 1);
        Conta(3, "1.1.01", 2, 1);
        Abrir("TnDovraDMDOVRACONTA");
    }
    // Leaves the new row still being inserted, so a test can change more fields before it saves or
    // cancels. The modality is set only for type 2; for type 1 the module fills it in.
    void Nova(const char* classif, int tipo)
    {
        m_dm->nClientDataSet->Append();
        F("CLASSIFCONTA")->SetValue(QString::fromLatin1(classif));
        F("TIPOCONTA")->SetValue(tipo);
        F("DESCRCONTA")->SetValue("Nova");
        F("NATURSALDO")->SetValue(1);
        if (tipo == 2) F("MODALIDADECONTA")->SetValue(0);   // "Não se aplica", chosen
    }
    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // goes on.
    void Localizar(int codigo) { ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCONTA", {codigo})); }
};

TEST_F(PlanoContas, ClassificacaoFormatadaPelaMascaraDoGrupo)
{
    // The mask 9.9.99 gives the third level two digits, so "1.1.2" is padded to "1.1.02" as soon
    // as it is set.
    Nova("1.1.2", 2);
    EXPECT_EQ(F("CLASSIFCONTA")->AsString(), QStringLiteral("1.1.02"));
    EXPECT_EQ(F("BALANCOFINANCEIRO")->AsString(), QStringLiteral("0"));
    EXPECT_EQ(Gravar(), Erro{});
    EXPECT_EQ(Valor("select CLASSIFCONTA from DOVRACONTA where DESCRCONTA = 'Nova'").toString(), QStringLiteral("1.1.02"));

    // More levels or digits than the mask: refused on the classification.
    Nova("1.1", 2);
    // Four levels against the three of 9.9.99. The refusal comes when the value is set, before any
    // Post, and its message carries the value, the mask and the group.
    const Erro niveis = ErroDe([&] { F("CLASSIFCONTA")->SetValue(QStringLiteral("1.1.01.1")); });
    EXPECT_EQ(niveis, (Erro{"CLASSIFCONTA", SnClassificacaoNiveisMascara.arg("1.1.01.1", "9.9.99", "1")}));
    // Three digits in a level that takes two.
    const Erro digitos = ErroDe([&] { F("CLASSIFCONTA")->SetValue(QStringLiteral("1.1.123")); });
    EXPECT_EQ(digitos, (Erro{"CLASSIFCONTA", SnClassificacaoDigitosMascara.arg("1.1.123", "9.9.99", "1")}));
    EXPECT_EQ(Gravar().campo, QStringLiteral("CLASSIFCONTA"));
    // The three accounts from SetUp and the 1.1.02 saved above; the refused row added none.
    EXPECT_EQ(Contar("DOVRACONTA"), 4);
}

TEST_F(PlanoContas, ContaAnaliticaNaoTemContasAbaixo)
{
    TnClassification& c = m_dm->Classificacao();
    // Account 1.2 exists but is analytic, so 1.2.01 fails with MsgFaltaTitulo. Further down,
    // 1.3.01 has no parent row at all and gets the other message, MsgFaltaTituloNivelAnterior.
    Conta(4, "1.2", 2);
    m_dm->Refresh();
    Nova("1.2.01", 2);
    EXPECT_EQ(Gravar(), (Erro{"CLASSIFCONTA", c.MsgFaltaTitulo}));
    m_dm->Cancelar();
    // A synthetic account holding accounts turns not analytic, nor is deleted.
    Localizar(2);
    m_dm->nClientDataSet->Edit();
    // Account 2 is 1.1 and holds 1.1.01, so it can neither become analytic nor be deleted.
    F("TIPOCONTA")->SetValue(2);
    EXPECT_EQ(Gravar(), (Erro{"CLASSIFCONTA", c.MsgComSubordinadasNoPlano}));
    m_dm->Cancelar();
    Localizar(2);
    // The deletion is refused at once, without waiting for Gravar.
    EXPECT_EQ(ErroDe([&] { m_dm->nClientDataSet->Delete(); }), (Erro{"CLASSIFCONTA", c.MsgComSubordinadasNoPlano}));
    EXPECT_EQ(Contar("DOVRACONTA"), 4);
    // One-level accounts are synthetic; a missing parent is named.
    Nova("5", 2);
    EXPECT_EQ(Gravar(), (Erro{"CLASSIFCONTA", c.MsgCom1NivelDevemSerTitulo}));
    m_dm->Cancelar();
    Nova("1.3.01", 2);
    EXPECT_EQ(Gravar(), (Erro{"CLASSIFCONTA", c.MsgFaltaTituloNivelAnterior}));
}

TEST_F(PlanoContas, ArvoreConferidaDeNovoAoGravar)
{
    // Another desktop removes the parent after the row was posted here: the
    // save, which checks again inside its transaction, refuses the row.
    Conta(5, "1.2", 1);
    m_dm->Refresh();
    Nova("1.2.01", 2);
    // Post is called apart from Gravar so that the deletion can fall between the two. At this
    // point 1.2 is still in the data loaded here and the row passes.
    m_dm->nClientDataSet->Post();
    ExecutarOutroDesktop("delete from DOVRACONTA where CODIGOCONTA = 5");
    // Only the save runs inside this call, so the message can come only from the second check.
    const QString msg = MensagemDe([&] { m_dm->Gravar(); });
    EXPECT_EQ(msg, m_dm->Classificacao().MsgFaltaTituloNivelAnterior);
    EXPECT_EQ(Contar("DOVRACONTA", "CLASSIFCONTA = '1.2.01'"), 0);
}

TEST_F(PlanoContas, ModalidadeETipo)
{
    // A synthetic account: modality 0 and no currency.
    Nova("1.2", 1);
    // The field is locked because the type already decides its value.
    EXPECT_FALSE(F("MODALIDADECONTA")->Enabled());
    EXPECT_EQ(Gravar(), Erro{});
    EXPECT_EQ(Valor("select MODALIDADECONTA from DOVRACONTA where CLASSIFCONTA = '1.2'").toInt(), 0);

    // Currency account: currency required and not the real.
    Nova("1.1.05", 2);
    F("MODALIDADECONTA")->SetValue(5);
    EXPECT_TRUE(F("CODIGOMOEDA")->Required);
    // Zero is a value and not an empty field, so the required check is met and the refusal comes
    // from the rule on the currency itself.
    F("CODIGOMOEDA")->SetValue(0);
    EXPECT_EQ(Gravar(), (Erro{"CODIGOMOEDA", nDovraSMoedaContaMoeda}));
    m_dm->Cancelar();

    // Bank account: holder and account required; one bank account, one account.
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 12}, {"CLASSIFCONTA", "1.1.12"}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Banco"},
                                {"NATURSALDO", 1}, {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 7}, {"CODIGOCONTABANC", 1}});
    // Account 12 was inserted past the module, which must load it before the row below can clash
    // with it.
    m_dm->Refresh();
    Nova("1.1.06", 2);
    F("MODALIDADECONTA")->SetValue(4);
    EXPECT_TRUE(F("CODIGOPESSOACONTA")->Required);
    EXPECT_TRUE(F("CODIGOCONTABANC")->Required);
    // The same holder 7 and bank account 1 that account 12 has, so the message names 12.
    F("CODIGOPESSOACONTA")->SetValue(7);
    F("CODIGOCONTABANC")->SetValue(1);
    EXPECT_EQ(Gravar(), (Erro{"CODIGOCONTABANC", TDovraMensagens::ContaSelecionadaJaEstaVinculada("12")}));
    m_dm->Cancelar();
    // Account 12 may be saved again with its own bank account: the search for another owner must
    // leave out the row being edited.
    Localizar(12);
    m_dm->nClientDataSet->Edit();
    F("DESCRCONTA")->SetValue("Banco principal");
    EXPECT_EQ(Gravar(), Erro{});
    // Leaving modality 4 clears the bank data while editing.
    Localizar(3);
    m_dm->nClientDataSet->Edit();
    F("MODALIDADECONTA")->SetValue(4);
    F("CODIGOPESSOACONTA")->SetValue(7);
    F("MODALIDADECONTA")->SetValue(1);
    EXPECT_TRUE(F("CODIGOPESSOACONTA")->IsNull());
    m_dm->Cancelar();
}

// A new account starts without a modality, whatever the account shown before
// had: an analytic one is not saved until one is chosen; a synthetic one
// takes 0 with its type.
TEST_F(PlanoContas, ContaNovaSemAModalidadeDaAnterior)
{
    // Each round first saves account 3 with another modality, so that the new row is appended
    // right after a record holding 1, 4 or 0. The value 0 matters because it is a real choice,
    // "does not apply", and must not be taken for an empty field.
    for (int anterior : {1, 4, 0}) {
        SCOPED_TRACE(anterior);
        Localizar(3);
        m_dm->nClientDataSet->Edit();
        F("MODALIDADECONTA")->SetValue(anterior);
        // Modality 4 makes the holder and bank account required, so without them this preparing
        // save would fail.
        if (anterior == 4) {
            F("CODIGOPESSOACONTA")->SetValue(7);
            F("CODIGOCONTABANC")->SetValue(1);
        }
        ASSERT_EQ(Gravar(), Erro{});
        m_dm->nClientDataSet->Append();
        EXPECT_TRUE(F("MODALIDADECONTA")->IsNull());
        EXPECT_TRUE(F("MODALIDADECONTA")->Required);
        F("CLASSIFCONTA")->SetValue(QStringLiteral("1.1.09"));
        F("TIPOCONTA")->SetValue(2);
        F("DESCRCONTA")->SetValue("Sem modalidade");
        F("NATURSALDO")->SetValue(1);
        // The other fields are filled in, so the missing modality is what stops the save.
        EXPECT_EQ(Gravar().campo, QStringLiteral("MODALIDADECONTA"));
        EXPECT_EQ(Contar("DOVRACONTA", "CLASSIFCONTA = '1.1.09'"), 0);
        m_dm->Cancelar();
    }
    m_dm->nClientDataSet->Append();
    F("CLASSIFCONTA")->SetValue(QStringLiteral("1.2"));
    F("TIPOCONTA")->SetValue(1);
    EXPECT_EQ(F("MODALIDADECONTA")->AsInteger(), 0);
    // Tells a 0 that was really set from a field left empty.
    EXPECT_FALSE(F("MODALIDADECONTA")->IsNull());
    m_dm->Cancelar();
}

TEST_F(PlanoContas, ContaComLancamentos)
{
    CaixaDaConta(3); // account 3: analytic, cash (modality 1)
    struct Caso { int modalidade; bool recusada; };
    // From modality 1, an account with postings may move to 2 or 3 but not to 4, 0 or 5. The
    // refusal is reported on TIPOCONTA, although it is the modality that changed.
    for (const Caso& c : {Caso{2, false}, Caso{3, false}, Caso{4, true}, Caso{0, true}, Caso{5, true}}) {
        Localizar(3);
        m_dm->nClientDataSet->Edit();
        F("MODALIDADECONTA")->SetValue(c.modalidade);
        // The companion fields of modalities 4 and 5 are filled in, so that the error comes from
        // the postings and not from a missing required field.
        if (c.modalidade == 4) {
            F("CODIGOPESSOACONTA")->SetValue(7);
            F("CODIGOCONTABANC")->SetValue(2);
        }
        if (c.modalidade == 5) F("CODIGOMOEDA")->SetValue(2);
        const Erro e = ErroDe([&] { m_dm->nClientDataSet->Post(); });
        const Erro esperado = c.recusada ? Erro{"TIPOCONTA", TDovraMensagens::TrocarModalidadeContaComLcto()} : Erro{};
        EXPECT_EQ(e, esperado) << "modalidade " << c.modalidade;
        // Nothing is saved, so the next round starts again from modality 1.
        m_dm->Cancelar();
    }
    Localizar(3);
    m_dm->nClientDataSet->Edit();
    F("TIPOCONTA")->SetValue(1);
    EXPECT_EQ(ErroDe([&] { m_dm->nClientDataSet->Post(); }), (Erro{"TIPOCONTA", TDovraMensagens::TrocarTipoContaComLcto()}));
    m_dm->Cancelar();
    // With the same two numbers, 5 and 5, the flag alone turns the answer to true; without it, 0
    // to 3 does not count as a change that matters.
    EXPECT_TRUE(TnDovraDMDOVRACONTA::MudancaSignificativa(5, 5, true));
    EXPECT_FALSE(TnDovraDMDOVRACONTA::MudancaSignificativa(5, 5, false));
    EXPECT_FALSE(TnDovraDMDOVRACONTA::MudancaSignificativa(0, 3, false));
}

// A listener that records the notices it gets. It is also a data module, so it can be registered
// and created by name like the real cache.
class ListaCdsTeste : public TnDataModule, public TnObservadorCacheDovra {
public:
    void AtualizarCache(const QString& s) override { Avisos().append(s); }
    // Static, because the instance is created and destroyed by name and the notices are read after
    // it is gone. It outlives a single test, hence the clear before use.
    static QStringList& Avisos() { static QStringList l; return l; }
};

TEST_F(PlanoContas, FormularioDetalhesECache)
{
    // The cost-centre tabs and the accounting tables' tab (all registered
    // by this library) are there.
    const QStringList custos{QStringLiteral("TnDovraDMDovraContaCusto|CODIGOCONTA"),
                             QStringLiteral("TnDovraDMDOVRACONTARATEIORESTR|CODIGOCONTA")};
    TnFormRegistroTeste form2;
    m_dm->DepoisConfigurar(&form2);
    // The list is compared in order: the cost centre tabs come before the accounting one.
    EXPECT_EQ(form2.Detalhes, custos + QStringList{QStringLiteral("TnDovraDMDovraContaTabelaCtb|CODIGOCONTA")});
    // With the mask configuration present the set-up switches no action; the test without
    // configuration shows the opposite.
    EXPECT_TRUE(form2.Acoes.isEmpty());

    // The transactions module's cache hears of each save once it exists.
    ListaCdsTeste::Avisos().clear();
    nRegisterClass(QStringLiteral("TListaCds"), [] { return static_cast<TnDataModule*>(new ListaCdsTeste()); });
    CriarDM(QStringLiteral("TListaCds"));
    Nova("1.1.07", 2);
    EXPECT_EQ(Gravar(), Erro{});
    // The instance is destroyed before its class is unregistered, so neither is left behind for
    // later tests. Exactly one notice must have arrived for the single save.
    DestruirDM(QStringLiteral("TListaCds"));
    nUnRegisterClass(QStringLiteral("TListaCds"));
    EXPECT_EQ(ListaCdsTeste::Avisos(), QStringList{QStringLiteral("TnSujeitoConta")});
}

TEST_F(PlanoContas, SemConfiguracaoFormularioSemEdicao)
{
    // The configuration is removed after m_dm was opened, so the form set-up has to notice that it
    // is gone.
    ExecutarOutroDesktop("delete from DOVRACFGCONTA");
    TnFormRegistroTeste form;
    m_dm->DepoisConfigurar(&form);
    EXPECT_EQ(Dlg().Mensagens, QStringList{nDovraSFaltaConfigPlanoContas});
    // The default is true, so an action the set-up never touched would fail here: the six must be
    // switched off explicitly.
    for (int a : {0, 1, 2, 3, 4, 5}) EXPECT_FALSE(form.Acoes.value(a, true)) << a;
}

TEST_F(PlanoContas, FiltroDaContaBancariaDuranteAConversao)
{
    // Holder 7 has bank accounts 1 and 2, and account 12 below takes the first, which leaves only
    // 2 free.
    InserirLinha("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 7}, {"CODIGOCONTABANC", 1}, {"NRCONTABANC", "100"}});
    InserirLinha("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 7}, {"CODIGOCONTABANC", 2}, {"NRCONTABANC", "200"}});
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 12}, {"CLASSIFCONTA", "1.1.12"}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Banco"},
                                {"NATURSALDO", 1}, {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 7}, {"CODIGOCONTABANC", 1}});
    InserirLinha("VERSAO", {{"CHAVE", "J"}, {"DADO", "1"}});
    m_dm->Refresh();
    Localizar(3); // tied to none: only the free bank account
    TnFormRegistroTeste form;
    // The set-up hands the form a filter for the current record, so account 3 has to be located
    // first. It yields one pair, (7, 2).
    m_dm->DepoisConfigurar(&form);
    const TnCondicao f = form.FiltroLookup("CODIGOCONTABANC");
    EXPECT_EQ(f.Sql, QStringLiteral("((CODIGOPESSOAFIN = ? AND CODIGOCONTABANC = ?))"));
    EXPECT_EQ(f.Valores, (QVariantList{7, 2}));
    Localizar(12); // its own and the free one
    // Two pairs of holder and bank account, (7, 1) and (7, 2), make four bound values.
    EXPECT_EQ(m_dm->FiltroContaBancaria().Valores.size(), 4);
}

// ------------------------------------------------------------ masks

class MascaraContas : public TesteRegistro<TnDovraDMDOVRACFGCONTA> {};

TEST_F(MascaraContas, GrupoUmPreencheOsDemaisETiposDosGrupos)
{
    Abrir("TnDovraDMDOVRACFGCONTA");
    m_dm->nClientDataSet->Append();
    F("MASCGRUPO1")->SetValue("9.9.99");
    // Stands for the user leaving the field. The copy to groups 2 to 9 is tied to this call.
    m_dm->SairCampo(*F("MASCGRUPO1"));
    for (int g = 2; g <= 9; ++g) EXPECT_EQ(F(qPrintable(QStringLiteral("MASCGRUPO%1").arg(g)))->AsString(), "9.9.99");
    EXPECT_EQ(Gravar(), Erro{});
    const QList<int> tipos = {1, 2, 3, 3, 3, 3, 3, 3, 3};
    const QList<int> naturezas = {1, -1, 1, -1, 1, -1, 1, -1, 1};
    for (int g = 1; g <= 9; ++g) {
        EXPECT_EQ(Valor(QStringLiteral("select TIPOGRUPO%1 from DOVRACFGCONTA").arg(g)).toInt(), tipos[g - 1]) << g;
        EXPECT_EQ(Valor(QStringLiteral("select NATURGRUPO%1 from DOVRACFGCONTA").arg(g)).toInt(), naturezas[g - 1]) << g;
    }
    // Trimmed so that padding in the column does not matter.
    EXPECT_EQ(Valor("select CODIGOCFGCONTA from DOVRACFGCONTA").toString().trimmed(), QStringLiteral("1"));
    // The types drive the group type of an account classification.
    EXPECT_EQ(TipoGrupoConta(QStringLiteral("2.1.01")), 2);
    // Leaving group 1 while editing changes nothing.
    m_dm->nClientDataSet->Edit();
    F("MASCGRUPO1")->SetValue("9.99");
    m_dm->SairCampo(*F("MASCGRUPO1"));
    EXPECT_EQ(F("MASCGRUPO2")->AsString(), QStringLiteral("9.9.99"));
}

TEST_F(MascaraContas, MascarasConferidasEmOrdemECongeladas)
{
    MascarasConta();
    // Account "3" belongs to group 3. That freezes only the mask of group 3; its nature and the
    // masks of groups without accounts stay open.
    Conta(1, "3", 1);
    Abrir("TnDovraDMDOVRACFGCONTA");
    TnFormRegistroTeste form;
    m_dm->DepoisConfigurar(&form);
    EXPECT_FALSE(form.Acoes.value(0, true));
    EXPECT_FALSE(form.Acoes.value(1, true));
    EXPECT_FALSE(F("MASCGRUPO3")->Enabled());
    EXPECT_TRUE(F("MASCGRUPO2")->Enabled());
    EXPECT_TRUE(F("NATURGRUPO3")->Enabled());
    m_dm->nClientDataSet->Edit();
    // Two masks are wrong at once: group 4 has two digits in its first level and group 6 an empty
    // level. The lower group is reported first, and 6 only once 4 has been corrected.
    F("MASCGRUPO4")->SetValue("99.9");
    F("MASCGRUPO6")->SetValue("9..9");
    EXPECT_EQ(Gravar(), (Erro{"MASCGRUPO4", FormatarTexto(SorviSValidarPrimDigClassificacao, {"4"})}));
    F("MASCGRUPO4")->SetValue("9.9");
    EXPECT_EQ(Gravar(), (Erro{"MASCGRUPO6", FormatarTexto(SorviSFormatoMascGrupoInvalido, {"6"})}));
}

// ------------------------------------------------------------ cost centres

class CentrosCusto : public TesteRegistro<TnDovraDMDOVRACENTROCUSTO> {
protected:
    void Centro(qint64 codigo, const char* classif, int tipo)
    {
        InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", codigo}, {"CLASSIFCENTROCUSTO", classif},
                                          {"TIPOCENTROCUSTO", tipo}, {"DESCRCENTROCUSTO", "Centro"}});
    }
    void Novo(const char* classif, int tipo)
    {
        m_dm->nClientDataSet->Append();
        F("CLASSIFCENTROCUSTO")->SetValue(QString::fromLatin1(classif));
        F("TIPOCENTROCUSTO")->SetValue(tipo);
        F("DESCRCENTROCUSTO")->SetValue("Novo");
    }
};

TEST_F(CentrosCusto, SemMascarasNaoSeUsa)
{
    Abrir("TnDovraDMDOVRACENTROCUSTO");
    TnFormRegistroTeste form;
    // Unlike the chart of accounts, which shows a dialog message, this set-up raises. By then
    // action 0 is already off and the import button has not been added.
    EXPECT_EQ(MensagemDe([&] { m_dm->DepoisConfigurar(&form); }), nDovraSFaltaConfigCentroCusto);
    EXPECT_FALSE(form.Acoes.value(0, true));
    EXPECT_TRUE(form.Botoes.isEmpty());
    // Even past the failed set-up, a row cannot be saved while there are no masks to check it
    // against.
    Novo("1", 1);
    EXPECT_EQ(Gravar(), (Erro{"CLASSIFCENTROCUSTO", SorviSFaltaConfigCentroCusto}));
}

TEST_F(CentrosCusto, ClassificacaoArvoreETipo)
{
    MascarasCentroCusto();
    Centro(1, "1", 1);
    Centro(2, "1.1", 2);
    // An apportioned value for centre 2, needed by the type check at the end of the test.
    InserirLinha("DOVRACAIXACUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 1}, {"CODIGOCENTROCUSTO", 2},
                                     {"VALORCUSTO", "5.00"}, {"NATURLCTOCUSTO", 1}});
    Abrir("TnDovraDMDOVRACENTROCUSTO");
    TnFormRegistroTeste form;
    m_dm->DepoisConfigurar(&form);
    ASSERT_EQ(form.Botoes.size(), 1);
    EXPECT_EQ(form.Botoes[0].caption, QStringLiteral("Importar Dados da Contabilidade"));
    EXPECT_EQ(form.Botoes[0].atalho, QStringLiteral("F6"));
    Novo("1.2", 2);
    EXPECT_EQ(F("CLASSIFCENTROCUSTO")->AsString(), QStringLiteral("1.2"));
    // The parent 1.1 exists but is analytic, so it cannot hold 1.1.3.
    Novo("1.1.3", 2);
    EXPECT_EQ(Gravar(), (Erro{"CLASSIFCENTROCUSTO", m_dm->Classificacao().MsgFaltaTitulo}));
    m_dm->Cancelar();
    Novo("1.3", 2);
    // Ten thousand million does not fit in 32 bits, hence the 64-bit literal. The code is refused
    // on its own field.
    F("CODIGOCENTROCUSTO")->SetValue(Q_INT64_C(10000000000));
    EXPECT_EQ(Gravar(), (Erro{"CODIGOCENTROCUSTO", nDovraSCodigoCentroCustoInvalido}));
    m_dm->Cancelar();
    // An analytic centre with apportioned values stays analytic.
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCENTROCUSTO", {2}));
    m_dm->nClientDataSet->Edit();
    F("TIPOCENTROCUSTO")->SetValue(1);
    EXPECT_EQ(Gravar(), (Erro{"TIPOCENTROCUSTO", TDovraMensagens::TrocarTipoCentroCustoComLcto()}));
}

TEST_F(CentrosCusto, ImportacaoDaContabilidade)
{
    MascarasCentroCusto();
    // Office 3 is tied to company 8. Companies 8 and 9 each get a centre with classification "1",
    // coded 18 and 19, so the result shows whose centre was imported.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 3}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 8}});
    for (int e : {8, 9})
        InserirLinha("CENTROCUSTO", {{"CODIGOEMPRESA", e}, {"CODIGOCENTROCUSTO", 10 + e}, {"TIPOCENTROCUSTO", 1},
                                     {"CLASSIFCENTROCUSTO", "1"}, {"DESCRCENTROCUSTO", "Administrativo"}});
    nDMDBXDataModel().SetExternalVar(QStringLiteral("pCODIGOESCRIT"), 3);
    Abrir("TnDovraDMDOVRACENTROCUSTO");
    // The answer is queued before the call, as the import asks for the company while it runs.
    // Company 0 is refused.
    Dlg().ResponderTexto(QStringLiteral("0"));
    EXPECT_EQ(MensagemDe([&] { m_dm->ImportarDadosContabilidade(); }), nDovraSEmpresaInvalida);
    Dlg().ResponderTexto(QStringLiteral("8"));
    m_dm->ImportarDadosContabilidade();
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Selecione a Empresa..."));
    EXPECT_EQ(Contar("DOVRACENTROCUSTO"), 1);
    EXPECT_EQ(Valor("select CODIGOCENTROCUSTO from DOVRACENTROCUSTO").toInt(), 18);
    // The open dataset already shows the imported centre, without a Refresh by the test.
    EXPECT_EQ(m_dm->nClientDataSet->RecordCount(), 1);
    // No answer is queued this time: the table now has a row, and the import works only on an
    // empty one.
    EXPECT_EQ(MensagemDe([&] { m_dm->ImportarDadosContabilidade(); }), nDovraSCentroCustoComRegistros);
}

} // namespace

namespace {

class ConsultasPlano : public TnTesteBanco {};

TEST_F(ConsultasPlano, DescricaoComClassificacaoETipo)
{
    nPacote_nDovraPkPb();
    Conta(1, "1", 1);
    Conta(3, "1.1", 2);
    InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", 4}, {"CLASSIFCENTROCUSTO", "1"}, {"TIPOCENTROCUSTO", 1},
                                      {"DESCRCENTROCUSTO", "Adm"}});
    struct Caso { const char* classe; const char* chave; int codigo; const char* descricao; };
    // Five characters stand between classification and description: blanks for a synthetic entry,
    // and a dot with two blanks on each side for an analytic one, as in "1.1  .  Conta 3".
    for (const Caso& c : {Caso{"TnDovraDCDOVRACONTA", "CODIGOCONTA", 3, "1.1  .  Conta 3"},
                          Caso{"TnDovraDCDOVRACONTA", "CODIGOCONTA", 1, "1     Conta 1"},
                          Caso{"TnDovraDCDOVRACENTROCUSTO", "CODIGOCENTROCUSTO", 4, "1     Adm"}}) {
        // The guard lives for one round, so each module is released before the next is created.
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dc, nullptr) << c.classe;
        EXPECT_EQ(dc->PegarTipoObjeto(), 2);
        dc->Abrir();
        ASSERT_TRUE(dc->nClientDataSet->Locate(QString::fromLatin1(c.chave), {c.codigo})) << c.classe;
        // The description is read by position, as the third field, so the order of the query's
        // columns matters here.
        const QString descr = dc->nClientDataSet->Fields().at(2)->AsString();
        EXPECT_EQ(descr, QString::fromLatin1(c.descricao)) << c.classe;
    }
    // These two have no rows to show; the test passes if they open on empty tables without
    // raising.
    for (const char* c : {"TnDovraDMDovraCfgCentroCusto", "TnDovraDMDOVRACFGCONTA"}) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c;
        dm->Abrir();
    }
}

} // namespace

namespace {

class MenusPlano : public TnTesteBanco {};

TEST_F(MenusPlano, EntradasPorModulo)
{
    nPacote_nDovraPkPb();
    // One row per class and host module. The same class can sit in another category, with another
    // index or separator, depending on the module that asks for the entries.
    struct Caso { const char* classe; int modulo; const char* categoria; const char* caption; int indice; bool menu; bool separador; };
    const char* a = "01 Cadastros\\40 Contas / Centro de Custos";
    const char* b = "01 Cadastros\\45 -Contas / Centro de Custos";
    const Caso casos[] = {
        {"TnDovraDMDOVRACONTA", 7, b, "Plano de Contas", 5, true, false},
        {"TnDovraDMDOVRACONTA", 53, a, "Plano de Contas", 5, true, true},
        {"TnDovraDCDOVRACONTA", 5, a, "Plano de Contas", 5, false, false},
        {"TnDovraDMDOVRACFGCONTA", 7, b, "Configuração do Plano de Contas", 10, true, false},
        {"TnDovraDMDovraCfgCentroCusto", 7, b, "Configuração do Centro de Custos", 25, true, false},
        {"TnDovraDMDovraCfgCentroCusto", 51, a, "Configuração do Centro de Custos", 20, true, false},
        {"TnDovraDMDOVRACENTROCUSTO", 7, b, "Centro de Custos", 20, true, false},
        {"TnDovraDMDOVRACENTROCUSTO", 51, a, "Centro de Custos", 15, true, true},
        {"TnDovraDCDOVRACENTROCUSTO", 52, "01 Cadastros\\40 Contas / Centro de Custo", "Centro de Custos", 15, false, true},
    };
    for (const Caso& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        TnActionList lista;
        // Asks for the entries of a single module, so exactly one action must come back; the next
        // lines rely on it when they take the front of the list.
        dm->GerarPrincAction(lista, {}, {c.modulo});
        ASSERT_EQ(lista.Count(), 1) << c.classe << " " << c.modulo;
        const TnAction* act = lista.Actions().front().get();
        EXPECT_EQ(act->Name, QStringLiteral("act") + QString::fromLatin1(c.classe)) << c.classe;
        EXPECT_EQ(act->Category, QString::fromUtf8(c.categoria)) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->Caption, QString::fromUtf8(c.caption)) << c.classe;
        EXPECT_EQ(act->Index, c.indice) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->CriarMenu, c.menu) << c.classe;
        EXPECT_EQ(act->Separador, c.separador) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->ImageIndex, -1) << c.classe;
        // The entries outside the menu are the view classes, and these take no part in the control
        // of rights.
        if (!c.menu) {
            EXPECT_FALSE(act->ControlaDireito()) << c.classe;
        }
    }
    // The account view is no entry of the payables-only hosts.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACONTA")));
    TnActionList lista;
    dynamic_cast<TnDMClientDataSet*>(g.get())->GerarPrincAction(lista, {}, {5});
    EXPECT_EQ(lista.Count(), 0);
}

} // namespace

#include <future>
#include <latch>

namespace {

// The database is shared so that the separate connections opened by the two threads reach the same
// rows.
class PlanoDesktops : public TnTesteBanco {
protected:
    bool BancoCompartilhado() const override { return true; }
};

// Two desktops saving the same new classification at once: the one that
// saves second finds it taken.
TEST_F(PlanoDesktops, MesmaClassificacaoAoMesmoTempoUmaRecusada)
{
    nPacote_nDovraPkPb();
    MascarasConta();
    Conta(1, "1", 1);
    Conta(2, "1.1", 1);
    // Declared before the futures, so it is destroyed after them. A future from std::async waits
    // for its thread when destroyed, and no module is released while a thread still uses it.
    std::vector<std::unique_ptr<TnDMGuard>> guardas;
    std::vector<TnDovraDMDOVRACONTA*> dms;
    for (int i = 0; i < 2; ++i) {
        dms.push_back(CriarDMNovoComo<TnDovraDMDOVRACONTA>(QStringLiteral("TnDovraDMDOVRACONTA")));
        ASSERT_NE(dms.back(), nullptr);
        guardas.push_back(std::make_unique<TnDMGuard>(dms.back()));
    }
    // Holds both threads until each has posted its row. Without it one could save before the other
    // checks, and the clash would show at Post instead of inside the save.
    std::latch postados(2);
    std::vector<std::future<QString>> fs;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        fs.push_back(std::async(std::launch::async, [&, i] {
            bool chegou = false;
            try {
                // Each thread has its own connection, which must be current before dm opens. The
                // scope object is declared after it and so ends first.
                TnDMConexao con;
                ConectarOutroDesktop(con, UrlBanco());
                TnConexaoAtual atual(con);
                TnDovraDMDOVRACONTA* dm = dms[size_t(i)];
                dm->Abrir();
                dm->nClientDataSet->Append();
                dm->Campo("CLASSIFCONTA")->SetValue("1.1.2");
                dm->Campo("TIPOCONTA")->SetValue(2);
                dm->Campo("DESCRCONTA")->SetValue(QStringLiteral("Desktop %1").arg(i));
                dm->Campo("NATURSALDO")->SetValue(1);
                dm->Campo("MODALIDADECONTA")->SetValue(0);
                dm->nClientDataSet->Post();
                // Set before the wait, so the handler knows whether this thread has already
                // counted on the latch. A thread that fails earlier must still count down, or the
                // other would wait forever; one that fails in Gravar must not count twice.
                chegou = true;
                postados.arrive_and_wait();
                dm->Gravar();
                dm->Fechar();
                return QString();
            } catch (const EnException& e) {
                if (!chegou) postados.count_down();
                return e.Message();
            }
        }));
    }
    QStringList erros;
    for (auto& f : fs) erros << f.get();
    // The desktop that succeeds returns an empty text. Once that is removed exactly one message
    // must remain, whichever thread came second.
    erros.removeAll(QString());
    EXPECT_EQ(erros, QStringList{TnClassification().MsgTituloExistente});
    // Both typed "1.1.2", which the mask turns into 1.1.02, and only one row was written.
    EXPECT_EQ(Contar("DOVRACONTA", "CLASSIFCONTA = '1.1.02'"), 1);
}

} // namespace
