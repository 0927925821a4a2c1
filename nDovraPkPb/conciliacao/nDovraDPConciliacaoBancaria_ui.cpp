// The bank reconciliation form: the page "Conciliação" with the cash grid and
// the statement grid side by side over the link grid, their totals, the three
// toolbar buttons and the keys of each grid. The grids only show the
// process's datasets and hand their keys to it.
#include "nDovraDPConciliacaoBancaria_U.h"
#include "nDovraDPConciliacaoBancariaAgrupamento_U.h"
#include "core/nDialogos.h"
#include "data/nField.h"
#include "ui/nDataSetModel.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

// The values double as indexes into TnTelaConciliacao::grades, which has three slots, and focada
// holds one of them or -1. A further grid needs a larger array as well.
enum TnGradeConc { gcCaixa, gcExtrato, gcLigacao };

// Both letter cases of each extension are listed because file-name filters can be case-sensitive;
// ";;" separates the entries of the type list.
QString FiltroArquivoExtrato()
{
    return QStringLiteral("Arquivo OFX (*.ofx *.OFX);;Arquivo OFC (*.ofc *.OFC);;Todos os arquivos (*)");
}

// Rows picked for the next link are drawn green.
class TModeloConciliacao : public TnDataSetModel {
public:
    TModeloConciliacao(TnClientDataSet* ds, int grade, QObject* pai) : TnDataSetModel(ds, false, pai), m_grade(grade) {}
    // Answers only the text colour, and only for the two upper grids; everything else goes to the
    // base model. A cash row counts as picked when ValorConciliar is filled and above zero, a
    // statement row when Selecionado is 1. So a cash row with 150,00 is green, while one with null
    // or 0,00 keeps the default colour.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid() && m_grade != gcLigacao) {
            TnClientDataSet* ds = DataSet();
            const bool caixa = m_grade == gcCaixa;
            const int campo = ds->FieldIndex(caixa ? QStringLiteral("ValorConciliar") : QStringLiteral("Selecionado"));
            // A view can still ask for a row the dataset no longer has, so the row is checked
            // against the record count before it is read.
            if (index.row() < ds->RecordCount()) {
                const QVariant v = ds->ValorNaLinha(index.row(), campo);
                const bool verde = caixa ? (!v.isNull() && v.isValid() && Decimal::fromVariant(v, 2).sign() > 0) : v.toInt() == 1;
                if (verde) return QColor(Qt::darkGreen);
            }
        }
        return TnDataSetModel::data(index, role);
    }

private:
    int m_grade;
};

// State shared by the event filters, the toolbar handlers and the refresh callback, each holding
// it through a shared_ptr. The widgets are kept in QPointers, which own nothing and turn null when
// the form destroys them; that is why each use tests them first.
struct TnTelaConciliacao {
    TnDovraDPConciliacaoBancaria* dp = nullptr;
    QPointer<QTableView> grades[3];
    QPointer<QLineEdit> totalCaixa, totalExtrato;
    QPointer<QAction> parcial, adicionar, agrupamento;
    // The grid the buttons refer to, -1 when there is none. It follows FocusIn, but only the link
    // grid resets it on FocusOut.
    int focada = -1;

