/*
 * Builds the program's main window out of the registered data classes: each one is instantiated to
 * yield its TnAction, each action gets a QAction, and the action's category path decides its place
 * in the menu bar. FormCreate runs the steps in the order they depend on: selection parameters,
 * actions, menu, toolbar, then a refresh. The TnAction holds the state, and sincronizarQAction
 * copies it to the widget side after a change. Menu items and toolbar buttons both pass through
 * ExecutarAction, which normally ends in actShowForm. The reasons of disabled items are kept as
 * QAction properties and shown in tooltips and the status bar.
 */
#include "ui/nFrmMenuZelbor.h"
#include "ui/nFrmPowerParam.h"
#include "registration/nDMSelecao.h"
#include "ui/nFormularios.h"
#include "ui/nFrmRegistroBase.h"
#include "registration/nProjeto.h"
#include "ui/nStatusBar.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLTexto.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nDireitoUsuario.h"
#include "registration/nFormResource.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QSet>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QKeyEvent>
#include <QLibrary>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Drops one leading 'T', so "TnFrmX" becomes "nFrmX"; a text that is just "T" stays whole, so the
// result is not emptied.
QString semT(const QString& n) { return n.size() > 1 && n[0] == u'T' ? n.mid(1) : n; }
// Takes its argument by value because remove() edits in place. Menu texts carry Alt+letter marks,
// so they go through here before being compared with a plain caption.
QString semEComercial(QString s) { return s.remove(u'&'); }

// A menu level: "02 Movimentos" -> number 2, caption "Movimentos". A level
// written with a leading '-' ("03 -Zeramento", as some modules place their
// entries apart) is the menu of the same caption without it.
struct Nivel {
    QString titulo;
    // -1 means the level was written without a number; antesNo places such menus after the
    // numbered ones.
    int numero = -1;
};
Nivel lerNivel(const QString& texto)
{
    // The number needs one to three digits, a space and a title after it. "2024 Resumo" has four
    // digits, so it does not match and stays whole as the title, with number -1.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3})\\s+(.+)$"));
    const QString t = texto.trimmed();
    const auto m = re.match(t);
    Nivel n = m.hasMatch() ? Nivel{m.captured(2).trimmed(), m.captured(1).toInt()} : Nivel{t, -1};
    while (n.titulo.startsWith(u'-')) n.titulo = n.titulo.mid(1).trimmed();
    // "03 -Zeramento" gives number 3 and "-Zeramento", which the loop reduces to "Zeramento". A
    // level made of dashes alone ends with an empty title, and CriarMenuPrincipal skips it.
    return n;
}

// Node of the temporary tree from which CriarMenuPrincipal builds the menus. It owns its children,
// while the TnAction pointers are borrowed from m_acoes.
struct NoMenu {
    QString titulo;
    int numero = -1;
    std::vector<std::unique_ptr<NoMenu>> filhos;
    QList<TnAction*> acoes;
    // Entries of the menu above captioned as this menu: they open it.
    QList<TnAction*> abertura;
    // Finds the child with this title, ignoring case, or creates it. The returned pointer stays
    // valid when `filhos` grows, because the nodes live on the heap and the vector moves just
    // their unique_ptr.
    NoMenu* filho(const Nivel& n)
    {
        for (auto& f : filhos)
            if (f->titulo.compare(n.titulo, Qt::CaseInsensitive) == 0) {
                // The first number given to a title wins: "Movimentos" followed by "02 Movimentos"
                // gets 2, and a later "05 Movimentos" leaves it at 2.
                if (f->numero < 0) f->numero = n.numero;
                return f.get();
            }
        filhos.push_back(std::make_unique<NoMenu>());
        filhos.back()->titulo = n.titulo;
        filhos.back()->numero = n.numero;
        return filhos.back().get();
    }
};

// Sort order of sibling menus: numbered before unnumbered, then by number, then by title in the
// user's locale. Two unnumbered menus both hold -1 and so fall through to the title.
bool antesNo(const std::unique_ptr<NoMenu>& a, const std::unique_ptr<NoMenu>& b)
{
    const bool na = a->numero >= 0, nb = b->numero >= 0;
    if (na != nb) return na;
    if (a->numero != b->numero) return a->numero < b->numero;
    return a->titulo.localeAwareCompare(b->titulo) < 0;
}

// Depth-first search by caption without its marks. The title of a sub-menu counts as an item too
// and is tested before its contents; the first match in menu order is returned, or null.
QAction* acharItem(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions()) {
        if (semEComercial(a->text()).compare(caption, Qt::CaseInsensitive) == 0) return a;
        if (QMenu* sub = a->menu())
            if (QAction* x = acharItem(sub, caption)) return x;
    }
    return nullptr;
}

