#pragma once
// The walkthrough's hands: what a person does at the screen, as key and
// mouse events only. A grid's cell is clicked and typed into (the first key
// opens its editor), keys go where the focus is, buttons and tool buttons
// are clicked, list items ticked with the mouse and Space, and the windows
// that come up meanwhile are answered and closed as their own close button
// does. After each button clicked the keys are checked to be where the next
// thing is typed (after each window closed, the fixture checks them).
// Included by ApoioPercurso.h (after Teclar).
#include "ui/nDataSetModel.h"
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <functional>

namespace {

// The widget that has the keyboard (the window itself when none has).
inline QWidget* Foco(QWidget* janela)
{
    QWidget* f = QApplication::focusWidget();
    return f ? f : janela;
}

// A key pressed and released where the focus is.
inline void Pressionar(QWidget* janela, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(Foco(janela), tecla, mods);
    QApplication::processEvents();
}

// A text typed key by key, each key to the widget that has the focus when it
// is typed (the first key of a cell opens its editor).
inline void TeclarNoFoco(QWidget* janela, const QString& texto)
{
    for (const QChar c : texto) {
        Teclar(Foco(janela), QString(c));
        QApplication::processEvents();
    }
}

// The grid's model over its dataset (through a proxy when there is one).
inline TnDataSetModel* ModeloDaGrade(const QAbstractItemView* grade)
{
    auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
    return proxy ? qobject_cast<TnDataSetModel*>(proxy->sourceModel()) : qobject_cast<TnDataSetModel*>(grade->model());
}

// The cell of a field on a row of a grid (invalid when the grid has neither).
inline QModelIndex Celula(const QAbstractItemView* grade, int linha, const char* campo)
{
    TnDataSetModel* fonte = ModeloDaGrade(grade);
    if (!fonte) return {};
    const int coluna = fonte->ColunaDoCampo(QString::fromLatin1(campo));
    if (coluna < 0 || linha < 0 || linha >= fonte->rowCount()) return {};
    const QModelIndex i = fonte->index(linha, coluna);
    auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
    return proxy ? proxy->mapFromSource(i) : i;
}

// The point of a grid cell in its viewport, scrolled into sight.
inline QPoint PontoDaCelula(QAbstractItemView* grade, const QModelIndex& celula)
{
    grade->scrollTo(celula);
    return grade->visualRect(celula).center();
}

// The keys follow the work: when grids of the window (edited in place)
// show the row of a record being inserted, the keys are on such a row (the
// grid has the window's focus, or its cell's editor has, and the grid's
// cursor is on the row). Checked once the events of the moment are handled,
// after an "Inserir" and after a window that came up over this one closes.
inline void ConferirFocoNaLinhaNova(QWidget* janela, const QString& onde)
{
    if (!janela || !janela->window()->isVisible()) return;
    QApplication::processEvents();
    QWidget* topo = janela->window();
    QWidget* foco = topo->focusWidget();
    QStringList novas;
    for (QTableView* grade : topo->findChildren<QTableView*>()) {
        TnDataSetModel* fonte = ModeloDaGrade(grade);
        if (!fonte || grade->window() != topo || !grade->isVisible() || grade->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        const int linha = fonte->LinhaInserida();
        if (linha < 0) continue;
        QModelIndex nova = fonte->index(linha, 0);
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model())) nova = proxy->mapFromSource(nova);
        if (foco && (foco == grade || grade->isAncestorOf(foco)) && grade->currentIndex().row() == nova.row()) return;
        novas << grade->objectName();
    }
    EXPECT_TRUE(novas.isEmpty()) << onde.toStdString() << ": a linha nova de " << novas.join(u',').toStdString()
                                 << " está sem o teclado, que está em "
                                 << (foco ? foco->metaObject()->className() + std::string(" ") + foco->objectName().toStdString()
                                          : std::string("nenhum lugar"));
}