    // Recomputes the totals and button states from the process and focada, keeping no copy of its
    // own. It therefore has to run after each action, focus change and move to another row.
    void atualizar()
    {
        if (totalCaixa) totalCaixa->setText(dp->TextoTotalCaixa());
        if (totalExtrato) totalExtrato->setText(dp->TextoTotalExtrato());
        if (parcial) parcial->setEnabled(focada == gcCaixa);
        // With the link grid focused the button edits, so it needs a current link with an account.
        // Otherwise it adds: either both sides have a selection, or no cash row and exactly one
        // statement line are picked. With counts 0 and 1 that second test passes, with 0 and 2 it
        // fails.
        if (adicionar) {
            if (focada == gcLigacao)
                adicionar->setEnabled(!dp->CdsCaixaExtrato.IsEmpty() &&
                                      dp->CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoConta)->AsInteger() > 0);
            else
                adicionar->setEnabled(dp->BtnAdicionarHabilitado() || (dp->FQtdeItensCaixa == 0 && dp->FQtdeItensExtrato == 1));
        }
        if (agrupamento) agrupamento->setEnabled(focada == gcLigacao && dp->BtnAgrupamentoHabilitado());
        // The green of picked rows is worked out when a row is painted, so the viewports are
        // repainted to follow the new selection.
        for (auto& g : grades)
            if (g) g->viewport()->update();
    }
    // Runs an action of the process for a key or button. The process refuses by throwing; the
    // refusal is shown here, so that it doesn't travel on through Qt's event handling. The refresh
    // comes after the try block and so follows a refused action too.
    void executar(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        atualizar();
    }
    void focar(int grade)
    {
        if (grades[grade]) grades[grade]->setFocus();
    }
    // Returns the 0-based rows marked in the link grid, the form EditarCaixaExtrato takes.
    // selectedRows counts only rows selected across all columns, which the SelectRows behaviour of
    // the grid provides.
    QList<int> marcadas() const
    {
        QList<int> l;
        if (!grades[gcLigacao]) return l;
        for (const QModelIndex& i : grades[gcLigacao]->selectionModel()->selectedRows()) l << i.row();
        return l;
    }
};

// Turns the keys, double-clicks and focus changes of one grid into process actions. Each filter is
// a child of its view and dies with it, while the shared_ptr keeps the common state alive for as
// long as a filter may use it.
class TTeclasConciliacao : public QObject {
public:
    TTeclasConciliacao(std::shared_ptr<TnTelaConciliacao> tela, int grade, QTableView* view)
        : QObject(view), m_tela(std::move(tela)), m_grade(grade)
    {
    }
    // Returning true consumes the event, so the table doesn't also apply its own handling of
    // Enter, Delete or the arrows. Focus events are only observed and go on to the view.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        TnTelaConciliacao& t = *m_tela;
        if (ev->type() == QEvent::FocusIn) {
            t.focada = m_grade;
            t.atualizar();
        } else if (ev->type() == QEvent::FocusOut && m_grade == gcLigacao) {
            // Once the link grid loses the focus, F6 stops meaning "edit this link". The upper
            // grids keep focada when left, so their buttons stay usable while the focus is
            // elsewhere.
            t.focada = -1;
            t.atualizar();
        } else if (ev->type() == QEvent::MouseButtonDblClick) {
            alternar();
            return true;
        } else if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            // Enter combined with Ctrl is left alone and passes on to the view.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !ctrl) {
                alternar();
                return true;
            }
            // Ctrl with an arrow follows the layout of the page: Right from cash to statement,
            // Left back, Down from either one to the links. Up from the links goes to the cash
            // grid, even when the user came from the statement.
            if (ctrl && k->key() == Qt::Key_Right && m_grade == gcCaixa) return ir(gcExtrato);
            if (ctrl && k->key() == Qt::Key_Left && m_grade == gcExtrato) return ir(gcCaixa);
            if (ctrl && k->key() == Qt::Key_Down && m_grade != gcLigacao) return ir(gcLigacao);
            if (ctrl && k->key() == Qt::Key_Up && m_grade == gcLigacao) return ir(gcCaixa);
            if (k->key() == Qt::Key_Delete && m_grade == gcLigacao) {
                t.executar([&t] { t.dp->RemoverCaixaExtrato(); });
                return true;
            }
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    // Does nothing on the link grid, although the caller still consumes Enter and the double-click
    // there.
    void alternar()
    {
        TnTelaConciliacao& t = *m_tela;
        if (m_grade == gcCaixa) t.executar([&t] { t.dp->AlternarCaixa(); });
        else if (m_grade == gcExtrato) t.executar([&t] { t.dp->AlternarExtrato(); });
    }
    // The constant true lets the key handler move the focus and report the key as consumed in one
    // return.
    bool ir(int grade)
    {
        m_tela->focar(grade);
        return true;
    }
    std::shared_ptr<TnTelaConciliacao> m_tela;
    int m_grade;
};

