// The main-menu base: menu tree from the actions' category paths, toolbar
// buttons, enabling by class and caption, the package loader and the
// selection's parameters.
#include "nTestes.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDireitoUsuario.h"
#include "ui/nFrmMenuZelbor.h"
#include "ui/nFormularios.h"
#include "registration/nProjeto.h"
#include "ui/nStatusBar.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QDir>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QSet>
#include <functional>
#include <memory>

namespace {

// Stands in for a program module: its entries reach the menus of these tests through the
// registration below, not through a direct call. The expected orders, letters and paths in the
// tests depend on its table.
class TTesteUiMenu : public TnDMPowerParam {
public:
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override
    {
        struct E { const char* cat; const char* cap; int idx; bool menu; bool sep; int modulo; };
        // Backslashes separate menu levels, and a leading number orders a level without being
        // shown: "02 Movimentos\03 Notas UI" reads Movimentos, then Notas UI. The rows are out of
        // order on purpose for the sorting checks, so Cliente (2), Fornecedor (3) and Banco (1)
        // must come out as Banco, Cliente, Fornecedor.
        const E entradas[] = {
            {"02 Movimentos\\03 Notas UI", "Nota", 5, true, false, nmTarvo},
            {"02 Movimentos\\01 Cadastros UI", "Cliente", 2, true, false, nmTarvo},
            {"02 Movimentos\\01 Cadastros UI", "Fornecedor", 3, true, true, nmTarvo},
            {"02 Movimentos\\01 Cadastros UI", "Banco", 1, true, false, nmTarvo},
            {"02 Movimentos", "Resumo UI", 50, true, false, nmTarvo},
            {"01 Arquivo", "Sair UI", 1, true, false, nmTarvo},
            {"Área de Trabalho UI", "Painel", 1, true, false, nmTarvo},
            {"10 Configurações", "Oculta UI", 1, false, false, nmTarvo},
            {"03 Imóveis UI", "Imóvel", 1, true, false, nmBrelo},
        };
        for (const E& e : entradas) {
            TnMenuDef d;
            // The captions hold accented letters, as in "Área" and "Imóvel", so the bytes are read
            // as UTF-8.
            d.Category = QString::fromUtf8(e.cat);
            d.Caption = QString::fromUtf8(e.cap);
            d.Index = e.idx;
            d.CriarMenu = e.menu;
            d.Separador = e.sep;
            d.Modulo = {e.modulo};
            // Every entry carries the same class name, so a lookup by class has several
            // candidates; the tests below expect it to settle on "Nota", the first row.
            nCriarActionMenu(lista, d, ClassName(), handler, modulos, QString());
        }
    }
};
N_REGISTRAR_CLASSE(TTesteUiMenu);

// A menu's text as read (without the '&' of its Alt+letter).
QString lido(const QAction* a) { return QString(a->text()).remove(u'&'); }

// Separators become "-", so a single list comparison checks captions, order and separators
// together.
QStringList itens(const QMenu* m)
{
    QStringList r;
    for (QAction* a : m->actions()) r << (a->isSeparator() ? QStringLiteral("-") : lido(a));
    return r;
}

// Looks at one level only and returns the first match. An action without a menu of its own is
// passed over even if its caption matches, and nullptr means that no such submenu exists.
QMenu* submenu(const QList<QAction*>& acoes, const QString& titulo)
{
    for (QAction* a : acoes)
        if (a->menu() && lido(a) == titulo) return a->menu();
    return nullptr;
}

class MenuPrincipal : public TnTesteBanco {
protected:
    // The window goes first, while the connection and settings it was built on still stand. The
    // selection class and the program folder outlive a single test, so they are put back to empty
    // before the base class finishes.
    void TearDown() override
    {
        m_menu.reset();
        SetnDMSelecaoClass(nmTarvo, QString());
        SetPastaPrograma(QString());
        TnTesteBanco::TearDown();
    }
    // Runs FormCreate by hand after the constructor, since the tests read the menu it leaves
    // ready. The fixture keeps ownership: the pointer returned is good until the next call or
    // TearDown.
    TnFrmMenuZelbor* criar()
    {
        m_menu = std::make_unique<TnFrmMenuZelbor>();
        m_menu->FormCreate();
        return m_menu.get();
    }
    std::unique_ptr<TnFrmMenuZelbor> m_menu;
};

TEST_F(MenuPrincipal, ArvoreOrdenadaPelosNumerosEPelaOrdemDoMenu)
{
    TnFrmMenuZelbor* m = criar();
    QStringList topo;
    for (QAction* a : m->menuBar()->actions()) topo << lido(a);
    const int arquivo = int(topo.indexOf(QStringLiteral("Arquivo")));
    const int movimentos = int(topo.indexOf(QStringLiteral("Movimentos")));
    const int area = int(topo.indexOf(QStringLiteral("Área de Trabalho UI")));
    // indexOf gives -1 for a missing title, and -1 would pass the "comes before" check below, so
    // presence is settled first.
    ASSERT_GE(arquivo, 0);
    EXPECT_LT(arquivo, movimentos);
    EXPECT_EQ(area, topo.size() - 1); // levels without a number come last
    EXPECT_FALSE(topo.contains(QStringLiteral("Imóveis UI")));  // another module's entry

    QMenu* mov = submenu(m->menuBar()->actions(), QStringLiteral("Movimentos"));
    ASSERT_NE(mov, nullptr);
    const QStringList daMov = itens(mov);
    // A missing "Cadastros UI" would give -1 and pass here; the submenu lookup that follows
    // catches that case.
    EXPECT_LT(daMov.indexOf(QStringLiteral("Cadastros UI")), daMov.indexOf(QStringLiteral("Notas UI")));
    EXPECT_LT(daMov.indexOf(QStringLiteral("Notas UI")), daMov.indexOf(QStringLiteral("Resumo UI")));
    QMenu* cad = submenu(mov->actions(), QStringLiteral("Cadastros UI"));
    ASSERT_NE(cad, nullptr);
    // The separator belongs to the entry that asks for it and goes above it: Fornecedor has the
    // flag set, so "-" stands between Cliente and Fornecedor.
    EXPECT_EQ(itens(cad), (QStringList{QStringLiteral("Banco"), QStringLiteral("Cliente"), QStringLiteral("-"),
                                       QStringLiteral("Fornecedor")}));

    // an entry without a menu item still has its action
    bool oculta = false;
    for (const auto& a : m->ActionList().Actions()) oculta = oculta || a->Caption == u"Oculta UI";
    EXPECT_TRUE(oculta);
    // The one entry this class files under that title asks for no menu item, so no empty submenu
    // may be left on the bar.
    EXPECT_EQ(submenu(m->menuBar()->actions(), QStringLiteral("Configurações")), nullptr);

    // enabling by caption under a top menu, and by class
    EXPECT_TRUE(m->EdEnabledMenu(QStringLiteral("Cliente"), QStringLiteral("Movimentos"), false));
    // Position 1 is Cliente, after Banco. The call above returned true while switching the item
    // off: the result tells whether the item was found, not its new state.
    EXPECT_FALSE(cad->actions()[1]->isEnabled());
    // Cliente exists, but not under Arquivo, so the top menu given does limit the search.
    EXPECT_FALSE(m->EdEnabledMenu(QStringLiteral("Cliente"), QStringLiteral("Arquivo"), false));
    EXPECT_TRUE(m->EdEnabledAction(QStringLiteral("TTesteUiMenu"), false));
    // The class is found without its leading T as well.
    EXPECT_FALSE(m->ActionDaClasse(QStringLiteral("TesteUiMenu"))->Enabled);
    EXPECT_FALSE(m->EdEnabledAction(QStringLiteral("TClasseSemAcao"), false));
}

// The path of the item that opens a class, as read on the menu, for the
// main menu shown; a class no item opens has none, nor has any class while
// no main menu is shown.
TEST_F(MenuPrincipal, CaminhoDoItemQueAbreAClasse)
{
    TnFrmMenuZelbor* m = criar();
    const struct {
        const char* classe;
        QStringList caminho;
    } casos[] = {
        {"TTesteUiMenu", {QStringLiteral("Movimentos"), QStringLiteral("Notas UI"), QStringLiteral("Nota")}},
        {"TesteUiMenu", {QStringLiteral("Movimentos"), QStringLiteral("Notas UI"), QStringLiteral("Nota")}},
        {"TClasseSemAcao", {}},
    };
    // The free function takes the window from this global setting, while the method called on m
    // does not need it; the loop checks that both agree.
    nSetMainForm(m);
    for (const auto& c : casos) {
        EXPECT_EQ(m->CaminhoMenu(QString::fromLatin1(c.classe)), c.caminho) << c.classe;
        // The free function gives the same levels as one text, "Movimentos > Notas UI > Nota"; an
        // empty path joins to an empty text.
        EXPECT_EQ(nCaminhoMenu(QString::fromLatin1(c.classe)), c.caminho.join(QStringLiteral(" > "))) << c.classe;
    }
    // Must be cleared before TearDown destroys the window, or the global setting would keep
    // pointing at a dead object. It also sets up the last check.
    nSetMainForm(nullptr);
    EXPECT_EQ(nCaminhoMenu(QStringLiteral("TTesteUiMenu")), QString());
}

// Every title and item of a menu has a letter of its own (Alt+letter on the
// bar, the letter inside an open menu); "Sair" keeps its S.
TEST_F(MenuPrincipal, TitulosEItensComLetrasProprias)
{
    TnFrmMenuZelbor* m = criar();
    // A std::function rather than auto, because the lambda calls itself for each submenu and needs
    // a name it can capture.
    std::function<void(const QList<QAction*>&, const QString&)> conferir = [&](const QList<QAction*>& acoes,
                                                                                 const QString& onde) {
        // A new set for each level: letters need to differ only among the items of one menu, so a
        // submenu may reuse its parent's.
        QSet<QChar> letras;
        for (QAction* a : acoes) {
            if (a->isSeparator()) continue;
            const QString t = a->text();
            const qsizetype i = t.indexOf(u'&');
            // A failed ASSERT leaves only this call of the lambda, so the other menus are still
            // checked.
            ASSERT_GE(i, 0) << onde.toStdString() << ": " << t.toStdString();
            ASSERT_LT(i + 1, t.size());
            // Lower case on both sides, because a letter typed with or without Shift picks the
            // same item.
            const QChar letra = t.at(i + 1).toLower();
            EXPECT_FALSE(letras.contains(letra)) << onde.toStdString() << ": " << t.toStdString();
            letras.insert(letra);
            // The path grows with each level, as in "barra>Movimentos>Cadastros UI", so a failure
            // tells which menu holds the clash.
            if (a->menu()) conferir(a->menu()->actions(), onde + u'>' + lido(a));
        }
    };
    conferir(m->menuBar()->actions(), QStringLiteral("barra"));
    QMenu* cad = submenu(submenu(m->menuBar()->actions(), QStringLiteral("Movimentos"))->actions(), QStringLiteral("Cadastros UI"));
    ASSERT_NE(cad, nullptr);
    EXPECT_EQ(cad->actions()[0]->text(), QStringLiteral("&Banco"));
    EXPECT_EQ(cad->actions()[1]->text(), QStringLiteral("&Cliente"));
    EXPECT_EQ(m->AcaoSair()->text(), QStringLiteral("&Sair"));
    // the item's letter stays when the menu's states are brought up to date
    m->ConfigurarVisualMenu();
    EXPECT_EQ(cad->actions()[1]->text(), QStringLiteral("&Cliente"));
    // and the item is still found by its caption
    EXPECT_TRUE(m->EdEnabledMenu(QStringLiteral("Cliente"), QStringLiteral("Movimentos"), false));
}

// A disabled item says why: in its tooltip, and in the status bar when the
// user points at it in its menu, types its letter there or presses its key;
// switched on again it says nothing more.
TEST_F(MenuPrincipal, ItemDesligadoDizPorQue)
{
    TnFrmMenuZelbor* m = criar();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    QMenu* cad = submenu(submenu(m->menuBar()->actions(), QStringLiteral("Movimentos"))->actions(), QStringLiteral("Cadastros UI"));
    ASSERT_NE(cad, nullptr);
    QAction* banco = cad->actions()[0];
    QAction* cliente = cad->actions()[1];
    const QString motivo = QStringLiteral("Selecione o escritório antes de cadastrar clientes.");
    ASSERT_TRUE(m->EdEnabledMenu(QStringLiteral("Cliente"), QStringLiteral("Movimentos"), false, motivo));
    EXPECT_EQ(TnFrmMenuZelbor::MotivoDesligado(cliente), motivo);
    EXPECT_EQ(cliente->toolTip(), QStringLiteral("Cliente: ") + motivo);
    // Qt menus do not show the tooltips of their actions unless this is switched on, so the reason
    // would stay unseen without it.
    EXPECT_TRUE(cad->toolTipsVisible());

    // popup returns at once, where exec would block the test until the menu closed.
    cad->popup(m->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cad));
    // Sends the move straight to the menu, at the centre of the item, so the result does not
    // depend on where the real pointer is.
    auto apontar = [&](QAction* a) {
        const QPointF p = cad->actionGeometry(a).center();
        QMouseEvent movimento(QEvent::MouseMove, p, cad->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cad, &movimento);
    };
    apontar(cliente);
    EXPECT_EQ(m->nStatusBar->Aviso(), motivo);
    apontar(banco);
    // Pointing at an enabled item clears the notice. This also empties the bar, so the text seen
    // after the key below can come only from that key.
    EXPECT_EQ(m->nStatusBar->Aviso(), QString());
    // its letter typed in the open menu
    QTest::keyClick(cad, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(m->nStatusBar->Aviso(), motivo);
    // An open popup takes the keyboard, so it is closed before F7 is sent to the main window.
    cad->hide();

    // by class, its key pressed
    TnAction* acao = m->ActionDaClasse(QStringLiteral("TTesteUiMenu"));
    ASSERT_NE(acao, nullptr);
    m->AdicionarAtalhoSecundario(acao, QStringLiteral("F7"));
    const QString porClasse = QStringLiteral("Rotina ainda não liberada para este usuário.");
    ASSERT_TRUE(m->EdEnabledAction(QStringLiteral("TTesteUiMenu"), false, porClasse));
    QAction* q = m->QActionDe(acao);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->toolTip().endsWith(QStringLiteral(": ") + porClasse)) << q->toolTip().toStdString();
    QTest::keyClick(m, Qt::Key_F7);
    EXPECT_EQ(m->nStatusBar->Aviso(), porClasse);
    // kept while the menu's states are brought up to date
    m->ConfigurarVisualMenu();
    EXPECT_EQ(TnFrmMenuZelbor::MotivoDesligado(q), porClasse);