// Types the cells of the row being inserted one after another, as a person
// does right after "Inserir": no click and no pause, each key where the
// focus is (the first cell must have it), Tab from one cell to the next (a
// cell given no text is passed over); each cell takes what was typed into
// it (the last one's editor holds it), and `saida` leaves the last.
inline void DigitarNaLinhaNova(QAbstractItemView* grade, std::initializer_list<std::pair<const char*, QString>> celulas,
                               Qt::Key saida = Qt::Key_Return)
{
    ASSERT_NE(grade, nullptr);
    TnDataSetModel* fonte = ModeloDaGrade(grade);
    ASSERT_NE(fonte, nullptr);
    const int linha = fonte->LinhaInserida();
    ASSERT_GE(linha, 0) << grade->objectName().toStdString() << ": nenhuma linha nova";
    ASSERT_NE(celulas.size(), 0u);
    QWidget* janela = grade->window();
    QWidget* foco = janela->focusWidget();
    ASSERT_TRUE(foco && (foco == grade || grade->isAncestorOf(foco)))
        << grade->objectName().toStdString() << ": a linha nova está sem o teclado";
    ASSERT_EQ(grade->currentIndex(), Celula(grade, linha, celulas.begin()->first)) << celulas.begin()->first;
    int n = 0;
    for (const auto& [campo, texto] : celulas) {
        if (n++ > 0) Pressionar(janela, Qt::Key_Tab);
        TeclarNoFoco(janela, texto);
        if (n < int(celulas.size())) continue;
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(editor && grade->isAncestorOf(editor) && grade->currentIndex() == Celula(grade, linha, campo))
            << campo << ": o que foi digitado não está no editor da célula";
        if (editor) {
            EXPECT_EQ(editor->text(), texto) << campo;
        }
    }
    // the cells before the last, as the grid shows them
    n = 0;
    for (const auto& [campo, texto] : celulas)
        if (++n < int(celulas.size()) && !texto.isEmpty()) {
            EXPECT_EQ(Celula(grade, linha, campo).data().toString().trimmed(), texto) << campo;
        }
    // Qt::Key_unknown: no key, the last cell's edit left open for what the
    // user clicks next.
    if (saida != Qt::Key_unknown) Pressionar(janela, saida);
}

// Clicks a row's cell; true when it became the current cell.
inline bool ClicarCelula(QAbstractItemView* grade, int linha, const char* campo)
{
    const QModelIndex i = Celula(grade, linha, campo);
    if (!i.isValid()) return false;
    const bool selecionada = grade->selectionModel() && grade->selectionModel()->isSelected(i);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, PontoDaCelula(grade, i));
    // A click on the selected cell opens its editor a moment later (its text
    // selected): the typing starts after it, as a person's does.
    if (selecionada) QTest::qWait(QApplication::doubleClickInterval() + 100);
    QApplication::processEvents();
    return grade->currentIndex() == i;
}

// The point of a row's first column in sight or, with row -1, of the grid's
// empty part below its rows.
inline QPoint PontoDaLinha(QAbstractItemView* grade, int linha)
{
    for (int c = 0; linha >= 0 && c < grade->model()->columnCount(); ++c) {
        const QModelIndex i = grade->model()->index(linha, c);
        grade->scrollTo(i);
        if (const QRect r = grade->visualRect(i); r.width() > 0 && r.height() > 0) return r.center();
    }
    return QPoint(8, grade->viewport()->height() - 4);
}

// Clicks a row.
inline void ClicarLinha(QAbstractItemView* grade, int linha)
{
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, PontoDaLinha(grade, linha));
    QApplication::processEvents();
}

// Double-clicks a row (or, with row -1, the grid's empty part).
inline void DuploCliqueNaGrade(QAbstractItemView* grade, int linha)
{
    const QPoint ponto = PontoDaLinha(grade, linha);
    // as the mouse sends it: a click, then the second press as a double
    // click, and its release
    QTest::mousePress(grade->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, ponto);
    QApplication::processEvents();
}

