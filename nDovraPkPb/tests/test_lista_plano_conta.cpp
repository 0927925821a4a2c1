// The chart list, headless: the description and classification filters,
// the unique analytic match pre-filling pResult, collapsing and expanding
// with the keypad and Alt+arrows, the search, the filter switch, the
// confirmation by type and the reports of the named instance.
#include "ApoioTesteListaPlanoConta.h"

namespace {

// Drives the chart list through its data module alone and reads the outcome as text. In Arvore "-"
// marks an expanded synthetic account, "+" a collapsed one, and a bare code an analytic account.
// The first test opens the list with different filters: a description looks for analytic accounts
// and brings their ancestors, and pResult is filled when a single one matches. The other tests act
// on an open list by key, search, confirmation and double click, checking the tree, the current
// row or pResult.
TEST_F(TesteListaPlanoConta, FiltrosEResultadoDaAnaliticaUnica)
{
    const struct {
        const char* nome;
        QVariantMap parametros;
        const char* arvore;
        const char* resultado;
    } casos[] = {
        {"no filter", {}, kListaArvoreCompleta, ""},
        {"description, one analytic match under its ancestors", {{"pTipoFiltro", "1"}, {"pTextoFiltro", "banco"}}, "- 1,- 2,4", "4"},
        {"another office's account is not listed", {{"pTipoFiltro", "1"}, {"pTextoFiltro", "caixa"}}, "- 1,- 2,3", "3"},
        {"several matches, ancestors once", {{"pTipoFiltro", "1"}, {"pTextoFiltro", "e"}}, "- 1,- 2,3,4,- 5,6,- 7,- 8,9", ""},
        {"synthetic rows never match a description", {{"pTipoFiltro", "1"}, {"pTextoFiltro", "Circulante"}}, "+ 1,+ 7,+ 11", ""},
        {"no match: the first-level rows collapsed", {{"pTipoFiltro", "1"}, {"pTextoFiltro", "xyz"}}, "+ 1,+ 7,+ 11", ""},
        {"classification 1.1: only it and below, expanded", {{"pTipoFiltro", "2"}, {"pTextoFiltro", "1.1"}}, "- 2,3,4", ""},
        {"a text typed as an expression is a value", {{"pTipoFiltro", "1"}, {"pTextoFiltro", "%' or 1=1 --"}}, "+ 1,+ 7,+ 11", ""},
    };
    for (const auto& c : casos) {
        Abrir(c.parametros);
        EXPECT_EQ(Arvore(), c.arvore) << c.nome;
        EXPECT_EQ(Resultado(), QString::fromLatin1(c.resultado)) << c.nome;
    }
    // The other office sees its own account, with its office and name.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 2);
    // The office is selected before opening, and account 10 now shows under the shared accounts 1
    // and 2.
    Abrir({{"pTipoFiltro", "1"}, {"pTextoFiltro", "Filial"}});
    EXPECT_EQ(Arvore(), "- 1,- 2,10");
    IrPara(10);
    EXPECT_EQ(m_dp->Grade()->FieldByName("CodigoEscrit")->AsInteger(), 2);
    EXPECT_EQ(m_dp->Grade()->FieldByName("Nome")->AsString(), "Filial");
    EXPECT_EQ(m_dp->Grade()->FieldByName("DescrConta")->AsString(), "1.1.03     Caixa Filial");
}

TEST_F(TesteListaPlanoConta, RecolherEExpandirPorTeclas)
{
    Abrir({});
    IrPara(2);
    // Collapsing 2 hides its children 3 and 4 and leaves the other branches as they were.
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Minus, Qt::KeypadModifier));
    EXPECT_EQ(Arvore(), "- 1,+ 2,- 5,6,- 7,- 8,9,- 11");
    EXPECT_EQ(Atual(), 2) << "the grid keeps its row";
    IrPara(1);
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(Arvore(), "+ 1,- 7,- 8,9,- 11");
    // The minus of the main keyboard is no key of the tree.
    IrPara(7);
    // False tells that the key was not taken, unlike the analytic row further down, where the key
    // is taken but has nothing to collapse.
    EXPECT_FALSE(m_dp->TeclaGrade(Qt::Key_Minus, Qt::NoModifier));
    EXPECT_EQ(Arvore(), "+ 1,- 7,- 8,9,- 11");
    // Expanding brings back every descendant expanded, also one collapsed before.
    IrPara(1);
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_EQ(Arvore(), kListaArvoreCompleta);
    EXPECT_EQ(Atual(), 1);
    IrPara(8);
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Up, Qt::AltModifier));
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(Arvore(), kListaArvoreCompleta);
    // On an analytic row the keys change nothing.
    IrPara(9);
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Minus, Qt::KeypadModifier));
    EXPECT_EQ(Arvore(), kListaArvoreCompleta);
}

