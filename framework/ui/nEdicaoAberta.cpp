#include "ui/nEdicaoAberta.h"
#include "ui/nDataSetModel.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nFrmRegistroBase.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
constexpr const char* kDescartaEdicao = "tarvoDescartaEdicao";

// A grid's editing state, which the view keeps to itself.
struct TnEstadoGrade : QAbstractItemView {
    static bool Editando(const QAbstractItemView* grade)
    {
        return (grade->*(&TnEstadoGrade::state))() == EditingState;
    }
};

// The grid whose open cell editor `w` is, or lies in (the line of a combo
// box); null when `w` is no cell editor.
QAbstractItemView* gradeDoEditorAberto(QWidget* w)
{
    for (QWidget* e = w; e && !e->isWindow(); e = e->parentWidget()) {
        QWidget* area = e->parentWidget();
        auto* grade = area ? qobject_cast<QAbstractItemView*>(area->parentWidget()) : nullptr;
        if (grade && area == grade->viewport() && nEditorAberto(grade) == e) return grade;
    }
    return nullptr;
}

bool descarta(const QObject* o)
{
    if (!o) return false;
    if (o->property(kDescartaEdicao).toBool()) return true;
    if (const auto* b = qobject_cast<const QToolButton*>(o); b && b->defaultAction())
        return b->defaultAction()->property(kDescartaEdicao).toBool();
    return false;
}

