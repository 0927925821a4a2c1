#pragma once
// The walkthrough's fixture: the program's real main window, a fresh home
// and database, its menus opened by the keyboard, fields typed key by key,
// buttons clicked, and a picture of every step. Every window shown, each
// time it shows, grows or moves, must lie whole on the screen's available
// area with the title bar a window manager adds; the walkthroughs run at the
// usual font and again at 1.3 times it.
#include "nTestes.h"
#include "TarvoSMenu_U.h"
#include "nFormTeste.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nDMSelecao.h"
#include "registration/nProjeto.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmGrid.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nDataSetModel.h"
#include "ui/nPainelDocadoForm.h"
#include "ui/nStatusBar.h"
#include "transacoes/SaldoConta.h"
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QKeyEvent>
#include <QLabel>
#include <QKeySequence>
#include <QScreen>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QSet>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// The text of a menu entry without its Alt+letter mark.
QString semMarca(QString t) { return t.remove(u'&'); }

// The letter that opens a menu entry ("&Cadastros" -> 'c').
QChar letraDe(const QString& texto)
{
    const qsizetype i = texto.indexOf(u'&');
    return i >= 0 && i + 1 < texto.size() ? texto.at(i + 1).toLower() : QChar();
}

// Types a text key by key (accented letters too) into a widget.
// The chart's configuration: nine groups of mask "9.9", group 1 assets,
// 2 liabilities, the rest statement groups; group 3 of credit nature.
void ConfiguracaoDoPlano()
{
    QVariantMap cfg{{"CODIGOCFGCONTA", 1}};
    for (int g = 1; g <= 9; ++g) {
        cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), QStringLiteral("9.9"));
        cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), g == 3 ? -1 : 1);
        cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);
    }
    InserirLinha(QStringLiteral("DOVRACFGCONTA"), cfg);
}

void Teclar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        const int tecla = c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : 0;
        QKeyEvent aperto(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperto);
        QKeyEvent solto(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &solto);
    }
}

// Empty when the window lies whole within its screen's available area,
// frame and title bar included; else where it lies and the area.
QString ForaDaTela(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s) return QStringLiteral("sem tela");
    const QRect tela = s->availableGeometry();
    const QRect quadro = QuadroComBarraDeTitulo(w);
    if (tela.contains(quadro)) return QString();
    return QStringLiteral("%1 \"%2\" em %3,%4 %5x%6 (com a moldura), tela %7,%8 %9x%10, fonte de %11 px")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle())
        .arg(quadro.x())
        .arg(quadro.y())
        .arg(quadro.width())
        .arg(quadro.height())
        .arg(tela.x())
        .arg(tela.y())
        .arg(tela.width())
        .arg(tela.height())
        .arg(QFontMetrics(w->font()).height());
}

// The windows that matter on the screen: shown, with a frame or not, but
// no menus, lists that drop down or tips.
bool JanelaDeTela(const QWidget* w)
{
    const Qt::WindowType tipo = w->windowType();
    return w->isWindow() && w->isVisible() && tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::Desktop;
}

// While it lives, every window shown is checked each time it is shown, grows
// or moves, once the events of that moment are handled (the program keeps
// its windows on the screen then): it must lie whole within the screen's
// available area, frame and title bar included. A window found outside
// fails the test, once for each place it is found at. And once the modal
// windows that came up over the window the user was in are all closed, that
// window must be active again with the keys on the new row a grid there
// waits for (ConferirFocoNaLinhaNova, declared with the hands).
class TVigiaTela : public QObject {
public:
    TVigiaTela() { qApp->installEventFilter(this); }
    ~TVigiaTela() override { qApp->removeEventFilter(this); }
    TVigiaTela(const TVigiaTela&) = delete;
    TVigiaTela& operator=(const TVigiaTela&) = delete;
    // Checks the windows waiting for their check now.
    void Conferir()
    {
        m_agendado = false;
        const QList<QPointer<QWidget>> janelas = m_pendentes;
        m_pendentes.clear();
        for (const QPointer<QWidget>& w : janelas) {
            if (!w || !JanelaDeTela(w)) continue;
            const QString fora = ForaDaTela(w);
            if (fora.isEmpty() || m_relatados.contains(fora)) continue;
            m_relatados.insert(fora);
            ADD_FAILURE() << "janela fora da tela: " << fora.toStdString();
        }
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void conferirTeclas();
    QList<QPointer<QWidget>> m_pendentes;
    QSet<QString> m_relatados;
    bool m_agendado = false;
    // The window the user was in as the first modal window came up over it,
    // the titles of those that came up since, and how many are open.
    QPointer<QWidget> m_debaixo;
    QStringList m_modaisVistas;
    int m_modais = 0;
    // Counts the modal windows shown and closed: a check waits for the last.
    int m_vez = 0;
};

} // namespace

#include "MaosPercurso.h"

