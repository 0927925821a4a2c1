// Invoice items and tax lines: the item grid where only the remark is
// edited, and the registrations and consult views of both tables.
#include "ApoioTesteFaturamento.h"
#include "nFormTeste.h"
#include "records/invoices/TarvoDMServicoNotaItem_U.h"
#include "registration/nAction.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

using namespace apoio_faturamento;

namespace {

// Seeds three item rows and three tax lines, then lets each test open the module it needs. Abrir
// serves the item registration, with or without a form; the tests that run through several classes
// create each module under a guard of their own. Rows are written straight to the tables, because
// the item registration itself refuses inserts outside an import.
class ServicoNotaItemTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirNota(1, QStringLiteral("A"), 1);
        for (int seq : {1, 2}) Item(1, seq);
        // An item of another invoice number: it brings the table to three rows and makes sequence
        // 1 occur twice, so a search needs the number as well.
        Item(2, 1);
        for (int seq : {1, 2, 3}) Imposto(seq);
    }
    static void Item(int numero, int seq)
    {
        InserirLinha(QStringLiteral("SERVICONOTAITEM"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                      {"CODIGOSERVICOESCRIT", seq}, {"QTDADESERVNOTAITEM", "2.00"}, {"VALORUNITSERVNOTAITEM", "50.00"},
                      {"VALORTOTALSERVNOTAITEM", "100.00"}, {"SITANTECIPACAO", 1}});
    }
    static void Imposto(int seq)
    {
        InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", seq}, {"TIPOIMPOSTO", seq + 2},
                      {"CODIGOIMPOSTO", 5952}, {"VARIACAOIMPOSTO", 1}, {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"},
                      {"VALORBONIF", "0"}, {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", "15.00"}, {"ALIQIMPOSTO", "1.5"}});
    }
    // Attaches the form before opening and runs DepoisConfigurar after it, when the fields exist
    // to be switched. The returned pointer belongs to m_guarda and dies with the next call or the
    // end of the test.
    TTarvoDMServicoNotaItem* Abrir(TnFormRegistro* form)
    {
        // On a second call the new module is created before the old guard is replaced, so for a
        // moment both exist.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMServicoNotaItem")));
        auto* dm = dynamic_cast<TTarvoDMServicoNotaItem*>(m_guarda->get());
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_NE(dm, nullptr);
        if (form) dm->nSetForm(form);
        dm->Abrir();
        if (form) dm->DepoisConfigurar(form);
        return dm;
    }
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

TEST_F(ServicoNotaItemTeste, GradeSoEditaAObservacaoENaoInsere)
{
    TnFormRegistroTeste form;
    TTarvoDMServicoNotaItem* dm = Abrir(&form);
    // The module must have written false for each of these. Testing for the key first tells
    // "switched off" from "never mentioned", which value() would both give as false.
    for (TnActionForm a : {nActFInserir, nActFExcluir, nActFConsultar, nActFImprimir, nActFConfigurar}) {
        ASSERT_TRUE(form.Acoes.contains(int(a))) << int(a);
        EXPECT_FALSE(form.Acoes.value(int(a))) << int(a);
    }
    // Save is not touched at all, since the remark still has to be saved.
    EXPECT_FALSE(form.Acoes.contains(int(nActFGravar)));
    for (const auto& f : dm->nClientDataSet->Fields())
        EXPECT_EQ(f->Enabled(), f->FieldName() == u"OBSSERVNOTAITEM") << f->FieldName().toStdString();

    // An insert by any means adds no row and asks nothing.
    EXPECT_THROW(dm->nClientDataSet->Append(), EAbort);
    // The refusal must leave the dataset browsing, with no half-made record to cancel.
    EXPECT_EQ(dm->nClientDataSet->State(), TnDataSetState::Browse);
    EXPECT_THROW(dm->nClientDataSet->Insert(), EAbort);
    EXPECT_EQ(dm->nClientDataSet->RecordCount(), 3);
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());

    // The remark is saved.
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("NUMERONS;SEQSERVNOTAITEM"), {1, 2}));
    dm->nClientDataSet->Edit();
    dm->Campo(QStringLiteral("OBSSERVNOTAITEM"))->SetValue(QStringLiteral("referente a março"));
    dm->Gravar();
    // Read back with a query, so the check sees what reached the table and not the dataset's own
    // copy.
    EXPECT_EQ(Valor(QStringLiteral("select OBSSERVNOTAITEM from SERVICONOTAITEM where NUMERONS = 1 and SEQSERVNOTAITEM = 2")).toString(),
              QStringLiteral("referente a março"));
    // The form is local and the module lives on in m_guarda, so it is detached before the form is
    // destroyed.
    dm->nSetForm(nullptr);
}

TEST_F(ServicoNotaItemTeste, ImportacaoInsereItens)
{
    TTarvoDMServicoNotaItem* dm = Abrir(nullptr);
    // Must come before Append: without import mode the same call raises EAbort, as the previous
    // test shows.
    dm->SetImportacao(true);
    dm->nClientDataSet->Append();
    ASSERT_EQ(dm->nClientDataSet->State(), TnDataSetState::Insert);
    dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    dm->Campo(QStringLiteral("SERIENS"))->SetValue(QStringLiteral("A"));
    dm->Campo(QStringLiteral("NUMERONS"))->SetValue(1);
    // Sequences 1 and 2 of this invoice are seeded, so 3 is the next free key.
    dm->Campo(QStringLiteral("SEQSERVNOTAITEM"))->SetValue(3);
    dm->Campo(QStringLiteral("CODIGOSERVICOESCRIT"))->SetValue(4);
    dm->Campo(QStringLiteral("QTDADESERVNOTAITEM"))->SetAsDecimal(D("1.00"));
    dm->Campo(QStringLiteral("VALORUNITSERVNOTAITEM"))->SetAsDecimal(D("10.00"));
    dm->Campo(QStringLiteral("VALORTOTALSERVNOTAITEM"))->SetAsDecimal(D("10.00"));
    dm->Gravar();
    // Two seeded items plus the new one; the item under number 2 is left out by the condition.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("NUMERONS = 1")), 3);
}