// Gives each entry of one menu level (the titles of its sub-menus and its
// items) a letter of its own (Alt+letter); a '&' of the text itself is kept
// as text. An item whose text already holds its letter ("&Sair") keeps it.
// `texto` is an entry's text without marks; `marcar` receives the marked one.
void marcarAtalhos(const QList<QAction*>& acoes, const std::function<QString(QAction*)>& texto,
                   const std::function<void(QAction*, const QString&)>& marcar)
{
    // Letters taken in this menu level, in lower case. The first loop collects those already
    // fixed, so the second cannot hand them out again.
    QSet<QChar> usadas;
    QList<QAction*> pendentes;
    // Matches a single '&' before another character. In "A && B" neither '&' qualifies, since each
    // has the other as neighbour, so a literal ampersand is not taken for a mark.
    static const QRegularExpression marcada(QStringLiteral("(^|[^&])&([^&])"));
    for (QAction* a : acoes) {
        if (a->isSeparator()) continue;
        // Sub-menus go to the pending list without a test, so their letter is chosen anew in the
        // second loop.
        const auto m = a->menu() ? QRegularExpressionMatch() : marcada.match(a->text());
        if (m.hasMatch()) usadas.insert(m.captured(2).at(0).toLower());
        else pendentes << a;
    }
    for (QAction* a : pendentes) {
        QString t = texto(a);
        // Literal ampersands are doubled before the mark goes in, or Qt would read them as marks.
        // With 'c' taken, "Contas & Notas" becomes "Contas && Notas" and then "C&ontas && Notas".
        t.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // Takes the first letter or digit still free in this level. When all of them are taken,
        // the text is passed on without a mark.
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i].toLower();
            if (!c.isLetterOrNumber() || usadas.contains(c)) continue;
            usadas.insert(c);
            t.insert(i, u'&');
            break;
        }
        marcar(a, t);
    }
}

} // namespace

// The order matters: carregarRecurso adds panels to nStatusBar and writes into actTnDMSelecao, so
// both must exist before it runs. The selection's QAction is created after it, so that it starts
// with the texts from the resource.
TnFrmMenuZelbor::TnFrmMenuZelbor(const QString& className, QWidget* parent)
    : QMainWindow(parent), m_className(className)
{
    setObjectName(semT(className));
    setWindowTitle(QStringLiteral("Zelbor"));
    resize(1000, 680);
    nToolBar = addToolBar(QStringLiteral("Ferramentas"));
    nToolBar->setObjectName(QStringLiteral("nToolBar"));
    nToolBar->setMovable(false);
    nToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    nStatusBar = new TnStatusBar(this);
    nStatusBar->setObjectName(QStringLiteral("nStatusBar"));
    setStatusBar(nStatusBar);
    connect(nStatusBar, &TnStatusBar::Redimensionado, this, [this] { nStatusBarResize(); });

    auto sel = std::make_unique<TnAction>();
    sel->Name = QStringLiteral("actTnDMSelecao");
    sel->Caption = QStringLiteral("Selecionar Escritório");
    sel->Hint = sel->Caption;
    // Keeps the selection out of the menu tree; CriarBtnToolBar gives it a button instead.
    sel->CriarMenu = false;
    sel->SetControlaDireito(false);
    sel->OnExecute = [this](TnAction*) { executarSeguro([this] { ShowSelecao(); }); };
    // The list takes over the unique_ptr; actTnDMSelecao remains as a plain pointer into it.
    actTnDMSelecao = m_acoes.Add(std::move(sel));
    carregarRecurso();
    // Fallback for a resource that is missing or declares no panels.
    if (nStatusBar->PanelCount() == 0) nStatusBar->AddPanel(250);
    criarQAction(actTnDMSelecao);
}

TnFrmMenuZelbor::~TnFrmMenuZelbor()
{
    // The global pointer is cleared if it still names this window, because
    // nAtualizarVisualMenuPrincipal and the menu path hook read it later. Another form that has
    // taken the role in the meantime is left in place.
    if (nMainForm() == this) nSetMainForm(nullptr);
}

void TnFrmMenuZelbor::carregarRecurso()
{
    // Without a readable file the constructor's defaults stand. Text that is not valid JSON yields
    // an empty object, and the lookups below then find nothing to apply.
    QFile f(nCaminhoFormResource(m_className));
    if (!f.open(QIODevice::ReadOnly)) return;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.contains(u"Caption")) setWindowTitle(o.value(u"Caption").toString());
    const QJsonArray paineis = o.value(u"nStatusBar").toObject().value(u"Panels").toArray();
    // A panel may be written as an object or as a bare width: {"Width": 120} and 120 give the same
    // panel.
    for (const auto& p : paineis) nStatusBar->AddPanel(p.isObject() ? p.toObject().value(u"Width").toInt() : p.toInt());
    const QJsonObject sel = o.value(u"actTnDMSelecao").toObject();
    // The contains() tests keep an absent key from overwriting a default with an empty text or
    // zero.
    if (sel.contains(u"Caption")) actTnDMSelecao->Caption = sel.value(u"Caption").toString();
    if (sel.contains(u"Hint")) actTnDMSelecao->Hint = sel.value(u"Hint").toString();
    if (sel.contains(u"ImageIndex")) actTnDMSelecao->ImageIndex = sel.value(u"ImageIndex").toInt();
    if (sel.contains(u"VerificaSelecao")) actTnDMSelecao->VerificaSelecao = sel.value(u"VerificaSelecao").toString();
    // Stays empty when the resource has no such entry; CriarBtnToolBar then falls back to the
    // action's caption.
    m_captionBtnSelecao = o.value(u"ToolBtnnDMSelecao").toObject().value(u"Caption").toString();
}

// Runs `f` and turns a std::exception into an error dialog and a false result. Slots and action
// handlers go through it because an exception must not travel through Qt's event loop.
bool TnFrmMenuZelbor::executarSeguro(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
    return false;
}