// Builds one of the three grids and ties it to its dataset in both directions: the model shows the
// rows, and the current row of the view moves the dataset's cursor, on which the process's actions
// work.
QTableView* criarGradeConc(TnClientDataSet* ds, int grade, const char* nome, QWidget* pai,
                           const std::shared_ptr<TnTelaConciliacao>& tela)
{
    auto* view = new QTableView(pai);
    view->setObjectName(QString::fromLatin1(nome));
    auto* modelo = new TModeloConciliacao(ds, grade, view);
    view->setModel(modelo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only links can be marked several at a time, for joint editing. In the upper grids several
    // rows are picked through the dataset fields that the toggles change, so the view needs just a
    // current row.
    view->setSelectionMode(grade == gcLigacao ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    nAjustarColunasAoConteudo(view);
    // Two filters are needed: mouse events arrive at the viewport, keys and focus at the view
    // itself.
    view->viewport()->installEventFilter(new TTeclasConciliacao(tela, grade, view));
    view->installEventFilter(new TTeclasConciliacao(tela, grade, view));
    // Connected after setModel, because that call gives the view a new selection model. View rows
    // start at 0 and RecNo at 1, so view row 4 is record 5. The last test ends the handler when
    // the dataset already stands on that record.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view, [ds, tela](const QModelIndex& atual) {
        if (!atual.isValid() || atual.row() >= ds->RecordCount() || atual.row() + 1 == ds->RecNo()) return;
        ds->SetRecNo(atual.row() + 1);
        tela->atualizar();
    });
    return view;
}

// Moves the grid into a titled box. When total is given, a read-only amount field goes below it
// and is handed back through the pointer; a null total, as for the links, leaves the field out.
QWidget* grupoComTotal(const QString& titulo, const char* nome, QTableView* grade, QLineEdit** total, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* l = new QVBoxLayout(g);
    grade->setParent(g);
    l->addWidget(grade);
    if (total) {
        auto* e = new QLineEdit(QStringLiteral("0,00"), g);
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        auto* linha = new QHBoxLayout;
        linha->addStretch();
        linha->addWidget(e);
        l->addLayout(linha);
        *total = e;
    }
    return g;
}

