// The main menu of the program: period and office panels, toolbar, the two
// modal actions, the status bar's resize, the splash and the after-conversion
// hook.
#include "nTestes.h"
#include "TarvoSMenu_U.h"
#include "TarvoSSplash_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMPowerParam.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmPowerParam.h"
#include "registration/nProjeto.h"
#include "ui/nStatusBar.h"
#include "transacoes/DialogoTransacao.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {
int g_execucoesPeriodo = 0;

// Stand-in for the movement period of the billing library, which this test
// binary does not load: a process with the same name and menu entry.
class TTarvoDPPeriodoMovimento : public TnDMPowerParam {
public:
    // Builds the one menu entry the tests need. The entry is tied to the class through
    // ClassName(), the name the tests later give to ActionDaClasse, and carries F8 for the
    // shortcut test.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override
    {
        TnMenuDef d;
        d.Caption = QStringLiteral("Selecionar Período Movimentos");
        d.Category = QStringLiteral("10 Configurações");
        d.Index = 109;
        d.Modulo = {nmTarvo};
        d.ImageIndex = 91;
        d.ShortCut = QStringLiteral("F8");
        d.ControlaDireito = 0;
        nCriarActionMenu(lista, d, ClassName(), handler, modulos, PegarVerificaSelecao());
    }
    // Changes nothing in the selection. When the panels show new text after a run, it comes from
    // the menu reading the selection again, not from this process.
    void Executar() override { ++g_execucoesPeriodo; }
};
N_REGISTRAR_CLASSE(TTarvoDPPeriodoMovimento);

// Fixture with a test database, an empty temporary program folder and the three selection
// parameters the menu reads. A test changes the selection, the external variables or the tables,
// then has the menu refresh and reads the panels through painel().
class TarvoMenu : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // A fatal failure here makes googletest skip the test body, but TearDown still runs, so
        // TearDown has to cope with a menu that was never created.
        ASSERT_TRUE(m_pasta.isValid());
        // The folder is empty, so no library file lies beside the program; the toolbar test
        // depends on that.
        SetPastaPrograma(m_pasta.path());
        g_execucoesPeriodo = 0;
        // The parameters the module's selection declares.
        auto& s = nDMConexao().Selecao();
        // The parameters are created without values, which the period panel shows as "Não
        // Definido". A missing parameter is another matter: without the end of the period the
        // refresh throws.
        s.CriarParam(QStringLiteral("CodigoEscrit"));
        s.CriarParam(QStringLiteral("DataMovFin_MAIORIGUAL"));
        s.CriarParam(QStringLiteral("DataMovFin_MENORIGUAL"));
    }
    void TearDown() override
    {
        // The menu goes first, while the database and the selection it works with are still there.
        // The program folder and the library setting are process-wide and would otherwise carry
        // over into the next test.
        m_menu.reset();
        SetPastaPrograma(QString());
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
        TnTesteBanco::TearDown();
    }
    // Creates the menu and runs FormCreate, which already fills the period and office panels. Set
    // the selection before this call to see it in the first text, or after it to test a later
    // refresh. The fixture owns the object; callers must not delete the returned pointer.
    TTarvoSMenu* criarMenu()
    {
        m_menu = std::make_unique<TTarvoSMenu>();
        m_menu->FormCreate();
        return m_menu.get();
    }
    // Needs criarMenu() to have run, since it reads through m_menu without checking it.
    QString painel(int i) const { return m_menu->nStatusBar->PanelText(i); }
    // The name is a QVariant so that a row can be stored with a null name, as the office panel
    // test does for code 8.
    static void escritorio(int codigo, const QVariant& nome)
    {
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{QStringLiteral("CODIGOPESSOAFIN"), codigo}, {QStringLiteral("NOME"), nome}});
    }
    // An invalid date is passed as an empty QVariant, not as a QVariant holding an invalid QDate,
    // so that side of the period becomes null and the other side keeps its date.
    static void periodo(const QDate& ini, const QDate& fim)
    {
        nDMConexao().Selecao().SetParam(QStringLiteral("DataMovFin_MAIORIGUAL"), ini.isValid() ? QVariant(ini) : QVariant());
        nDMConexao().Selecao().SetParam(QStringLiteral("DataMovFin_MENORIGUAL"), fim.isValid() ? QVariant(fim) : QVariant());
    }
    QTemporaryDir m_pasta;
    std::unique_ptr<TTarvoSMenu> m_menu;
};