// Loads the named libraries from the program folder and returns the failures as "name (error)".
// The loop goes on after a failure, so one bad library does not hold back the rest.
QStringList TnFrmMenuZelbor::AbrirPacotes(const QStringList& nomes)
{
    QStringList falhas;
    const QDir pasta(PastaPrograma());
    for (const QString& nome : nomes) {
        // Destroying the QLibrary object does not unload the library, so a local variable is
        // enough to keep it loaded until the program ends.
        QLibrary lib(pasta.filePath(nome));
        if (!lib.load()) falhas << QStringLiteral("%1 (%2)").arg(nome, lib.errorString());
    }
    // Cleared first, so that a call without failures does not leave the message of an earlier one.
    m_mensagemPacotes.clear();
    if (!falhas.isEmpty())
        m_mensagemPacotes = QStringLiteral("Não foi possível carregar as bibliotecas do programa na pasta \"%1\":\n%2\n"
                                           "As opções dessas bibliotecas não estarão disponíveis.")
                                .arg(QDir::toNativeSeparators(pasta.absolutePath()), falhas.join(u'\n'));
    return falhas;
}

// The order is a dependency chain: the menu takes its items from the QActions made by
// CriarActions, and the final refresh relies on the marked texts stored by CriarMenuPrincipal.
// m_criado turns a second call into a no-op, which avoids duplicate actions and buttons.
void TnFrmMenuZelbor::FormCreate()
{
    if (m_criado) return;
    m_criado = true;
    DeclararParametrosSelecao();
    CriarActions();
    CriarMenuPrincipal();
    CriarBtnToolBar();
    executarSeguro([this] { ConfigurarVisualMenu(); });
    nStatusBarResize();
}

void TnFrmMenuZelbor::DeclararParametrosSelecao()
{
    // The selection class of each of the program's modules declares the
    // parameters of the current selection in its form resource ("Params");
    // values already there are kept.
    TnSelecao& selecao = nDMConexao().Selecao();
    for (int m : ModulosDoPrograma()) {
        for (const QString& cls : nDMSelecaoClasses(m)) {
            // nNomeClasse gives the registered name; when it returns an empty text, the name as
            // listed is used for the path.
            const QString caminho = nCaminhoFormResource(nNomeClasse(cls).isEmpty() ? cls : nNomeClasse(cls));
            if (!QFile::exists(caminho)) continue;
            // Guarded for each resource, so an error in one is shown and the next classes still
            // declare their parameters.
            executarSeguro([&] {
                for (const TnParamDef& d : nLerFormResource(caminho).Params)
                    if (!d.Nome.isEmpty()) selecao.CriarParam(d.Nome);
            });
        }
    }
}

// Creates one instance of each registered class for the length of a loop pass and asks it to add
// its own action to m_acoes. Classes that are neither a TnDMClientDataSet nor a TnDMPowerParam add
// none.
void TnFrmMenuZelbor::CriarActions()
{
    const QSet<int> modulos = ModulosDoPrograma();
    // The handler given to the generated actions; it holds `this`, and an error while opening a
    // form becomes a dialog.
    const TnHandlerAction handler = [this](TnAction* a) { executarSeguro([this, a] { actShowForm(a); }); };
    for (const QString& nome : nClassesRegistradas()) {
        try {
            TnDMGuard guarda(CriarDMNovo(nome));
            if (auto* c = dynamic_cast<TnDMClientDataSet*>(guarda.get())) c->GerarPrincAction(m_acoes, handler, modulos);
            else if (auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get())) {
                p->GerarPrincAction(m_acoes, handler, modulos);
                // Remembered under the nChaveForm key, the same key CriarToolButtonMain uses to
                // hide the button of a process without steps.
                if (!p->TemPassos()) m_semPassos.insert(nChaveForm(nome));
            }
        } catch (const EnException& e) {
            // A class that fails is noted and the loop continues, so the other classes keep their
            // menu entries.
            m_errosClasses << QStringLiteral("%1: %2").arg(nome, e.Message());
        } catch (const std::exception& e) {
            m_errosClasses << QStringLiteral("%1: %2").arg(nome, QString::fromLocal8Bit(e.what()));
        }
    }
    // The selection action already has its QAction from the constructor; the test prevents a
    // second one with the same shortcuts.
    for (const auto& a : m_acoes.Actions())
        if (!m_qacoes.contains(a.get())) criarQAction(a.get());
    for (const QString& e : m_errosClasses) qWarning("Tarvo: %s", qPrintable(e));
}

// Creates the widget side of an action, owned by this window. The map entry must come before
// sincronizarQAction, which finds the QAction through it and would otherwise return without doing
// anything.
QAction* TnFrmMenuZelbor::criarQAction(TnAction* a)
{
    auto* q = new QAction(a->Caption, this);
    q->setObjectName(a->Name);
    m_qacoes.insert(a, q);
    sincronizarQAction(a);
    connect(q, &QAction::triggered, this, [this, a] { ExecutarAction(a); });
    // Adding it to the window as well lets its shortcuts work even when the action has no menu
    // item.
    addAction(q);
    return q;
}

