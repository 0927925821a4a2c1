// Accounting tables of the offices and their links to services, plan
// accounts and cash accounts: the account checks (typed and imported), the
// code ranges, the office of a new table, the complement's macros.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/accounting/TarvoDMTabelaCtbFin_U.h"
#include "records/accounting/TarvoDMServicoEscritCtb_U.h"
#include "records/accounting/TarvoDMTabelaCtbFinCaixaPlano_U.h"
#include "data/nDataModel.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

// The field (upper case) and message of what `f` raises; empty when nothing.
QPair<QString, QString> ErroDe(const std::function<void()>& f)
{
    // Handlers are tried in order, so the field error comes first: it alone carries a field name,
    // and an EnException caught by the second handler gives an empty first member. Anything else
    // thrown is not caught here and reaches the test framework.
    try {
        f();
    } catch (const EnField& e) {
        return {e.FieldName().toUpper(), e.Message()};
    } catch (const EnException& e) {
        return {QString(), e.Message()};
    }
    return {};
}

// Fixture for one data module of class T. m_guarda holds the module, while m_dm is a plain pointer
// to the same object, used for calls. A test or a derived SetUp calls Abrir before it touches F or
// Postar, since both go through m_dm.
template <class T>
class TesteTabela : public TnTesteBanco {
protected:
    void TearDown() override
    {
        // The module is let go before the base fixture tears down the database it was opened on.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // Creates the module by its class name and opens its data set. The callers insert the rows the
    // module works with first, then open it.
    void Abrir(const char* classe)
    {
        m_dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    QPair<QString, QString> Postar()
    {
        const auto e = ErroDe([&] { m_dm->nClientDataSet->Post(); });
        // Failure is judged by the message, because the field name is also empty for an
        // EnException. Cancelling takes the data set out of the refused insert, so the next Append
        // of a loop starts without a pending row.
        if (!e.second.isEmpty()) m_dm->nClientDataSet->Cancel(); // the row only: what was posted stays
        return e;
    }
    TnField* F(const char* c) { return m_dm->Campo(QString::fromLatin1(c)); }
    T* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

class TabelaCtbFin : public TesteTabela<TTarvoDMTabelaCtbFin> {
protected:
    // Two plan accounts set the scene: 1000 has type 1 and is the one the checks refuse, 1101 has
    // type 2 and is accepted. Account 9999, used below, is left out on purpose of the table.
    // History 7 is the one Nova gives its rows.
    void SetUp() override
    {
        TesteTabela::SetUp();
        InserirLinha("PLANOESPEC", {{"CONTACTB", 1000}, {"TIPOCONTA", 1}, {"DESCRCONTA", "Ativo"}});
        InserirLinha("PLANOESPEC", {{"CONTACTB", 1101}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Caixa"}});
        InserirLinha("HISTORICOCTB", {{"CODIGOHISTCTB", 7}, {"DESCRHISTCTB", "Recebimento"}});
        Abrir("TTarvoDMTabelaCtbFin");
    }
    // Leaves the new row in insertion, so the caller either posts it with Postar or goes on
    // filling fields. The account is a QVariant so that a null one can be given.
    void Nova(const QVariant& conta, int codigo = 1)
    {
        m_dm->nClientDataSet->Append();
        F("CODIGOESCRIT")->SetValue(1);
        F("CODIGOTABCTBFIN")->SetValue(codigo);
        F("DESCRTABCTBFIN")->SetValue("Receitas");
        F("CODIGOHISTCTB")->SetValue(7);
        F("CONTACTB")->SetValue(conta);
    }
};

// Import mode relaxes one check only: an account that is not in the plan (9999) is refused when
// typed and accepted when imported. An account of type 1 (1000) is refused in both modes.
TEST_F(TabelaCtbFin, ContaContabilDigitadaEImportada)
{
    const QPair<QString, QString> ok;
    const QPair<QString, QString> sintetica{"CONTACTB", SorviSTipoContaInvalida};
    const QPair<QString, QString> falta{"CONTACTB", TarvoSFaltaContaCtb};
    struct Caso { bool importacao; qint64 conta; QPair<QString, QString> erro; };
    const Caso casos[] = {
        {false, 1101, ok}, {false, 1000, sintetica}, {false, 9999, falta},
        {true, 1101, ok},  {true, 1000, sintetica},  {true, 9999, ok},
    };
    // The code advances on refused cases too, so the six cases use codes 1 to 6 and no two rows
    // share a key.
    int codigo = 1;
    for (const Caso& c : casos) {
        m_dm->SetImportacao(c.importacao);
        Nova(c.conta, codigo++);
        EXPECT_EQ(Postar(), c.erro) << c.importacao << " " << c.conta;
    }
    // Without an account the row is not posted (required), whatever the checks.
    m_dm->SetImportacao(false);
    Nova(QVariant(), 20);
    // Only the field is compared, so the wording of the message for a required field is free to
    // change.
    EXPECT_EQ(Postar().first, QStringLiteral("CONTACTB"));
    // Contar looks at the table, so the posted rows are saved first. Three remain: code 1 (typed,
    // 1101), code 4 (imported, 1101) and code 6 (imported, 9999); codes 2, 3, 5 and 20 were
    // refused and cancelled.
    m_dm->Gravar();
    EXPECT_EQ(Contar("TABELACTBFIN"), 3);
}

TEST_F(TabelaCtbFin, CodigoEEscritorioDeNovaTabela)
{
    // The account is the valid 1101, so the table code is the only reason for the refusal.
    for (int codigo : {0, 10000}) {
        Nova(1101, codigo);
        EXPECT_EQ(Postar(), (QPair<QString, QString>{"CODIGOTABCTBFIN", TarvoSCodigoContabilInvalido})) << codigo;
    }
    struct Caso { QVariant escrit; QVariant esperado; };
    // The office of a new row comes from the external variable gCodigoEscrit, which is therefore
    // set before Append. The number 5 is taken as it is, while "0" and the non-numeric "x" leave
    // the field null. The rows are cancelled, never posted.
    for (const Caso& c : {Caso{5, 5}, Caso{"0", QVariant()}, Caso{"x", QVariant()}}) {
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), c.escrit);
        m_dm->nClientDataSet->Append();
        EXPECT_EQ(F("CODIGOESCRIT")->Value(), c.esperado) << c.escrit.toString().toStdString();
        m_dm->nClientDataSet->Cancel();
    }
    m_dm->SetImportacao(true);
    m_dm->nClientDataSet->Append();
    EXPECT_TRUE(F("CODIGOESCRIT")->IsNull());
    m_dm->nClientDataSet->Cancel();
}

TEST_F(TabelaCtbFin, MacrosDoComplemento)
{
    TnFormRegistroTeste form;
    // This call gives the form its F6 button, so it has to come before the button is looked up.
    m_dm->DepoisConfigurar(&form);
    const auto* botao = form.BotaoPorAtalho("F6");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->hint, QStringLiteral("Macros para Complementos"));
    EXPECT_EQ(botao->imagem, 129);
    // The macros are written into the current row, so one is put in insertion before the button is
    // used.
    Nova(1101);
    F("COMPLHISTCTB")->SetValue("Doc ");
    botao->handler(); // outside the complement: nothing asked, nothing added
    EXPECT_EQ(F("COMPLHISTCTB")->AsString(), QStringLiteral("Doc "));
    // Entering the complement is what lets the button act; the same handler changed nothing a
    // moment ago.
    m_dm->EntrarCampo(*F("COMPLHISTCTB"));
    // The dialog's answer is queued before the handler runs, because the handler asks at once.
    // Answer 0 brings in [NUMNOT]; InserirMacro then adds its macro without asking, so "Doc "
    // grows to "Doc [NUMNOT]" and then to "Doc [NUMNOT][DTEMISSAONF]".
    Dlg().Responder(0);
    botao->handler();
    m_dm->InserirMacro(QStringLiteral("DTEMISSAONF"));
    EXPECT_EQ(F("COMPLHISTCTB")->AsString(), QStringLiteral("Doc [NUMNOT][DTEMISSAONF]"));
    m_dm->SairCampo(*F("COMPLHISTCTB"));
    EXPECT_FALSE(m_dm->MacrosHabilitadas());
    // The text belongs to history 7, inserted by SetUp and set on the row by Nova.
    EXPECT_EQ(m_dm->PegarDescrHistorico(), QStringLiteral("Recebimento"));
    EXPECT_EQ(TTarvoDMTabelaCtbFin::ListaMacros().size(), 8);
}

class ServicoEscritCtb : public TesteTabela<TTarvoDMServicoEscritCtb> {};

// A service of type -2 cannot be linked to accounting tables, while types 1 and -1 can. Code 0 is
// refused with a message of its own, before any service row could matter, as none has that code.
TEST_F(ServicoEscritCtb, ServicoDeTrocoSemTabela)
{
    // The pairs are service code and type: service 2, of type -2, is the one refused below.
    for (auto [codigo, tipo] : {std::pair{1, 1}, std::pair{2, -2}, std::pair{3, -1}}) {
        QVariantMap v{{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", "Serviço"}, {"VALORSERVICOESCRIT", "10.00"},
                      {"TIPOSERVICO", tipo}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}};
        for (const char* c : {"PIS", "COFINS", "CSLL"}) v.insert(QString::fromLatin1(c), "0");
        InserirLinha("SERVICOESCRIT", v);
    }
    Abrir("TTarvoDMServicoEscritCtb");
    for (auto [servico, erro] : {std::pair{1, QString()}, std::pair{2, TarvoSServicoEscritCTBTroco}, std::pair{3, QString()},
                                 std::pair{0, TarvoSCodigoServicoCtbInvalido}}) {
        m_dm->nClientDataSet->Append();
        F("CODIGOESCRIT")->SetValue(1);
        F("CODIGOSERVICOESCRIT")->SetValue(servico);
        F("CODIGOTABCTBFINVISTA")->SetValue(1);
        F("CODIGOTABCTBFINPRAZO")->SetValue(2);
        // An empty expected message means the row was posted. The service number is printed to
        // tell which case of the loop failed.
        EXPECT_EQ(Postar().second, erro) << servico;
    }
}

class CaixaPlano : public TesteTabela<TTarvoDMTabelaCtbFinCaixaPlano> {};

// Cash account 1 has type 1 and is refused; account 2 has type 2 and is accepted. Account 9 is not
// inserted at all and is accepted as well, so the check acts on the type of an account it finds
// and does not demand that the account exist.
TEST_F(CaixaPlano, ContaSinteticaRecusada)
{
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 1}, {"CLASSIFCONTA", "3"}, {"TIPOCONTA", 1}, {"DESCRCONTA", "Receitas"}, {"NATURSALDO", -1}});
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 2}, {"CLASSIFCONTA", "3.1"}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Honorários"}, {"NATURSALDO", -1}});
    Abrir("TTarvoDMTabelaCtbFinCaixaPlano");
    for (auto [conta, erro] : {std::pair{1, TarvoSCaixaPlanoSintetico}, std::pair{2, QString()}, std::pair{9, QString()}}) {
        m_dm->nClientDataSet->Append();
        F("CODIGOESCRIT")->SetValue(1);
        F("CODIGOTABCTBFIN")->SetValue(1);
        F("CODIGOCAIXAPLANO")->SetValue(conta);
        const auto e = Postar();
        EXPECT_EQ(e.second, erro) << conta;
        // Postar returns an empty pair on success, so the field name is compared only when an
        // error is expected.
        if (!erro.isEmpty()) {
            EXPECT_EQ(e.first, QStringLiteral("CODIGOCAIXAPLANO"));
        }
    }
    // The two saved rows are those of accounts 2 and 9.
    m_dm->Gravar();
    EXPECT_EQ(Contar("TABELACTBFINCAIXAPLANO"), 2);
}