    // Switching on takes no reason; the old one must vanish from the action, its tooltip and its
    // status tip alike.
    ASSERT_TRUE(m->EdEnabledAction(QStringLiteral("TTesteUiMenu"), true));
    EXPECT_EQ(TnFrmMenuZelbor::MotivoDesligado(q), QString());
    EXPECT_FALSE(q->toolTip().contains(porClasse));
    EXPECT_TRUE(q->statusTip().isEmpty());
}

TEST_F(MenuPrincipal, BotaoDaBarraAbreAClasseENomeiaPeloRecurso)
{
    TnFrmMenuZelbor* m = criar();
    QToolButton* b = m->CriarToolButtonMain(QStringLiteral("TTesteUiCadastro"), QString(), true, QString(), 0);
    EXPECT_EQ(b->text(), QStringLiteral("Cadastro de Teste"));
    EXPECT_EQ(b->objectName(), QStringLiteral("ToolBtnTTesteUiCadastro"));
    // A class without a registered caption falls back to its own name less the leading T.
    EXPECT_EQ(m->CriarToolButtonMain(QStringLiteral("TDesconhecida"), QStringLiteral("Dica"), false, QString(), 0)->text(),
              QStringLiteral("Desconhecida"));
    EXPECT_EQ(m->ClassesToolBar(), (QStringList{QStringLiteral("TTesteUiCadastro"), QStringLiteral("TDesconhecida")}));

    nDMConexao().Executar(QStringLiteral("create table TESTEUI (CODIGO INTEGER NOT NULL, NOME VARCHAR(30), TIPO SMALLINT, "
                                         "VALOR NUMERIC(18,2), DATAREF DATE, CODIGOREF INTEGER, OBS VARCHAR(2000), "
                                         "CODIGOUSUARIO SMALLINT, DATAHORALCTO TIMESTAMP, ORIGEMDADO SMALLINT, primary key (CODIGO))"));
    b->click();
    TnDataModule* dm = PegarDM(QStringLiteral("TTesteUiCadastro"));
    ASSERT_NE(dm, nullptr);
    auto* cad = dynamic_cast<TnDMClientDataSet*>(dm);
    ASSERT_NE(cad->Form(), nullptr);
    QWidget* form = cad->Form()->Widget();
    EXPECT_TRUE(form->isVisible());
    // Not modal, so the first click returns with the form still open and the button can be clicked
    // again.
    EXPECT_FALSE(form->isModal());
    b->click(); // the open form is brought forward, not opened twice
    EXPECT_EQ(cad->Form()->Widget(), form);
    form->close();
    // The test runs no event loop, so deletions posted by the close are delivered by hand before
    // the lookup below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PegarDM(QStringLiteral("TTesteUiCadastro")), nullptr); // freed with its form
    if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table TESTEUI"));
}

