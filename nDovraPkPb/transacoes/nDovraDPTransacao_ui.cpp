// The transaction form: its toolbar buttons (following the process's
// states), a Cancel action, the header line, the status panel and the page
// "Lançamentos" with the grids of origins, unified origins, computed origins
// and destinations and their totals. The grids only show the process's
// datasets and hand their keys and edits to it.
#include "campos/DOVRACONTA.h"
#include "nDovraDPTransacao_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <memory>

namespace {

// A grid's model: the account cell takes typed text through its field's
// handler, and leaving it runs the process's account rules.
class TModeloLancamentos : public TnDataSetModel {
public:
    // sairConta is empty for the read-only grids, and setData then skips the account rules. The
    // model is owned by pai, the view it serves.
    TModeloLancamentos(TnClientDataSet* ds, bool editavel, std::function<void()> sairConta, QObject* pai)
        : TnDataSetModel(ds, editavel, pai), m_sairConta(std::move(sairConta))
    {
    }
    // There are two ways in: typed text for CODIGOCONTA goes to the field's own OnSetText, and
    // everything else goes to the base model. An exception from the handler or from the account
    // rules is shown here and becomes false, which EncerrarEdicao reads as "keep the editor open".
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        TnField* f = CampoDaColuna(index.column());
        const bool conta = f && f->FieldName().compare(QStringLiteral("CODIGOCONTA"), Qt::CaseInsensitive) == 0;
        try {
            if (conta && role == Qt::EditRole && f->OnSetText && value.typeId() == QMetaType::QString) {
                TnClientDataSet* ds = DataSet();
                // OnSetText is called directly, so the dataset has to be put in an editing state
                // first. An empty dataset gets a new row and a filled one edits its current row. A
                // row already in Insert or Edit is left as it is, so what was typed in its other
                // cells stays.
                if (ds->State() == TnDataSetState::Browse) {
                    if (ds->IsEmpty()) ds->Append();
                    else ds->Edit();
                }
                f->OnSetText(*f, value.toString());
            } else if (!TnDataSetModel::setData(index, value, role)) {
                return false;
            }
            // Runs only after the account was accepted by one of the two branches. It is still
            // inside the try, so a rule that raises makes the whole edit count as refused,
            // although the field has already received the text.
            if (conta && m_sairConta) m_sairConta();
        } catch (const std::exception& e) {
            nMostrarErro(e);
            return false;
        }
        return true;
    }
    // Rows whose account the screen suggested are drawn grey.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            TnClientDataSet* ds = DataSet();
            const int sugerida = ds->FieldIndex(QStringLiteral("ContaSugerida"));
            // A row being inserted sits after the stored ones, at index RecordCount, and has no
            // stored value to read yet. With 3 records the rows 0 to 2 are tested and row 3 keeps
            // the normal colour. Datasets without the field give a negative index and are never
            // greyed.
            if (sugerida >= 0 && index.row() < ds->RecordCount() && ds->ValorNaLinha(index.row(), sugerida).toInt() == 1)
                return QColor(81, 81, 81);
        }
        return TnDataSetModel::data(index, role);
    }
private:
    std::function<void()> m_sairConta;
};

// The form's activation reloads the quotations and refreshes the row buttons.
class TAtivacaoForm : public QObject {
public:
    TAtivacaoForm(TnDovraDPTransacao& dp, QObject* pai) : QObject(pai), m_dp(dp) {}
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // Exceptions are caught here because they must not travel through Qt's event delivery. The
        // event itself is passed on, so the form still handles its activation.
        if (ev->type() == QEvent::WindowActivate) {
            try {
                m_dp.FormAtivado();
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
        }
        return QObject::eventFilter(obj, ev);
    }
private:
    TnDovraDPTransacao& m_dp;
};