// Clicks a row's cell, types the text and leaves with `saida` (typed where
// the focus then is). False when the cell is not there.
inline bool DigitarCelula(QAbstractItemView* grade, int linha, const char* campo, const QString& texto, Qt::Key saida = Qt::Key_Return)
{
    if (!ClicarCelula(grade, linha, campo)) return false;
    TeclarNoFoco(grade->window(), texto);
    Pressionar(grade->window(), saida);
    return true;
}

// The same on the grid's last row.
inline bool DigitarNaUltimaLinha(QAbstractItemView* grade, const char* campo, const QString& texto, Qt::Key saida = Qt::Key_Return)
{
    return DigitarCelula(grade, grade->model()->rowCount() - 1, campo, texto, saida);
}

// Clicks the button of a tool bar's action (it must be shown and enabled).
inline void ClicarAcao(QToolBar* barra, QAction* acao)
{
    ASSERT_NE(barra, nullptr);
    ASSERT_NE(acao, nullptr);
    ASSERT_TRUE(acao->isVisible() && acao->isEnabled()) << acao->text().toStdString();
    QWidget* botao = barra->widgetForAction(acao);
    ASSERT_NE(botao, nullptr) << acao->text().toStdString();
    const QPointer<QWidget> janela(barra->window());
    const QString texto = acao->text().remove(u'&');
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();
    if (janela) ConferirFocoNaLinhaNova(janela, texto);
}

// Clicks the tab of a tab widget whose text is `texto`.
inline void ClicarAba(QTabWidget* abas, const QString& texto)
{
    ASSERT_NE(abas, nullptr);
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i).remove(u'&') == texto) {
            QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
            QApplication::processEvents();
            return;
        }
    FAIL() << "aba " << texto.toStdString();
}

// Ticks an item of a list of choices: a click on it, then Space.
inline void MarcarNaLista(QListWidget* lista, const QString& texto)
{
    ASSERT_NE(lista, nullptr);
    const QList<QListWidgetItem*> achados = lista->findItems(texto, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << texto.toStdString();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(achados[0]).center());
    if (achados[0]->checkState() != Qt::Checked) QTest::keyClick(lista, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(achados[0]->checkState(), Qt::Checked) << texto.toStdString();
}

// Clicks an item of a tree (the agenda's days).
inline void ClicarItem(QTreeWidget* arvore, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, arvore->visualItemRect(item).center());
    QApplication::processEvents();
}

// While it lives, each window that comes up modal is handed once to
// `responder` (made the active window first, as when it opens in front),
// then closed as its own close button does when still open. The titles of
// the windows seen are kept.
class TRespostaJanelas {
public:
    explicit TRespostaJanelas(std::function<void(QWidget*)> responder = {}) : m_responder(std::move(responder))
    {
        QObject::connect(&m_relogio, &QTimer::timeout, [this] { atender(); });
        m_relogio.start(100);
    }
    ~TRespostaJanelas() { m_relogio.stop(); }
    TRespostaJanelas(const TRespostaJanelas&) = delete;
    TRespostaJanelas& operator=(const TRespostaJanelas&) = delete;
    QStringList Titulos;

private:
    void atender()
    {
        QWidget* m = QApplication::activeModalWidget();
        // typing in a window lets the timer fire again
        if (!m || m_ocupado) return;
        QScopedValueRollback<bool> guarda(m_ocupado, true);
        Titulos << m->windowTitle();
        const QPointer<QWidget> aberta(m);
        if (m_responder) {
            m->activateWindow();
            QApplication::setActiveWindow(m);
            m_responder(m);
        }
        if (aberta && aberta->isVisible()) {
            if (QWindow* janela = aberta->windowHandle()) janela->close();
            else aberta->close();
        }
    }
    std::function<void(QWidget*)> m_responder;
    QTimer m_relogio;
    bool m_ocupado = false;
};

} // namespace
