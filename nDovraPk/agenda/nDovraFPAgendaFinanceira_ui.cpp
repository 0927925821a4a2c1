// The agenda's form: a title bar with the period caption and the navigation
// buttons, the calendar (seven week-day headers over up to 42 day cells, each
// a one-column list of the day's sums), the due-date bar with "Baixar
// Títulos" and, under a splitter, the write-off grid. The process holds the
// state; the form draws it and passes the user's acts on.
#include "nDovraDPAgendaFinanceira_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace {

// Runs a user's act: a cancellation ends it silently, other errors are shown.
void executarAgenda(const std::function<void()>& f)
{
    // The handler for EAbort comes before the general one, so a cancellation can't end up in
    // nMostrarErro. Catching here also keeps exceptions from escaping into Qt's event loop, since
    // slots and event filters run their acts through this function.
    try {
        f();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
}

// Items drawn on their own colour, the caption 2 pixels in.
class TnDelegadoItemAgenda : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paint is not called, so the style draws no highlight or focus frame; a
    // selected item shows by the lighter colour that CorItem returns for it.
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        const QString texto = indice.data().toString();
        const bool selecionado = opcao.state & QStyle::State_Selected;
        // The view uses the same painter for its other items, so the pen set here is undone by
        // restore().
        p->save();
        p->fillRect(opcao.rect, QColor(TnDovraDPAgendaFinanceira::CorItem(texto, selecionado)));
        p->setPen(Qt::black);
        p->drawText(opcao.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texto);
        p->restore();
    }
};

// The form's widgets and what ties them to the process.
struct TnTelaAgenda : QObject {
    // The process is borrowed, not owned. It is set right after construction, and the methods
    // below use it unchecked.
    TnDovraDPAgendaFinanceira* dp = nullptr;
    TnFrmPowerParam* frm = nullptr;
    QWidget* panelAgenda = nullptr;
    QWidget* pnlTitulo = nullptr;
    QWidget* pnlBtnNavegacao = nullptr;
    QLabel* lblInfoMes = nullptr;
    QLabel* pnlVencimento = nullptr;
    std::vector<QLabel*> semana;
    std::vector<QTreeWidget*> celulas;
    QWidget* pnlGrid = nullptr;
    QTableView* grade = nullptr;
    // True while the code itself changes the lists. The itemSelectionChanged handler then returns
    // at once, so a redraw is not taken for a user's choice and does not call SelecionarItem
    // again.
    bool desenhando = false;
    // True while OnFocarCelula moves the focus. The FocusIn of the target cell then does not call
    // EntrarCelula, because the process asked for the move itself; the cell that loses the focus
    // still reports SairCelula.
    bool focando = false;
    // Set when the window is deactivated and used up by the next activation while visible: true
    // means a modal dialog was open, so the return brings no refresh.
    bool voltaDeDialogo = false;

    // An unknown object gives 0, the same answer as the first cell, so callers must first make
    // sure that the object is one of the cells, as eventFilter does.
    int indiceDe(QObject* o) const
    {
        for (size_t i = 0; i < celulas.size(); ++i)
            if (celulas[i] == o) return int(i);
        return 0;
    }