// The grids of the page: a cell being typed is committed to its field
// before the key that leaves it reaches the process.
class TGradeLancamentos : public TnGradeDataSet {
public:
    using TnGradeDataSet::TnGradeDataSet;
    // Commits the open cell editor and closes it; false when its text was
    // refused (the editor stays open with the text selected).
    bool EncerrarEdicao()
    {
        // Having nothing to commit counts as success, so callers can use this on a grid that is
        // not being edited.
        if (state() != QAbstractItemView::EditingState) return true;
        const QModelIndex celula = currentIndex();
        QWidget* editor = indexWidget(celula);
        if (!editor) return true;
        // A line edit is written straight through the model because setData reports a refusal,
        // while a delegate's setModelData returns nothing. For the other editors a refusal cannot
        // be seen here, and the method answers true.
        if (auto* linha = qobject_cast<QLineEdit*>(editor)) {
            if (!model()->setData(celula, linha->text(), Qt::EditRole)) {
                if (QPointer<QLineEdit> ainda(linha); ainda && ainda->isVisible()) {
                    ainda->setFocus();
                    ainda->selectAll();
                }
                return false;
            }
        } else {
            itemDelegateForIndex(celula)->setModelData(editor, model(), celula);
        }
        // Setting the field may have moved the cell (and closed the editor).
        if (indexWidget(celula) == editor) closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }
};

// The cell editors: the keys that leave a cell (Enter, Tab, Up and Down)
// commit it first, then go to the grid as if typed there.
class TDelegadoLancamentos : public TnDelegadoCampos {
public:
    using TnDelegadoCampos::TnDelegadoCampos;
    // Handles a leaving key in three steps: commit the cell, check whether the current cell moved
    // meanwhile, and send a copy of the key to the grid only if it did not. The copy then meets
    // TTeclasGrade as if there had been no editor.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            auto* editor = qobject_cast<QWidget*>(objeto);
            // A combo box needs Up and Down to walk its own list, so for it only Enter and Tab
            // leave the cell.
            const bool lista = qobject_cast<QComboBox*>(editor) != nullptr;
            const int t = k->key();
            const bool sai = t == Qt::Key_Return || t == Qt::Key_Enter || t == Qt::Key_Tab || t == Qt::Key_Backtab ||
                             ((t == Qt::Key_Down || t == Qt::Key_Up) && !lista);
            // The editor's parent is the grid's viewport and the viewport's parent is the grid,
            // hence the two steps up. With any other parent the key gets the base handling.
            auto* grade = editor && editor->parentWidget() ? dynamic_cast<TGradeLancamentos*>(editor->parentWidget()->parentWidget())
                                                           : nullptr;
            if (sai && grade && !(k->modifiers() & Qt::AltModifier)) {
                QKeyEvent copia(QEvent::KeyPress, t, k->modifiers(), k->text());
                // Committing runs process code that can move the cursor or change rows. The
                // guarded pointer tells whether the grid still exists, and the persistent index
                // follows its cell when rows are inserted or removed before it, so the comparison
                // means "same cell" and not "same row number".
                QPointer<TGradeLancamentos> g(grade);
                const QPersistentModelIndex antes(grade->currentIndex());
                // A field that moved the cursor itself (an account left goes
                // to its value) took the key's step already.
                if (grade->EncerrarEdicao() && g && g->currentIndex() == antes) QApplication::sendEvent(g.data(), &copia);
                // The key is consumed even when the text was refused. Otherwise it would still act
                // on the editor and leave the cell that has to be corrected.
                return true;
            }
        }
        return TnDelegadoCampos::eventFilter(objeto, evento);
    }
};

