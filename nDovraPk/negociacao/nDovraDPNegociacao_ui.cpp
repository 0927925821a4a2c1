// The negotiation form: its four tool buttons and Cancel action (following
// the process's states), and the page "Lançamentos" with the origin and
// destination grids, the person labels, the totals and the footer. The grids
// only show the process's datasets and hand their keys to it.
#include "nDovraDPNegociacao_U.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "ui/nDataSetModel.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nEditores.h"
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Runs a handler and shows a std::exception it throws in a dialog, because Qt does not support
// exceptions leaving a slot or an event filter. Anything not derived from std::exception still
// passes through.
template <class F>
void executar(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
}

// The origin grid draws the text of picked rows in green.
class TModeloOrigem : public TnDataSetModel {
public:
    TModeloOrigem(TnClientDataSet* ds, QObject* pai) : TnDataSetModel(ds, false, pai) {}
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the text colour is decided here; other roles go to the base model. The field is
        // looked up on each call, and a dataset without SELECIONAR (negative index) or a row at or
        // past RecordCount also falls back to the base answer.
        if (role == Qt::ForegroundRole && index.isValid()) {
            TnClientDataSet* ds = DataSet();
            const int marcado = ds->FieldIndex(QStringLiteral("SELECIONAR"));
            if (marcado >= 0 && index.row() < ds->RecordCount() && ds->ValorNaLinha(index.row(), marcado).toInt() == 1)
                return QColor(Qt::darkGreen);
        }
        return TnDataSetModel::data(index, role);
    }
};

// Keys of either grid: Ctrl+Enter picks or drops the current origin,
// Ctrl+Up focuses the origins, Ctrl+Down the destinations.
class TTeclasGrade : public QObject {
public:
    TTeclasGrade(TnDovraDPNegociacao& dp, QTableView* origem, QTableView* destino, QObject* pai)
        : QObject(pai), m_dp(dp), m_origem(origem), m_destino(destino)
    {
    }
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(obj, ev);
        auto* k = static_cast<QKeyEvent*>(ev);
        // A bit test, so Ctrl together with Shift or Alt passes as well. Returning false hands the
        // key on to the grid.
        if (!(k->modifiers() & Qt::ControlModifier)) return false;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The key is consumed even when there is no origin to pick, so the grid never sees
            // Ctrl+Enter. MarcarOrigem acts on the current origin whichever grid has the focus.
            if (!m_dp.CdsOrigem()->IsEmpty()) executar([this] { m_dp.MarcarOrigem(); });
            return true;
        }
        // Consumed only when the focus really moves: with the origins already focused the key
        // falls through to the grid's own handling. Ctrl+Down mirrors this for the destinations.
        if (k->key() == Qt::Key_Up && m_origem && !m_origem->hasFocus()) {
            m_origem->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Down && m_destino && !m_destino->hasFocus()) {
            m_destino->setFocus();
            return true;
        }
        return false;
    }
private:
    TnDovraDPNegociacao& m_dp;
    // The filter belongs to the form and the grids to its page, so either may be destroyed first;
    // a QPointer to a deleted grid reads as null.
    QPointer<QTableView> m_origem, m_destino;
};