TEST_F(TarvoMenu, FormularioDoRecursoPaineisEBotaoDeSelecao)
{
    TTarvoSMenu* m = criarMenu();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Financeiro - Zelbor"));
    ASSERT_EQ(m->nStatusBar->PanelCount(), 4);
    // Panel 2 is left out because its width is not fixed: the resize test takes 70, 100 and 230
    // from the width of the bar to get the office panel.
    EXPECT_EQ(m->nStatusBar->PanelWidth(0), 70);
    EXPECT_EQ(m->nStatusBar->PanelWidth(1), 100);
    EXPECT_EQ(m->nStatusBar->PanelWidth(3), 230);
    EXPECT_EQ(painel(0), QString());
    EXPECT_EQ(painel(1), QString());
    ASSERT_NE(m->ToolBtnnDMSelecao, nullptr);
    EXPECT_EQ(m->ToolBtnnDMSelecao->text(), QStringLiteral("Escritório"));
    EXPECT_EQ(m->actTnDMSelecao->Caption, QStringLiteral("Selecionar Escritório"));
    EXPECT_EQ(m->actTnDMSelecao->Hint, QStringLiteral("Selecionar Escritório"));
    EXPECT_EQ(m->actTnDMSelecao->ImageIndex, 183);
    EXPECT_TRUE(m->actTnDMSelecao->VerificaSelecao.isEmpty());
    EXPECT_NE(m->findChild<QMenu*>(QStringLiteral("nPopupMenuCh")), nullptr);
}

TEST_F(TarvoMenu, PainelDoPeriodo)
{
    // Each side of the period falls back to "Não Definido" by itself: the third case has a start
    // date and no end, and only the end is replaced.
    struct Caso { QDate ini, fim; const char* texto; };
    const Caso casos[] = {
        {{}, {}, "Período: Não Definido a Não Definido"},
        {QDate(2024, 3, 1), QDate(2024, 3, 31), "Período: 01/03/2024 a 31/03/2024"},
        {QDate(2024, 3, 1), {}, "Período: 01/03/2024 a Não Definido"},
    };
    TTarvoSMenu* m = criarMenu();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        periodo(c.ini, c.fim);
        // Setting the parameters does not touch the panels; the text changes when the menu is
        // asked to refresh.
        m->ConfigurarVisualMenu();
        EXPECT_EQ(painel(TTarvoSMenu::PainelPeriodo), QString::fromUtf8(c.texto));
    }
    // names match without regard to letter case
    nDMConexao().Selecao().Limpar();
    nDMConexao().Selecao().SetParam(QStringLiteral("DATAMOVFIN_MAIORIGUAL"), QDate(2024, 4, 1));
    nDMConexao().Selecao().SetParam(QStringLiteral("DATAMOVFIN_MENORIGUAL"), QDate(2024, 4, 30));
    nDMConexao().Selecao().CriarParam(QStringLiteral("CODIGOESCRIT"));
    m->ConfigurarVisualMenu();
    EXPECT_EQ(painel(TTarvoSMenu::PainelPeriodo), QStringLiteral("Período: 01/04/2024 a 30/04/2024"));
}

TEST_F(TarvoMenu, SemParametroDePeriodoNaSelecaoFalha)
{
    // The menu has to be created before the parameter is removed, because FormCreate also fills
    // the period panel and needs both parameters.
    TTarvoSMenu* m = criarMenu();
    nDMConexao().Selecao().Remover(QStringLiteral("DataMovFin_MENORIGUAL"));
    EXPECT_THROW(m->ConfigurarVisualMenu(), EnParamNaoEncontrado);
}