TEST_F(ServicoNotaItemTeste, AntecipacaoVisivelSoComControleDeCaixa2)
{
    // 0 stands for having no options row at all, which must hide the field just as 1 does.
    for (int controle : {2, 1, 0}) {
        // Clears the row of the previous pass, which would otherwise collide with the same
        // CODIGOOPCAOSISTEMA.
        ExecutarOutroDesktop(QStringLiteral("delete from OPCAOSISTEMA"));
        if (controle) InserirLinha(QStringLiteral("OPCAOSISTEMA"), {{"CODIGOOPCAOSISTEMA", 1}, {"TIPOCONTROLECAIXA", controle}});
        TnFormRegistroTeste form;
        TTarvoDMServicoNotaItem* dm = Abrir(&form);
        EXPECT_EQ(dm->Campo(QStringLiteral("SITANTECIPACAO"))->Visible, controle == 2) << controle;
        // The module outlives this pass's form, because it is replaced only by the next Abrir.
        dm->nSetForm(nullptr);
    }
}

TEST_F(ServicoNotaItemTeste, ImpostosEConsultasListamAsLinhas)
{
    // The type is 1 for a registration and 2 for a consult. Each class lists all three rows, as no
    // invoice is chosen.
    const struct { const char* classe; int linhas; int tipo; const char* chave; } casos[] = {
        {"TTarvoDMServicoNotaImposto", 3, 1, "CODIGOESCRIT;SERIENS;NUMERONS;SEQNOTAIMPOSTO"},
        {"TTarvoDCServicoNotaImposto", 3, 2, "CODIGOESCRIT;SERIENS;NUMERONS;SEQNOTAIMPOSTO"},
        {"TTarvoDCServicoNotaItem", 3, 2, "CODIGOESCRIT;SERIENS;NUMERONS;SEQSERVNOTAITEM"},
        {"TTarvoDMServicoNotaItem", 3, 1, "CODIGOESCRIT;SERIENS;NUMERONS;SEQSERVNOTAITEM"},
    };
    for (const auto& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        dm->Abrir();
        EXPECT_EQ(dm->nClientDataSet->RecordCount(), c.linhas) << c.classe;
        EXPECT_EQ(dm->PegarTipoObjeto(), c.tipo) << c.classe;
        EXPECT_EQ(dm->ChavePrimaria(), QString::fromLatin1(c.chave)) << c.classe;
    }
    // The kind of tax shows its name; the rate keeps its places.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMServicoNotaImposto")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    dm->Abrir();
    // The last line is sequence 3, whose kind is 3 + 2 = 5, the one named COFINS.
    dm->nClientDataSet->Last();
    EXPECT_EQ(dm->Campo(QStringLiteral("TIPOIMPOSTO"))->DisplayText(), QStringLiteral("COFINS"));
    EXPECT_EQ(dm->Campo(QStringLiteral("ALIQIMPOSTO"))->AsDecimal(), D("1.5"));
}

TEST_F(ServicoNotaItemTeste, MenusSemItemDeMenu)
{
    // Both registrations control access rights and both consults do not; none of the four asks for
    // a menu item.
    const struct { const char* classe; const char* categoria; const char* caption; int ordem; bool direito; } casos[] = {
        {"TTarvoDMServicoNotaItem", "02 Movimentos\\02 Faturamento", "Item da Nota de Serviço", 11, true},
        {"TTarvoDCServicoNotaItem", "02 Movimentos\\02 Faturamento\\00 Consultas", "Item da Nota de Serviço", 15, false},
        {"TTarvoDMServicoNotaImposto", "02 Movimentos\\02 Faturamento", "Impostos da Nota Fiscal", 12, true},
        {"TTarvoDCServicoNotaImposto", "02 Movimentos\\02 Faturamento\\00 Consultas", "Impostos da Nota Fiscal", 12, false},
    };
    for (const auto& c : casos) {
        // The module is never opened here: its action can be built without data.
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        TnActionList fora;
        // The three other modules are passed together, so a single empty list rules out all of
        // them.
        dm->GerarPrincAction(fora, {}, {nmRavla, nmDovra, nmBrelo});
        EXPECT_EQ(fora.Count(), 0) << c.classe;
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {nmTarvo});
        ASSERT_EQ(lista.Count(), 1) << c.classe;
        // Found by name, which ties the action's name to "act" plus the class name.
        const TnAction* a = lista.FindAction(QStringLiteral("act") + QString::fromLatin1(c.classe));
        ASSERT_NE(a, nullptr) << c.classe;
        // Categories and captions are decoded as UTF-8 because some hold accented letters; class
        // names are plain ASCII.
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria)) << c.classe;
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption)) << c.classe;
        EXPECT_EQ(a->Index, c.ordem) << c.classe;
        EXPECT_FALSE(a->CriarMenu) << c.classe;
        EXPECT_EQ(a->ControlaDireito(), c.direito) << c.classe;
    }
}