TEST_F(MenuPrincipal, PacotesAusentesGeramMensagemClara)
{
    QTemporaryDir pasta;
    // An empty temporary folder takes the program's place, so the package cannot be found there;
    // TearDown restores the setting.
    SetPastaPrograma(pasta.path());
    auto m = std::make_unique<TnFrmMenuZelbor>();
    const QStringList falhas = m->AbrirPacotes({QStringLiteral("PacoteInexistente")});
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("PacoteInexistente")));
    EXPECT_TRUE(m->MensagemPacotes().contains(QStringLiteral("PacoteInexistente")));
    EXPECT_TRUE(m->MensagemPacotes().contains(QDir::toNativeSeparators(pasta.path())));
    // A call with nothing to load succeeds and also wipes the message left by the failed one.
    EXPECT_TRUE(m->AbrirPacotes({}).isEmpty());
    EXPECT_TRUE(m->MensagemPacotes().isEmpty());
}

TEST_F(MenuPrincipal, SelecaoDoModuloDeclaraSeusParametros)
{
    SetnDMSelecaoClass(nmTarvo, QStringLiteral("TTesteUiSelecao"));
    // Set before the menu exists: creating it declares the parameters of the selection class, and
    // that must not overwrite the 5 already there. Reading it back as "CodigoEscrit" shows that
    // names ignore case.
    nDMConexao().Selecao().SetParam(QStringLiteral("CODIGOESCRIT"), 5);
    criar();
    ASSERT_NE(nDMConexao().Selecao().FindParam(QStringLiteral("DataTeste_MAIORIGUAL")), nullptr);
    EXPECT_EQ(nDMConexao().Selecao().ParamByName(QStringLiteral("CodigoEscrit")).AsInteger(), 5);
}

