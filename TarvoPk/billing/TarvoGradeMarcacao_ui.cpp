// The marking grid of a process form: popup button, generation button and keys.
#include "TarvoGradeMarcacao_U.h"
#include "registration/nFormInterface.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

namespace {

// Runs an action of the form, showing its failure.
void executar(const std::function<void()>& f)
{
    // Exceptions must not pass through Qt's event loop, and the functions run here are called from
    // slots and from an event filter; the error is shown instead.
    try {
        f();
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
}

class TnFiltroTeclasMarcacao : public QObject {
public:
    // The grid is the parent and deletes the filter with itself. The options are held by value, so
    // the functions in them outlive the call that configured the grid.
    TnFiltroTeclasMarcacao(QTableView* grade, TnGradeMarcacao g) : QObject(grade), m_grade(grade), m_g(std::move(g)) {}

    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) return tecla(static_cast<QKeyEvent*>(e));
        // Mouse events of a table view arrive at its viewport, not at the view. Returning true
        // keeps the view from giving the double click its own meaning, such as opening an editor.
        if (e->type() == QEvent::MouseButtonDblClick && alvo == m_grade->viewport()) {
            sincronizar();
            executar([this] { m_g.Tecla(u'\r'); });
            m_grade->viewport()->update();
            return true;
        }
        return false;
    }

private:
    void sincronizar()
    {
        const QModelIndex i = m_grade->currentIndex();
        // Grid rows count from 0 and records from 1: grid row 4 is record 5. A row outside the
        // records leaves the data set where it was.
        if (i.isValid() && m_g.DataSet && i.row() < m_g.DataSet->RecordCount()) m_g.DataSet->SetRecNo(i.row() + 1);
    }
    bool tecla(QKeyEvent* k)
    {
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const QModelIndex atual = m_grade->currentIndex();
        if (!m_g.CampoEdicao.isEmpty() && atual.isValid() && m_g.DataSet) {
            const QString titulo = m_grade->model()->headerData(atual.column(), Qt::Horizontal).toString();
            TnField* campo = m_g.DataSet->FindField(m_g.CampoEdicao);
            // The column is recognised by its title, since its position in the grid need not be
            // the index of the field.
            if (campo && titulo == campo->Caption()) {
                // Other keys go on to the grid, so that S or N can be typed into this column as
                // text.
                if (!enter) return false;
                const int passo = (k->modifiers() & Qt::ShiftModifier) ? -1 : 1;
                // Enter goes right and Shift+Enter left, held inside the grid: with 5 columns,
                // Enter in column 4 stays at 4 and Shift+Enter in column 0 stays at 0.
                const int coluna = qBound(0, atual.column() + passo, m_grade->model()->columnCount() - 1);
                m_grade->setCurrentIndex(m_grade->model()->index(atual.row(), coluna));
                return true;
            }
        }
        QChar c;
        // The key code is the same with or without Shift, so letters reach Tecla in upper case.
        // For the further letters the distance from Key_A gives the character: Key_A + 2 becomes
        // C, accepted only when OutrasLetras contains it.
        if (enter) c = u'\r';
        else if (k->key() == Qt::Key_S) c = u'S';
        else if (k->key() == Qt::Key_N) c = u'N';
        else if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z
                 && m_g.OutrasLetras.contains(QChar(u'A' + (k->key() - Qt::Key_A))))
            c = QChar(u'A' + (k->key() - Qt::Key_A));
        else return false;
        // Tecla works on the current record, so the data set is first moved to the row selected in
        // the grid.
        sincronizar();
        // Stays false when Tecla throws: the error is shown and the key goes on to the grid.
        bool tratado = false;
        executar([&] { tratado = m_g.Tecla(c); });
        m_grade->viewport()->update();
        return tratado;
    }
    QTableView* m_grade;
    TnGradeMarcacao m_g;
};

void ConfigurarGradeMarcacao(TnFormProcesso* form, const TnGradeMarcacao& g)
{
    QWidget* w = form ? form->Widget() : nullptr;
    if (!w) return;
    // Grid and toolbar may each be missing; both pointers are tested before use below.
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    auto* barra = w->findChild<QToolBar*>();
    auto* menu = new QMenu(w);
    menu->setObjectName(QStringLiteral("nPopupMenuAcoes"));
    for (const auto& item : g.Popup) {
        QAction* a = menu->addAction(item.first);
        // Copied because the action outlives the options, which are only a reference here.
        const auto f = item.second;
        QObject::connect(a, &QAction::triggered, w, [f, grade] {
            executar(f);
            if (grade) grade->viewport()->update();
        });
    }
    auto* botao = new QAction(g.CaptionBotao, w);
    botao->setObjectName(g.NomeBotao);
    botao->setToolTip(g.DicaBotao);
    botao->setShortcut(QKeySequence(QStringLiteral("Ctrl+Ins")));
    QObject::connect(botao, &QAction::triggered, w, [menu, barra, botao] {
        // The popup opens under its button; with no toolbar button to measure from, it opens at
        // the mouse cursor.
        QWidget* b = barra ? barra->widgetForAction(botao) : nullptr;
        menu->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
    });
    // Without a toolbar the action goes to the form's widget, which keeps its shortcut working.
    if (barra) barra->addAction(botao);
    else w->addAction(botao);
    if (g.Gerar) {
        auto* gerar = new QAction(g.CaptionGerar, w);
        gerar->setObjectName(QStringLiteral("actGerar"));
        gerar->setToolTip(g.CaptionGerar);
        gerar->setShortcut(QKeySequence(Qt::Key_F4));
        const auto f = g.Gerar;
        QObject::connect(gerar, &QAction::triggered, w, [f, grade] {
            executar(f);
            if (grade) grade->viewport()->update();
        });
        if (barra) barra->addAction(gerar);
        else w->addAction(gerar);
    }
    if (g.Limpar) {
        auto* limpar = new QAction(g.CaptionLimpar, w);
        limpar->setObjectName(QStringLiteral("actLimpar"));
        limpar->setToolTip(g.DicaLimpar);
        limpar->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
        const auto f = g.Limpar;
        QObject::connect(limpar, &QAction::triggered, w, [f, grade] {
            executar(f);
            if (grade) grade->viewport()->update();
        });
        if (barra) barra->addAction(limpar);
        else w->addAction(limpar);
    }
    if (g.Cancelar) {
        auto* cancelar = new QAction(QStringLiteral("Cancelar"), w);
        cancelar->setObjectName(QStringLiteral("actCancelar"));
        const auto f = g.Cancelar;
        QObject::connect(cancelar, &QAction::triggered, w, [f, grade] {
            executar(f);
            if (grade) grade->viewport()->update();
        });
        if (barra) barra->addAction(cancelar);
        else w->addAction(cancelar);
    }
    if (grade && g.Tecla) {
        auto* filtro = new TnFiltroTeclasMarcacao(grade, g);
        // The filter goes on both objects: key presses are delivered to the grid, double clicks to
        // its viewport.
        grade->installEventFilter(filtro);
        grade->viewport()->installEventFilter(filtro);
    }
}

// Registers the function while the program's static objects are built; processes reach it through
// the hook, without naming this function.
const TnRegistroGancho g_ganchoGradeMarcacao(GanchoGradeMarcacao, &ConfigurarGradeMarcacao);

} // namespace