// Keys of a grid go to the process: advance (Tab, Enter, Down), back
// (Shift+Enter/Tab), Delete, Ctrl+Down / Ctrl+Up.
class TTeclasGrade : public QObject {
public:
    TTeclasGrade(TnDovraDPTransacao& dp, int grade, QTableView* view) : QObject(view), m_dp(dp), m_grade(grade), m_view(view) {}
    // The order of the tests matters. Focus and double clicks come first, then the keys with a
    // fixed meaning (F4, Delete), then those that add a row, then Ctrl with an arrow, and last the
    // keys that advance or go back. A key that matches none of them returns false and reaches the
    // grid.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // The filter sits on the view and on its viewport. From the viewport only double clicks
        // are of interest; its other events pass untouched, so focus and keys are handled once.
        if (obj != m_view && ev->type() != QEvent::MouseButtonDblClick) return false;
        if (ev->type() == QEvent::FocusIn) {
            executar([this] { m_dp.EntrarGrade(m_grade); });
            return false;
        }
        // Focus that moves to a child of the grid, such as an opening cell editor, does not leave
        // the grid. Without this test, starting to type in a cell would already run SairGrade and
        // post the row.
        if (ev->type() == QEvent::FocusOut && !m_view->isAncestorOf(QApplication::focusWidget())) {
            executar([this] { m_dp.SairGrade(m_grade); });
            return false;
        }
        if (ev->type() == QEvent::MouseButtonDblClick && obj == m_view->viewport() && (m_grade == gtOrigem || m_grade == gtDestino)) {
            // Below the rows: a new row, its account cell open.
            if (m_view->indexAt(static_cast<QMouseEvent*>(ev)->position().toPoint()).isValid()) return false;
            executar([this] { m_dp.InserirLinha(m_grade); });
            if (m_view->currentIndex().isValid()) m_view->edit(m_view->currentIndex());
            return true;
        }
        if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(obj, ev);
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        if (k->key() == Qt::Key_F4 && (m_grade == gtOrigem || m_grade == gtDestino)) {
            executar([this] {
                int codigo = 0;
                // codigo stays 0 when nothing is chosen, and ContaPesquisada takes 0 as a
                // cancelled search.
                EscolherRegistro(QStringLiteral("TnDovraDCDovraConta"), [&codigo](TnDMClientDataSet* v) {
                    if (v && v->nClientDataSet) codigo = v->nClientDataSet->FieldByName(campos::DOVRACONTA::CODIGOCONTA)->AsInteger();
                });
                m_dp.ContaPesquisada(m_grade, codigo);
            });
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            bool consumida = false;
            // The process decides whether Delete is its own, for each of the grids. If it raises,
            // the error is shown, consumida stays false and the key goes on to the grid.
            executar([this, &consumida] { consumida = m_dp.TeclaDelete(m_grade); });
            return consumida;
        }
        const bool podeCrescer = m_grade == gtOrigem || m_grade == gtDestino;
        const int linhas = m_view->model() ? m_view->model()->rowCount() : 0;
        // An empty grid counts as being on its last row. With 3 rows only row 2 qualifies (2 >= 3
        // - 1). When there are rows but no current cell, the row is -1 and the test fails.
        const bool ultima = linhas == 0 || m_view->currentIndex().row() >= linhas - 1;
        // Insert, or Down on the last row (or on an empty grid), adds a row.
        if (podeCrescer && ((k->key() == Qt::Key_Insert && !ctrl && !shift) || (k->key() == Qt::Key_Down && !ctrl && ultima &&
                                                                                !valor(m_view->currentIndex())))) {
            // Down on a VALOR cell does not come here even on the last row: it has to leave the
            // value through the process's exit rule further down, which a new row started here
            // would bypass.
            executar([this] { m_dp.InserirLinha(m_grade); });
            return true;
        }
        // Typing on an empty grid starts its first row.
        if (podeCrescer && linhas == 0 && !ctrl && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            executar([this] { m_dp.InserirLinha(m_grade); });
            // The key is deliberately not consumed: the row now exists, and the same key goes on
            // to the view, whose AnyKeyPressed trigger can open the editor with that character.
            return false;
        }
        if (ctrl && k->key() == Qt::Key_Down && m_grade == gtOrigem) {
            executar([this] { m_dp.CtrlBaixoOrigem(); });
            return true;
        }
        if (ctrl && k->key() == Qt::Key_Up && m_grade == gtDestino) {
            executar([this] { m_dp.CtrlCimaDestino(); });
            return true;
        }
        // Despite its name this also covers Backtab and the Shift combinations; voltar gives the
        // direction. Down with Ctrl is left out because it has its own meaning in the origins.
        const bool avancar = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
                             k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Down && !ctrl);
        if (!avancar || (m_grade != gtOrigem && m_grade != gtDestino)) return false;
        auto* modelo = qobject_cast<TnDataSetModel*>(m_view->model());
        if (!modelo) return false;
        const QModelIndex atual = m_view->currentIndex();
        const bool voltar = shift || k->key() == Qt::Key_Backtab;
        // Going forward from the value is the process's decision, since it may post the row and
        // open its details. Going back, with Shift or Backtab, only moves between columns and runs
        // no value rule.
        if (valor(atual) && !voltar) {
            const int grade = m_grade;
            executar([this, grade] {
                if (grade == gtOrigem) m_dp.CdsOrigemVALORDefIntExit(true);
                else m_dp.CdsDestinoVALORDefIntExit(true);
            });
            return true;
        }
        // Reached by Down outside the value column when there is a row below, or by Shift+Down on
        // a value. The view moves the cursor itself, and currentRowChanged carries the move to the
        // dataset.
        if (k->key() == Qt::Key_Down) return false;
        // Next (or previous) editable column.
        const int passo = voltar ? -1 : 1;
        // Read-only columns are skipped. If columns 0 and 2 are editable and 1 is not, Tab on 0
        // goes to 2 and Shift+Tab on 2 returns to 0.
        for (int c = atual.column() + passo; c >= 0 && c < modelo->columnCount(); c += passo) {
            const QModelIndex i = modelo->index(atual.row(), c);
            if (modelo->flags(i) & Qt::ItemIsEditable) {
                m_view->setCurrentIndex(i);
                return true;
            }
        }
        // With no editable column left in that direction the cursor stays put, and the key is
        // still consumed so that Tab does not carry the focus out of the grid.
        return true;
    }