// Copies text, enabled state, hint, reason and shortcuts from the TnAction to its QAction. Call it
// after changing any of these fields; an action without a QAction is ignored.
void TnFrmMenuZelbor::sincronizarQAction(const TnAction* a)
{
    QAction* q = m_qacoes.value(a);
    if (!q) return;
    // The menu's text keeps its Alt+letter while the caption stays the same.
    const auto marcado = m_textosMenu.constFind(a);
    // The marked text is used while the caption is the one it was made from. After a change of
    // caption the stored pair no longer matches, and the plain new caption is shown.
    q->setText(marcado != m_textosMenu.cend() && marcado->first == a->Caption ? marcado->second : a->Caption);
    q->setEnabled(a->Enabled);
    aplicarMotivo(q, a->Hint, a->Enabled ? QString() : m_motivos.value(a));
    QList<QKeySequence> atalhos;
    // Drops empty, unparsable and repeated sequences. The main shortcut is added first because Qt
    // treats the first of the list as the primary one, which menus display.
    auto adicionar = [&](const QString& s) {
        const QKeySequence k(s);
        if (!s.isEmpty() && !k.isEmpty() && !atalhos.contains(k)) atalhos << k;
    };
    adicionar(a->ShortCut);
    for (const QString& s : a->SecondaryShortCuts) adicionar(s);
    q->setShortcuts(atalhos);
}

void TnFrmMenuZelbor::ExecutarAction(TnAction* a)
{
    // Enabled is tested here too, because the toolbar buttons call this method directly and do not
    // pass through the QAction's own check.
    if (!a || !a->Enabled) return;
    if (a->OnExecute) a->OnExecute(a);
    else executarSeguro([this, a] { actShowForm(a); });
}

// Works in stages: build a tree from the categories, merge entries with sub-menus of the same
// name, turn the tree into QMenus, add the exit item, and assign the Alt letters last, when every
// level is complete.
void TnFrmMenuZelbor::CriarMenuPrincipal()
{
    menuBar()->clear();
    NoMenu raiz;
    for (const auto& up : m_acoes.Actions()) {
        TnAction* a = up.get();
        if (!a->CriarMenu || !a->Visible || a->Category.trimmed().isEmpty()) continue;
        NoMenu* no = &raiz;
        // Each part between backslashes goes one level down: "02 Movimentos\Caixa" leads to a menu
        // "Movimentos" with number 2 and a sub-menu "Caixa" in it.
        for (const QString& nivel : a->Category.split(u'\\', Qt::SkipEmptyParts)) {
            if (nivel.trimmed().isEmpty() || lerNivel(nivel).titulo.isEmpty()) continue;
            no = no->filho(lerNivel(nivel));
        }
        // A category whose parts were all skipped leaves the action at the root, which holds menus
        // and no items, so it is not listed.
        if (no == &raiz) continue;
        // A class offered for several of the program's modules in one menu
        // is listed there once.
        const bool repetida = std::any_of(no->acoes.cbegin(), no->acoes.cend(), [a](const TnAction* b) {
            return b->Caption == a->Caption && b->Name.compare(a->Name, Qt::CaseInsensitive) == 0;
        });
        if (!repetida) no->acoes << a;
    }
    // An entry and a sub-menu of one caption in the same menu would read
    // twice: the entry becomes the first one of the sub-menu.
    std::function<void(NoMenu&)> juntarHomonimos = [&](NoMenu& no) {
        for (auto& f : no.filhos) {
            // takeAt shifts the following entries down to position `i`, so the index advances just
            // when nothing was removed.
            for (qsizetype i = 0; i < no.acoes.size();) {
                if (no.acoes[i]->Caption.trimmed().compare(f->titulo, Qt::CaseInsensitive) == 0) f->abertura << no.acoes.takeAt(i);
                else ++i;
            }
            juntarHomonimos(*f);
        }
    };
    juntarHomonimos(raiz);
    // Turns a node and its subtree into menus. A null `menu` stands for the root, whose children
    // become titles of the menu bar. Within a menu the opening entries come first, then the
    // sub-menus, then the items.
    std::function<void(NoMenu&, QMenu*)> montar = [&](NoMenu& no, QMenu* menu) {
        if (menu && !no.abertura.isEmpty()) {
            for (TnAction* a : no.abertura) menu->addAction(m_qacoes.value(a));
            menu->addSeparator();
        }
        std::sort(no.filhos.begin(), no.filhos.end(), antesNo);
        for (auto& f : no.filhos) {
            QMenu* sub = menu ? menu->addMenu(f->titulo) : menuBar()->addMenu(f->titulo);
            // Spaces are removed from the object name: "Contas a Pagar" gives "mnuContasaPagar".
            sub->setObjectName(QStringLiteral("mnu") + QString(f->titulo).remove(u' '));
            // tooltips carry the reasons of disabled items
            sub->setToolTipsVisible(true);
            // Disabled items do not trigger, so eventFilter has to watch the menu's own key and
            // mouse events to tell why they are off.
            sub->installEventFilter(this);
            montar(*f, sub);
        }
        if (!menu) return;
        // Items follow Index and then caption; the stable sort leaves full ties in the order of
        // m_acoes.
        std::stable_sort(no.acoes.begin(), no.acoes.end(), [](const TnAction* a, const TnAction* b) {
            if (a->Index != b->Index) return a->Index < b->Index;
            return a->Caption.localeAwareCompare(b->Caption) < 0;
        });
        for (TnAction* a : no.acoes) {
            if (a->Separador) menu->addSeparator();
            menu->addAction(m_qacoes.value(a));
        }
    };
    montar(raiz, nullptr);

    // "Sair" closes the program from the first menu.
    QMenu* primeiro = nullptr;
    for (QAction* a : menuBar()->actions())
        if (a->menu()) { primeiro = a->menu(); break; }
    // With no menu built from the actions, one is created so that the exit item still has a place.
    if (!primeiro) {
        primeiro = menuBar()->addMenu(QStringLiteral("Sistema"));
        primeiro->setObjectName(QStringLiteral("mnuSistema"));
    }
    // Made once and kept in m_sair, so another run of this method reuses the same exit action and
    // adds no second Ctrl+Q or F10.
    if (!m_sair) {
        m_sair = new QAction(QStringLiteral("&Sair"), this);
        m_sair->setObjectName(QStringLiteral("actSair"));
        m_sair->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        connect(m_sair, &QAction::triggered, this, &QWidget::close);
        // F10 takes the keyboard to the menu bar.
        auto* f10 = new QAction(this);
        f10->setObjectName(QStringLiteral("actMenuF10"));
        f10->setShortcut(QKeySequence(Qt::Key_F10));
        connect(f10, &QAction::triggered, this, [this] {
            const QList<QAction*> topo = menuBar()->actions();
            if (topo.isEmpty()) return;
            menuBar()->setFocus(Qt::ShortcutFocusReason);
            menuBar()->setActiveAction(topo.first());
        });
        addAction(f10);
    }
    if (!primeiro->actions().isEmpty()) primeiro->addSeparator();
    primeiro->addAction(m_sair);

    // Alt+letter on every menu title and item.
    QHash<QAction*, const TnAction*> acaoDe;
    // Reverse lookup from QAction to TnAction. The exit item and the sub-menu titles are not in
    // it, which is why `texto` and `marcar` treat them apart.
    for (auto it = m_qacoes.cbegin(); it != m_qacoes.cend(); ++it) acaoDe.insert(it.value(), it.key());
    const auto texto = [&](QAction* a) {
        if (a->menu()) return a->menu()->title();
        const TnAction* t = acaoDe.value(a);
        // Starts from the plain caption and not from the item's text, which may already carry a
        // mark from an earlier run.
        return t ? t->Caption : a->text();
    };
    const auto marcar = [&](QAction* a, const QString& marcado) {
        if (a->menu()) {
            a->menu()->setTitle(marcado);
            return;
        }
        // The caption is stored beside its marked text so that sincronizarQAction can tell whether
        // the mark still applies.
        if (const TnAction* t = acaoDe.value(a)) m_textosMenu.insert(t, {t->Caption, marcado});
        a->setText(marcado);
    };
    // Each call to marcarAtalhos starts with an empty set of letters, so a letter may repeat in
    // different menus but not within one level.
    std::function<void(const QList<QAction*>&)> atalhos = [&](const QList<QAction*>& acoes) {
        marcarAtalhos(acoes, texto, marcar);
        for (QAction* a : acoes)
            if (a->menu()) atalhos(a->menu()->actions());
    };
    atalhos(menuBar()->actions());
}