TEST_F(TarvoMenu, PainelDoEscritorio)
{
    escritorio(7, QStringLiteral("ALFA"));
    escritorio(12345, QStringLiteral("BETA"));
    escritorio(8, QVariant());
    // One row per value of the active office. An invalid codigoDepois means the parameter must end
    // up null, which is not the same as the 0 expected for codes 99 and 8.
    struct Caso {
        const char* variavel;
        const char* texto;
        QVariant codigoDepois;      // the selection's office after the refresh
        bool variaveisLimpas;       // the four report variables emptied
    };
    // The code is padded to four digits, so 7 gives "0007 ALFA", while 12345 is longer and is
    // shown whole. Empty and non-numeric values leave the parameter null; a code with no row
    // leaves 0 and empties the variables; a row without a name also leaves 0 but keeps the
    // variables.
    const Caso casos[] = {
        {"7", "0007 ALFA", 7, false},
        {"12345", "12345 BETA", 12345, false},
        {"", "Escritório não selecionado", QVariant(), true},
        {"abc", "Escritório não selecionado", QVariant(), true},
        {"99", "Escritório não selecionado", 0, true},      // no row
        {"8", "Escritório não selecionado", 0, false},      // a row without a name
    };
    TTarvoSMenu* m = criarMenu();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.variavel);
        const QString v = QString::fromLatin1(c.variavel);
        // toInt() gives 0 for "" and "abc", so the null expected afterwards for those two cases
        // must come from the refresh itself.
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), v.toInt());
        for (const char* nome : {"gCODIGOESCRIT", "pCODIGOESCRIT", "pCODIGOESCRIT_Pad", "gCODIGOESCRITAtiva"})
            nDMDBXDataModel().SetExternalVar(QString::fromLatin1(nome), v);
        // This is the spelling the other tests set, together with the CodigoEscrit parameter, to
        // make the panel show an office.
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscritAtiva"), v);
        m->ConfigurarVisualMenu();
        EXPECT_EQ(painel(TTarvoSMenu::PainelEscritorio), QString::fromUtf8(c.texto));
        // Looked up in capitals although the fixture created it as CodigoEscrit, which relies on
        // names matching without regard to case.
        const TnParamSelecao& p = nDMConexao().Selecao().ParamByName(QStringLiteral("CODIGOESCRIT"));
        if (c.codigoDepois.isValid()) {
            // Checked before the value, so that a null parameter is not mistaken for a real 0 in
            // the cases that expect 0.
            ASSERT_FALSE(p.IsNull());
            EXPECT_EQ(p.AsInteger(), c.codigoDepois.toInt());
        } else {
            EXPECT_TRUE(p.IsNull());
        }
        for (const char* nome : {"gCODIGOESCRIT", "pCODIGOESCRIT", "pCODIGOESCRIT_Pad", "gCODIGOESCRITAtiva"})
            EXPECT_EQ(nDMDBXDataModel().ExternalVar(QString::fromLatin1(nome)).toString(), c.variaveisLimpas ? QString() : v)
                << nome;
    }
}

TEST_F(TarvoMenu, EscritorioSemParametroNaSelecaoNaoAtualizaOPainel)
{
    escritorio(7, QStringLiteral("ALFA"));
    nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
    // A longer name that starts with the right one must not be taken for it. The row for office 7
    // exists and the active office is 7, so the absent parameter is what keeps the panel at "não
    // selecionado". Unlike a missing period parameter, this does not throw.
    nDMConexao().Selecao().CriarParam(QStringLiteral("CODIGOESCRIT_X"));
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscritAtiva"), QStringLiteral("7"));
    criarMenu();
    EXPECT_EQ(painel(TTarvoSMenu::PainelEscritorio), QStringLiteral("Escritório não selecionado"));
}

// The office panel takes what the other three leave, less 2 pixels: 600 - 70 - 100 - 230 - 2 =
// 198.
TEST_F(TarvoMenu, BarraDe600PixelsDaAoEscritorio198)
{
    TTarvoSMenu* m = criarMenu();
    m->resize(600, 400);
    m->show();
    // Lets the pending show and resize events be delivered; read before that, the bar could still
    // have its earlier width.
    QApplication::processEvents();
    // The expected panel width holds only for a bar of exactly this width, so a window that came
    // out at another size stops the test here.
    ASSERT_EQ(m->nStatusBar->width(), 600);
    EXPECT_EQ(m->nStatusBar->PanelWidth(TTarvoSMenu::PainelEscritorio), 198);
    // wider, within the screen (800 pixels wide, its frame included)
    m->resize(760, 400);
    QApplication::processEvents();
    ASSERT_EQ(m->nStatusBar->width(), 760);
    // The same sum for the wider window gives 358, which shows the panel follows each resize and
    // is not set once.
    EXPECT_EQ(m->nStatusBar->PanelWidth(TTarvoSMenu::PainelEscritorio), 760 - 70 - 100 - 230 - 2);
}