private:
    // The cell is a row's value.
    bool valor(const QModelIndex& celula) const
    {
        // An invalid cell, as on an empty grid, is not a value. This is what lets Down start the
        // first row there.
        auto* modelo = qobject_cast<TnDataSetModel*>(m_view->model());
        TnField* f = modelo && celula.isValid() ? modelo->CampoDaColuna(celula.column()) : nullptr;
        return f && f->FieldName().compare(QStringLiteral("VALOR"), Qt::CaseInsensitive) == 0;
    }
    template <class F>
    static void executar(F&& f)
    {
        // Every call from the filter into the process goes through here, because an exception must
        // not escape from a Qt event filter. After an error the caller carries on with its own
        // return value.
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    }
    TnDovraDPTransacao& m_dp;
    int m_grade;
    QTableView* m_view;
};

// Builds one grid and ties it to its dataset in both directions. The model, delegate and key
// filter belong to the view and the view to pai; dp is held by reference, so the process has to
// outlive the grid.
QTableView* criarGrade(TnDovraDPTransacao& dp, int grade, const char* nome, bool editavel, QWidget* pai)
{
    auto* view = new TGradeLancamentos(pai);
    view->setObjectName(QString::fromLatin1(nome));
    std::function<void()> sairConta;
    if (grade == gtOrigem) sairConta = [&dp] { dp.CdsOrigemCODIGOCONTADefIntExit(); };
    else if (grade == gtDestino) sairConta = [&dp] { dp.CdsDestinoCODIGOCONTADefIntExit(); };
    auto* modelo = new TModeloLancamentos(dp.DataSetDaGrade(grade), editavel, sairConta, view);
    // While the model adds or removes rows (a row posted, appended or
    // deleted) the view's current row moves by itself: the dataset, which
    // is in the middle of that change, must not follow it (posting a new
    // row would leave the cursor on another row before the row's values
    // are read). Connected before the view takes the model, these run first.
    auto mudando = std::make_shared<int>(0);
    // A counter and not a flag, so that nested changes still count as one: a removal inside a
    // reset goes 1, 2, 1, 0, and the view's row is followed again only at 0. The lambdas share the
    // counter, which therefore lives as long as their connections.
    auto inicio = [mudando] { ++*mudando; };
    auto fim = [mudando] { --*mudando; };
    QObject::connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, view, inicio);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, view, fim);
    QObject::connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, view, inicio);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, view, fim);
    QObject::connect(modelo, &QAbstractItemModel::modelAboutToBeReset, view, inicio);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, view, fim);
    view->setModel(modelo);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    if (grade == gtOrigemCalc) view->horizontalHeader()->setVisible(false);
    // columns as wide as their captions and values, three rows in sight
    nAjustarColunasAoConteudo(view);
    nTresLinhasAoMenos(view);
    // A view does not take ownership of its delegate, so the view is also passed as its parent.
    view->setItemDelegate(new TDelegadoLancamentos(modelo, false, view));
    QObject::connect(modelo, &TnDataSetModel::ErroEdicao, view, [](const QString&, const QString& msg) { nShowMessage(msg); });
    if (editavel && (grade == gtOrigem || grade == gtDestino)) {
        // The grid's menu (right button) offers the new row too.
        auto* incluir = new QAction(QStringLiteral("Incluir Linha (Insert)"), view);
        incluir->setObjectName(QStringLiteral("actIncluirLinha"));
        QObject::connect(incluir, &QAction::triggered, view, [&dp, grade, view] {
            try {
                dp.InserirLinha(grade);
                if (view->currentIndex().isValid()) view->edit(view->currentIndex());
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
        });
        view->addAction(incluir);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    auto* teclas = new TTeclasGrade(dp, grade, view);
    // Keys and focus changes arrive at the view and double clicks at its viewport, so the filter
    // is needed on both.
    view->installEventFilter(teclas);
    view->viewport()->installEventFilter(teclas);
    // From dataset to view: linha is zero-based and a negative one is ignored. The column is kept,
    // or 0 is used when there was no current cell. The row comparison avoids a needless move, and
    // the opposite connection below stops once the rows agree, so the two do not chase each other.
    QObject::connect(modelo, &TnDataSetModel::LinhaAtualMudou, view, [view, modelo](int linha) {
        if (linha < 0) return;
        const QModelIndex atual = view->currentIndex();
        if (atual.row() != linha) view->setCurrentIndex(modelo->index(linha, qMax(0, atual.column())));
    });
    // From view to dataset. This has to come after setModel, which gives the view the selection
    // model used here; connected earlier, it would not hear the row changes.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, modelo, mudando](const QModelIndex& atual) {
                         TnClientDataSet* ds = modelo->DataSet();
                         if (*mudando > 0) return;
                         // RecNo counts from 1 and the view's rows from 0, so row 2 is already in
                         // step with RecNo 3 and nothing has to move.
                         if (!atual.isValid() || atual.row() + 1 == ds->RecNo()) return;
                         // The row being inserted is the one after the others.
                         if (ds->State() == TnDataSetState::Insert && atual.row() >= ds->RecordCount()) return;
                         try {
                             // The row being edited is settled before the cursor leaves it. That
                             // can raise, in which case the dataset is not moved, and it can
                             // change the number of rows, which is why RecordCount is compared
                             // again before SetRecNo.
                             ds->CheckBrowseMode();
                             if (atual.row() < ds->RecordCount()) ds->SetRecNo(atual.row() + 1);
                         } catch (const std::exception& e) {
                             nMostrarErro(e);
                         }
                         view->viewport()->update();
                     });
    return view;
}