// Asks every visible registration form first and closes them in a second pass, so a refusal at the
// third form leaves the first two open. Returns false when a window stays open, after bringing
// that window to the front.
bool TnFrmMenuZelbor::FecharFormularios()
{
    // The open forms are windows of their own (parented to this one or not).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = qobject_cast<TnFrmRegistroBase*>(w);
        if (!f || !f->isVisible()) continue;
        if (!f->ConfirmarFechamento()) {
            f->raise();
            f->activateWindow();
            return false;
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QPointer<TnFrmRegistroBase> f = qobject_cast<TnFrmRegistroBase*>(w);
        if (f && f->isVisible()) f->close();
    }
    // The process windows are closed as their title bar closes them: one
    // holding pending work asks, and one kept open keeps the program open.
    QList<QPointer<TnFrmPowerParam>> processos;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TnFrmPowerParam*>(w); p && p->isVisible()) processos << p;
    for (const QPointer<TnFrmPowerParam>& p : std::as_const(processos)) {
        if (!p || !p->isVisible()) continue;
        p->close();
        // Still visible after close() means the window refused.
        if (p && p->isVisible()) {
            p->raise();
            p->activateWindow();
            return false;
        }
    }
    return true;
}

void TnFrmMenuZelbor::closeEvent(QCloseEvent* e)
{
    // The exit action and the title bar both arrive here; ignoring the event keeps the program
    // running.
    if (!FecharFormularios()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

void TnFrmMenuZelbor::CriarBtnToolBar()
{
    ToolBtnnDMSelecao = new QToolButton(nToolBar);
    ToolBtnnDMSelecao->setObjectName(QStringLiteral("ToolBtnnDMSelecao"));
    ToolBtnnDMSelecao->setText(m_captionBtnSelecao.isEmpty() ? actTnDMSelecao->Caption : m_captionBtnSelecao);
    ToolBtnnDMSelecao->setToolTip(actTnDMSelecao->Hint);
    // Goes through ExecutarAction, so a disabled selection action does not respond to the button
    // either.
    connect(ToolBtnnDMSelecao, &QToolButton::clicked, this, [this] { ExecutarAction(actTnDMSelecao); });
    nToolBar->addWidget(ToolBtnnDMSelecao);
}

// Adds a button for a class. Its text is the first one found among the argument, the action's
// caption, the caption in the form resource and the class name without its 'T'. The tooltip
// prefers the given hint, then the action's hint, then that text.
QToolButton* TnFrmMenuZelbor::CriarToolButtonMain(const QString& className, const QString& hint, bool flag,
                                                  const QString& caption, int)
{
    if (flag && !nToolBar->actions().isEmpty()) nToolBar->addSeparator();
    TnAction* a = ActionDaClasse(className);
    auto* b = new QToolButton(nToolBar);
    b->setObjectName(QStringLiteral("ToolBtn") + className);
    QString texto = caption;
    if (texto.isEmpty() && a) texto = a->Caption;
    if (texto.isEmpty()) {
        // The caption of the class's form resource, when it has one.
        const QString caminho = nCaminhoFormResource(nNomeClasse(className).isEmpty() ? className : nNomeClasse(className));
        if (QFile::exists(caminho)) {
            // An unreadable resource leaves the text empty, so the class name below takes over.
            try { texto = nLerFormResource(caminho).Caption; } catch (const EnException&) {}
        }
    }
    if (texto.isEmpty()) texto = semT(className);
    b->setText(texto);
    b->setToolTip(hint.isEmpty() ? (a && !a->Hint.isEmpty() ? a->Hint : texto) : hint);
    // The action is looked up again at each click and not captured, so one added after the button
    // was made is used as well.
    connect(b, &QToolButton::clicked, this, [this, className] {
        if (TnAction* acao = ActionDaClasse(className)) {
            ExecutarAction(acao);
            return;
        }
        // A class without a menu action opens through an action of the
        // button's own.
        TnAction* proprio = m_acoesBotoes.FindAction(QStringLiteral("act") + className);
        // Created at the first click and found by name afterwards. It lives in m_acoesBotoes,
        // apart from m_acoes, so it does not turn up in the menu or in ActionDaClasse.
        if (!proprio) {
            proprio = m_acoesBotoes.Criar();
            proprio->Name = QStringLiteral("act") + className;
            proprio->ClasseNome = className;
            proprio->CriarMenu = false;
        }
        executarSeguro([this, proprio] { actShowForm(proprio); });
    });
    // A class not built (not registered, or a process with no work) is not
    // offered.
    nToolBar->addWidget(b)->setVisible(nClasseRegistrada(className) && !m_semPassos.contains(nChaveForm(className)));
    m_classesToolBar << className;
    return b;
}

// Tries "act" plus the name as given, then "act" plus the registered name, and last compares the
// nChaveForm keys of the actions' classes, which also finds actions named differently. Returns
// null when nothing matches.
TnAction* TnFrmMenuZelbor::ActionDaClasse(const QString& className) const
{
    if (TnAction* a = m_acoes.FindAction(QStringLiteral("act") + className)) return a;
    const QString registrado = nNomeClasse(className);
    if (!registrado.isEmpty())
        if (TnAction* a = m_acoes.FindAction(QStringLiteral("act") + registrado)) return a;
    for (const auto& a : m_acoes.Actions())
        if (!a->ClasseNome.isEmpty() && nChaveForm(a->ClasseNome) == nChaveForm(className)) return a.get();
    return nullptr;
}

QStringList TnFrmMenuZelbor::CaminhoMenu(const QString& className) const
{
    const QString registrado = nNomeClasse(className);
    // The same three rules as ActionDaClasse, tested on each action in turn: the first action of a
    // class may have no menu item while a later one has.
    const auto daClasse = [&](const TnAction& a) {
        if (a.Name.compare(QStringLiteral("act") + className, Qt::CaseInsensitive) == 0) return true;
        if (!registrado.isEmpty() && a.Name.compare(QStringLiteral("act") + registrado, Qt::CaseInsensitive) == 0) return true;
        return !a.ClasseNome.isEmpty() && nChaveForm(a.ClasseNome) == nChaveForm(className);
    };
    std::function<bool(const QList<QAction*>&, const QAction*, QStringList&)> achar =
        [&](const QList<QAction*>& acoes, const QAction* item, QStringList& caminho) {
            for (QAction* x : acoes) {
                if (x == item) {
                    caminho << semEComercial(x->text());
                    return true;
                }
                if (QMenu* sub = x->menu()) {
                    // The title is pushed before going down and popped when the branch does not
                    // hold the item, so on success `caminho` has the titles from the menu bar down
                    // to the item.
                    caminho << semEComercial(x->text());
                    if (achar(sub->actions(), item, caminho)) return true;
                    caminho.removeLast();
                }
            }
            return false;
        };
    // The first of the class's actions that has an item in the menu.
    for (const auto& a : m_acoes.Actions()) {
        if (!daClasse(*a)) continue;
        const QAction* item = m_qacoes.value(a.get(), nullptr);
        QStringList caminho;
        if (item && achar(menuBar()->actions(), item, caminho)) return caminho;
    }
    return {};
}

// Returns the upper-case table of the class's query and whether the class is a consult grid. The
// result is cached by nChaveForm, including the empty one of a missing or unreadable resource, so
// the file is read at most once per class.
QPair<QString, bool> TnFrmMenuZelbor::tabelaDaClasse(const QString& className) const
{
    const QString chave = nChaveForm(className);
    const auto achada = m_tabelas.constFind(chave);
    if (achada != m_tabelas.cend()) return achada.value();
    QPair<QString, bool> r{QString(), false};
    try {
        const QString registrado = nNomeClasse(className);
        const QString arquivo = nCaminhoFormResource(registrado.isEmpty() ? className : registrado);
        if (QFile::exists(arquivo)) {
            const TnFormResource recurso = nLerFormResource(arquivo);
            r = {TnSQLTexto::TabelaDoFrom(recurso.CommandText).toUpper(),
                 recurso.TipoForm.compare(QLatin1String("ntfConGrid"), Qt::CaseInsensitive) == 0};
        }
    } catch (const EnException&) {
    }
    m_tabelas.insert(chave, r);
    return r;
}

// Answers where the records of a class can be registered. The class's own menu item comes first;
// failing that, another class over the same table with an item and a form that is not a consult
// grid.
QStringList TnFrmMenuZelbor::CaminhoMenuDoCadastro(const QString& className) const
{
    const QStringList proprio = CaminhoMenu(className);
    if (!proprio.isEmpty()) return proprio;
    const QString tabela = tabelaDaClasse(className).first;
    // Without this test an empty table name would equal that of any class whose table is unknown,
    // and an unrelated menu would be returned.
    if (tabela.isEmpty()) return {};
    // The first item of a registration (not a consult) of that table.
    for (const auto& a : m_acoes.Actions()) {
        if (!a->CriarMenu || !m_qacoes.value(a.get(), nullptr)) continue;
        // Without a class name, the class is read from the action's name by dropping the three
        // letters of "act": "actTnDMX" gives "TnDMX".
        const QString classe = a->ClasseNome.isEmpty() ? a->Name.mid(3) : a->ClasseNome;
        const QPair<QString, bool> dela = tabelaDaClasse(classe);
        if (dela.first != tabela || dela.second) continue;
        const QStringList caminho = CaminhoMenu(classe);
        if (!caminho.isEmpty()) return caminho;
    }
    return {};
}

namespace {
// Where the records of a class are registered, for the non-visual code: the
// program's main menu answers while it is shown.
const TnRegistroGancho<QString(const QString&)> g_caminhoMenu(GanchoCaminhoMenu, [](const QString& className) {
    // With no main form, or one of another type, the cast gives null and the path is empty.
    // Otherwise the titles are joined as in "Movimentos > Caixa".
    auto* menu = qobject_cast<TnFrmMenuZelbor*>(nMainForm());
    return menu ? menu->CaminhoMenuDoCadastro(className).join(QStringLiteral(" > ")) : QString();
});
} // namespace

void TnFrmMenuZelbor::AdicionarAtalhoSecundario(TnAction* a, const QString& atalho)
{
    if (!a || atalho.isEmpty()) return;
    // The comparison ignores case, so "ctrl+f" is not added beside "Ctrl+F".
    if (!a->SecondaryShortCuts.contains(atalho, Qt::CaseInsensitive)) a->SecondaryShortCuts << atalho;
    sincronizarQAction(a);
}

// Switches a class's action on or off and returns false when it has none. The state is written to
// the TnAction, so later refreshes by ConfigurarVisualMenu keep it.
bool TnFrmMenuZelbor::EdEnabledAction(const QString& className, bool enabled, const QString& motivo)
{
    TnAction* a = ActionDaClasse(className);
    if (!a) return false;
    a->Enabled = enabled;
    // A reason is kept just while the action is off, so an old one cannot return when it is
    // disabled again without a reason.
    if (enabled || motivo.isEmpty()) m_motivos.remove(a);
    else m_motivos.insert(a, motivo);
    sincronizarQAction(a);
    return true;
}

// Works on the QAction found by caption under the given top menu, so it also reaches sub-menus and
// the exit item, which have no TnAction. Returns false when the menu or the item is not found.
bool TnFrmMenuZelbor::EdEnabledMenu(const QString& caption, const QString& topMenu, bool enabled, const QString& motivo)
{
    for (QAction* topo : menuBar()->actions()) {
        QMenu* m = topo->menu();
        if (!m || semEComercial(topo->text()).compare(topMenu, Qt::CaseInsensitive) != 0) continue;
        if (QAction* item = acharItem(m, caption)) {
            item->setEnabled(enabled);
            // Reuses the hint stored by the last aplicarMotivo; an item that has none gets its
            // caption before the reason.
            aplicarMotivo(item, item->property("nDica").toString(), enabled ? QString() : motivo);
            return true;
        }
    }
    return false;
}

void TnFrmMenuZelbor::aplicarMotivo(QAction* item, const QString& dica, const QString& motivo)
{
    // The menus show an item's tooltip: its hint, and the reason it is off
    // after its hint or caption; an item with neither shows none.
    item->setProperty("nDica", dica);
    // Kept as a property so that MotivoDesligado can read it from the QAction alone, without
    // knowing its TnAction.
    item->setProperty("nMotivoDesligado", motivo);
    const QString nome = dica.isEmpty() ? QString(item->text()).remove(u'&') : dica;
    // With the hint "Fechamento mensal" and the reason "período aberto" the tooltip reads
    // "Fechamento mensal: período aberto".
    item->setToolTip(motivo.isEmpty() ? dica : nome + QStringLiteral(": ") + motivo);
    item->setStatusTip(motivo);
}

QString TnFrmMenuZelbor::MotivoDesligado(const QAction* item)
{
    // Null is accepted, because QMenu::actionAt returns it when the mouse is over no item.
    return item && !item->isEnabled() ? item->property("nMotivoDesligado").toString() : QString();
}

bool TnFrmMenuZelbor::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        // The letter of a disabled item, typed in its open menu.
        auto* menu = qobject_cast<QMenu*>(objeto);
        const QString texto = static_cast<QKeyEvent*>(evento)->text();
        if (menu && texto.size() == 1 && texto.at(0).isLetterOrNumber()) {
            for (QAction* a : menu->actions()) {
                const QString t = a->text();
                const qsizetype i = t.indexOf(u'&');
                // Compares the typed character with the one after the item's mark, ignoring case;
                // items without a mark, or with one at the very end, are passed over.
                if (i < 0 || i + 1 >= t.size() || t.at(i + 1).toLower() != texto.at(0).toLower()) continue;
                const QString motivo = MotivoDesligado(a);
                if (!motivo.isEmpty()) {
                    nStatusBar->MostrarAviso(motivo, 8000);
                    m_motivoMostrado = true;
                }
                // Letters are unique within a menu level, so the search ends at the first match,
                // whether or not it had a reason to show.
                break;
            }
        }
    }
    if (evento->type() == QEvent::MouseMove) {
        if (auto* menu = qobject_cast<QMenu*>(objeto)) {
            const QPoint p = static_cast<QMouseEvent*>(evento)->position().toPoint();
            const QString motivo = MotivoDesligado(menu->actionAt(p));
            if (!motivo.isEmpty()) {
                nStatusBar->MostrarAviso(motivo, 8000);
                m_motivoMostrado = true;
            } else if (m_motivoMostrado) {
                // The notice is cleared if this filter put one up; otherwise each mouse move over
                // an enabled item would wipe messages from elsewhere.
                nStatusBar->MostrarAviso(QString());
                m_motivoMostrado = false;
            }
        }
    }
    // The event is passed on in every case, so the menu keeps its normal behaviour.
    return QMainWindow::eventFilter(objeto, evento);
}

