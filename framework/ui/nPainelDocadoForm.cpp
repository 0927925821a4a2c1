/*
 * Builds the widgets of a docked panel once from its definition, then refreshes them from the
 * state kept in the data module. The constructor stores the widgets in hashes under the
 * upper-cased item or action name, and Ler uses the same keys to find them again. User gestures go
 * the other way: handlers look the panel up by name in the module and run their callback inside
 * executar. nDocarPaineis creates the panels, puts them and the record into splitters and makes
 * the first Ler. Desligar has to run while the datasets still exist; after it Ler does nothing.
 */
#include "ui/nPainelDocadoForm.h"
#include "ui/nDataSetModel.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nPainelDocado.h"
#include <QAction>
#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

namespace {
// The comparison is case-sensitive, and any other value, an empty one included, aligns to the
// left.
Qt::Alignment alinhamento(const QString& a)
{
    if (a == u"Centro") return Qt::AlignHCenter | Qt::AlignVCenter;
    if (a == u"Direita") return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Sets both roles because a line edit draws its text with Text and a label with WindowText. Black
// is written explicitly when the highlight is off, so the red of an earlier reading goes away.
void pintar(QWidget* w, bool destaque)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, destaque ? Qt::red : Qt::black);
    p.setColor(QPalette::WindowText, destaque ? Qt::red : Qt::black);
    w->setPalette(p);
}
} // namespace