// Builds a read-only, single-row grid and keeps its current row and the dataset's current record
// in step, in both directions. Each direction first checks whether the other side is already
// there, which stops the two signals from echoing each other.
QTableView* criarGrade(TnDataSetModel* modelo, const char* nome, QWidget* pai)
{
    auto* view = new QTableView(pai);
    view->setObjectName(QString::fromLatin1(nome));
    // The model is created without a parent by the callers; from here it is destroyed together
    // with the view.
    modelo->setParent(view);
    view->setModel(modelo);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    nAjustarColunasAoConteudo(view);
    nTresLinhasAoMenos(view);
    // Dataset to view. The current column is kept so that a record change does not scroll
    // sideways; with no current cell the column is -1 and becomes 0.
    QObject::connect(modelo, &TnDataSetModel::LinhaAtualMudou, view, [view, modelo](int linha) {
        if (linha >= 0 && view->currentIndex().row() != linha)
            view->setCurrentIndex(modelo->index(linha, qMax(0, view->currentIndex().column())));
    });
    // View to dataset. The selection model exists only after setModel, so this connection must
    // come after it.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view, [modelo](const QModelIndex& atual) {
        TnClientDataSet* ds = modelo->DataSet();
        // Rows count from 0 and RecNo from 1: clicking row 4 asks for record 5, and nothing is
        // done if RecNo is already 5. Rows at or past RecordCount are ignored.
        if (!atual.isValid() || atual.row() + 1 == ds->RecNo() || atual.row() >= ds->RecordCount()) return;
        executar([ds, &atual] { ds->SetRecNo(atual.row() + 1); });
    });
    return view;
}

// A group box of the page: the bold person label, the grid and a bottom
// panel with the total and its label `recuo` pixels to its left.
QGroupBox* grupo(const QString& titulo, const char* nomePainel, const char* nomeLabel, QTableView* grade,
                 const char* nomePainelTotal, const QString& rotulo, const char* nomeTotal, const char* nomeRotulo, int recuo,
                 int x820, QWidget* pai, QLabel** pessoa, QLineEdit** total)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nomePainel));
    auto* l = new QVBoxLayout(g);
    auto* p = new QLabel(g);
    p->setObjectName(QString::fromLatin1(nomeLabel));
    QFont f = p->font();
    f.setBold(true);
    f.setPointSize(14);
    p->setFont(f);
    p->setFixedHeight(30);
    l->addWidget(p);
    auto* painelGrade = new QWidget(g);
    painelGrade->setObjectName(QStringLiteral("PnlGrid"));
    auto* lg = new QVBoxLayout(painelGrade);
    lg->setContentsMargins(0, 0, 0, 0);
    // The grid arrives as a child of the page and moves into its own panel, which takes the height
    // left between the label and the footer.
    grade->setParent(painelGrade);
    lg->addWidget(grade);
    l->addWidget(painelGrade, 1);
    auto* rodape = new QWidget(g);
    rodape->setObjectName(QString::fromLatin1(nomePainelTotal));
    rodape->setFixedHeight(25);
    auto* r = new QLabel(rotulo, rodape);
    r->setObjectName(QString::fromLatin1(nomeRotulo));
    QFont fr = r->font();
    fr.setBold(true);
    r->setFont(fr);
    // The caption whole, right-aligned before the total.
    const int largura = qMax(recuo - 4, QFontMetrics(fr).horizontalAdvance(rotulo) + 2);
    // The footer has no layout, so positions are set by hand. With x820 = 820, recuo = 110 and a
    // short caption, the width is 106 and the label runs from 710 to 816, 4 pixels before the
    // total. A wider caption grows to the left, stopping at 0.
    r->setGeometry(qMax(0, x820 - 4 - largura), 5, largura, 18);
    auto* e = new QLineEdit(QStringLiteral("0,00"), rodape);
    e->setObjectName(QString::fromLatin1(nomeTotal));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setGeometry(x820, 2, 120, 21);
    l->addWidget(rodape);
    *pessoa = p;
    *total = e;
    return g;
}