TEST_F(TarvoMenu, BotoesDaBarraConformeTarvoPkPer)
{
    // The list is compared with its order, so moving a button in the toolbar fails the test as
    // much as removing one. The shorter list keeps the order of the other seven.
    const QStringList comPer = {QStringLiteral("TTarvoDPPeriodoMovimento"), QStringLiteral("TKestuDMPESSOA"),
                                QStringLiteral("TTarvoDMCaixaConta"),       QStringLiteral("TTarvoDMContaReceber"),
                                QStringLiteral("TTarvoDMContaRecebida"),    QStringLiteral("TnDovraDMDOVRAContaPagarCab"),
                                QStringLiteral("TnDovraDPAreaTrabalho"),    QStringLiteral("TWexlaDPDorsaAgenda")};
    QStringList semPer = comPer;
    semPer.removeAll(QStringLiteral("TTarvoDMContaRecebida"));

    SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
    EXPECT_EQ(criarMenu()->ClassesToolBar(), semPer);
    // criarMenu() builds the new menu before the assignment destroys the old one; resetting here
    // keeps two menus from existing at once.
    m_menu.reset();

    // The library is a setting of the program: with nothing set, and with no
    // file beside the program, the receipts are reachable.
    SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
    // With the file ruled out, the receipts button in the next list can only be there because an
    // unset library counts as present.
    ASSERT_FALSE(QFile::exists(QDir(m_pasta.path()).filePath(QStringLiteral("TarvoPkPer.dll"))));
    TTarvoSMenu* m = criarMenu();
    EXPECT_EQ(m->ClassesToolBar(), comPer);
    // Joins the button's text and tooltip so that one comparison covers both. A missing button
    // gives a text of its own, so the check fails with a readable message and no null pointer is
    // used.
    auto texto = [m](const char* cls) {
        auto* b = m->findChild<QToolButton*>(QStringLiteral("ToolBtn") + QString::fromLatin1(cls));
        return b ? b->text() + u'|' + b->toolTip() : QStringLiteral("<sem botão>");
    };
    EXPECT_EQ(texto("TTarvoDPPeriodoMovimento"), QStringLiteral("Período|Selecionar Período Movimento"));
    EXPECT_EQ(texto("TTarvoDMContaReceber"), QStringLiteral("Cta Receber|Contas a Receber"));
    EXPECT_EQ(texto("TTarvoDMContaRecebida"), QStringLiteral("Recebimentos|Recebimentos"));
    EXPECT_EQ(texto("TWexlaDPDorsaAgenda"), QStringLiteral("Agenda Tributária|Agenda Tributária"));
}

TEST_F(TarvoMenu, F8AbreOPeriodoSemAmbiguidade)
{
    TTarvoSMenu* m = criarMenu();
    TnAction* a = m->ActionDaClasse(QStringLiteral("TTarvoDPPeriodoMovimento"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->SecondaryShortCuts.contains(QStringLiteral("F8")));
    QAction* q = m->QActionDe(a);
    ASSERT_NE(q, nullptr);
    // Comparing the whole list also rejects F8 listed twice or a second shortcut beside it.
    EXPECT_EQ(q->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F8)});
    int comF8 = 0;
    // Qt triggers neither of two enabled actions that share a shortcut in the same window; it
    // reports the shortcut as ambiguous. Hence exactly one action of the menu may hold F8.
    for (QAction* x : m->findChildren<QAction*>())
        if (x->shortcuts().contains(QKeySequence(Qt::Key_F8))) ++comF8;
    EXPECT_EQ(comF8, 1);
}