// A right-aligned read-only total `x820` pixels from the left, its label
// whole just before it (at any font).
QWidget* painelTotal(const QString& rotulo, const char* nome, int x820, QWidget* pai, QLineEdit** edit)
{
    auto* painel = new QWidget(pai);
    auto* l = new QLabel(rotulo, painel);
    auto* e = new QLineEdit(QStringLiteral("0,00"), painel);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    const int altura = qMax(e->sizeHint().height(), l->sizeHint().height());
    painel->setFixedHeight(altura + 2);
    const int largura = l->sizeHint().width();
    // The label ends 6 pixels before the field. With x820 = 820 and a label 100 wide it starts at
    // 714 and the field covers 820 to 940. A label too wide for the space starts at 0, not at a
    // negative position.
    l->setGeometry(qMax(0, x820 - largura - 6), 1, largura, altura);
    e->setGeometry(x820, 1, 120, altura);
    *edit = e;
    return painel;
}

// Builds the second page and hands the process the callbacks that drive it. It returns false,
// before creating any grid of its own, when the form gives no second page or the page has no
// vertical layout; the caller then places the header line itself.
bool construirLancamentos(TnDovraDPTransacao& dp, TnFrmPowerParam* frm, QLabel* cabecalho)
{
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Lançamentos");
    // CriarGrade is called to obtain the page. The single grid and footer that come with it are
    // hidden, and the splitter and totals below take their place.
    frm->CriarGrade(dp.CdsOrigem(), QString(), {}, opcoes);
    QTabWidget* paginas = frm->Paginas();
    if (!paginas || paginas->count() < 2) return false;
    if (frm->Grade()) frm->Grade()->hide();
    if (frm->RodapeGrade()) frm->RodapeGrade()->hide();
    QWidget* pagina = paginas->widget(1);
    auto* layout = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!layout) return false;

    const QRect tela = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1280, 1024);
    const double x = tela.width() / 1280.0;
    // Positions are scaled from a screen 1280 wide: on one of 1920 the factor is 1.5 and the
    // totals start at 1230. Without a primary screen 1280 x 1024 is assumed, which gives 820.
    const int x820 = int(x * 820);

    auto* divisor = new QSplitter(Qt::Vertical, pagina);
    auto* origens = new QGroupBox(QStringLiteral("Origens"), divisor);
    // The height enters twice, so the minimum shrinks faster than the screen: 1024 gives 310
    // pixels, while 768 gives 232.7 x 0.75, that is 174.
    origens->setMinimumHeight(int((tela.height() / 3.3) * (tela.height() / 1024.0)));
    auto* lo = new QVBoxLayout(origens);
    auto* divOrigem = new QSplitter(Qt::Vertical, origens);
    auto* cliente = new QWidget(divOrigem);
    auto* lc = new QVBoxLayout(cliente);
    lc->setContentsMargins(0, 0, 0, 0);
    QTableView* dbgOrigem = criarGrade(dp, gtOrigem, "DbgOrigem", true, cliente);
    // Shares its place with the origins grid above it. OnTotaisAlterados shows exactly one of the
    // two, depending on whether the transaction is a billing receipt.
    QTableView* dbgUnif = criarGrade(dp, gtOrigemUnif, "DbgOrigemunif", false, cliente);
    lc->addWidget(dbgOrigem);
    lc->addWidget(dbgUnif);
    auto* painelCalc = new QWidget(divOrigem);
    painelCalc->setObjectName(QStringLiteral("pnlOrigemCalc"));
    auto* lcalc = new QVBoxLayout(painelCalc);
    lcalc->setContentsMargins(0, 0, 0, 0);
    QTableView* dbgCalc = criarGrade(dp, gtOrigemCalc, "DbgOrigemCalc", false, painelCalc);
    lcalc->addWidget(dbgCalc);
    lo->addWidget(divOrigem, 1);
    QLineEdit* edtOrigem = nullptr;
    lo->addWidget(painelTotal(QStringLiteral("Total das Origens"), "EdtTotalOrigem", x820, origens, &edtOrigem));

    auto* destinos = new QGroupBox(QStringLiteral("Destinos"), divisor);
    auto* ld = new QVBoxLayout(destinos);
    QTableView* dbgDestino = criarGrade(dp, gtDestino, "DbgDestino", true, destinos);
    ld->addWidget(dbgDestino, 1);
    QLineEdit* edtDestino = nullptr;
    ld->addWidget(painelTotal(QStringLiteral("Total dos Destinos"), "EdtTotalDestino", x820, destinos, &edtDestino));
    layout->insertWidget(0, divisor, 1);

    auto* rodape = new QWidget(pagina);
    QLineEdit* edtTotal = nullptr;
    {
        auto* saldo = new QLabel(QStringLiteral("Saldo"), rodape);
        edtTotal = new QLineEdit(QStringLiteral("0,00"), rodape);
        edtTotal->setObjectName(QStringLiteral("EdtTotal"));
        edtTotal->setReadOnly(true);
        edtTotal->setAlignment(Qt::AlignRight);
        const int altura = qMax(edtTotal->sizeHint().height(), saldo->sizeHint().height());
        rodape->setFixedHeight(altura + 2);
        const int largura = saldo->sizeHint().width();
        saldo->setGeometry(qMax(0, x820 - largura), 1, largura, altura);
        edtTotal->setGeometry(x820 + 5, 1, 120, altura);
        if (cabecalho) {
            // Qt hides a widget when its parent changes, so the show() below is required. The
            // header takes the space left of the balance label: with x820 = 820 and a label 40
            // wide, 770 pixels, and never under 100.
            cabecalho->setParent(rodape);
            cabecalho->setGeometry(4, 1, qMax(100, x820 - largura - 10), altura);
            cabecalho->show();
        }
    }
    layout->insertWidget(1, rodape);

    QPointer<QLineEdit> po(edtOrigem), pd(edtDestino), pt(edtTotal);
    QPointer<QWidget> pc(painelCalc), pu(dbgUnif), pori(dbgOrigem);
    // The callbacks are stored in the process, not in the widgets, so each widget is held by a
    // QPointer and tested before use. Besides the texts, this one decides which grids are visible.
    dp.OnTotaisAlterados = [&dp, po, pd, pt, pc, pu, pori] {
        const TnDovraDPTransacao::TTotais& t = dp.Totais();
        if (po) po->setText(t.Origem);
        if (pd) pd->setText(t.Destino);
        if (pt) {
            pt->setText(t.Saldo);
            const char* cor = t.Cor == TCorSaldo::Preto ? "black" : (t.Cor == TCorSaldo::Verde ? "green" : "red");
            pt->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(cor)));
        }
        if (pc) {
            pc->setVisible(t.MostrarCalculadas);
            // The minimum goes back to 0 with the panel hidden, and 50 pixels keep the computed
            // rows in sight when there are some.
            pc->setMinimumHeight(t.MostrarCalculadas ? 50 : 0);
        }
        const bool unificada = dp.Transacao().EhRecebimentoFaturamento();
        if (pu) pu->setVisible(unificada);
        if (pori) pori->setVisible(!unificada);
    };
    QPointer<QTableView> vo(dbgOrigem), vd(dbgDestino), vu(dbgUnif), vc(dbgCalc);
    QPointer<QTabWidget> pp(paginas);
    // Any grade other than the first three falls to the computed grid. The page is brought forward
    // first, then the cell is chosen, then the focus is given, which reaches EntrarGrade through
    // the key filter if the grid did not have it.
    dp.OnFocar = [vo, vd, vu, vc, pp](int grade, const QString& campo) {
        QTableView* v = grade == gtOrigem ? vo.data() : grade == gtDestino ? vd.data() : grade == gtOrigemUnif ? vu.data() : vc.data();
        if (!v) return;
        if (pp) pp->setCurrentIndex(1);
        auto* modelo = qobject_cast<TnDataSetModel*>(v->model());
        if (!modelo) return;
        const int coluna = modelo->ColunaDoCampo(campo);
        TnClientDataSet* ds = modelo->DataSet();
        // A row being inserted is the model's last one, whatever RecNo says. Otherwise RecNo 3 is
        // row 2. An unknown column or a negative row leaves the current cell alone and only moves
        // the focus.
        int linha = ds->State() == TnDataSetState::Insert ? modelo->rowCount() - 1 : ds->RecNo() - 1;
        if (coluna >= 0 && linha >= 0) v->setCurrentIndex(modelo->index(linha, coluna));
        v->setFocus();
    };
    QPointer<TGradeLancamentos> eo(static_cast<TGradeLancamentos*>(dbgOrigem)), ed(static_cast<TGradeLancamentos*>(dbgDestino));
    // Only the two editable grids can hold an open editor. EAbort stops the caller when a cell's
    // text is refused, so a save does not go on with the field's old value while the refused text
    // is still on the screen.
    dp.OnEncerrarEdicao = [eo, ed] {
        for (TGradeLancamentos* g : {eo.data(), ed.data()})
            if (g && !g->EncerrarEdicao()) throw EAbort();
    };
    // Leaving the page disables the row buttons.
    QObject::connect(paginas, &QTabWidget::currentChanged, frm, [&dp](int i) {
        // Only the return to the first page matters. The states are changed in the process's
        // buttons, not in the actions, because the actions are rewritten from them at each
        // OnBotoesAlterados.
        if (i != 0) return;
        for (const char* b : {"btnTitulos", "btnExcluirTransacao", "btnDetalhamento", "btnCheques", "btnRateioCentroCusto",
                              "btnIntegracaoContabil"})
            if (TnDovraDPTransacao::TBotao* x = dp.Botao(QString::fromLatin1(b))) x->Enabled = false;
        for (const char* b : {"btnTitulosIntegracao", "btnImprimirRecibo"})
            if (TnDovraDPTransacao::TBotao* x = dp.Botao(QString::fromLatin1(b))) x->Visible = false;
        // May be empty: the page is built before the toolbar callback is assigned, and closing the
        // form clears it.
        if (dp.OnBotoesAlterados) dp.OnBotoesAlterados();
    });
    frm->installEventFilter(new TAtivacaoForm(dp, frm));
    // Called once by hand so that the totals and the visible grids are right before the first
    // change is announced.
    dp.OnTotaisAlterados();
    return true;
}