// `painel` is read only during construction. Handlers and Ler reach it again through m_dm and
// m_nome, so the module has to keep a panel under this name for as long as the widget is in use.
TnPainelDocadoForm::TnPainelDocadoForm(TnDMClientDataSet* dm, TnPainelDocado& painel, QWidget* form)
    : QWidget(form), m_dm(dm), m_nome(painel.Def().Nome)
{
    setObjectName(m_nome);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    const TnPainelDef& def = painel.Def();
    if (!def.Caption.isEmpty()) {
        m_cabecalho = new QLabel(def.Caption, this);
        m_cabecalho->setObjectName(m_nome + QStringLiteral("Cabecalho"));
        QFont f = m_cabecalho->font();
        f.setBold(true);
        m_cabecalho->setFont(f);
        m_cabecalho->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_cabecalho->setFixedHeight(20);
        layout->addWidget(m_cabecalho);
    }
    m_barra = new QToolBar(this);
    m_barra->setObjectName(m_nome + QStringLiteral("ToolBar"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_barra);
    for (const TnAcaoPainelDef& a : def.Acoes) {
        // The form owns the action, so it outlives this widget. The connection below has `this` as
        // its context and ends with the panel, and Desligar leaves the action disabled.
        auto* acao = new QAction(a.Caption.isEmpty() ? a.Nome : a.Caption, form);
        acao->setObjectName(a.Nome);
        acao->setToolTip(a.Hint.isEmpty() ? acao->text() : a.Hint);
        if (!a.ShortCut.isEmpty()) {
            acao->setShortcut(QKeySequence(a.ShortCut));
            acao->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // Copied because the handler runs long after the loop variable is gone.
        const QString nome = a.Nome;
        connect(acao, &QAction::triggered, this, [this, nome] {
            executar([this, nome] { m_dm->Painel(m_nome).ExecutarAcao(nome); });
        });
        form->addAction(acao);
        m_barra->addAction(acao);
        m_acoes.insert(nome.toUpper(), acao);
    }
    // Editable grids: the rows' own actions, with the grid's focus.
    for (const TnItemPainelDef& i : def.Itens) {
        QWidget* linha = nullptr;
        const QString chave = i.Nome.toUpper();
        switch (i.Tipo) {
        case TnTipoItemPainel::Grade: {
            GradeItem g;
            g.view = new QTableView(this);
            g.view->setObjectName(i.Nome);
            g.view->setSelectionBehavior(QAbstractItemView::SelectRows);
            // The row height follows the font: a font 16 pixels high gives rows of 22.
            g.view->verticalHeader()->setDefaultSectionSize(g.view->fontMetrics().height() + 6);
            if (i.Altura > 0) g.view->setFixedHeight(i.Altura);
            if (i.SomenteLeitura) {
                g.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            } else {
                // The helper captures locals by reference, which holds only because it is called
                // within this same pass of the loop. What the action's handler keeps (`item` and
                // `f`) is copied.
                auto acaoGrade = [&, view = g.view](const QString& nome, const QString& texto, const QString& atalho,
                                                    const std::function<void(TnClientDataSet&)>& f) {
                    auto* a = new QAction(texto, view);
                    a->setObjectName(i.Nome + nome);
                    a->setShortcut(QKeySequence(atalho));
                    // Each grid has the same keys, so they answer only while that very grid has
                    // the focus; a wider context would make them ambiguous between two grids. A
                    // cell editor with the focus keeps its own Esc.
                    a->setShortcutContext(Qt::WidgetShortcut);
                    const QString item = i.Nome;
                    connect(a, &QAction::triggered, this, [this, item, f] {
                        executar([&] {
                            // The dataset is looked up when the action fires, not stored, because
                            // the registration may give the item another one. With none, or a
                            // closed one, the action does nothing.
                            TnClientDataSet* ds = m_dm->Painel(m_nome).ItemPorNome(item).DataSet;
                            if (ds && ds->Active()) f(*ds);
                        });
                    });
                    view->addAction(a);
                    m_barra->addAction(a);
                    return a;
                };
                g.acoes << acaoGrade(QStringLiteral("Inserir"), QStringLiteral("Inserir"), QStringLiteral("Ins"),
                                     [](TnClientDataSet& ds) { ds.CheckBrowseMode(); ds.Append(); })
                        << acaoGrade(QStringLiteral("Excluir"), QStringLiteral("Excluir"), QStringLiteral("Ctrl+Del"),
                                     [](TnClientDataSet& ds) {
                                         // A row still being inserted is given up with Cancel
                                         // instead of deleted, and an empty dataset is left alone.
                                         if (ds.State() == TnDataSetState::Insert) ds.Cancel();
                                         else if (!ds.IsEmpty()) ds.Delete();
                                     })
                        << acaoGrade(QStringLiteral("Gravar"), QStringLiteral("Gravar"), QStringLiteral("Ctrl+Return"),
                                     [](TnClientDataSet& ds) { ds.CheckBrowseMode(); })
                        << acaoGrade(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), QStringLiteral("Esc"),
                                     [](TnClientDataSet& ds) { ds.Cancel(); });
            }
            const QString item = i.Nome;
            connect(g.view, &QTableView::doubleClicked, this, [this, item](const QModelIndex& idx) {
                executar([&] {
                    auto& it = m_dm->Painel(m_nome).ItemPorNome(item);
                    if (it.AoAtivar) it.AoAtivar(idx.row());
                });
            });
            // The hash keeps a copy of `g` whose model is still null; Ler creates the model once
            // it knows the dataset.
            m_grades.insert(chave, g);
            linha = g.view;
            break;
        }
        case TnTipoItemPainel::Lista: {
            auto* lista = new QListWidget(this);
            lista->setObjectName(i.Nome);
            const QString item = i.Nome;
            connect(lista, &QListWidget::itemChanged, this, [this, item, lista](QListWidgetItem* li) {
                // Filling the list and undoing a tick also emit itemChanged; only a change by the
                // user may reach AoMarcar.
                if (m_lendo) return;
                const int linha = lista->row(li);
                const bool marcado = li->checkState() == Qt::Checked;
                // Starts as false so that an exception in AoMarcar undoes the tick just as a
                // refusal does. An item without the callback keeps it.
                bool fica = false;
                // Ler sets this flag. If AoMarcar leads to a Ler, the list has been cleared and
                // `li` deleted, so `li` may be touched below only while the flag is still false.
                m_lidoNaMarcacao = false;
                executar([&] {
                    auto& it = m_dm->Painel(m_nome).ItemPorNome(item);
                    fica = !it.AoMarcar || it.AoMarcar(linha, marcado);
                });
                // Lines the registration rebuilt meanwhile are as it left them.
                if (!fica && !m_lidoNaMarcacao) {
                    // Keeps setCheckState from coming back into this handler as if the user had
                    // clicked.
                    m_lendo = true;
                    li->setCheckState(marcado ? Qt::Unchecked : Qt::Checked);
                    m_lendo = false;
                }
            });
            // Shared by the double click and Ctrl+Return. With the keyboard there may be no
            // current line yet, and then the first is taken; an empty list has nothing to
            // activate.
            auto ativar = [this, item, lista] {
                if (lista->count() == 0) return;
                if (lista->currentRow() < 0) lista->setCurrentRow(0);
                const int linha = lista->currentRow();
                executar([&] {
                    auto& it = m_dm->Painel(m_nome).ItemPorNome(item);
                    if (it.AoAtivar) it.AoAtivar(linha);
                });
            };
            connect(lista, &QListWidget::itemDoubleClicked, this, ativar);
            auto* abrir = new QAction(lista);
            abrir->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
            abrir->setShortcutContext(Qt::WidgetShortcut);
            connect(abrir, &QAction::triggered, this, ativar);
            lista->addAction(abrir);
            m_listas.insert(chave, lista);
            linha = lista;
            break;
        }
        case TnTipoItemPainel::Total: {
            linha = new QWidget(this);
            auto* h = new QHBoxLayout(linha);
            h->setContentsMargins(0, 0, 0, 0);
            auto* rotulo = new QLabel(i.Caption, linha);
            rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* valor = new QLineEdit(linha);
            valor->setObjectName(i.Nome);
            valor->setReadOnly(true);
            // Out of the tab order, since the value is only for display.
            valor->setFocusPolicy(Qt::NoFocus);
            valor->setAlignment(Qt::AlignRight);
            h->addWidget(rotulo, 1);
            h->addWidget(valor, 2);
            m_totais.insert(chave, valor);
            break;
        }
        case TnTipoItemPainel::Texto: {
            auto* texto = new QLabel(i.Caption, this);
            texto->setObjectName(i.Nome);
            texto->setAlignment(alinhamento(i.Alinhamento));
            if (i.Negrito) {
                QFont f = texto->font();
                f.setBold(true);
                texto->setFont(f);
            }
            m_textos.insert(chave, texto);
            linha = texto;
            break;
        }
        }
        // Height left over goes to grids without a height of their own and, by the next line, to
        // lists. A grid with Altura 120 gets stretch 0, one with Altura 0 gets 1.
        layout->addWidget(linha, i.Tipo == TnTipoItemPainel::Grade && i.Altura == 0 ? 1 : 0);
        if (i.Tipo == TnTipoItemPainel::Lista) layout->setStretchFactor(linha, 1);
        // For a total this is the container, so hiding or disabling the item takes its label along
        // with its value.
        m_linhasItem.insert(chave, linha);
    }
    m_barra->setVisible(!m_barra->actions().isEmpty());
}

TnPainelDocadoForm::~TnPainelDocadoForm() { Desligar(); }

// Handlers run inside Qt's event delivery, which exceptions must not cross, so they end here as a
// message.
void TnPainelDocadoForm::executar(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
}

// May be called more than once: the owner calls it before freeing the datasets and the destructor
// calls it again.
void TnPainelDocadoForm::Desligar()
{
    if (m_desligado) return;
    m_desligado = true;
    for (GradeItem& g : m_grades) {
        if (!g.modelo) continue;
        // The model lets go of the dataset first, then the view lets go of the model, and only
        // then is the model deleted. The null pointer marks the grid as detached.
        g.modelo->Desligar();
        g.view->setModel(nullptr);
        delete g.modelo;
        g.modelo = nullptr;
    }
    for (QAction* a : m_acoes) a->setEnabled(false);
}

void TnPainelDocadoForm::Ler()
{
    // Tested before m_dm is touched, since the module may already be gone after Desligar.
    if (m_desligado) return;
    const TnPainelDocado& p = m_dm->Painel(m_nome);
    // Adding lines and setting their check state emits itemChanged; the flag keeps that from being
    // taken for clicks.
    m_lendo = true;
    m_lidoNaMarcacao = true;
    setVisible(p.Visivel());
    for (const TnPainelDocado::Item& i : p.Itens()) {
        const QString chave = i.Def.Nome.toUpper();
        if (QWidget* w = m_linhasItem.value(chave)) {
            w->setVisible(i.Visivel);
            w->setEnabled(i.Habilitado);
        }
        switch (i.Def.Tipo) {
        case TnTipoItemPainel::Grade: {
            GradeItem& g = m_grades[chave];
            // The model is replaced only when the item's dataset is another one, so an ordinary
            // refresh keeps the grid's current cell. An item that lost its dataset ends with no
            // model.
            if (!g.modelo || g.modelo->DataSet() != i.DataSet) {
                if (g.modelo) {
                    g.modelo->Desligar();
                    g.view->setModel(nullptr);
                    delete g.modelo;
                    g.modelo = nullptr;
                }
                if (i.DataSet) {
                    g.modelo = new TnDataSetModel(i.DataSet, !i.Def.SomenteLeitura, g.view);
                    g.view->setModel(g.modelo);
                    connect(g.modelo, &TnDataSetModel::ErroEdicao, this,
                            [](const QString&, const QString& msg) { nShowMessage(msg); });
                    // The grid follows the dataset's row and stays in its column. Before any cell
                    // is current the column is -1, and qMax turns it into 0.
                    connect(g.modelo, &TnDataSetModel::LinhaAtualMudou, g.view, [view = g.view](int linha) {
                        if (linha >= 0 && view->model()) view->setCurrentIndex(view->model()->index(linha, qMax(0, view->currentIndex().column())));
                    });
                }
            }
            for (QAction* a : g.acoes) a->setEnabled(i.DataSet != nullptr && i.Habilitado);
            break;
        }
        case TnTipoItemPainel::Lista: {
            QListWidget* lista = m_listas.value(chave);
            // Deletes the items, so pointers to them do not survive a Ler, and markable lines come
            // back unticked.
            lista->clear();
            for (const QString& texto : i.Linhas) {
                auto* li = new QListWidgetItem(texto, lista);
                if (i.Def.Marcavel) {
                    li->setFlags(li->flags() | Qt::ItemIsUserCheckable);
                    // Needed for the box to appear at all: an item without a check state shows
                    // none, even when it is checkable.
                    li->setCheckState(Qt::Unchecked);
                }
            }
            break;
        }
        case TnTipoItemPainel::Total:
            if (QLineEdit* e = m_totais.value(chave)) {
                e->setText(i.Texto);
                pintar(e, i.Destaque);
            }
            break;
        case TnTipoItemPainel::Texto:
            if (QLabel* l = m_textos.value(chave)) {
                // An empty state text falls back to the declared caption, whereas a total with an
                // empty text shows nothing.
                l->setText(i.Texto.isEmpty() ? i.Def.Caption : i.Texto);
                pintar(l, i.Destaque);
            }
            break;
        }
    }
    // The actions belong to the form, so their short cuts would still work with the panel hidden;
    // that is why its visibility counts too.
    for (const TnPainelDocado::Acao& a : p.Acoes())
        if (QAction* q = m_acoes.value(a.Def.Nome.toUpper())) q->setEnabled(p.Visivel() && a.Habilitada);
    m_lendo = false;
}

// In these three lookups case does not matter, and an unknown name gives null.
QTableView* TnPainelDocadoForm::Grade(const QString& item) const { return m_grades.value(item.toUpper()).view; }
QListWidget* TnPainelDocadoForm::Lista(const QString& item) const { return m_listas.value(item.toUpper()); }
QAction* TnPainelDocadoForm::Acao(const QString& nome) const { return m_acoes.value(nome.toUpper()); }

// `corpo` must already be in `raiz`, where replaceWidget looks for it. Without a module or panels
// the layout stays as it was.
QList<TnPainelDocadoForm*> nDocarPaineis(TnDMClientDataSet* dm, QWidget* form, QBoxLayout* raiz, QWidget* corpo)
{
    QList<TnPainelDocadoForm*> r;
    if (!dm || dm->Paineis().empty()) return r;
    // The outermost widget that holds the record: `corpo` at first, then each splitter put around
    // it.
    QWidget* topo = corpo;
    auto docar = [&](const QString& posicao, Qt::Orientation o) {
        QSplitter* s = nullptr;
        // What the panels leave to the record, out of 100: panels of 30 and 20 leave it 50. It
        // gets at least 1 below, even when they add up to 100 or more.
        int resto = 100;
        for (const auto& p : dm->Paineis()) {
            if (p->Def().Posicao != posicao) continue;
            if (!s) {
                s = new QSplitter(o, form);
                s->setObjectName(QStringLiteral("nSplitter") + posicao);
                s->setChildrenCollapsible(false);
                // The item that held the record is the caller's to free.
                delete raiz->replaceWidget(topo, s);
                // Only after replaceWidget, because moving `topo` into the splitter takes it out
                // of `raiz` and its place could no longer be found.
                s->addWidget(topo);
            }
            auto* w = new TnPainelDocadoForm(dm, *p, form);
            s->addWidget(w);
            s->setStretchFactor(s->count() - 1, p->Def().Proporcao);
            resto -= p->Def().Proporcao;
            r << w;
        }
        if (s) {
            s->setStretchFactor(0, qMax(1, resto));
            topo = s;
        }
    };
    // The order decides the nesting: the lower splitter wraps the right-hand one, so panels below
    // span the record and the panels beside it.
    docar(QStringLiteral("Direita"), Qt::Horizontal);
    docar(QStringLiteral("Inferior"), Qt::Vertical);
    for (TnPainelDocadoForm* w : r) w->Ler();
    return r;
}