TEST_F(TarvoMenu, PeriodoCanceladoNaoMudaOsPaineisEConfirmadoAtualiza)
{
    escritorio(7, QStringLiteral("ALFA"));
    TTarvoSMenu* m = criarMenu();
    const QString periodoAntes = painel(TTarvoSMenu::PainelPeriodo);
    const QString escritorioAntes = painel(TTarvoSMenu::PainelEscritorio);
    EXPECT_EQ(periodoAntes, QStringLiteral("Período: Não Definido a Não Definido"));
    EXPECT_EQ(escritorioAntes, QStringLiteral("Escritório não selecionado"));

    // the selection changes behind the panels
    periodo(QDate(2024, 3, 1), QDate(2024, 3, 31));
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 7);
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscritAtiva"), QStringLiteral("7"));

    TnAction* acao = m->ActionDaClasse(QStringLiteral("TTarvoDPPeriodoMovimento"));
    ASSERT_NE(acao, nullptr);
    // The handler has to be in place before ExecutarAction, which does not return until the modal
    // form is closed.
    QuandoModal([](QWidget* w) {
        ASSERT_NE(qobject_cast<TnFrmPowerParam*>(w), nullptr);
        w->close();
    });
    m->ExecutarAction(acao);
    // The selection already holds March 2024 and office 7, so unchanged panels prove that closing
    // the form without running it causes no refresh.
    EXPECT_EQ(g_execucoesPeriodo, 0);
    EXPECT_EQ(painel(TTarvoSMenu::PainelPeriodo), periodoAntes);
    EXPECT_EQ(painel(TTarvoSMenu::PainelEscritorio), escritorioAntes);

    QuandoModal([](QWidget* w) {
        auto* f = qobject_cast<TnFrmPowerParam*>(w);
        ASSERT_NE(f, nullptr);
        // Running the process does not count as closing the form, so the handler does both: the
        // run raises the counter to 1, and the close lets ExecutarAction return and the panels be
        // checked.
        f->AcaoExecutar()->trigger();
        f->close();
    });
    m->ExecutarAction(acao);
    EXPECT_EQ(g_execucoesPeriodo, 1);
    EXPECT_EQ(painel(TTarvoSMenu::PainelPeriodo), QStringLiteral("Período: 01/03/2024 a 31/03/2024"));
    EXPECT_EQ(painel(TTarvoSMenu::PainelEscritorio), QStringLiteral("0007 ALFA"));
}

TEST_F(TarvoMenu, OpcoesDoSistemaAtualizamOsPaineisSoQuandoGravadas)
{
    escritorio(7, QStringLiteral("ALFA"));
    TTarvoSMenu* m = criarMenu();
    TnAction* acao = m->ActionDaClasse(QStringLiteral("TRavlaDMOpcaoSistema"));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->Name, QStringLiteral("actTRavlaDMOpcaoSistema"));
    // The office is chosen behind the panel's back, so its text tells whether a refresh took
    // place: closing the form without saving must keep the old text, and saving must bring "0007
    // ALFA".
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscritAtiva"), QStringLiteral("7"));
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 7);

    QuandoModal([](QWidget* w) { w->close(); });
    m->ExecutarAction(acao);
    EXPECT_EQ(painel(TTarvoSMenu::PainelEscritorio), QStringLiteral("Escritório não selecionado"));

    QuandoModal([](QWidget* w) {
        auto* f = qobject_cast<TnFrmCadastro*>(w);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->Inserir());
        auto* combo = qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("TIPOCONTROLECAIXA")));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand for the form to take the value as typed.
        emit combo->activated(1);
        ASSERT_TRUE(f->Gravar());
        f->close();
    });
    m->ExecutarAction(acao);
    // The second item, index 1, is stored as 2: the field keeps the option's own value, not its
    // position in the list.
    EXPECT_EQ(Valor(QStringLiteral("select TIPOCONTROLECAIXA from OPCAOSISTEMA")).toInt(), 2);
    EXPECT_EQ(painel(TTarvoSMenu::PainelEscritorio), QStringLiteral("0007 ALFA"));
}

TEST_F(TarvoMenu, ClasseNaoRegistradaDaMensagemClara)
{
    TTarvoSMenu* m = criarMenu();
    TnAction a;
    // The class name is the action's name without the "act" prefix, as the message below shows.
    a.Name = QStringLiteral("actTClasseQueNaoExiste");
    m->actShowForm(&a);
    // Stops the test before last() is called on an empty list.
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Classe 'TClasseQueNaoExiste' não registrada"));
    // a toolbar button of a library that is not loaded is not offered
    auto* b = m->findChild<QToolButton*>(QStringLiteral("ToolBtnTTarvoDMCaixaConta"));
    ASSERT_NE(b, nullptr);
    // The menu is never shown in this test, so isVisible() would be false for each button.
    // isVisibleTo() asks whether the button would appear once its toolbar does, which tells a
    // hidden button from one merely waiting.
    EXPECT_FALSE(b->isVisibleTo(m->nToolBar));

}