// Lets CriarGrade make the standard page, hides that page's own grid and footer, and fills its
// layout with the three linked grids. A form of another class, or a page without the expected
// layout, ends the setup early without an error.
void ConfigurarFormConciliacao(TnDovraDPConciliacaoBancaria& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    auto tela = std::make_shared<TnTelaConciliacao>();
    tela->dp = &dp;
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Conciliação");
    frm->CriarGrade(&dp.CdsCaixaExtrato, QString(), {}, opcoes);
    QTabWidget* paginas = frm->Paginas();
    if (!paginas || paginas->count() < 2) return;
    if (frm->Grade()) frm->Grade()->hide();
    if (frm->RodapeGrade()) frm->RodapeGrade()->hide();
    QWidget* pagina = paginas->widget(1);
    auto* layout = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!layout) return;
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1280, 1024);
    // The statement file is chosen in an open dialog whose first type is OFX.
    dp.Param(QStringLiteral("pCaminhoArq")).OnBotao = [&dp, frm] {
        TnParamItem& p = dp.Param(QStringLiteral("pCaminhoArq"));
        const QString nome = QFileDialog::getOpenFileName(frm, QStringLiteral("Extrato bancário"), p.GetAsString(),
                                                          FiltroArquivoExtrato());
        // An empty name means the dialog was cancelled, and the path already in the parameter
        // stays.
        if (!nome.isEmpty()) p.SetValue(nome);
    };

    auto* vertical = new QSplitter(Qt::Vertical, pagina);
    auto* superior = new QSplitter(Qt::Horizontal, vertical);
    superior->setObjectName(QStringLiteral("PnlTop"));
    tela->grades[gcCaixa] = criarGradeConc(&dp.CdsCaixa, gcCaixa, "GridCaixa", superior, tela);
    tela->grades[gcExtrato] = criarGradeConc(&dp.CdsExtrato, gcExtrato, "GridExtrato", superior, tela);
    tela->grades[gcLigacao] = criarGradeConc(&dp.CdsCaixaExtrato, gcLigacao, "GridCaixaExtrato", vertical, tela);
    QLineEdit *tc = nullptr, *te = nullptr;
    superior->addWidget(grupoComTotal(QStringLiteral("Lançamentos Caixa"), "GrpCaixa", tela->grades[gcCaixa], &tc, superior));
    superior->addWidget(grupoComTotal(QStringLiteral("Lançamentos Extrato"), "GrpExtrato", tela->grades[gcExtrato], &te, superior));
    // Multiplying before dividing keeps the integer division from cutting the share to zero. On a
    // screen 1920 wide this gives 983 and 936; the splitter scales both to the width it really
    // has.
    superior->setSizes({area.width() * 590 / 1152, area.width() * 562 / 1152});
    vertical->addWidget(superior);
    vertical->addWidget(grupoComTotal(QStringLiteral("Lançamentos Caixa/Extrato"), "GrpCaixaExtrato", tela->grades[gcLigacao],
                                      nullptr, vertical));
    // Each grid keeps room for several rows (five above, four for the
    // links), so the window grows to show them; what the page has beyond
    // that goes three fifths to the upper grids.
    const auto alturaDeLinhas = [](QTableView* g, int linhas) {
        // Header, rows, horizontal scroll bar and both frame edges. The scroll bar is counted even
        // while hidden, so that its appearance doesn't cover the last row.
        return g->horizontalHeader()->sizeHint().height() + linhas * g->verticalHeader()->defaultSectionSize() +
               g->horizontalScrollBar()->sizeHint().height() + 2 * g->frameWidth();
    };
    for (int g : {int(gcCaixa), int(gcExtrato)}) tela->grades[g]->setMinimumHeight(alturaDeLinhas(tela->grades[g], 5));
    tela->grades[gcLigacao]->setMinimumHeight(alturaDeLinhas(tela->grades[gcLigacao], 4));
    superior->setMinimumWidth(2 * 360);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    // The splitter scales these sizes to its real height, so only their 3 to 2 ratio counts: 600
    // pixels split into about 360 and 240. The stretch factors above guide how later changes of
    // height are shared.
    vertical->setSizes({area.height() * 3, area.height() * 2});
    tela->totalCaixa = tc;
    tela->totalExtrato = te;
    layout->addWidget(vertical);

    QToolBar* barra = frm->ToolBar();
    auto* cancelar = new QAction(QStringLiteral("Cancelar"), frm);
    cancelar->setObjectName(QStringLiteral("actCancelar"));
    QObject::connect(cancelar, &QAction::triggered, frm, [tela, &dp] { tela->executar([&dp] { dp.actCancelarExecute(); }); });
    barra->addAction(cancelar);
    barra->addSeparator();
    // Each button starts disabled and waits for atualizar to enable it. A disabled QAction ignores
    // its shortcut too, so the key obeys the same conditions as the button.
    const auto botao = [&](const QString& texto, const char* atalho, std::function<void()> acao) {
        auto* a = new QAction(texto, frm);
        a->setToolTip(texto);
        a->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        QObject::connect(a, &QAction::triggered, frm, [tela, acao] { tela->executar(acao); });
        barra->addAction(a);
        return a;
    };
    tela->parcial = botao(QStringLiteral("Conciliação Parcial"), "Shift+Alt+P", [&dp] { dp.ConciliacaoParcial(); });
    // What F6 does is decided when it is pressed, from the grid focused then. The handler may hold
    // the shared state because that state refers to the action only through a QPointer, so no
    // ownership cycle arises.
    tela->adicionar = botao(QStringLiteral("Adicionar Caixa/Extrato"), "F6", [&dp, tela] {
        if (tela->focada == gcLigacao) dp.EditarCaixaExtrato(tela->marcadas());
        else dp.AdicionarCaixaExtrato();
    });
    tela->agrupamento = botao(QStringLiteral("Agrupamento Caixa/Extrato"), "Ctrl+Shift+A", [&dp] { dp.AgruparCaixaExtrato(); });
    // Going back to the first page turns the three buttons off. Showing the lists again doesn't
    // turn them on by itself; the next refresh does, for instance when a grid takes the focus.
    QObject::connect(paginas, &QTabWidget::currentChanged, frm, [tela](int i) {
        if (i != 0) return;
        for (QAction* a : {tela->parcial.data(), tela->adicionar.data(), tela->agrupamento.data()})
            if (a) a->setEnabled(false);
    });
    dp.OnAtualizarTela = [tela] { tela->atualizar(); };
    // Drops the callback when the form closes, so later changes in the process no longer reach the
    // state of this screen.
    frm->AoFechar([&dp] { dp.OnAtualizarTela = nullptr; });
}