// Stands directly on the database fixture, since its test opens modules of several classes and the
// template above holds just one.
class TabelasContabeis : public TnTesteBanco {};

TEST_F(TabelasContabeis, RegistrosEConsultasAbrem)
{
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 4}});
    InserirLinha("TABELACTBFIN", {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", 2}, {"DESCRTABCTBFIN", "Receitas"},
                                  {"CODIGOHISTCTB", 7}, {"CONTACTB", 1101}});
    for (const char* c : {"TTarvoDMTabelaCtbFin", "TTarvoDCTabelaCtbFin", "TTarvoDMServicoEscritCtb", "TTarvoDCServicoEscritCtb",
                          "TTarvoDMTabelaCtbFinCaixaPlano", "TTarvoDCTabelaCtbFinCaixaPlano", "TTarvoDMTabelaCtbFinCaixaConta",
                          "TTarvoDCTabelaCtbFinCaixaConta"}) {
        // Modules are created from their names, so a class that was not registered is reported
        // here by name before creation is tried.
        ASSERT_TRUE(nClasseRegistrada(QString::fromLatin1(c))) << c;
        // The guard lives for one turn of the loop, so a module is released before the next one is
        // created.
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c;
        dm->Abrir();
    }
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDCTabelaCtbFin")));
    auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
    dc->Abrir();
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 1);
    // The company code is not among the fields inserted in TABELACTBFIN: the query takes it from
    // the office row, where it is 4.
    EXPECT_EQ(dc->Campo(QStringLiteral("CODIGOEMPRESA"))->AsInteger(), 4);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
}

} // namespace