// The program names the plug-in libraries it loads, in their order (each
// plug-in's non-visual library before its visual one); the framework's main
// form names none.
TEST(TarvoPrograma, OProgramaNomeiaSuasBibliotecas)
{
    // Asked of an object on which FormCreate was never called, so the list does not depend on a
    // database or on a menu already built.
    EXPECT_EQ(TTarvoSMenu().Pacotes(),
              (QStringList{QStringLiteral("TarvoPkPb"), QStringLiteral("TarvoPk"), QStringLiteral("TarvoPk_ui"),
                           QStringLiteral("nDovraPkPb"), QStringLiteral("nDovraPkPb_ui"), QStringLiteral("nDovraPk"),
                           QStringLiteral("nDovraPk_ui"), QStringLiteral("TarvoPkDevExpress"),
                           QStringLiteral("TarvoPkDevExpress_ui")}));
    EXPECT_TRUE(TnFrmMenuZelbor().Pacotes().isEmpty());
}

TEST(TarvoSplash, NoveAreasDoProduto)
{
    TTarvoSSplash s;
    s.Configurar();
    EXPECT_EQ(s.Itens().size(), 9);
    EXPECT_EQ(s.size(), QSize(700, 467));
    // A blank entry would still count towards the nine, so the texts are checked as well.
    for (const QString& i : s.Itens()) EXPECT_FALSE(i.trimmed().isEmpty());
}

TEST(TarvoJobCadastro, DepoisConverterPassaAoJobPadrao)
{
    ASSERT_TRUE(bool(FDepoisConverter));
    // The counter adds up over the whole process, so the test compares the difference and not an
    // absolute number.
    const int antes = TnInserirOuAtualizarJobCadastroPadrao::Chamadas();
    ChamarDepoisConverter(nullptr);
    EXPECT_EQ(TnInserirOuAtualizarJobCadastroPadrao::Chamadas(), antes + 1);
}

TEST(TarvoPrograma, SemAmbienteGraficoSaiComMensagem)
{
    const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tarvo"));
    if (!QFile::exists(programa)) GTEST_SKIP() << "programa não construído";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test run may itself have a display or a platform plug-in set, and the child would
    // inherit it and start normally. All three variables must go for the program to find no
    // graphical environment.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    p.start(programa, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Qt aborts the process when it cannot load a platform plug-in. A normal exit with a non-zero
    // code shows that the program noticed the situation first and ended by itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Tarvo precisa de um ambiente gráfico")));
}
} // namespace