TEST_F(TesteListaPlanoConta, PesquisaEFiltroAlternado)
{
    Abrir({});
    // The answer is queued first, because Pesquisar asks for the text while it runs.
    Dlg().ResponderTexto("1.2");
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 5) << "a classification prefix";
    Dlg().ResponderTexto("fornecedor");
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 8) << "a lower-case word finds capitals";
    // The next search reuses "fornecedor" and asks for nothing.
    m_dp->PesquisarProximo();
    EXPECT_EQ(Atual(), 9);
    m_dp->PesquisarProximo();
    EXPECT_EQ(Atual(), 9) << "no further match: back to the starting account";
    EXPECT_EQ(Dlg().Mensagens, QStringList{"Texto não encontrado!!"});
    Dlg().ResponderTexto("banco");
    // "banco" matches account 4, which lies above 5. The search does not wrap round to it, so the
    // row stays and a second message is given.
    IrPara(5);
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 5) << "the search goes from the current row on";
    EXPECT_EQ(Dlg().Mensagens.size(), 2);
    Dlg().ResponderTexto("");
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 5) << "an empty answer does nothing";
    EXPECT_EQ(Dlg().Mensagens.size(), 2);

    Abrir({{"pTipoFiltro", "1"}, {"pTextoFiltro", "banco"}});
    // The first switch shows the whole chart; the second restores the filter and its unique
    // result.
    m_dp->AlternarFiltro();
    EXPECT_EQ(Arvore(), kListaArvoreCompleta);
    m_dp->AlternarFiltro();
    EXPECT_EQ(Arvore(), "- 1,- 2,4");
    EXPECT_EQ(Resultado(), "4");
}

TEST_F(TesteListaPlanoConta, ConfirmarPeloTipoDeSelecao)
{
    const struct {
        const char* tipoSelecao;
        int conta;
        const char* mensagem;
        const char* resultado;
    } casos[] = {
        {"2", 2, "Selecione uma conta do tipo Analítica!", "4"},
        {"2", 3, "", "3"},
        {"1", 3, "Selecione uma conta do tipo Sintética!", "4"},
        {"1", 2, "", "2"},
        {"0", 2, "", "2"},
        {"", 3, "", "3"},
    };
    for (const auto& c : casos) {
        Abrir({{"pTipoFiltro", "1"}, {"pTextoFiltro", "banco"}, {"pTipoSelecao", c.tipoSelecao}});
        ASSERT_EQ(Resultado(), "4");
        // Account 3 is not in the tree filtered by "banco" ("- 1,- 2,4"). Its cases therefore
        // start at 4, switch the filter off and only then move to 3.
        IrPara(c.conta == 3 ? 4 : c.conta);
        if (c.conta == 3) {
            m_dp->AlternarFiltro();
            IrPara(3);
        }
        const QString msg = MensagemDe([this] { m_dp->Confirmar(); });
        // MensagemDe returns this fixed text when nothing was thrown, so an empty message in the
        // table stands for an accepted confirmation.
        EXPECT_EQ(msg, *c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("<nada foi lançado>"))
            << c.tipoSelecao << " " << c.conta;
        // A refused confirmation keeps the "4" filled in by the filter, even after the filter was
        // switched off.
        EXPECT_EQ(Resultado(), QString::fromLatin1(c.resultado)) << c.tipoSelecao << " " << c.conta;
    }
}

TEST_F(TesteListaPlanoConta, DuploCliqueAbreOCadastroIndividualOuConfirma)
{
    TnFormsListaPlanoTeste forms;
    TnServicoForms* anterior = nServicoForms();
    nInstalarServicoForms(&forms);
    // Declared after forms, so it is destroyed before it: the earlier service is back in place
    // before the test's own goes away, also when an assertion ends the test.
    struct TVolta {
        TnServicoForms* s;
        ~TVolta() { nInstalarServicoForms(s); }
    } volta{anterior};
    Abrir({});
    IrPara(4);
    m_dp->DuploClique();
    EXPECT_EQ(forms.Mostrados, QStringList{"nDovraDMDOVRACONTAIndividual|4"});
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDMDovraConta"), QStringLiteral("Individual")), nullptr) << "freed after";
    EXPECT_EQ(Arvore(), "- 1,- 2,3,4,12,- 5,6,- 7,- 8,9,- 11") << "the tree read again";

    // With pSomenteSelecao the double click confirms the account and opens no form, so the list of
    // shown forms keeps its single entry from above.
    Abrir({{"pSomenteSelecao", "S"}});
    IrPara(6);
    m_dp->DuploClique();
    EXPECT_EQ(Resultado(), "6");
    EXPECT_EQ(forms.Mostrados.size(), 1);
}

} // namespace