    // Copies the process's state into the widgets and can be repeated at will. Cell i of the state
    // belongs to list i, and cs is indexed unchecked, so Celulas() must hold at least as many
    // entries as there are lists.
    void desenhar()
    {
        desenhando = true;
        const auto& cs = dp->Celulas();
        for (size_t i = 0; i < celulas.size(); ++i) {
            QTreeWidget* lv = celulas[i];
            const auto& c = cs[i];
            lv->setVisible(c.Visivel);
            lv->setHeaderLabels({c.Caption});
            lv->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; }").arg(c.Cor));
            // A list is rebuilt when its texts differ from the state. Otherwise its items stay,
            // and with them the selection and the scroll position, which clear() would lose.
            QStringList atuais;
            for (int k = 0; k < lv->topLevelItemCount(); ++k) atuais << lv->topLevelItem(k)->text(0);
            if (atuais != c.Itens) {
                lv->clear();
                for (const QString& t : c.Itens) lv->addTopLevelItem(new QTreeWidgetItem(QStringList{t}));
            }
            // Looked up after the possible rebuild, since clear() deletes the old items. Both -1
            // and an index past the end (topLevelItem returns null) lead to an empty selection.
            QTreeWidgetItem* sel = c.ItemSelecionado >= 0 ? lv->topLevelItem(c.ItemSelecionado) : nullptr;
            if (!sel) lv->clearSelection();
            else if (!sel->isSelected()) lv->setCurrentItem(sel);
        }
        lblInfoMes->setText(dp->InfoMes());
        pnlVencimento->setText(dp->TextoVencimento());
        desenhando = false;
        dispor();
    }

    // Columns share the calendar's width; rows start under the headers.
    void dispor()
    {
        // At least one row, so the height below is never divided by zero.
        const int linhas = std::max(1, dp->TotLinhas());
        // Integer division leaves a few pixels unused at the right: a width of 1000 gives columns
        // of 142 and a rest of 6.
        const int largura = panelAgenda->width() / TnDovraDPAgendaFinanceira::kColunas;
        for (int i = 0; i < int(semana.size()); ++i) semana[size_t(i)]->setGeometry(i * largura, 3, largura, 25);
        const int altura = (panelAgenda->height() - 28) / linhas;
        // Cells run row by row below the 28 pixels of the headers (top 3 plus height 25). With
        // columns of 142, a panel height of 508 and 6 rows, each row is (508 - 28) / 6 = 80 high,
        // and cell 9 falls in column 2, row 1, at x = 284 and y = 108.
        for (int i = 0; i < int(celulas.size()); ++i)
            celulas[size_t(i)]->setGeometry((i % TnDovraDPAgendaFinanceira::kColunas) * largura,
                                            28 + (i / TnDovraDPAgendaFinanceira::kColunas) * altura, largura, altura);
        // The button group is in no layout, so it is centred by hand whenever the title bar is
        // resized.
        pnlBtnNavegacao->move(pnlTitulo->width() / 2 - pnlBtnNavegacao->width() / 2, pnlBtnNavegacao->y());
    }

    // One filter serves the form, the title bar, the calendar, the grid's panel and the day cells,
    // telling them apart by the object. It returns false on every path, so the widgets still
    // handle their events themselves.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == panelAgenda && e->type() == QEvent::Resize) dispor();
        if (o == pnlTitulo && e->type() == QEvent::Resize) dispor();
        if (o == pnlGrid && e->type() == QEvent::Resize && grade) {
            // The columns keep their shares of the grid's width.
            static const double partes[] = {0.027, 0.069, 0.061, 0.069, 0.345, 0.054, 0.308, 0.065};
            // The shares apply to visible columns in order; a hidden column uses none up. With
            // 1000 usable pixels the fifth visible column gets about 345. Columns after the eighth
            // visible one keep their width.
            const int util = pnlGrid->width() - 50;
            int coluna = 0;
            for (int c = 0; c < grade->model()->columnCount() && coluna < 8; ++c) {
                if (grade->isColumnHidden(c)) continue;
                grade->setColumnWidth(c, int(util * partes[coluna++]));
            }
        }
        if (o == frm) {
            // Noted on leaving, because a dialog may already be closed when the window becomes
            // active again and could then no longer be seen.
            if (e->type() == QEvent::WindowDeactivate) voltaDeDialogo = QApplication::activeModalWidget() != nullptr;
            if (e->type() == QEvent::WindowActivate && frm->isVisible()) {
                // Back from another window of the program (the transaction):
                // the sums are read again. A dialog of the agenda's own is no
                // return.
                if (!voltaDeDialogo) executarAgenda([this] { dp->AoAtivar(); });
                voltaDeDialogo = false;
            }
            // A spontaneous show comes from the window system, for instance when a minimised
            // window is restored. Skipping it keeps the user's month and cell from being reset to
            // today.
            if (e->type() == QEvent::Show && !e->spontaneous()) executarAgenda([this] { dp->AoMostrar(); });
        }
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // A window or pop-up coming and going is no move between cells.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
            // Without this, switching to another program and back would run EntrarCelula and empty
            // the grid the user was working on.
            if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) return false;
            for (QTreeWidget* lv : celulas) {
                if (lv != o) continue;
                const int i = indiceDe(o);
                if (e->type() == QEvent::FocusIn) {
                    if (!focando) executarAgenda([this, i] { dp->EntrarCelula(i); });
                } else {
                    // Runs even while focando is set, so the cell that is left drops its selection
                    // in the process as well as in its list.
                    dp->SairCelula(i);
                    desenhando = true;
                    lv->clearSelection();
                    desenhando = false;
                }
            }
        }
        return false;
    }
};