namespace {
// The whole start of the program, in a child process: database, libraries
// of the program's folder (both halves of each plug-in: the visual one
// registers, among others, the hook that shows a transaction's dialogs),
// splash, main menu and event loop.
TEST(TarvoPrograma, ExecutarProjetoAbreOMenuPrincipal)
{
    // In this style the child runs the test binary again from the start instead of going on from a
    // fork, so the program starts in a process without threads or state left by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString pasta = QCoreApplication::applicationDirPath();
    if (!QFile::exists(QDir(pasta).filePath(QStringLiteral("Tarvo")))) GTEST_SKIP() << "programa não construído";
    EXPECT_EXIT(
        {
            QTemporaryDir dados;
            qputenv("TARVO_DATABASE", QStringLiteral("sqlite:%1/tarvo.db").arg(dados.path()).toUtf8());
            SetPastaPrograma(pasta);
            TnFrmMenuZelbor* principal = nullptr;
            auto* espera = new QTimer;
            int voltas = 0;
            QObject::connect(espera, &QTimer::timeout, [&principal, &voltas] {
                // The splash runs the event loop while the program starts.
                if ((!principal || !principal->isVisible()) && ++voltas < 400) return;
                // Reached once the main menu is visible, or after 400 ticks of 50 ms, about 20
                // seconds, without it. The state is printed in both cases, so a failed run says
                // what it was waiting for.
                QStringList estado;
                // An error box shown during the start would hold the program with nobody to close
                // it, so its text goes into the report.
                if (QWidget* modal = QApplication::activeModalWidget())
                    estado << QStringLiteral("modal: %1").arg(modal->findChild<QLabel*>() ? modal->findChild<QLabel*>()->text() : modal->objectName());
                if (!principal || !principal->isVisible()) estado << QStringLiteral("menu principal não visível");
                else estado << QStringLiteral("titulo=%1").arg(principal->windowTitle())
                            << QStringLiteral("menus=%1").arg(principal->menuBar()->actions().size())
                            << QStringLiteral("erros=%1").arg(principal->ErrosClasses().join(u';'))
                            << QStringLiteral("pacotes=%1").arg(principal->MensagemPacotes())
                            << QStringLiteral("dialogoTransacao=%1")
                                   .arg(nGancho(GanchoMostrarDialogoTransacao) ? QStringLiteral("sim") : QStringLiteral("nao"));
                std::fprintf(stderr, "%s\n", qPrintable(estado.join(u'|')));
                // _Exit runs no destructors or exit handlers and need not flush streams, so the
                // line the parent matches is pushed out first.
                std::fflush(stderr);
                // Code 0 needs the menu visible and no modal window over it; otherwise the code is
                // 3. Code 4, further down, means that ExecutarProjeto returned before the timer
                // decided.
                std::_Exit(principal && principal->isVisible() && !QApplication::activeModalWidget() ? 0 : 3);
            });
            espera->start(50);
            ExecutarProjeto(QStringLiteral("Financeiro - Zelbor"), QStringLiteral("TTarvoSSplash"),
                            QStringLiteral("TTarvoSMenu"), &principal);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "titulo=Financeiro - Zelbor\\|.*\\|dialogoTransacao=sim");
}
} // namespace

namespace {
// A new database says what to set up first, through the menus; once an
// office exists it says nothing.
TEST_F(TarvoMenu, BancoNovoDizOQueCadastrarPrimeiro)
{
    TTarvoSMenu* m = criarMenu();
    // The guidance depends on there being no office, so a test database that already had one would
    // make the checks below meaningless.
    ASSERT_EQ(Contar(QStringLiteral("ESCRITORIO")), 0);
    const QString passos = m->PrimeirosPassos();
    EXPECT_TRUE(passos.startsWith(QStringLiteral("Este banco de dados ainda não tem escritório."))) << passos.toStdString();
    EXPECT_TRUE(passos.contains(QStringLiteral("Cadastros > Escritórios"))) << passos.toStdString();
    EXPECT_TRUE(passos.contains(QStringLiteral("Configurações > Configuração Escritório"))) << passos.toStdString();
    // the office's person first; the branch of the bank account (the banks come with the program)
    const qsizetype pessoa = passos.indexOf(QStringLiteral("Cadastros > Clientes > Pessoas"));
    // indexOf gives -1 for a missing text, and -1 would pass the "comes before" comparison below;
    // hence presence is checked first.
    EXPECT_GE(pessoa, 0) << passos.toStdString();
    EXPECT_LT(pessoa, passos.indexOf(QStringLiteral("Cadastros > Escritórios")));
    EXPECT_TRUE(passos.contains(QStringLiteral("Cadastros > Bancos > Agências"))) << passos.toStdString();
    // The histories come before the configurations that ask for them.
    const qsizetype historicos = passos.indexOf(QStringLiteral("Cadastros > Contas / Centro de Custos > Históricos Padrão"));
    EXPECT_GE(historicos, 0) << passos.toStdString();
    EXPECT_LT(historicos, passos.indexOf(QStringLiteral("Configurações > Configuração Escritório"))) << passos.toStdString();
    // The bank account is registered before the chart's account that names
    // it.
    const qsizetype contaBancaria = passos.indexOf(QStringLiteral("Cadastros > Bancos > Contas Bancárias"));
    EXPECT_GE(contaBancaria, 0) << passos.toStdString();
    EXPECT_LT(contaBancaria, passos.indexOf(QStringLiteral("Plano de Contas"))) << passos.toStdString();
    // Which modality does what with cheques: each clause that names a use
    // names its modality.
    const QStringList clausulas = passos.split(QRegularExpression(QStringLiteral("[;\n]")));
    // Gives the first clause that holds the text, or an empty string when none does, which then
    // fails the contains check of the caller.
    const auto clausula = [&](const QString& uso) {
        for (const QString& c : clausulas)
            if (c.contains(uso)) return c;
        return QString();
    };
    const struct {
        const char* uso;
        const char* modalidade;
    } usos[] = {{"emite os cheques do próprio escritório", "Conta Bancária,"},
                {"guarda os cheques recebidos", "Conta Cheque,"},
                {"dinheiro do caixa", "Conta Caixa,"}};
    for (const auto& u : usos) {
        const QString c = clausula(QString::fromUtf8(u.uso));
        EXPECT_TRUE(c.contains(QString::fromUtf8(u.modalidade))) << u.uso << ": " << c.toStdString();
    }
    EXPECT_TRUE(clausula(QStringLiteral("emite os cheques")).contains(QStringLiteral("pagamento")));
    // The two office configurations, the second with the title of the
    // window it opens.
    EXPECT_TRUE(clausula(QStringLiteral("Configurações > Configuração Escritório:")).contains(QStringLiteral("faturamento")));
    const QString novo = clausula(QStringLiteral("Configurações > Configuração Escritório - Novo"));
    EXPECT_TRUE(novo.contains(QStringLiteral("\"Gerais da Empresa\""))) << novo.toStdString();
    EXPECT_TRUE(novo.contains(QStringLiteral("pagamentos"))) << novo.toStdString();
    // "Gerais da Empresa" proposes cost centres: the box says where they are
    // registered.
    EXPECT_TRUE(clausula(QStringLiteral("Cadastros > Contas / Centro de Custos:")).contains(QStringLiteral("os Centros de Custo, que \"Gerais da Empresa\" propõe usar")))
        << passos.toStdString();
    Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), 1}, {QStringLiteral("NOMEESCRIT"), QStringLiteral("MATRIZ")}});
    // Asked of the same menu object, so the answer has to come from the database at each call and
    // not from a text kept since the start.
    EXPECT_EQ(m->PrimeirosPassos(), QString());
}