// Constructed with the program's static objects, it ties the hook declared in the process's header
// to this function, which keeps widget code out of the process.
const TnRegistroGancho g_ganchoFormConciliacao(GanchoFormConciliacao, &ConfigurarFormConciliacao);

// Shows the items of one link in two read-only lists. As on the main page, CriarGrade serves to
// obtain the page and its own grid is hidden. No event filter is installed, so keys and
// double-clicks change nothing here.
void ConfigurarFormAgrupamento(TnDovraDPConciliacaoBancariaAgrupamento& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Agrupamento Extrato/Caixa");
    frm->CriarGrade(&dp.CdsCaixa, QString(), {}, opcoes);
    QTabWidget* paginas = frm->Paginas();
    if (!paginas || paginas->count() < 2) return;
    if (frm->Grade()) frm->Grade()->hide();
    if (frm->RodapeGrade()) frm->RodapeGrade()->hide();
    auto* layout = qobject_cast<QVBoxLayout*>(paginas->widget(1)->layout());
    if (!layout) return;
    auto* pagina = paginas->widget(1);
    const auto grade = [pagina](TnClientDataSet* ds, const char* nome) {
        auto* view = new QTableView(pagina);
        view->setObjectName(QString::fromLatin1(nome));
        // The plain model is enough, since no row is picked in these lists and none needs the
        // green.
        view->setModel(new TnDataSetModel(ds, false, view));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->setVisible(false);
        nAjustarColunasAoConteudo(view);
        return view;
    };
    auto* caixa = new QGroupBox(QStringLiteral("Lançamentos Caixa"), pagina);
    caixa->setObjectName(QStringLiteral("GrpCaixa"));
    // The cash box keeps a fixed height, so additional height of the window goes to the statement
    // box below it.
    caixa->setFixedHeight(200);
    (new QVBoxLayout(caixa))->addWidget(grade(&dp.CdsCaixa, "GridCaixa"));
    auto* extrato = new QGroupBox(QStringLiteral("Lançamentos Extrato"), pagina);
    extrato->setObjectName(QStringLiteral("GrpExtrato"));
    (new QVBoxLayout(extrato))->addWidget(grade(&dp.CdsExtrato, "GridExtrato"));
    layout->addWidget(caixa);
    layout->addWidget(extrato);
    paginas->setCurrentIndex(1);
}

const TnRegistroGancho g_ganchoFormAgrupamento(GanchoFormAgrupamento, &ConfigurarFormAgrupamento);

} // namespace
