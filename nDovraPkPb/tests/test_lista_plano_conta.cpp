// The chart list, headless: the description and classification filters,
// the unique analytic match pre-filling pResult, collapsing and expanding
// with the keypad and Alt+arrows, the search, the filter switch, the
// confirmation by type and the reports of the named instance.
#include "nTestes.h"
#include "contas/nDovraDPListaPlanoConta_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMSelecao.h"
#include "registration/nFormInterface.h"
#include <QTemporaryDir>
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteListaPlanoConta : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "Filial"}});
        const struct {
            int codigo;
            const char* classif;
            int tipo;
            const char* descr;
            int escritorio;
        } contas[] = {
            {1, "1", 1, "Ativo", 0},          {2, "1.1", 1, "Circulante", 0},   {3, "1.1.01", 2, "Caixa Geral", 0},
            {4, "1.1.02", 2, "BANCO Central", 0}, {5, "1.2", 1, "Imobilizado", 0}, {6, "1.2.01", 2, "Veículos", 0},
            {7, "2", 1, "Passivo", 0},        {8, "2.1", 1, "Fornecedores", 0}, {9, "2.1.01", 2, "Fornecedor Nacional", 0},
            {10, "1.1.03", 2, "Caixa Filial", 2}, {11, "3", 1, "Receitas", 0},
        };
        for (const auto& c : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"TIPOCONTA", c.tipo}, {"CLASSIFCONTA", c.classif},
                                   {"DESCRCONTA", QString::fromUtf8(c.descr)}, {"NATURSALDO", 1},
                                   {"CODIGOESCRITORIO", c.escritorio ? QVariant(c.escritorio) : QVariant()}});
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    TnDovraDPListaPlanoConta& Abrir(const QVariantMap& parametros)
    {
        m_guarda.reset();
        m_dp = CriarDMNovoComo<TnDovraDPListaPlanoConta>(QStringLiteral("TnDovraDPListaPlanoConta"));
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        return *m_dp;
    }
    // "control code" per row, in grid order.
    std::string Arvore() const
    {
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        const int atual = g->RecNo();
        for (g->First(); !g->Eof(); g->Next())
            r << (g->FieldByName("Controle")->AsString() + u' ' + g->FieldByName("Conta")->AsString()).trimmed();
        if (atual > 0) g->SetRecNo(atual);
        return r.join(u',').toStdString();
    }
    int Atual() const { return m_dp->Grade()->FieldByName("Conta")->AsInteger(); }
    void IrPara(int conta) { ASSERT_TRUE(m_dp->Grade()->Locate("Conta", {conta})); }
    QString Resultado() const { return m_dp->Param("pResult").GetAsString(); }

    TnDovraDPListaPlanoConta* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

const char* const kListaArvoreCompleta = "- 1,- 2,3,4,- 5,6,- 7,- 8,9,- 11";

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
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Minus, Qt::KeypadModifier));
    EXPECT_EQ(Arvore(), "- 1,+ 2,- 5,6,- 7,- 8,9,- 11");
    EXPECT_EQ(Atual(), 2) << "the grid keeps its row";
    IrPara(1);
    EXPECT_TRUE(m_dp->TeclaGrade(Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(Arvore(), "+ 1,- 7,- 8,9,- 11");
    // The minus of the main keyboard is no key of the tree.
    IrPara(7);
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
    Dlg().ResponderTexto("1.2");
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 5) << "a classification prefix";
    Dlg().ResponderTexto("fornecedor");
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 8) << "a lower-case word finds capitals";
    m_dp->PesquisarProximo();
    EXPECT_EQ(Atual(), 9);
    m_dp->PesquisarProximo();
    EXPECT_EQ(Atual(), 9) << "no further match: back to the starting account";
    EXPECT_EQ(Dlg().Mensagens, QStringList{"Texto não encontrado!!"});
    Dlg().ResponderTexto("banco");
    IrPara(5);
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 5) << "the search goes from the current row on";
    EXPECT_EQ(Dlg().Mensagens.size(), 2);
    Dlg().ResponderTexto("");
    m_dp->Pesquisar();
    EXPECT_EQ(Atual(), 5) << "an empty answer does nothing";
    EXPECT_EQ(Dlg().Mensagens.size(), 2);

    Abrir({{"pTipoFiltro", "1"}, {"pTextoFiltro", "banco"}});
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
        IrPara(c.conta == 3 ? 4 : c.conta);
        if (c.conta == 3) {
            m_dp->AlternarFiltro();
            IrPara(3);
        }
        const QString msg = MensagemDe([this] { m_dp->Confirmar(); });
        EXPECT_EQ(msg, *c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("<nada foi lançado>"))
            << c.tipoSelecao << " " << c.conta;
        EXPECT_EQ(Resultado(), QString::fromLatin1(c.resultado)) << c.tipoSelecao << " " << c.conta;
    }
}

// Records the registration shown modally: its instance and current account;
// meanwhile the account's description changes, as a user's edit would.
class TnFormsListaPlanoTeste : public TnServicoForms {
public:
    QStringList Mostrados;
    bool MostrarModal(TnDataModule* dm) override
    {
        auto* r = dynamic_cast<TnDMClientDataSet*>(dm);
        Mostrados << dm->Name() + u'|' + (r ? r->nClientDataSet->FieldByName("CODIGOCONTA")->AsString() : QString());
        InserirOutroDesktop("DOVRACONTA", {{"CODIGOCONTA", 12}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.04"},
                                           {"DESCRCONTA", "Nova"}, {"NATURSALDO", 1}});
        return true;
    }
    bool MostrarProcessoModal(TnDMPowerParam&, int, int) override { return false; }
    bool ExecutarDialogoSelecao(TnDMSelecao&, TnDialogoSelecao&) override { return false; }
    void AtualizarMenuPrincipal() override {}
};

TEST_F(TesteListaPlanoConta, DuploCliqueAbreOCadastroIndividualOuConfirma)
{
    TnFormsListaPlanoTeste forms;
    TnServicoForms* anterior = nServicoForms();
    nInstalarServicoForms(&forms);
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

    Abrir({{"pSomenteSelecao", "S"}});
    IrPara(6);
    m_dp->DuploClique();
    EXPECT_EQ(Resultado(), "6");
    EXPECT_EQ(forms.Mostrados.size(), 1);
}

TEST_F(TesteListaPlanoConta, RelatoriosDaInstancia)
{
    Abrir({});
    EXPECT_EQ(m_dp->PegarRelatorios(), QStringList{"nDovraRRPlanoEspecSSaldo"});
    TnDMGuard contaPag(CriarDM(QStringLiteral("TnDovraDPListaPlanoConta"), nullptr, QStringLiteral("ContaPag")));
    auto* instancia = dynamic_cast<TnDovraDPListaPlanoConta*>(contaPag.get());
    ASSERT_NE(instancia, nullptr);
    EXPECT_TRUE(instancia->PegarRelatorios().isEmpty());
    instancia->AntesConfigurar(nullptr);
    instancia->DepoisConfigurar(nullptr);
    QTemporaryDir dir;
    EXPECT_GT(instancia->GerarRelatorio(dir.filePath("plano.pdf")), 0) << "its report still prints";
}

} // namespace