// The buttons refuse the focus so that a click on one does not take it from the day cell, which
// would run SairCelula and drop the item selection.
QPushButton* botao(QWidget* pai, const char* nome, const QString& caption, const QString& dica)
{
    auto* b = new QPushButton(caption, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Builds the whole screen inside a generic process form: top part, grid, keys and timer first,
// then the callbacks through which the process reaches the widgets. Any other kind of form is left
// untouched. The lambdas hold dp by reference, so the process must be alive whenever one of them
// runs.
void ConfigurarFormAgendaFinanceira(TnDovraDPAgendaFinanceira& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // The leading "T" is cut off: "TnDovraFPAgendaFinanceira" becomes "nDovraFPAgendaFinanceira".
    frm->setObjectName(TnDovraDPAgendaFinanceira::GetFormClass().mid(1));
    frm->setWindowTitle(QStringLiteral("Agenda Financeira"));
    frm->setMinimumSize(700, 500);
    // The process form's top (tool bar, parameters, messages) is not used.
    frm->ToolBar()->hide();
    // A disabled action responds neither to a shortcut nor to trigger(), which hiding the tool bar
    // alone would not ensure.
    frm->AcaoExecutar()->setEnabled(false);
    frm->ArvoreMensagens()->hide();
    if (QWidget* painel = frm->findChild<QWidget*>(QStringLiteral("npqPowerParam"))) painel->hide();
    // Its empty scroll area would take half the window from the calendar.
    if (QWidget* rolagem = frm->findChild<QWidget*>(QStringLiteral("nRolagemParametros"))) rolagem->hide();

    auto* tela = new TnTelaAgenda;
    // The form owns this object from here on and deletes it with its other children.
    tela->setParent(frm);
    tela->dp = &dp;
    tela->frm = frm;

    auto* topo = new QWidget(frm);
    auto* vTopo = new QVBoxLayout(topo);
    vTopo->setContentsMargins(0, 0, 0, 0);

    // Title bar.
    auto* pnlTitulo = new QWidget(topo);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    pnlTitulo->setFixedHeight(34);
    tela->pnlTitulo = pnlTitulo;
    tela->lblInfoMes = new QLabel(pnlTitulo);
    tela->lblInfoMes->setObjectName(QStringLiteral("lblInfoMes"));
    // The label and the button group are placed by coordinates and left out of hTitulo, which
    // arranges just the refresh button at the right edge.
    tela->lblInfoMes->setGeometry(6, 8, 420, 20);
    auto* nav = new QWidget(pnlTitulo);
    nav->setObjectName(QStringLiteral("pnlBtnNavegacao"));
    auto* hNav = new QHBoxLayout(nav);
    hNav->setContentsMargins(0, 0, 0, 0);
    QPushButton* btnAnterior = botao(nav, "btnAnterior", QStringLiteral("<"), QStringLiteral("Anterior (Ctrl+PageUp)"));
    QPushButton* btnAtual = botao(nav, "btnAtual", QStringLiteral("Mês"), QString());
    QPushButton* btnProximo = botao(nav, "btnProximo", QStringLiteral(">"), QStringLiteral("Próximo (Ctrl+PageDown)"));
    hNav->addWidget(btnAnterior);
    hNav->addWidget(btnAtual);
    hNav->addWidget(btnProximo);
    // Gives the group its final size from its buttons; dispor needs that width to centre it.
    nav->adjustSize();
    nav->move(0, 3);
    tela->pnlBtnNavegacao = nav;
    QPushButton* btnAtualizar = botao(pnlTitulo, "btnAtualizar", QStringLiteral("Atualizar"), QStringLiteral("Atualzar (F5)"));
    auto* hTitulo = new QHBoxLayout(pnlTitulo);
    hTitulo->setContentsMargins(6, 3, 6, 3);
    hTitulo->addStretch(1);
    hTitulo->addWidget(btnAtualizar);
    pnlTitulo->installEventFilter(tela);
    vTopo->addWidget(pnlTitulo);

    // Calendar.
    auto* agenda = new QWidget(topo);
    agenda->setObjectName(QStringLiteral("nPanelAgenda"));
    tela->panelAgenda = agenda;
    static const char* const dias[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
    for (int i = 0; i < TnDovraDPAgendaFinanceira::kColunas; ++i) {
        auto* p = new QLabel(QString::fromLatin1(dias[i]), agenda);
        p->setObjectName(QStringLiteral("nPnlSem%1").arg(i + 1));
        p->setAlignment(Qt::AlignCenter);
        p->setFrameShape(QFrame::Panel);
        tela->semana.push_back(p);
    }
    // One delegate serves all the lists. setItemDelegate takes no ownership, so the calendar panel
    // is its parent and frees it.
    auto* delegado = new TnDelegadoItemAgenda(agenda);
    for (int i = 0; i < TnDovraDPAgendaFinanceira::kMaxCelulas; ++i) {
        auto* lv = new QTreeWidget(agenda);
        lv->setObjectName(QStringLiteral("nListView%1").arg(i + 1));
        lv->setColumnCount(1);
        lv->setRootIsDecorated(false);
        lv->setSelectionMode(QAbstractItemView::SingleSelection);
        lv->setSelectionBehavior(QAbstractItemView::SelectRows);
        lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lv->header()->setSectionsClickable(false);
        lv->header()->setStretchLastSection(true);
        lv->setItemDelegate(delegado);
        // Lists start hidden; desenhar shows those whose cell is marked Visivel.
        lv->hide();
        lv->installEventFilter(tela);
        // On a click Qt moves the focus before it delivers the press, so EntrarCelula empties the
        // grid first and SelecionarItem fills it afterwards. An emptied selection is ignored here;
        // leaving a cell is reported by the focus events instead.
        QObject::connect(lv, &QTreeWidget::itemSelectionChanged, lv, [tela, lv, i] {
            if (tela->desenhando) return;
            const QList<QTreeWidgetItem*> sel = lv->selectedItems();
            if (sel.isEmpty()) return;
            const int item = lv->indexOfTopLevelItem(sel.first());
            executarAgenda([tela, i, item] { tela->dp->SelecionarItem(i, item); });
        });
        tela->celulas.push_back(lv);
    }
    agenda->installEventFilter(tela);
    vTopo->addWidget(agenda, 1);

    // Due-date bar.
    auto* barra = new QWidget(topo);
    auto* hBarra = new QHBoxLayout(barra);
    hBarra->setContentsMargins(6, 2, 6, 2);
    tela->pnlVencimento = new QLabel(barra);
    tela->pnlVencimento->setObjectName(QStringLiteral("pnlVencimento"));
    QPushButton* btnBaixar =
        botao(barra, "btnBaixarTitulos", QStringLiteral("Baixar Títulos"), QStringLiteral("Baixar Títulos (F4)"));
    hBarra->addWidget(tela->pnlVencimento, 1);
    hBarra->addWidget(btnBaixar);
    vTopo->addWidget(barra);

    // The grid, moved under a splitter.
    TnClientDataSet* ds = dp.Baixar();
    form->CriarGrade(ds, QString(), {});
    // The form may have made no grid, which is why the uses of this pointer below are guarded.
    QTableView* grade = frm->Grade();
    auto* splitter = new QSplitter(Qt::Vertical, frm);
    splitter->addWidget(topo);
    auto* pnlGrid = new QWidget(splitter);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    auto* vGrid = new QVBoxLayout(pnlGrid);
    vGrid->setContentsMargins(0, 0, 0, 0);
    if (grade) {
        grade->setObjectName(QStringLiteral("nDBGridEhBaixar"));
        // The grid and its footer are taken out of the form's own layout before they join the
        // panel's, so that a single layout manages each of them.
        if (QWidget* pai = grade->parentWidget(); pai && pai->layout()) pai->layout()->removeWidget(grade);
        if (QLabel* rodape = frm->RodapeGrade(); rodape && rodape->parentWidget() && rodape->parentWidget()->layout())
            rodape->parentWidget()->layout()->removeWidget(rodape);
        vGrid->addWidget(grade, 1);
        if (frm->RodapeGrade()) vGrid->addWidget(frm->RodapeGrade());
        grade->verticalHeader()->setVisible(true);
        // Interactive mode lets the widths set in code take effect and lets the user drag them;
        // the stretching and fit-to-contents modes would override both.
        grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        // Starting widths for the visible columns, replaced by the shares in eventFilter when the
        // panel is resized. They add up to 1300, and the shares follow them closely: 35 of 1300 is
        // about 0.027.
        const int larguras[] = {35, 90, 80, 90, 450, 70, 400, 85};
        int coluna = 0;
        for (int c = 0; c < grade->model()->columnCount() && coluna < 8; ++c)
            if (!grade->isColumnHidden(c)) grade->setColumnWidth(c, larguras[coluna++]);
    }
    splitter->addWidget(pnlGrid);
    tela->pnlGrid = pnlGrid;
    tela->grade = grade;
    pnlGrid->installEventFilter(tela);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // The splitter goes in after the first item of the form's layout, with a stretch factor that
    // gives it the spare height.
    if (auto* raiz = qobject_cast<QBoxLayout*>(frm->layout())) raiz->insertWidget(1, splitter, 1);
    // Six weeks of days, each with a few lines, and the grid under them,
    // as far as the screen allows.
    frm->resize(QSize(1000, 680).boundedTo(nAreaUtilJanela(frm)).expandedTo(frm->minimumSize()));
    // Three quarters for the calendar and one for the grid, taken from the height just set: 680
    // splits into 510 and 170.
    splitter->setSizes({3 * frm->height() / 4, frm->height() / 4});

    // The footer is fetched on each call and may be missing. The total comes from the process, so
    // the form keeps no sum of its own.
    const auto rodape = [frm, &dp] {
        if (frm->RodapeGrade()) frm->RodapeGrade()->setText(FormatarValor(dp.TotalGrade(), QStringLiteral("#,0.00")));
    };
    // Any event of the dataset, whatever its kind, refreshes the total, so marking rows and
    // refilling the grid need no call of their own. The number returned is needed to remove the
    // observer later.
    const int observador = ds->AddObserver([rodape](TnEventoDataSet, TnField*) { rodape(); });

    if (grade) {
        const int iBaixar = ds->FieldIndex(QStringLiteral("Baixar"));
        QPointer<QTableView> g(grade);
        // Marked rows (Baixar above 0) are written in dark green, and the current cell's font
        // stays black. The row is checked against RecordCount before its value is read; every
        // other case returns an invalid QColor, which carries no colour.
        DefinirCoresCelula(grade, [ds, iBaixar, g](int linha, int, int papel) {
            if (papel == kPapelFonteCelulaAtual) return QColor(Qt::black);
            if (papel == Qt::ForegroundRole && linha < ds->RecordCount() && ds->ValorNaLinha(linha, iBaixar).toInt() > 0)
                return QColor(Qt::darkGreen);
            return QColor();
        });
        // Enter acts on the row under the grid's cursor, so the dataset is moved there before
        // AlternarMarca toggles its current record. Grid rows count from 0 and record numbers from
        // 1: row 0 is record 1.
        DefinirTeclaGrade(grade, [&dp, ds](QChar tecla, int linha, const QString&) {
            if (tecla != u'\r') return false;
            if (linha >= 0 && linha < ds->RecordCount()) ds->SetRecNo(linha + 1);
            executarAgenda([&dp] { dp.AlternarMarca(); });
            return true;
        });
        // Keeps the dataset's current record on the grid's current row. The connection belongs to
        // this selection model; setting another model on the grid would create a new one without
        // it.
        QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade, [ds](const QModelIndex& a) {
            if (a.isValid() && a.row() < ds->RecordCount()) ds->SetRecNo(a.row() + 1);
        });
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grade, &QWidget::customContextMenuRequested, grade, [&dp, g](const QPoint& pos) {
            if (!g) return;
            QMenu menu(g);
            QAction* todos = menu.addAction(QStringLiteral("Selecionar Todos"));
            todos->setObjectName(QStringLiteral("nPpiSelecionarTodos"));
            QAction* nenhum = menu.addAction(QStringLiteral("Desmarcar Todos"));
            nenhum->setObjectName(QStringLiteral("nPpiDesmarcarTodos"));
            QAction* escolhida = menu.exec(g->viewport()->mapToGlobal(pos));
            if (escolhida) executarAgenda([&dp, escolhida, todos] { dp.MarcarTodos(escolhida == todos); });
        });
    }

    QObject::connect(btnAnterior, &QPushButton::clicked, frm, [&dp] { executarAgenda([&dp] { dp.Anterior(); }); });
    QObject::connect(btnProximo, &QPushButton::clicked, frm, [&dp] { executarAgenda([&dp] { dp.Proximo(); }); });
    QObject::connect(btnAtualizar, &QPushButton::clicked, frm, [&dp] { executarAgenda([&dp] { dp.Atualizar(); }); });
    QObject::connect(btnBaixar, &QPushButton::clicked, frm, [&dp] { executarAgenda([&dp] { dp.BaixarTitulos(); }); });
    (void)btnAtual;

    // Keys of the form, ahead of its widgets.
    const std::pair<int, Qt::KeyboardModifiers> teclas[] = {
        {Qt::Key_PageUp, Qt::ControlModifier}, {Qt::Key_PageDown, Qt::ControlModifier}, {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ControlModifier},  {Qt::Key_Up, Qt::ControlModifier},       {Qt::Key_Down, Qt::ControlModifier},
        {Qt::Key_F5, Qt::NoModifier},          {Qt::Key_F4, Qt::NoModifier}};
    // Window-wide shortcuts catch these keys wherever the focus is within the window; otherwise
    // the lists and the grid would use Ctrl with the arrows or page keys for their own movement.
    for (const auto& [tecla, mods] : teclas) {
        auto* a = new QAction(frm);
        a->setShortcut(QKeySequence(tecla | mods));
        a->setShortcutContext(Qt::WindowShortcut);
        // Plain copies, because C++17 does not let a lambda capture structured bindings.
        const int t = tecla;
        const Qt::KeyboardModifiers m = mods;
        // The result of TeclaForm is not needed, since the shortcut has already consumed the key.
        QObject::connect(a, &QAction::triggered, frm, [&dp, t, m] { executarAgenda([&dp, t, m] { dp.TeclaForm(t, m); }); });
        frm->addAction(a);
    }

    auto* timer = new QTimer(frm);
    timer->setObjectName(QStringLiteral("nTimer1"));
    timer->setInterval(1000);
    // Stopped during the work and started again after it, so ticks can't pile up or nest, and the
    // next second counts from the end of the update.
    QObject::connect(timer, &QTimer::timeout, frm, [timer, &dp] {
        timer->stop();
        dp.AoTimer();
        timer->start();
    });
    timer->start();

    // The hand-over: the work area's form is shown and its transaction
    // button clicked, which opens the transaction in its tab. Where the work
    // area has no such button (or it is off) the transaction gets a window
    // of its own.
    dp.OnMostrarAreaTrabalho = [](TnDMPowerParam& area) {
        QDialog* f = AbrirForm(area.ClassName());
        // EAbort ends the hand-over without a message once it reaches executarAgenda, and nothing
        // after this call is carried out.
        if (!f) throw EAbort();
        // The module made for the hand-over goes with its window, as when
        // the menu opens it.
        if (auto* p = qobject_cast<TnFrmPowerParam*>(f); p && p->DM() == &area) p->SetDonoDM(true);
        f->showMaximized();
        // With the button missing or disabled nothing is triggered here, and OnMostrarTransacao
        // then opens the window itself.
        if (auto* acao = f->findChild<QAction*>(QStringLiteral("btnExTransacao")); acao && acao->isEnabled()) acao->trigger();
    };
    dp.OnMostrarTransacao = [](TnDMPowerParam& transacao) {
        // The transaction already has a form, as when the work area's button has opened it in its
        // tab, so a second one is not made.
        if (transacao.Form()) return;
        // The named instance outlives its window (as it would its tab): the
        // next hand-over takes it again.
        QDialog* f = CriarForm(&transacao);
        f->setAttribute(Qt::WA_DeleteOnClose);
        // Being non-modal also matters for the refresh: a modal window would set voltaDeDialogo,
        // and coming back to the agenda would not read the sums again.
        f->setModal(false);
        f->showMaximized();
    };
    dp.OnCalendario = [tela] { tela->desenhar(); };
    // An index outside the lists is ignored. In an active window setFocus delivers the focus
    // events before it returns, so the flag needs to cover just this call. The reason given is one
    // that eventFilter does not filter out.
    dp.OnFocarCelula = [tela](int i) {
        if (i < 0 || i >= int(tela->celulas.size())) return;
        tela->focando = true;
        tela->celulas[size_t(i)]->setFocus(Qt::OtherFocusReason);
        tela->focando = false;
    };
    // Installed after the callbacks are set, so that the first Show, which runs AoMostrar, finds
    // them ready to draw the calendar and move the focus.
    frm->installEventFilter(tela);
    // The ties go with the calendar and the grid, while the process lives:
    // a form that owns its process frees it before the form itself goes.
    QObject::connect(splitter, &QObject::destroyed, [&dp, ds, observador, frm, tela] {
        frm->removeEventFilter(tela);
        // The observer writes to the footer under the grid, so it must not remain registered on a
        // dataset that outlives these widgets.
        ds->RemoveObserver(observador);
        // The first two callbacks hold tela and would reach destroyed widgets if the process went
        // on using them. An empty std::function tests as false, the same state as in a process
        // that was given no form.
        dp.OnCalendario = nullptr;
        dp.OnFocarCelula = nullptr;
        dp.OnMostrarAreaTrabalho = nullptr;
        dp.OnMostrarTransacao = nullptr;
    });
}

// Constructed during static initialisation, which ties the function to the hook declared in the
// process's header without that header knowing this form. The object file has to be part of the
// link for this to happen.
const TnRegistroGancho g_ganchoFormAgendaFinanceira(GanchoFormAgendaFinanceira, &ConfigurarFormAgendaFinanceira);

} // namespace