namespace {

bool TVigiaTela::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (!objeto->isWidgetType() || !static_cast<QWidget*>(objeto)->isWindow()) return QObject::eventFilter(objeto, evento);
    auto* w = static_cast<QWidget*>(objeto);
    if (tipo == QEvent::Show || tipo == QEvent::Resize || tipo == QEvent::Move) {
        if (!m_pendentes.contains(w)) m_pendentes << QPointer<QWidget>(w);
        if (!m_agendado) {
            m_agendado = true;
            // after what the program does in its turn at that moment
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { Conferir(); }); });
        }
    }
    if (tipo == QEvent::Show && w->isModal()) {
        if (m_modais++ == 0 && !m_debaixo) {
            m_debaixo = QApplication::activeWindow();
            m_modaisVistas.clear();
        }
        m_modaisVistas << w->windowTitle();
        ++m_vez;
    } else if (tipo == QEvent::Hide && w->isModal() && m_modais > 0 && --m_modais == 0) {
        // after what the program does once the window is gone, unless
        // another comes up before
        const int vez = ++m_vez;
        QTimer::singleShot(0, this, [this, vez] {
            QTimer::singleShot(0, this, [this, vez] {
                if (vez == m_vez) conferirTeclas();
            });
        });
    }
    return QObject::eventFilter(objeto, evento);
}

void TVigiaTela::conferirTeclas()
{
    // another came up meanwhile: checked once it closes
    if (m_modais > 0 || QApplication::activeModalWidget()) return;
    const QPointer<QWidget> debaixo = m_debaixo;
    m_debaixo = nullptr;
    if (!debaixo || !debaixo->isVisible()) return;
    const QString depois = QStringLiteral("depois de \"%1\"").arg(m_modaisVistas.join(QStringLiteral("\", \"")));
    EXPECT_EQ(QApplication::activeWindow(), debaixo.data())
        << depois.toStdString() << ": a janela ativa é "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : std::string("nenhuma"))
        << " e não " << debaixo->windowTitle().toStdString();
    ConferirFocoNaLinhaNova(debaixo, depois);
}

} // namespace