// Ties a form to the process: the toolbar follows dp.Botoes(), and the page is built in between.
// Other kinds of form are left as they are. The lambdas hold dp by reference, so it has to live as
// long as the form.
void ConfigurarFormTransacao(TnDovraDPTransacao& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    QToolBar* barra = frm->ToolBar();
    auto executar = [](const std::function<void()>& f) {
        try {
            if (f) f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };

    auto* cancelar = new QAction(QStringLiteral("Cancelar"), frm);
    cancelar->setObjectName(QStringLiteral("actCancelar"));
    // Cancel is not among the process's buttons, so no button state disables or hides it.
    QObject::connect(cancelar, &QAction::triggered, frm, [&dp, executar] { executar([&dp] { dp.Cancelar(); }); });
    barra->addAction(cancelar);
    barra->addSeparator();

    auto acoes = std::make_shared<QHash<QString, QPointer<QAction>>>();
    for (const TnDovraDPTransacao::TBotao& b : dp.Botoes()) {
        auto* a = new QAction(b.Caption, frm);
        a->setObjectName(b.Nome);
        a->setShortcut(QKeySequence(b.Atalho));
        a->setShortcutContext(Qt::WindowShortcut);
        const QString nome = b.Nome;
        // The button is looked up by name at each click instead of keeping a pointer into the
        // vector, whose elements may move. Enabled is read again from the process, so a change not
        // yet copied to the action already counts.
        QObject::connect(a, &QAction::triggered, frm, [&dp, nome, executar] {
            const TnDovraDPTransacao::TBotao* x = dp.Botao(nome);
            if (x && x->Enabled) executar(x->Acao);
        });
        barra->addAction(a);
        acoes->insert(nome, a);
    }

    auto* cabecalho = new QLabel(frm);
    cabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    auto* status = new QLabel(frm);
    status->setObjectName(QStringLiteral("FStsPanel"));
    status->setMinimumWidth(380);
    // Has to run before the layout step below: on success the header already sits in the page's
    // footer, and only on failure is it inserted in the form's own layout.
    const bool pagina = construirLancamentos(dp, frm, cabecalho);
    if (auto* layout = qobject_cast<QBoxLayout*>(frm->layout())) {
        if (!pagina) layout->insertWidget(1, cabecalho);
        layout->addWidget(status);
    }

    QPointer<QLabel> pc(cabecalho), ps(status);
    // The one place that copies the process's state to the toolbar, header and status panel. A
    // button that had no action when the form was built is skipped.
    dp.OnBotoesAlterados = [&dp, acoes, pc, ps] {
        for (const TnDovraDPTransacao::TBotao& b : dp.Botoes()) {
            QAction* a = acoes->value(b.Nome);
            if (!a) continue;
            a->setText(b.Caption);
            a->setToolTip(b.Caption);
            a->setEnabled(b.Enabled);
            a->setVisible(b.Visible);
        }
        if (pc) pc->setText(dp.Cabecalho());
        if (ps) ps->setText(dp.TextoStatus());
    };
    dp.OnBotoesAlterados();
    // The callbacks are dropped when the form closes, so a process that goes on working afterwards
    // does not call into its widgets. Any new callback given to dp here needs the same treatment.
    frm->AoFechar([&dp] {
        dp.OnBotoesAlterados = nullptr;
        dp.OnTotaisAlterados = nullptr;
        dp.OnFocar = nullptr;
        dp.OnEncerrarEdicao = nullptr;
    });
}

// Constructing this object at program start registers the function in the hook declared by the
// process's header, so the process can have its form configured without including any widget code.
const TnRegistroGancho g_ganchoFormTransacao(GanchoFormTransacao, &ConfigurarFormTransacao);

} // namespace