TEST(StatusBar, PaineisLadoALadoComSuasLarguras)
{
    TnStatusBar s;
    s.AddPanel(70);
    s.AddPanel(100);
    s.resize(400, 22);
    s.show();
    s.SetPanelText(1, QStringLiteral("texto"));
    EXPECT_EQ(s.PanelText(1), QStringLiteral("texto"));
    // A panel starts where the widths before it end: 70 here, and 30 once panel 0 is narrowed.
    EXPECT_EQ(s.PanelLabel(1)->geometry().left(), 70);
    EXPECT_EQ(s.PanelLabel(1)->width(), 100);
    s.SetPanelWidth(0, 30);
    EXPECT_EQ(s.PanelLabel(1)->geometry().left(), 30);
}

TEST(StatusBar, TextoLongoQuebradoInteiroNaBarra)
{
    // A panel's text or the message longer than the bar: wrapped on lines
    // of their own, each whole inside the bar, which grows to hold them.
    TnStatusBar s;
    s.AddPanel(70);
    s.AddPanel(100);
    s.resize(400, 22);
    s.show();
    QString longa;
    // Twelve numbered words, about 120 characters with spaces to break at, far wider than a panel
    // of 100 pixels.
    for (int i = 0; i < 12; ++i) longa += QStringLiteral("recusada%1 ").arg(i);
    longa = longa.trimmed();
    s.SetPanelText(1, longa);
    s.SetMensagem(longa);
    // Lets pending layout work finish before the height is read.
    QApplication::processEvents();
    const int altura = s.minimumHeight();
    EXPECT_GT(altura, 3 * s.fontMetrics().height());
    // The bar stands alone here, with no window layout to apply its new minimum height, so the
    // test does it.
    s.resize(400, altura);
    for (QLabel* l : {s.PanelLabel(1), s.findChild<QLabel*>(QStringLiteral("nMensagem"))}) {
        ASSERT_NE(l, nullptr);
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_LE(l->geometry().right(), 400);
        EXPECT_LE(l->geometry().bottom(), altura);
        // heightForWidth is what the wrapped text needs at the label's width; a smaller label
        // would cut off lines.
        EXPECT_GE(l->height(), l->heightForWidth(l->width()));
    }
    // the panels do not overlap
    EXPECT_FALSE(s.PanelLabel(0)->geometry().intersects(s.PanelLabel(1)->geometry()));
    EXPECT_FALSE(s.PanelLabel(1)->geometry().intersects(s.findChild<QLabel*>(QStringLiteral("nMensagem"))->geometry()));
    // short again, one line
    s.SetPanelText(1, QStringLiteral("texto"));
    s.SetMensagem(QStringLiteral("Registro gravado."));
    // Panel 1 returns beside panel 0, at its width of 70, once the text fits again.
    EXPECT_EQ(s.PanelLabel(1)->geometry().left(), 70);
    EXPECT_LT(s.minimumHeight(), 2 * s.fontMetrics().height() + 8);
}
} // namespace