namespace {

// Processes events until `pronto` holds (at most two seconds).
bool Esperar(const std::function<bool()>& pronto)
{
    for (int i = 0; i < 100; ++i) {
        if (pronto()) return true;
        QTest::qWait(20);
    }
    return pronto();
}

// The selection dialog open now: its office editor and period editors.
struct DialogoSelecaoAberto {
    QWidget* janela = nullptr;
    QLineEdit* escritorio = nullptr;
    TnDateEdit* inicio = nullptr;
    TnDateEdit* fim = nullptr;
    QPushButton* botao(const QString& texto) const
    {
        for (QPushButton* b : janela->findChildren<QPushButton*>())
            if (b->text().remove(u'&') == texto) return b;
        return nullptr;
    }
    explicit DialogoSelecaoAberto(QWidget* w) : janela(w)
    {
        escritorio = w->findChild<QLineEdit*>(QStringLiteral("edtCodigoEscrit"));
        inicio = w->findChild<TnDateEdit*>(QStringLiteral("DataMovFin_MAIORIGUAL"));
        fim = w->findChild<TnDateEdit*>(QStringLiteral("DataMovFin_MENORIGUAL"));
    }
};

void DigitarNoEditor(QLineEdit* e, const QString& texto)
{
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    Teclar(e, texto);
}

// Runs `f` on the process form once it opens (below).
void QuandoProcessoAbrir(std::function<void(TnFrmPowerParam*)> f);

class PercursoPrimeiroDia : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        SetPastaPrograma(m_pasta.path());
        // one folder per test: percurso/<test>/NN_step_*.png
        m_fotos = QDir(QCoreApplication::applicationDirPath())
                      .filePath(QStringLiteral("percurso/") + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QDir(m_fotos).removeRecursively();
        QDir().mkpath(m_fotos);
        // A first start: no window remembers a size a walkthrough before
        // left it at.
        QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                          .filePath(QStringLiteral("formularios.ini")));
        // The walkthroughs run twice (see Tarvo/CMakeLists.txt): at the usual
        // font, then at 1.3 times it.
        m_fonte = std::make_unique<TnFonteDaRepeticao>();
        m_vigia = std::make_unique<TVigiaTela>();
    }
    void TearDown() override
    {
        if (m_vigia) m_vigia->Conferir();
        m_vigia.reset();
        FecharJanelas();
        m_fonte.reset();
        TnDMSelecao::EsquecerSelecao();
        SetPastaPrograma(QString());
        TnTesteBanco::TearDown();
    }

    // The main window as the program builds it (the libraries are linked).
    TTarvoSMenu* AbrirPrograma()
    {
        m_menu = std::make_unique<TTarvoSMenu>();
        nSetMainForm(m_menu.get());
        m_menu->FormCreate();
        m_menu->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_menu.get()));
        QApplication::processEvents();
        return m_menu.get();
    }
    void FecharJanelas()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TnFrmRegistroBase*>(w); f && f->isVisible()) {
                f->Cancelar();
                f->close();
            }
        QApplication::processEvents();
        if (m_menu) {
            nSetMainForm(nullptr);
            m_menu.reset();
        }
        QApplication::processEvents();
    }

    // Opens a menu path by the keyboard: Alt and the title's letter, then
    // the letter of each entry. Every entry on the way must have its own
    // letter.
    void Menu(const QStringList& caminho)
    {
        ASSERT_FALSE(caminho.isEmpty());
        QMenuBar* barra = m_menu->menuBar();
        QAction* topo = nullptr;
        for (QAction* a : barra->actions())
            if (semMarca(a->text()).compare(caminho[0], Qt::CaseInsensitive) == 0) topo = a;
        ASSERT_NE(topo, nullptr) << caminho[0].toStdString();
        const QChar letra = letraDe(topo->text());
        ASSERT_FALSE(letra.isNull()) << "menu sem letra: " << topo->text().toStdString();
        // what the last window's closing left to do happens before the user
        // goes to the menu
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        m_menu->activateWindow();
        QApplication::setActiveWindow(m_menu.get());
        PressionarTecla(m_menu.get(), QKeySequence::mnemonic(topo->text()));
        QMenu* atual = topo->menu();
        ASSERT_TRUE(Esperar([&] { return atual->isVisible(); })) << "menu não abriu: " << caminho[0].toStdString();
        for (int i = 1; i < caminho.size(); ++i) {
            QAction* item = nullptr;
            for (QAction* a : atual->actions())
                if (!a->isSeparator() && semMarca(a->text()).compare(caminho[i], Qt::CaseInsensitive) == 0) item = a;
            if (!item) {
                QStringList entradas;
                for (QAction* a : atual->actions())
                    if (!a->isSeparator()) entradas << semMarca(a->text());
                FAIL() << caminho.join(u'>').toStdString() << " (entradas: " << entradas.join(u'|').toStdString() << ")";
            }
            ASSERT_TRUE(item->isVisible() && item->isEnabled()) << caminho.join(u'>').toStdString();
            const QChar l = letraDe(item->text());
            ASSERT_FALSE(l.isNull()) << "item sem letra: " << item->text().toStdString();
            // Another entry of the same menu with the same letter would make
            // the key ambiguous.
            for (QAction* a : atual->actions()) {
                if (a != item && !a->isSeparator()) {
                    ASSERT_NE(letraDe(a->text()), l) << a->text().toStdString();
                }
            }
            // the letter alone, as typed inside an open menu
            const QKeyCombination tecla = QKeySequence::mnemonic(item->text())[0];
            QKeyEvent aperto(QEvent::KeyPress, int(tecla.key()), Qt::NoModifier, QString(l));
            QApplication::sendEvent(atual, &aperto);
            QKeyEvent solto(QEvent::KeyRelease, int(tecla.key()), Qt::NoModifier, QString(l));
            QApplication::sendEvent(atual, &solto);
            if (item->menu()) {
                atual = item->menu();
                ASSERT_TRUE(Esperar([&] { return atual->isVisible(); })) << "menu não abriu: " << caminho[i].toStdString();
            }
        }
        QApplication::processEvents();
    }

    // The open form of a registration class (its window).
    static TnFrmRegistroBase* Form(const QString& classe)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TnFrmRegistroBase*>(w); f && f->isVisible() && f->DM()
                && f->DM()->ClassName().compare(classe, Qt::CaseInsensitive) == 0)
                return f;
        return nullptr;
    }
    TnFrmCadastro* FormCadastro(const QString& classe)
    {
        TnFrmRegistroBase* f = nullptr;
        for (int i = 0; i < 50 && !f; ++i) {
            f = Form(classe);
            if (!f) QTest::qWait(20);
        }
        EXPECT_NE(f, nullptr) << classe.toStdString();
        auto* c = qobject_cast<TnFrmCadastro*>(f);
        EXPECT_NE(c, nullptr) << classe.toStdString();
        if (c) {
            c->activateWindow();
            QApplication::setActiveWindow(c);
        }
        return c;
    }

    // Clicks a toolbar button of a form.
    static void Clicar(TnFrmRegistroBase* f, const char* acao)
    {
        QAction* a = f->AcaoPorNome(QString::fromLatin1(acao));
        ASSERT_NE(a, nullptr) << acao;
        ASSERT_TRUE(a->isEnabled()) << acao;
        QWidget* botao = f->ToolBar()->widgetForAction(a);
        ASSERT_NE(botao, nullptr) << acao;
        const QPointer<QWidget> janela(f);
        const QString texto = a->text();
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        if (janela) ConferirFocoNaLinhaNova(janela, texto);
    }

    // Types into a field's editor as a user does: click, select what is
    // there, type, Tab.
    static void Digitar(TnFrmCadastro* f, const char* campo, const QString& texto)
    {
        QWidget* w = f->ControleDoCampo(QString::fromLatin1(campo));
        ASSERT_NE(w, nullptr) << campo;
        QWidget* foco = w->focusProxy() ? w->focusProxy() : w;
        if (auto* le = w->findChild<QLineEdit*>(); le && !qobject_cast<QLineEdit*>(w)) foco = le;
        ASSERT_TRUE(foco->isEnabled()) << campo;
        QTest::mouseClick(foco, Qt::LeftButton);
        foco->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(foco, Qt::Key_Delete);
        Teclar(foco, texto);
        QTest::keyClick(foco, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Chooses an item of a field's list by the keyboard.
    static void Escolher(TnFrmCadastro* f, const char* campo, const QString& item)
    {
        auto* c = qobject_cast<QComboBox*>(f->ControleDoCampo(QString::fromLatin1(campo)));
        ASSERT_NE(c, nullptr) << campo;
        const int alvo = c->findText(item);
        ASSERT_GE(alvo, 0) << campo << " " << item.toStdString();
        c->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = c->currentIndex(); i < alvo; ++i) QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(c->currentIndex(), alvo) << campo;
        QTest::keyClick(c, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Saves the form and checks that nothing went wrong.
    void Gravar(TnFrmRegistroBase* f, const char* passo)
    {
        const int erros = int(Dlg().Erros.size());
        Clicar(f, "nActFGravar");
        EXPECT_EQ(int(Dlg().Erros.size()), erros) << passo << ": " << Dlg().Erros.join(u'\n').toStdString();
        EXPECT_FALSE(f->DM()->HouveAlteracoes()) << passo;
        // the save says it saved
        const QString dito = f->StatusBar()->Mensagem();
        EXPECT_TRUE(dito.startsWith(QStringLiteral("Registro gravado")) || dito == QStringLiteral("Alterações gravadas."))
            << passo << ": " << dito.toStdString();
    }

    // Every window shown now lies whole on its screen's available area,
    // frame and title bar included.
    static void JanelasNaTela(const QString& passo)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!JanelaDeTela(w)) continue;
            const QString fora = ForaDaTela(w);
            EXPECT_TRUE(fora.isEmpty()) << passo.toStdString() << ": " << fora.toStdString();
        }
    }

    // A picture of the step: the main window and the open windows, each of
    // which must lie whole on the screen.
    void Foto(const QString& nome)
    {
        QApplication::processEvents();
        ++m_passo;
        const QString base = QDir(m_fotos).filePath(QStringLiteral("%1_%2").arg(m_passo, 2, 10, QChar(u'0')).arg(nome));
        m_menu->grab().save(base + QStringLiteral("_principal.png"));
        int i = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != m_menu.get() && w->isVisible() && !qobject_cast<QMenu*>(w))
                w->grab().save(QStringLiteral("%1_janela%2.png").arg(base).arg(++i));
        JanelasNaTela(nome);
    }

    // A picture of one window of a step (NN_name.png), which must lie
    // whole on the screen's available area.
    void FotoDaJanela(QWidget* janela, const QString& nome)
    {
        ASSERT_NE(janela, nullptr);
        QApplication::processEvents();
        ++m_passo;
        const QString arquivo = QDir(m_fotos).filePath(QStringLiteral("%1_%2.png").arg(m_passo, 2, 10, QChar(u'0')).arg(nome));
        EXPECT_TRUE(janela->grab().save(arquivo)) << arquivo.toStdString();
        JanelasNaTela(nome);
    }
    // Brings a process's grid in front (its page, when it has one) with the
    // first row holding a cell that starts with `linha` at its top, for the
    // picture.
    static void MostrarGrade(TnFrmPowerParam* p, const QString& linha)
    {
        QTableView* grade = p->Grade();
        ASSERT_NE(grade, nullptr);
        for (QWidget* w = grade; w && w != p; w = w->parentWidget())
            if (auto* paginas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                ClicarAba(paginas, paginas->tabText(paginas->indexOf(w)).remove(u'&'));
        QAbstractItemModel* m = grade->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().startsWith(linha)) {
                    grade->scrollTo(m->index(r, c), QAbstractItemView::PositionAtTop);
                    QApplication::processEvents();
                    return;
                }
    }
    // The rows of a process's grid as the grid shows them: the given
    // columns joined by '|'.
    static QStringList LinhasDaGrade(TnFrmPowerParam* p, std::initializer_list<const char*> colunas)
    {
        QStringList linhas;
        QTableView* grade = p->Grade();
        EXPECT_NE(grade, nullptr);
        if (!grade) return linhas;
        auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
        auto* modelo = proxy ? qobject_cast<TnDataSetModel*>(proxy->sourceModel()) : qobject_cast<TnDataSetModel*>(grade->model());
        EXPECT_NE(modelo, nullptr);
        if (!modelo) return linhas;
        for (int r = 0; r < modelo->rowCount(); ++r) {
            QStringList l;
            for (const char* c : colunas) l << modelo->Texto(r, modelo->ColunaDoCampo(QString::fromLatin1(c)));
            linhas << l.join(u'|');
        }
        return linhas;
    }

    // Types into a process parameter's editor: click, select, type, Tab.
    static void DigitarParametro(TnFrmPowerParam* p, const char* nome, const QString& texto)
    {
        QWidget* w = p->ControleDoParametro(QString::fromLatin1(nome));
        ASSERT_NE(w, nullptr) << nome;
        QWidget* foco = w->focusProxy() ? w->focusProxy() : w;
        if (auto* le = w->findChild<QLineEdit*>(); le && !qobject_cast<QLineEdit*>(w)) foco = le;
        ASSERT_TRUE(foco->isEnabled()) << nome;
        QTest::mouseClick(foco, Qt::LeftButton);
        foco->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(foco, Qt::Key_Delete);
        Teclar(foco, texto);
        QTest::keyClick(foco, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Types over what a process parameter's editor shows, as a clerk does:
    // a click into it, the text, Tab; nothing selected or deleted first.
    static void DigitarPorCima(TnFrmPowerParam* p, const char* nome, const QString& texto)
    {
        auto* le = qobject_cast<QLineEdit*>(p->ControleDoParametro(QString::fromLatin1(nome)));
        ASSERT_NE(le, nullptr) << nome;
        ASSERT_FALSE(le->text().isEmpty()) << nome << ": nothing proposed to type over";
        QTest::mouseClick(le, Qt::LeftButton, {}, QPoint(le->width() / 3, le->height() / 2));
        QApplication::processEvents();
        Teclar(le, texto);
        QTest::keyClick(le, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Chooses an item of a process parameter's list by the keyboard.
    static void EscolherParametro(TnFrmPowerParam* p, const char* nome, const QString& item)
    {
        auto* c = qobject_cast<QComboBox*>(p->ControleDoParametro(QString::fromLatin1(nome)));
        ASSERT_NE(c, nullptr) << nome;
        const int alvo = c->findText(item);
        ASSERT_GE(alvo, 0) << nome << " " << item.toStdString();
        c->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = c->currentIndex(); i < alvo; ++i) QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(c->currentIndex(), alvo) << nome;
        QTest::keyClick(c, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Fills a field as the user does: a list is chosen by its item, any other
    // editor typed into.
    static void Preencher(TnFrmCadastro* f, const char* campo, const QString& valor)
    {
        if (qobject_cast<QComboBox*>(f->ControleDoCampo(QString::fromLatin1(campo))))
            Escolher(f, campo, valor);
        else
            Digitar(f, campo, valor);
    }
    static void PreencherParametro(TnFrmPowerParam* p, const char* nome, const QString& valor)
    {
        if (qobject_cast<QComboBox*>(p->ControleDoParametro(QString::fromLatin1(nome))))
            EscolherParametro(p, nome, valor);
        else
            DigitarParametro(p, nome, valor);
    }
    static void Fechar(TnFrmRegistroBase* f)
    {
        f->close();
        QApplication::processEvents();
    }

    // The open window of a process (a menu entry opens it after its menu has
    // closed).
    static TnFrmPowerParam* Processo(const QString& classe)
    {
        TnFrmPowerParam* achado = nullptr;
        const auto aberto = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TnFrmPowerParam*>(w); p && p->isVisible() && p->DM()
                    && p->DM()->ClassName().compare(classe, Qt::CaseInsensitive) == 0)
                    achado = p;
            return achado != nullptr;
        };
        for (int i = 0; i < 5 && !aberto(); ++i) Esperar(aberto);
        EXPECT_NE(achado, nullptr) << classe.toStdString();
        if (achado) {
            achado->activateWindow();
            QApplication::setActiveWindow(achado);
        }
        return achado;
    }
    // Clicks a process's toolbar button.
    static void Clicar(TnFrmPowerParam* p, QAction* a)
    {
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
        QWidget* botao = p->ToolBar()->widgetForAction(a);
        ASSERT_NE(botao, nullptr) << a->text().toStdString();
        const QPointer<QWidget> janela(p);
        const QString texto = a->text();
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        if (janela) ConferirFocoNaLinhaNova(janela, texto);
    }
    // Closes a window by its "Fechar" button (a process's) or as the
    // window's own close button does; the window is gone after.
    static void FecharJanela(QDialog* janela, bool peloBotao)
    {
        QPointer<QDialog> aberta(janela);
        if (peloBotao) {
            auto* p = qobject_cast<TnFrmPowerParam*>(janela);
            ASSERT_NE(p, nullptr);
            Clicar(p, p->AcaoFechar());
        } else {
            ASSERT_NE(janela->windowHandle(), nullptr);
            janela->windowHandle()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(aberta.isNull()) << "a janela não fechou";
    }
    // Office 1 registered and chosen, with the period of November 2026.
    static void EscritorioSelecionado()
    {
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", QStringLiteral("ESCRITORIO MODELO")}});
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório Modelo")}});
        TnSelecao& selecao = nDMConexao().Selecao();
        selecao.SetParam(QStringLiteral("CodigoEscrit"), 1);
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscritAtiva"), QStringLiteral("1"));
        selecao.SetParam(QStringLiteral("DataMovFin_MAIORIGUAL"), QDate(2026, 11, 1));
        selecao.SetParam(QStringLiteral("DataMovFin_MENORIGUAL"), QDate(2026, 11, 30));
        selecao.SetParam(QStringLiteral("DataVctoCR_MAIORIGUAL"), QDate(2026, 11, 1));
        selecao.SetParam(QStringLiteral("DataVctoCR_MENORIGUAL"), QDate(2026, 11, 30));
    }

    // ---- The first day's set-up, step by step through the menus (each
    // step with its picture and its check; call through
    // ASSERT_NO_FATAL_FAILURE).

    struct PessoaNova {
        const char* nome;
        const char* tipo;   // "CNPJ" or "CPF"
        const char* inscricao;
    };
    // The people, on their registration.
    void CadastrarPessoas(std::initializer_list<PessoaNova> pessoas)
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Clientes"), QStringLiteral("Pessoas")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TKestuDMPESSOA"));
        ASSERT_NE(f, nullptr);
        for (const auto& p : pessoas) {
            SCOPED_TRACE(p.nome);
            Clicar(f, "nActFInserir");
            Digitar(f, "NOME", QString::fromUtf8(p.nome));
            Escolher(f, "TIPOINSCFEDERAL", QString::fromLatin1(p.tipo));
            Digitar(f, "INSCFEDERAL", QString::fromLatin1(p.inscricao));
            Gravar(f, p.nome);
        }
        Foto(QStringLiteral("pessoas"));
        Fechar(f);
        ASSERT_EQ(Contar(QStringLiteral("PESSOAFINANCEIRO")), int(pessoas.size()));
    }
    // Office 1, under the code of its person.
    void CadastrarEscritorio()
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Escritórios")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TKestuDMEscritorio"));
        ASSERT_NE(f, nullptr);
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
        Digitar(f, "NOMEESCRIT", QStringLiteral("Escritório Modelo"));
        Gravar(f, "escritório");
        Foto(QStringLiteral("escritorio"));
        Fechar(f);
        ASSERT_EQ(Contar(QStringLiteral("ESCRITORIO")), 1);
    }
    // The chart's configuration: the first group's mask fills the others;
    // group 1 assets of debit nature, group 3 statement of credit nature.
    void ConfigurarPlanoDeContas()
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"),
              QStringLiteral("Configuração do Plano de Contas")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TnDovraDMDOVRACFGCONTA"));
        ASSERT_NE(f, nullptr);
        if (f->AcaoPorNome(QStringLiteral("nActFInserir"))->isEnabled()) Clicar(f, "nActFInserir");
        Digitar(f, "MASCGRUPO1", QStringLiteral("9.9"));
        Escolher(f, "TIPOGRUPO1", QStringLiteral("Ativo"));
        Escolher(f, "NATURGRUPO1", QStringLiteral("Devedor"));
        Escolher(f, "TIPOGRUPO3", QStringLiteral("Demonstrativo"));
        Escolher(f, "NATURGRUPO3", QStringLiteral("Credor"));
        Gravar(f, "configuração do plano de contas");
        Foto(QStringLiteral("configuracao_plano"));
        Fechar(f);
        ASSERT_EQ(Contar(QStringLiteral("DOVRACFGCONTA")), 1);
    }
    struct ContaNova {
        const char* classif;
        const char* tipo;
        const char* descr;
        const char* natureza;
        const char* modalidade;
    };
    // The first day's chart: the cash and the revenue, each under its group.
    static std::vector<ContaNova> ContasDoPrimeiroDia()
    {
        return {{"1", "Sintética", "ATIVO", "Débito", "Não se aplica"},
                {"1.1", "Analítica", "CAIXA GERAL", "Débito", "Conta Caixa"},
                {"3", "Sintética", "RECEITAS", "Crédito", "Não se aplica"},
                {"3.1", "Analítica", "HONORARIOS", "Crédito", "Não se aplica"}};
    }
    // One new account typed on the chart's open registration (not saved).
    static void DigitarConta(TnFrmCadastro* f, const ContaNova& c)
    {
        Clicar(f, "nActFInserir");
        Digitar(f, "CLASSIFCONTA", QString::fromLatin1(c.classif));
        Escolher(f, "TIPOCONTA", QString::fromUtf8(c.tipo));
        Digitar(f, "DESCRCONTA", QString::fromUtf8(c.descr));
        Escolher(f, "NATURSALDO", QString::fromUtf8(c.natureza));
        Escolher(f, "MODALIDADECONTA", QString::fromUtf8(c.modalidade));
        Escolher(f, "BALANCOFINANCEIRO", QStringLiteral("Não"));
    }
    // The accounts of the chart, typed in order.
    void CadastrarPlanoDeContas(const std::vector<ContaNova>& contas)
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Plano de Contas")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
        ASSERT_NE(f, nullptr);
        for (const auto& c : contas) {
            SCOPED_TRACE(c.classif);
            DigitarConta(f, c);
            Gravar(f, c.classif);
        }
        Foto(QStringLiteral("plano_de_contas"));
        Fechar(f);
        ASSERT_EQ(Contar(QStringLiteral("DOVRACONTA")), int(contas.size()));
    }
    // The code of the chart's account of a classification.
    static int CodigoDaConta(const char* classif)
    {
        return Valor(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CLASSIFCONTA = ?"), {QString::fromLatin1(classif)})
            .toInt();
    }
    // A branch of a bank that comes with the program.
    void CadastrarAgencia(int banco, int numero, const char* digito)
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Bancos"), QStringLiteral("Agências")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TKestuDMAgencia"));
        ASSERT_NE(f, nullptr);
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOBANCO", QString::number(banco));
        Digitar(f, "NUMEROAGENCIA", QString::number(numero));
        Digitar(f, "DIGITOAGENCIA", QString::fromLatin1(digito));
        Gravar(f, "agência");
        Foto(QStringLiteral("agencia"));
        Fechar(f);
        ASSERT_EQ(Contar(QStringLiteral("AGENCIA"), QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {banco, numero}), 1);
    }
    struct ContaCaixaNova {
        const char* descricao;
        int contaDoPlano;
        int banco;
        int agencia;
        const char* conta;
        const char* digito;
        const char* convenio;
        const char* cedente;
    };
    // The office's cash account at a bank, on the chart's cash account;
    // `antesDoBanco` runs on the form before the bank is typed. Gives the
    // account's code.
    int CadastrarContaCaixa(const ContaCaixaNova& c, const std::function<void(TnFrmCadastro*)>& antesDoBanco = {})
    {
        int codigo = 0;
        [&] {
            Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas Caixa"), QStringLiteral("Contas Caixa")});
            TnFrmCadastro* f = FormCadastro(QStringLiteral("TTarvoDMCaixaConta"));
            ASSERT_NE(f, nullptr);
            Clicar(f, "nActFInserir");
            Digitar(f, "DESCRCAIXACONTA", QString::fromLatin1(c.descricao));
            Digitar(f, "CODIGOCAIXAPLANO", QString::number(c.contaDoPlano));
            if (antesDoBanco) antesDoBanco(f);
            Digitar(f, "CODIGOBANCO", QString::number(c.banco));
            Digitar(f, "NUMEROAGENCIA", QString::number(c.agencia));
            Digitar(f, "NUMEROCONTA", QString::fromLatin1(c.conta));
            Digitar(f, "DIGITOCONTA", QString::fromLatin1(c.digito));
            Digitar(f, "NUMEROCONVENIO", QString::fromLatin1(c.convenio));
            Digitar(f, "CODIGOCEDENTE", QString::fromLatin1(c.cedente));
            Digitar(f, "TAXAMULTACONTA", QStringLiteral("0"));
            Digitar(f, "TAXAJUROCONTA", QStringLiteral("0"));
            Digitar(f, "TARIFABANCARIA", QStringLiteral("0"));
            Gravar(f, "conta caixa");
            Foto(QStringLiteral("conta_caixa"));
            Fechar(f);
            ASSERT_EQ(Contar(QStringLiteral("CAIXACONTA")), 1);
            codigo = Valor(QStringLiteral("select CODIGOCAIXACONTA from CAIXACONTA")).toInt();
        }();
        return codigo;
    }
    // The office's billing configuration: receipts integrated into the cash,
    // with the histories the integration writes.
    void ConfigurarEscritorio()
    {
        // The histories it names must exist: registered first.
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Históricos Padrão")});
        TnFrmCadastro* h = FormCadastro(QStringLiteral("TnDovraDMDovraHistorico"));
        ASSERT_NE(h, nullptr);
        QStringList codigos;
        for (const char* historico : {"RECEBIMENTO DE [NOMECLIFOR]", "RECEBIMENTO - CONTRAPARTIDA"}) {
            Clicar(h, "nActFInserir");
            Digitar(h, "DESCRHISTCTB", QString::fromLatin1(historico));
            Gravar(h, historico);
            codigos << Valor(QStringLiteral("select CODIGOHISTCTB from DOVRAHISTORICO where DESCRHISTCTB = ?"),
                             {QString::fromLatin1(historico)}).toString();
        }
        Fechar(h);
        Menu({QStringLiteral("Configurações"), QStringLiteral("Configuração Escritório")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TTarvoDMCfgEscritorio"));
        ASSERT_NE(f, nullptr);
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
        Escolher(f, "INTEGRARRCTOCAIXA", QStringLiteral("Sim"));
        Digitar(f, "CODIGOHISTCRED", codigos.value(0));
        Digitar(f, "CODIGOHISTCONTCRED", codigos.value(1));
        Gravar(f, "configuração do escritório");
        Foto(QStringLiteral("configuracao_escritorio"));
        Fechar(f);
        ASSERT_EQ(Valor(QStringLiteral("select INTEGRARRCTOCAIXA from CFGESCRITORIO where CODIGOESCRIT = 1")).toString().trimmed(),
                  QStringLiteral("1"));
    }
    // The office and November, by the toolbar's button.
    void SelecionarEscritorioENovembro()
    {
        bool selecionou = false;
        QuandoModal([&](QWidget* w) {
            DialogoSelecaoAberto d(w);
            ASSERT_TRUE(d.escritorio && d.inicio && d.fim);
            DigitarNoEditor(d.escritorio, QStringLiteral("1"));
            DigitarNoEditor(d.inicio, QStringLiteral("01112026"));
            DigitarNoEditor(d.fim, QStringLiteral("30112026"));
            QTest::mouseClick(d.botao(QStringLiteral("OK")), Qt::LeftButton);
            selecionou = !w->isVisible();
        });
        QTest::mouseClick(m_menu->ToolBtnnDMSelecao, Qt::LeftButton);
        ASSERT_TRUE(selecionou) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("selecao"));
    }

    // Runs a process opened by a menu entry: `preencher` fills it, then
    // "Executar"; true when it ran. The process's message tree is kept.
    bool RodarProcesso(const QStringList& menu, const std::function<void(TnFrmPowerParam*)>& preencher, const QString& foto)
    {
        bool rodou = false, feito = false;
        QuandoProcessoAbrir([&](TnFrmPowerParam* p) {
            preencher(p);
            Foto(foto);
            Clicar(p, p->AcaoExecutar());
            rodou = p->Sucesso();
            m_mensagens.clear();
            for (QTreeWidgetItemIterator i(p->ArvoreMensagens()); *i; ++i) m_mensagens << (*i)->text(0);
            feito = true;
            p->close();
        });
        Menu(menu);
        for (int i = 0; i < 10 && !feito; ++i) Esperar([&] { return feito; });
        return rodou;
    }
    // The invoice run of November 5th for one client, from its menu: paid
    // at once into cash account `caixa` (on the chart's `contaCaixa`) or on
    // term. True when it ran.
    bool GerarNotaDoCliente(int cliente, bool aVista, int caixa, int contaCaixa)
    {
        return RodarProcesso(
            {QStringLiteral("Movimentos"), QStringLiteral("Faturamento"), QStringLiteral("Gerar Nota Fiscal")},
            [&](TnFrmPowerParam* p) {
                PreencherParametro(p, "pGerarValorServicoFixo", QStringLiteral("Sim"));
                PreencherParametro(p, "pGerarValoresServicoVariavel", QStringLiteral("Não"));
                PreencherParametro(p, "pHonorarioBalanco", QStringLiteral("Não"));
                // The base date proposes the 1st as the issue date; the
                // clerk clicks into it and types the 5th over it.
                PreencherParametro(p, "pDataBase", QStringLiteral("01112026"));
                DigitarPorCima(p, "pDataEmissao", QStringLiteral("05112026"));
                PreencherParametro(p, "pCodigoEscrit", QStringLiteral("1"));
                PreencherParametro(p, "pCliente", QString::number(cliente));
                PreencherParametro(p, "pSerie", QStringLiteral("A"));
                PreencherParametro(p, "pFormaPgto", aVista ? QStringLiteral("A Vista") : QStringLiteral("A Prazo"));
                if (aVista) {
                    PreencherParametro(p, "pCodigoCaixaConta", QString::number(caixa));
                    PreencherParametro(p, "pCodigoCaixaPlano", QString::number(contaCaixa));
                } else {
                    PreencherParametro(p, "pDesconsidDataVcto", QStringLiteral("Não"));
                }
            },
            aVista ? QStringLiteral("nota_a_vista") : QStringLiteral("nota_a_prazo"));
    }
    // What went wrong: the errors shown, the messages, and the last
    // process's message tree.
    QString Erros() { return (Dlg().Erros + Dlg().Mensagens + m_mensagens).join(u'\n'); }
    QStringList m_mensagens;

    QTemporaryDir m_pasta;
    QString m_fotos;
    int m_passo = 0;
    std::unique_ptr<TTarvoSMenu> m_menu;
    std::unique_ptr<TVigiaTela> m_vigia;
    std::unique_ptr<TnFonteDaRepeticao> m_fonte;
};

// Runs `f` on the process form once it opens (a menu entry opens it after
// its menu has closed).
void QuandoProcessoAbrir(std::function<void(TnFrmPowerParam*)> f)
{
    auto* relogio = new QTimer(qApp);
    auto vezes = std::make_shared<int>(0);
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, vezes, f] {
        TnFrmPowerParam* p = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<TnFrmPowerParam*>(w); x && x->isVisible()) p = x;
        if (!p && ++*vezes < 250) return;
        relogio->stop();
        relogio->deleteLater();
        ASSERT_NE(p, nullptr) << "o processo não abriu";
        // the keys go to the process's window, as when it opens in front
        p->activateWindow();
        QApplication::setActiveWindow(p);
        Esperar([p] { return QApplication::activeWindow() == p; });
        f(p);
    });
    relogio->start(20);
}

} // namespace


namespace {
// The text of a PDF (pdftotext keeps the layout) and its pages (pdfinfo).
QString TextoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
int PaginasPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    if (!p.waitForFinished(30000)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
}