// Runs once for a new negotiation form: adds the actions, replaces the standard grid page with the
// two groups, then installs the callbacks through which the process updates the screen. The
// process is held by reference in these handlers, so it must live as long as the form's signals
// can fire.
void ConfigurarFormNegociacao(TnDovraDPNegociacao& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    QToolBar* barra = frm->ToolBar();
    auto* cancelar = new QAction(QStringLiteral("Cancelar"), frm);
    cancelar->setObjectName(QStringLiteral("actCancelar"));
    QObject::connect(cancelar, &QAction::triggered, frm, [&dp] { executar([&dp] { dp.actCancelarExecute(); }); });
    barra->addAction(cancelar);
    barra->addSeparator();
    // Shared with the OnTelaAlterada callback, which outlives this function and looks the actions
    // up by name.
    auto acoes = std::make_shared<QHash<QString, QPointer<QAction>>>();
    for (const TnDovraDPNegociacao::TBotao& b : dp.Botoes()) {
        auto* a = new QAction(b.Caption, frm);
        a->setObjectName(b.Nome);
        a->setToolTip(b.Caption);
        a->setShortcut(QKeySequence(b.Atalho));
        a->setShortcutContext(Qt::WindowShortcut);
        // Stays disabled until OnTelaAlterada copies the button's state from the process.
        a->setEnabled(false);
        const QString nome = b.Nome;
        QObject::connect(a, &QAction::triggered, frm, [&dp, nome] {
            // The button is looked up again at each click, so the state and the handler used are
            // those of that moment, not those of when the form was built.
            const TnDovraDPNegociacao::TBotao* x = dp.Botao(nome);
            if (x && x->Enabled && x->Acao) executar(x->Acao);
        });
        barra->addAction(a);
        // Also added to the form itself, so that the shortcut does not depend on the toolbar being
        // visible.
        frm->addAction(a);
        acoes->insert(nome, a);
    }

    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Lançamentos");
    // The standard page is built first for its tab and layout; its own grid and footer are then
    // hidden, not deleted, and the two groups take their place.
    frm->CriarGrade(dp.CdsOrigem(), QString(), {}, opcoes);
    QTabWidget* paginas = frm->Paginas();
    // Each early return from here on leaves the callbacks unset, and with them the tool buttons
    // disabled.
    if (!paginas || paginas->count() < 2) return;
    if (frm->Grade()) frm->Grade()->hide();
    if (frm->RodapeGrade()) frm->RodapeGrade()->hide();
    QWidget* pagina = paginas->widget(1);
    auto* layout = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!layout) return;

    const QRect tela = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1280, 1024);
    const double w = tela.width() / 1280.0, h = tela.height() / 1024.0;
    // Positions are meant for a screen 1280 pixels wide and scaled to the real one: 1920 gives a
    // factor of 1.5 and x820 = 1230. Both totals use the same x820 and so line up.
    const int x820 = qRound(820 * w);
    QTableView* dbgOrigem = criarGrade(new TModeloOrigem(dp.CdsOrigem(), nullptr), "DbgOrigem", pagina);
    QTableView* dbgDestino = criarGrade(new TnDataSetModel(dp.CdsDestino(), false, nullptr), "DbgDestino", pagina);
    // The new instalments keep a few rows in sight whatever the font (under
    // the columns' scroll bar when they pass the width): on a screen too
    // small for them the work area scrolls instead.
    dbgDestino->setMinimumHeight(dbgDestino->horizontalHeader()->sizeHint().height()
                                 + 4 * dbgDestino->verticalHeader()->defaultSectionSize()
                                 + dbgDestino->horizontalScrollBar()->sizeHint().height() + 2 * dbgDestino->frameWidth());
    QLabel *lblOrigem = nullptr, *lblDestino = nullptr;
    QLineEdit *edtOrigem = nullptr, *edtDestino = nullptr;
    QGroupBox* origens = grupo(QStringLiteral("Origens"), "PnlOrigens", "lblPessoaOrigem", dbgOrigem, "PnlOrigem",
                               QStringLiteral("Total das Origens"), "EdtTotalOrigem", "LblTotalOrigem", 110, x820, pagina,
                               &lblOrigem, &edtOrigem);
    // The screen height counts twice, in the division and in h, so the group grows with its
    // square: 1024 gives 310 pixels and 1080 gives 345.
    origens->setFixedHeight(qRound(tela.height() / 3.3 * h));
    QGroupBox* destinos = grupo(QStringLiteral("Destinos"), "PnlDestinos", "lblPessoaDestino", dbgDestino, "PnlDestino",
                                QStringLiteral("Total dos Destinos"), "EdtTotalDestino", "LblTotalDestino", 120, x820, pagina,
                                &lblDestino, &edtDestino);
    auto* rodape = new QWidget(pagina);
    rodape->setFixedHeight(25);
    auto* lblTransacao = new QLabel(rodape);
    lblTransacao->setObjectName(QStringLiteral("LblTransacao"));
    QFont f = lblTransacao->font();
    f.setBold(true);
    lblTransacao->setFont(f);
    lblTransacao->setGeometry(0, 5, qMax(200, x820), 18);
    // Inserted above what CriarGrade left in the layout. Of these three only the destinations have
    // a stretch factor, so they take the spare height.
    layout->insertWidget(0, origens);
    layout->insertWidget(1, destinos, 1);
    layout->insertWidget(2, rodape);
    // The log under the pages keeps its few lines; the height left goes to
    // the new titles' grid.
    if (QTreeWidget* log = frm->ArvoreMensagens()) log->setMaximumHeight(log->minimumHeight());

    auto* teclas = new TTeclasGrade(dp, dbgOrigem, dbgDestino, frm);
    dbgOrigem->installEventFilter(teclas);
    dbgDestino->installEventFilter(teclas);
    QObject::connect(dbgOrigem, &QTableView::doubleClicked, frm, [&dp] { executar([&dp] { dp.MarcarOrigem(); }); });
    QObject::connect(paginas, &QTabWidget::currentChanged, frm, [&dp] { dp.doPageControlChange(); });

    QPointer<QLabel> po(lblOrigem), pd(lblDestino), pr(lblTransacao);
    QPointer<QLineEdit> eo(edtOrigem), ed(edtDestino);
    QPointer<QAction> gravar(frm->AcaoGravar());
    // The process calls this after its state changes, and it redraws everything that depends on
    // that state. The widgets are held by QPointer because the callback is stored in the process,
    // not in the form.
    dp.OnTelaAlterada = [&dp, acoes, po, pd, pr, eo, ed, gravar] {
        for (const TnDovraDPNegociacao::TBotao& b : dp.Botoes())
            if (QAction* a = acoes->value(b.Nome)) a->setEnabled(b.Enabled);
        if (po) po->setText(dp.LabelPessoaOrigem());
        if (pd) pd->setText(dp.LabelPessoaDestino());
        if (pr) pr->setText(dp.LabelRodape());
        if (eo) eo->setText(dp.TextoTotalOrigem());
        if (ed) ed->setText(dp.TextoTotalDestino());
        if (gravar) gravar->setEnabled(dp.TemAlteracao());
    };
    QPointer<QTableView> vo(dbgOrigem), vd(dbgDestino);
    QPointer<QTabWidget> pp(paginas);
    dp.OnFocarGrade = [vo, vd, pp](int grade) {
        QTableView* v = grade == gnOrigem ? vo.data() : vd.data();
        if (!v) return;
        // The page is brought to the front before the grid takes the focus, since a widget on a
        // hidden page cannot show it. Any value other than gnOrigem means the destinations.
        if (pp) pp->setCurrentIndex(1);
        v->setFocus();
    };
    dp.OnFocarParametro = [frm, pp](const QString& nome) {
        if (pp) pp->setCurrentIndex(0);
        if (QWidget* w = frm->ControleDoParametro(nome)) w->setFocus();
    };
    // The callbacks live in the process and one of them holds a plain pointer to the form, so they
    // are dropped when it closes; a later call must not reach a destroyed form.
    frm->AoFechar([&dp] {
        dp.OnTelaAlterada = nullptr;
        dp.OnFocarGrade = nullptr;
        dp.OnFocarParametro = nullptr;
    });
    // First call by hand, so that the buttons, labels and totals start from the current state of
    // the process.
    dp.OnTelaAlterada();
}

// Registered during static initialisation; the function is otherwise unreachable from outside its
// anonymous namespace.
const TnRegistroGancho g_ganchoFormNegociacao(GanchoFormNegociacao, &ConfigurarFormNegociacao);

} // namespace