// What a form's editors hold written into their fields (or parameters); a
// refusal is shown and its editor takes the keys.
bool gravarEditores(TnFrmRegistroBase* form)
{
    if (!form->Configurado()) return true;
    try {
        form->GravarEditores();
    } catch (const std::exception& e) {
        nMostrarErro(e);
        if (const auto* f = dynamic_cast<const EnField*>(&e)) form->FocarCampo(f->FieldName());
        return false;
    }
    return true;
}
bool gravarEditores(TnFrmPowerParam* form)
{
    try {
        form->GravarEditores();
    } catch (const std::exception& e) {
        nMostrarErro(e);
        if (const auto* p = dynamic_cast<const EnParam*>(&e))
            if (QWidget* w = form->ControleDoParametro(p->ParamName())) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Ends the edit open in `janela` before `alvo` (what the user clicked, null
// for a shortcut or the window closing) does its part. An editor's own
// buttons and menus (a look-up button, the text's context menu) and the
// grid's own parts leave it open. `campos`: a form's field editors are
// written too (the grid's cell only, when the window closes: the form asks
// about its fields itself).
bool encerrar(QWidget* janela, const QObject* alvo, bool campos)
{
    if (!janela) return true;
    QWidget* foco = janela->focusWidget();
    if (!foco) return true;
    const auto* alvoWidget = qobject_cast<const QWidget*>(alvo);
    if (alvoWidget && (alvoWidget == foco || foco->isAncestorOf(alvoWidget))) return true;
    const bool descartar = descarta(alvo);
    if (QAbstractItemView* grade = gradeDoEditorAberto(foco)) {
        // the grid's own keys (a look-up's F4) work on the cell as it is typed
        const auto* atalho = qobject_cast<const QShortcut*>(alvo);
        const QWidget* dono = atalho ? qobject_cast<const QWidget*>(atalho->parent()) : alvoWidget;
        if (dono && (dono == grade || grade->isAncestorOf(dono))) return true;
        return nEncerrarEdicaoGrade(grade, descartar);
    }
    if (!campos || descartar) return true;
    // A field's own buttons (a look-up, a calendar) work on what it holds;
    // the form's tool bars and tabs, an action's keys, a menu item take it.
    if (alvoWidget && !qobject_cast<const QTabBar*>(alvoWidget)) {
        bool daBarra = false;
        for (const QWidget* w = alvoWidget; w && !daBarra; w = w->parentWidget())
            daBarra = qobject_cast<const QToolBar*>(w) != nullptr;
        if (!daBarra) return true;
    }
    // Deleting the record or closing the window deals with its fields itself
    // (the record goes; the form asks about what was not saved).
    const QObject* acao = alvo;
    if (const auto* b = qobject_cast<const QToolButton*>(alvo); b && b->defaultAction()) acao = b->defaultAction();
    if (acao && (acao->objectName() == u"nActFExcluir" || acao->objectName() == u"actFechar")) return true;
    for (QWidget* w = foco; w; w = w->parentWidget()) {
        if (auto* r = qobject_cast<TnFrmRegistroBase*>(w)) return gravarEditores(r);
        if (auto* p = qobject_cast<TnFrmPowerParam*>(w)) return gravarEditores(p);
        if (w->isWindow()) break;
    }
    return true;
}

// What a click starts: a button (a tool button of an action too), a tab, a
// menu of the menu bar.
bool gatilho(const QObject* o)
{
    return qobject_cast<const QAbstractButton*>(o) || qobject_cast<const QTabBar*>(o) || qobject_cast<const QMenuBar*>(o);
}

// The keys a key event carries, as an action's shortcut names them (the
// number pad's keys as the others).
QKeySequence teclaDoEvento(const QKeyEvent* evento)
{
    return QKeySequence(QKeyCombination(evento->modifiers() & ~Qt::KeypadModifier, Qt::Key(evento->key())));
}

// The action `tecla` belongs to where the keys are: the innermost of the
// widgets from `w` up to its window with a shown action of those keys
// (switched off or not); null when none, or when two of one widget share
// them.
QAction* acaoDaTecla(QWidget* w, const QKeySequence& tecla)
{
    for (; w; w = w->parentWidget()) {
        QAction* achada = nullptr;
        int quantas = 0;
        for (QAction* a : w->actions()) {
            if (a->isVisible() && a->shortcutContext() != Qt::WidgetShortcut && a->shortcuts().contains(tecla)) {
                achada = a;
                ++quantas;
            }
        }
        if (quantas) return quantas == 1 ? achada : nullptr;
        if (w->isWindow()) break;
    }
    return nullptr;
}

class TnEdicaoAntesDeTudo : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return aoPressionar(objeto);
        case QEvent::MouseButtonRelease:
            return aoSoltarNoMenu(objeto, static_cast<QMouseEvent*>(evento));
        case QEvent::FocusOut:
            return aoSairDoEditor(objeto, static_cast<QFocusEvent*>(evento));
        case QEvent::Shortcut:
            return aoAtalho(objeto, static_cast<QShortcutEvent*>(evento));
        case QEvent::ShortcutOverride:
            return antesDoAtalho(objeto, static_cast<QKeyEvent*>(evento));
        case QEvent::KeyPress:
            if (!m_teclaBarrada.isEmpty()) {
                // the key whose act a refused value stopped goes no further
                const bool barrada = teclaDoEvento(static_cast<QKeyEvent*>(evento)) == m_teclaBarrada;
                m_teclaBarrada = QKeySequence();
                if (barrada) return true;
            }
            return aoTeclar(objeto, static_cast<QKeyEvent*>(evento));

        case QEvent::Close: {
            auto* janela = qobject_cast<QWidget*>(objeto);
            if (!janela || !janela->isWindow() || !janela->isVisible() || janela->windowType() == Qt::Popup) return false;
            if (encerrar(janela, nullptr, false)) return false;
            evento->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    // An action's or a shortcut's keys, where the keys are; a button's, a
    // tab's or a menu's letter (Alt+G of "&Gravar"). Keys a form shares
    // with a form inside it (a record and its detail grid: Ctrl+N, Ctrl+Del)
    // are the inner form's while the keys are in it; switched off there,
    // they do nothing.
    bool aoAtalho(QObject* objeto, QShortcutEvent* evento)
    {
        if (!qobject_cast<QAction*>(objeto) && !qobject_cast<QShortcut*>(objeto) && !gatilho(objeto)) return false;
        QWidget* foco = QApplication::focusWidget();
        if (!foco) return false;
        auto* acao = qobject_cast<QAction*>(objeto);
        QAction* dona = acao ? acaoDaTecla(foco, evento->key()) : nullptr;
        if (!dona || (dona == acao && !evento->isAmbiguous())) return !encerrar(foco->window(), objeto, true);
        if (!dona->isEnabled()) return true;
        const QPointer<QAction> escolhida(dona);
        if (encerrar(foco->window(), dona, true) && escolhida && escolhida->isEnabled()) escolhida->activate(QAction::Trigger);
        return true;
    }

    // Before an action's keys reach it with a grid's cell open: the edit
    // ends, as Enter would, so that the action finds the row changed (a
    // save the typing has not switched on yet, Ctrl+S, runs). The editor's
    // own keys (Ctrl+Del deletes a word) and the grid's stay theirs. A
    // refused value stops the keys with the field's message. Ctrl+Home and
    // Ctrl+End of a one-line text, its Home and End again, are the form's
    // (the first and the last record) where it has them.
    bool antesDoAtalho(QObject* objeto, QKeyEvent* evento)
    {
        if (m_perguntando || objeto != QApplication::focusWidget()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        QAbstractItemView* grade = gradeDoEditorAberto(w);
        const bool extremo = qobject_cast<QLineEdit*>(w)
                             && (evento->matches(QKeySequence::MoveToStartOfDocument)
                                 || evento->matches(QKeySequence::MoveToEndOfDocument));
        if (!grade && !extremo) return false;
        const QKeySequence tecla = teclaDoEvento(evento);
        if (!acaoDaTecla(grade ? grade->parentWidget() : w->parentWidget(), tecla)) return false;
        if (!extremo) {
            QKeyEvent pergunta(QEvent::ShortcutOverride, evento->key(), evento->modifiers(), evento->text(),
                               evento->isAutoRepeat(), evento->count());
            pergunta.ignore();
            m_perguntando = true;
            QCoreApplication::sendEvent(objeto, &pergunta);
            m_perguntando = false;
            if (pergunta.isAccepted()) return false;
        }
        if (grade && !nEncerrarEdicaoGrade(grade)) {
            m_teclaBarrada = tecla;
            evento->accept();
            return true;
        }
        // the text does not take the keys: they go on to the action
        return extremo;
    }

    bool aoPressionar(QObject* objeto)
    {
        if (!objeto->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        // The click whose focus change found the value refused goes no further.
        if (m_barrado && (w == m_barrado || m_barrado->isAncestorOf(w))) {
            m_barrado = nullptr;
            return true;
        }
        if (!deOutraJanela(w)) return true;
        if (!gatilho(w)) return false;
        return !encerrar(w->window(), w, true);
    }

    // A click into another window than the one the keys are in ends the
    // cell's edit open there first, as that window losing the keys would;
    // false when its value was refused (the window back in front, its
    // cell open on the text). The editor's own popups, and a dialog over
    // everything, leave it open.
    static bool deOutraJanela(QWidget* w)
    {
        QWidget* foco = QApplication::focusWidget();
        QWidget* janela = w->window();
        if (!foco || foco->window() == janela || janela->windowType() == Qt::Popup || janela->windowType() == Qt::ToolTip
            || QApplication::activeModalWidget())
            return true;
        QAbstractItemView* grade = gradeDoEditorAberto(foco);
        if (!grade || nEncerrarEdicaoGrade(grade)) return true;
        grade->window()->activateWindow();
        return false;
    }

    bool aoSoltarNoMenu(QObject* objeto, QMouseEvent* evento)
    {
        auto* menu = qobject_cast<QMenu*>(objeto);
        return menu && itemEscolhido(menu, menu->actionAt(evento->position().toPoint()));
    }

    bool aoTeclar(QObject* objeto, QKeyEvent* evento)
    {
        if (auto* menu = qobject_cast<QMenu*>(objeto)) return itemEscolhido(menu, itemDaTecla(menu, evento));
        // Ctrl+Tab and Ctrl+Shift+Tab turn the page of the tabs the keys are
        // in, as a click on its tab: the edit ends first, and a refusal
        // keeps the page.
        const int k = evento->key();
        if (!(evento->modifiers() & Qt::ControlModifier) || (k != Qt::Key_Tab && k != Qt::Key_Backtab)) return false;
        QWidget* foco = QApplication::focusWidget();
        if (!foco || objeto != foco) return false;
        QTabWidget* abas = nullptr;
        for (QWidget* w = foco->parentWidget(); w && !w->isWindow() && !abas; w = w->parentWidget())
            if (auto* t = qobject_cast<QTabWidget*>(w); t && t->count() > 1) abas = t;
        if (!abas) return false;
        QAbstractItemView* grade = gradeDoEditorAberto(foco);
        if (!encerrar(foco->window(), abas->tabBar(), true)) return true;
        if (!grade) return false;
        // The cell's editor is gone; the grid would take the keys as its
        // own (a cell further on): the page turns, as asked.
        QKeyEvent copia(evento->type(), k, evento->modifiers(), evento->text());
        QCoreApplication::sendEvent(abas, &copia);
        return true;
    }

    // The item of an open menu a key chooses: Enter on the item lit, or the
    // one item whose letter it is; null for the keys that only move.
    static QAction* itemDaTecla(QMenu* menu, QKeyEvent* evento)
    {
        const int k = evento->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) return menu->activeAction();
        const Qt::KeyboardModifiers m = evento->modifiers();
        if ((m != Qt::NoModifier && m != Qt::AltModifier && m != Qt::ShiftModifier) || evento->text().size() != 1) return nullptr;
        const QChar letra = evento->text().at(0).toUpper();
        QAction* achada = nullptr;
        int quantas = 0;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || !a->isEnabled() || a->isSeparator()) continue;
            const QKeySequence mnemonico = QKeySequence::mnemonic(a->text());
            if (!mnemonico.isEmpty() && (mnemonico[0].toCombined() & 0xffff) == int(letra.unicode())) {
                achada = a;
                ++quantas;
            }
        }
        return quantas == 1 ? achada : nullptr;
    }

    bool itemEscolhido(QMenu* menu, QAction* acao)
    {
        if (!acao || !acao->isEnabled() || acao->menu() || acao->isSeparator()) return false;
        QWidget* janela = QApplication::activeWindow();
        QWidget* foco = janela ? janela->focusWidget() : nullptr;
        // A menu of the editor itself (its text's context menu) acts on it.
        if (!foco || foco->isAncestorOf(menu) || menu->parentWidget() == foco) return false;
        if (!gradeDoEditorAberto(foco)) {
            bool pendente = false;
            for (QWidget* w = foco; w && !pendente; w = w->parentWidget()) {
                if (auto* r = qobject_cast<TnFrmRegistroBase*>(w)) pendente = r->EditoresPendentes();
                if (w->isWindow()) break;
            }
            if (!pendente) return false;
        }
        // The menu goes, the edit ends, and the item runs only if it did.
        const QPointer<QAction> item(acao);
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        if (encerrar(janela, acao, true) && item) item->trigger();
        return true;
    }

    bool aoSairDoEditor(QObject* objeto, QFocusEvent* evento)
    {
        // A button that takes the keys when clicked: the cell's edit ends
        // here, before the grid's own handling of the focus leaving, so
        // that a refusal stops the click that follows.
        if (evento->reason() != Qt::MouseFocusReason || !objeto->isWidgetType()) return false;
        QWidget* novo = QApplication::focusWidget();
        if (!novo || !gatilho(novo)) return false;
        auto* editor = static_cast<QWidget*>(objeto);
        QAbstractItemView* grade = gradeDoEditorAberto(editor);
        if (!grade || editor->isAncestorOf(novo) || grade->isAncestorOf(novo)) return false;
        if (!nEncerrarEdicaoGrade(grade, descarta(novo))) m_barrado = novo;
        return true;
    }

    QPointer<QWidget> m_barrado;
    QKeySequence m_teclaBarrada;
    bool m_perguntando = false;
};

void instalarEdicaoAntesDeTudo()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new TnEdicaoAntesDeTudo(app));
}
Q_COREAPP_STARTUP_FUNCTION(instalarEdicaoAntesDeTudo)
} // namespace

bool nEncerrarEdicaoGrade(QAbstractItemView* grade, bool descartar)
{
    QWidget* editor = nEditorAberto(grade);
    QAbstractItemDelegate* delegado = editor ? grade->itemDelegateForIndex(grade->currentIndex()) : nullptr;
    if (!delegado) return true;
    if (descartar) {
        emit delegado->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    }
    // As Enter: the value written (the field's checks run), the editor
    // closed; a refused text comes back in the cell, selected.
    const int recusas = nRecusasCelula();
    emit delegado->commitData(editor);
    const bool aceito = nRecusasCelula() == recusas;
    emit delegado->closeEditor(editor, aceito ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::NoHint);
    return aceito;
}

QWidget* nEditorAberto(const QAbstractItemView* grade)
{
    if (!grade || !TnEstadoGrade::Editando(grade)) return nullptr;
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? grade->indexWidget(i) : nullptr;
}

bool nEncerrarEdicaoAberta(QWidget* janela) { return encerrar(janela, nullptr, true); }

void nDescartaEdicaoAberta(QObject* botaoOuAcao)
{
    if (botaoOuAcao) botaoOuAcao->setProperty(kDescartaEdicao, true);
}