// Qt does not fire the shortcut of a disabled action, so the key press can reach the window. The
// first disabled action with that key and a reason has the reason shown and ends the search;
// otherwise the key goes to the base class.
void TnFrmMenuZelbor::keyPressEvent(QKeyEvent* e)
{
    // A disabled action's key does nothing by itself: its reason is said.
    const QKeySequence tecla(e->keyCombination());
    for (QAction* q : m_qacoes) {
        if (q->isEnabled() || !q->shortcuts().contains(tecla)) continue;
        const QString motivo = MotivoDesligado(q);
        if (motivo.isEmpty()) continue;
        nStatusBar->MostrarAviso(motivo, 8000);
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Opens the form of an action, taking the class from ClasseNome or, when that is empty, from the
// name after "act". It does not catch exceptions itself, so callers wrap it in executarSeguro.
void TnFrmMenuZelbor::actShowForm(TnAction* sender)
{
    if (!sender) return;
    QString className = sender->ClasseNome;
    if (className.isEmpty() && sender->Name.startsWith(QLatin1String("act"), Qt::CaseInsensitive))
        className = sender->Name.mid(3);
    if (!nClasseRegistrada(className)) {
        nShowMessage(QStringLiteral("Classe '%1' não registrada").arg(className));
        return;
    }
    AbrirForm(className, sender);
}

// Copies every TnAction to its QAction again; needed after changes made directly on the actions,
// and after a new selection.
void TnFrmMenuZelbor::ConfigurarVisualMenu()
{
    for (const auto& a : m_acoes.Actions()) sincronizarQAction(a.get());
}

void TnFrmMenuZelbor::nStatusBarResize() {}

// Offers the selection of the first module that has a registered selection class and then stops.
// The message at the end appears when no module has one, or when the created object is not a
// TnDMSelecao.
void TnFrmMenuZelbor::ShowSelecao()
{
    QList<int> modulos = ModulosDoPrograma().values();
    // nmTarvo sorts before the others, which follow in ascending order. The sort is needed because
    // the values of a QSet come in no fixed order.
    std::sort(modulos.begin(), modulos.end(), [](int a, int b) {
        if ((a == nmTarvo) != (b == nmTarvo)) return a == nmTarvo;
        return a < b;
    });
    for (int m : modulos) {
        const QString cls = nDMSelecaoClass(m);
        if (cls.isEmpty() || !nClasseRegistrada(cls)) continue;
        // A new instance takes the current selection's values.
        TnDMGuard guarda(CriarDMNovo(cls, actTnDMSelecao));
        auto* selecao = dynamic_cast<TnDMSelecao*>(guarda.get());
        if (!selecao) break;
        // The menu is refreshed just when the selection reports true.
        if (selecao->ShowSelecionar({})) ConfigurarVisualMenu();
        return;
    }
    nShowMessage(QStringLiteral("A seleção de escritório não está disponível."));
}

// Lets code that does not hold the window refresh its menu; it does nothing while the main form is
// absent or of another type.
void nAtualizarVisualMenuPrincipal()
{
    if (auto* m = qobject_cast<TnFrmMenuZelbor*>(nMainForm())) m->ConfigurarVisualMenu();
}