// An office set to use cost centres while none is registered is told where
// to register them, at every start until one is (or the office says no).
TEST_F(TarvoMenu, CentroDeCustoLigadoSemCentrosDizOndeCadastrar)
{
    TTarvoSMenu* m = criarMenu();
    // The office must exist, otherwise the text for a new database would be given instead of the
    // one about cost centres.
    Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), 1}, {QStringLiteral("NOMEESCRIT"), QStringLiteral("MATRIZ")}});
    // UTILCENTROCUSTO is "1" and DOVRACENTROCUSTO has no rows yet; these two facts together bring
    // up the message.
    InserirLinha(QStringLiteral("DOVRACFGFINANCEIRO"),
                 {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2026, 1, 1)}, {"CONTABILIZA", "0"},
                  {"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", QDate(2026, 1, 1)}, {"CONTAMULTADEB", 0},
                  {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 0}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 0},
                  {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 0}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                  {"CODIGOHISTCONTDEB", 1}});
    const QString passos = m->PrimeirosPassos();
    EXPECT_TRUE(passos.startsWith(QStringLiteral("O escritório 1 usa centro de custo"))) << passos.toStdString();
    EXPECT_TRUE(passos.contains(QStringLiteral("Cadastre os centros em Cadastros > Contas / Centro de Custos > Centro de Custos;")))
        << passos.toStdString();
    Inserir(QStringLiteral("DOVRACENTROCUSTO"), {{QStringLiteral("CODIGOCENTROCUSTO"), 1}, {QStringLiteral("TIPOCENTROCUSTO"), 2},
                                                  {QStringLiteral("CLASSIFCENTROCUSTO"), QStringLiteral("1")},
                                                  {QStringLiteral("DESCRCENTROCUSTO"), QStringLiteral("Administração")}});
    EXPECT_EQ(m->PrimeirosPassos(), QString());
    // Removing the centre restores the state that gave the message, so the silence checked last is
    // due to the option being switched off and not to the centre.
    nDMConexao().Executar(QStringLiteral("delete from DOVRACENTROCUSTO"));
    nDMConexao().Executar(QStringLiteral("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'"));
    EXPECT_EQ(m->PrimeirosPassos(), QString());
}
} // namespace
