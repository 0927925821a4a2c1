/*
 * Keeps a table model in step with a client dataset and lets a grid edit it in place.
 * Notifications enter through one observer, aoNotificar, which turns them into row signals, a
 * narrowed cell change or a full Recarregar. Typing goes the other way: the delegate hands the
 * editor's text to setData, which moves the dataset's cursor to the row, converts the text and
 * sets the field. The row count and the insert flag describe what the views were last told, so
 * they change only between the matching begin and end calls.
 */
#include "ui/nDataSetModel.h"
#include "ui/nEdicaoAberta.h"
#include <QHeaderView>
#include <QPointer>
#include "ui/nEditores.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nDicionario.h"
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace {
// Texts the grids' fields refused so far (see nRecusasCelula).
int g_recusasCelula = 0;

bool ehNumero(TnFieldType t)
{
    return t == TnFieldType::Smallint || t == TnFieldType::Integer || t == TnFieldType::Largeint
        || t == TnFieldType::Decimal || t == TnFieldType::Float;
}

}

TnDataSetModel::TnDataSetModel(TnClientDataSet* ds, bool editavel, QObject* parent)
    : QAbstractTableModel(parent), m_ds(ds), m_editavel(editavel)
{
    // The callback captures this, so the observer must be gone before the model is; the destructor
    // sees to it through Desligar.
    m_obs = m_ds->AddObserver([this](TnEventoDataSet e, TnField* f) { aoNotificar(int(e), f); });
    Recarregar();
}

TnDataSetModel::~TnDataSetModel() { Desligar(); }

void TnDataSetModel::Desligar()
{
    // With m_obs at -1 a second call does nothing. After an explicit Desligar the destructor
    // therefore no longer touches m_ds, which may already be freed.
    if (m_ds && m_obs >= 0) m_ds->RemoveObserver(m_obs);
    m_obs = -1;
}

TnField* TnDataSetModel::CampoDaColuna(int coluna) const
{
    return coluna >= 0 && coluna < m_colunas.size() ? m_colunas[coluna] : nullptr;
}

int TnDataSetModel::ColunaDoCampo(const QString& campo) const
{
    // Only fields that became columns are searched, so a hidden or Blob field gives -1 just as an
    // unknown name does.
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i]->FieldName().compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TnDataSetModel::lerColunas()
{
    m_colunas.clear();
    m_derivadas.clear();
    // A column number is a position in m_colunas, not the field's own index: with A, a hidden B
    // and C, column 1 is C. The size taken before the append is the number the new column is about
    // to get, which is what m_derivadas records.
    for (const auto& f : m_ds->Fields())
        if (f->Visible && f->DataType() != TnFieldType::Blob) {
            if (f->Calculated || f->OnGetText) m_derivadas << int(m_colunas.size());
            m_colunas << f.get();
        }
}

void TnDataSetModel::Recarregar()
{
    // Columns, counts and flags are replaced inside the reset because views ask for them again as
    // soon as it ends. The current row is announced after it, since a reset clears the views'
    // current index.
    beginResetModel();
    lerColunas();
    m_linhaDaEdicao = -1;
    m_ativo = m_ds->Active();
    m_linhas = m_ativo ? m_ds->RecordCount() : 0;
    m_inserindo = m_ativo && m_ds->State() == TnDataSetState::Insert;
    endResetModel();
    if (m_ativo) emit LinhaAtualMudou(linhaAtual());
}

int TnDataSetModel::linhaAtual() const
{
    if (!m_ativo) return -1;
    // The insert's row comes after the existing records: with 5 records shown it is row 5.
    // Otherwise RecNo, which counts from 1, becomes a row that counts from 0.
    if (m_inserindo) return m_linhas;
    return m_ds->RecNo() - 1;
}

void TnDataSetModel::acompanharInsercao()
{
    const bool inserindo = m_ativo && m_ds->State() == TnDataSetState::Insert;
    // Several notifications lead here, so nothing happens unless the state differs from what the
    // views already show. The flag flips between begin and end because rowCount adds it in: with 3
    // records, row 3 appears and the count goes from 3 to 4. InsercaoMostrada waits until the row
    // exists, as its listeners look that row up.
    if (inserindo == m_inserindo) return;
    if (inserindo) {
        beginInsertRows(QModelIndex(), m_linhas, m_linhas);
        m_inserindo = true;
        endInsertRows();
        emit InsercaoMostrada();
    } else {
        beginRemoveRows(QModelIndex(), m_linhas, m_linhas);
        m_inserindo = false;
        endRemoveRows();
    }
}

void TnDataSetModel::linhaMudou(int linha, const QList<int>* colunas)
{
    if (linha < 0 || linha >= rowCount() || m_colunas.isEmpty()) return;
    // The pointer is to a list local to the caller, so it holds only while dataChanged is being
    // delivered. A view has to read it inside its own dataChanged; afterwards it is null again,
    // meaning that any column may have changed.
    m_anunciadas = colunas;
    emit dataChanged(index(linha, 0), index(linha, int(m_colunas.size()) - 1));
    m_anunciadas = nullptr;
}

// A field set changes its own cell and those worked out from the row. An
// edit followed from its start notes the columns it set: when it is posted
// or cancelled, those (shown again as kept or as before) and the worked-out
// ones are all its row can show anew.
void TnDataSetModel::aoCampo(TnField* campo)
{
    const int linha = linhaAtual();
    // Without a field there is no telling which columns changed, so the whole row is announced and
    // the edit is no longer followed.
    if (!campo) {
        m_linhaDaEdicao = -1;
        linhaMudou(linha);
        return;
    }
    const int coluna = int(m_colunas.indexOf(campo));
    if (m_linhaDaEdicao >= 0) {
        // The noted columns are good only for one continuous edit of one row. Once the state or
        // the row differs, following stops and the end of that edit announces the whole row.
        if (m_ds->State() != TnDataSetState::Edit || m_linhaDaEdicao != linha) m_linhaDaEdicao = -1;
        else if (coluna >= 0 && !m_colunasDaEdicao.contains(coluna)) m_colunasDaEdicao << coluna;
    }
    QList<int> colunas = m_derivadas;
    if (coluna >= 0 && !colunas.contains(coluna)) colunas << coluna;
    linhaMudou(linha, &colunas);
}

void TnDataSetModel::aoLinha(int linha)
{
    // Back in Browse on the followed row means that its edit has ended, and only then is the short
    // list enough. If the edit set column 2 and column 5 is worked out, only 2 and 5 are
    // announced; in other cases the whole row is.
    const bool fimDaEdicao = m_linhaDaEdicao >= 0 && m_linhaDaEdicao == linha && m_ds->State() == TnDataSetState::Browse;
    m_linhaDaEdicao = -1;
    if (!fimDaEdicao) {
        linhaMudou(linha);
        return;
    }
    QList<int> colunas = m_derivadas;
    for (int c : std::as_const(m_colunasDaEdicao))
        if (!colunas.contains(c)) colunas << c;
    linhaMudou(linha, &colunas);
}

void TnDataSetModel::aoNotificar(int evento, TnField* campo)
{
    const auto e = TnEventoDataSet(evento);
    // A change of the whole data, or an opening or closing noticed through any event, makes the
    // known rows and columns useless, so this test comes before any row number is used.
    if (e == TnEventoDataSet::Dados || m_ds->Active() != m_ativo) {
        Recarregar();
        return;
    }
    if (!m_ativo) return;
    const int linha = m_ds->LinhaNotificada();
    // These events can move rows or the cursor, which would leave the followed row number pointing
    // at another record. Campo and Linha decide for themselves whether to go on following.
    if (e != TnEventoDataSet::Campo && e != TnEventoDataSet::Linha) m_linhaDaEdicao = -1;
    switch (e) {
    case TnEventoDataSet::Campo:
        aoCampo(campo);
        return;
    case TnEventoDataSet::Linha:
        aoLinha(linha);
        return;
    case TnEventoDataSet::LinhaInserida:
        // the row posted takes the place of the row of the insert
        acompanharInsercao();
        // A row equal to m_linhas is valid here, as it means adding at the end, while a deletion
        // must name an existing row: with 3 rows, 3 can be inserted but not deleted. A number out
        // of range leads to a full reload.
        if (linha < 0 || linha > m_linhas) {
            Recarregar();
            return;
        }
        beginInsertRows(QModelIndex(), linha, linha);
        ++m_linhas;
        endInsertRows();
        return;
    case TnEventoDataSet::LinhaExcluida:
        // The insert's row is settled first, so that the row removed next is counted among the
        // records alone.
        acompanharInsercao();
        if (linha < 0 || linha >= m_linhas) {
            Recarregar();
            return;
        }
        beginRemoveRows(QModelIndex(), linha, linha);
        --m_linhas;
        endRemoveRows();
        return;
    case TnEventoDataSet::Estado:
        // an edit starting: its cells are followed from here
        if (m_ds->State() == TnDataSetState::Edit) {
            m_linhaDaEdicao = linhaAtual();
            m_colunasDaEdicao.clear();
        }
        // A change of state can also open or close the insert's row, so it needs the same steps as
        // a scroll.
        [[fallthrough]];
    case TnEventoDataSet::Rolagem:
        acompanharInsercao();
        // rows the dataset changed without telling which
        if (m_linhas != m_ds->RecordCount()) Recarregar();
        else emit LinhaAtualMudou(linhaAtual());
        return;
    case TnEventoDataSet::Dados:
        return;
    }
}

QVariant TnDataSetModel::valor(int linha, const TnField* f) const
{
    // The dataset's rows do not include this record yet, so its values come from the fields
    // themselves. Other rows are read by the field's own index, not by the column number.
    if (m_inserindo && linha == m_linhas) return f->Value(); // the record being inserted
    return m_ds->ValorNaLinha(linha, f->Index());
}

QString TnDataSetModel::Texto(int linha, int coluna) const
{
    const TnField* f = CampoDaColuna(coluna);
    if (!f || linha < 0 || linha >= rowCount()) return QString();
    return TextoExibicao(*f, valor(linha, f));
}

int TnDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_linhas + (m_inserindo ? 1 : 0);
}

int TnDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_colunas.size()); }

QVariant TnDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    const int r = index.row(), c = index.column();
    TnField* f = CampoDaColuna(c);
    if (!f || r >= rowCount()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Texto(r, c);
    case Qt::EditRole: {
        const QVariant v = valor(r, f);
        // A field with named values gives its stored value here, because the combo box looks its
        // option up by value and not by caption. Other fields give the text as displayed, which
        // nTextoParaValor turns back into a value when the editor is committed.
        if (!nConfigCampo(f).NomesValores.isEmpty()) {
            if (!v.isValid() || v.isNull()) return QString();
            return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
        }
        return nTextoExibicao(f, v);
    }
    case Qt::TextAlignmentRole:
        // A number shown by the name of its value reads as text, so it is aligned to the left.
        if (ehNumero(f->DataType()) && nConfigCampo(f).NomesValores.isEmpty())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return f->Definicao.Hint.isEmpty() ? QVariant() : QVariant(f->Definicao.Hint);
    default:
        return QVariant();
    }
}

QVariant TnDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    TnField* f = CampoDaColuna(section);
    return f ? QVariant(nConfigCampo(f).Caption) : QVariant();
}

Qt::ItemFlags TnDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    TnField* f = CampoDaColuna(index.column());
    if (m_editavel && f && f->Enabled() && !m_ds->ReadOnly) fl |= Qt::ItemIsEditable;
    return fl;
}

bool TnDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // True means that the cell needs nothing more, even when the value was already the same; false
    // after a refusal is what makes the delegate open the cell again.
    if (role != Qt::EditRole || !m_editavel || !index.isValid()) return false;
    TnField* f = CampoDaColuna(index.column());
    if (!f) return false;
    try {
        const bool linhaDaInsercao = m_inserindo && index.row() == m_linhas;
        // The cell belongs to another record than the current one, so whatever is pending must be
        // settled before the cursor moves. During an insert every row but the insert's own counts
        // as another, whatever RecNo says.
        if (!linhaDaInsercao && (m_inserindo || m_ds->RecNo() != index.row() + 1)) {
            // Posting what is pending may move rows: the index follows them.
            const QPersistentModelIndex alvo(index);
            m_ds->CheckBrowseMode();
            if (!alvo.isValid()) return false;
            if (alvo.row() < m_ds->RecordCount()) m_ds->SetRecNo(alvo.row() + 1);
        }
        QVariant v;
        const QStringList lista = ListaDoCampo(*f);
        // Blank text skips the list and goes to the ordinary conversion below, so a column with a
        // list can still be cleared by typing.
        if (!lista.isEmpty() && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
            // A column with a list takes one of its options: the value, or
            // its caption typed; anything else is refused naming the field.
            const QString t = value.toString().trimmed();
            std::optional<QString> escolhido;
            // The first match wins and the option's own value is stored, not the typed text: with
            // value 1 captioned Sim, typing either 1 or sim stores 1. Case is ignored for captions
            // but not for values.
            for (const TnOpcaoLista& o : OpcoesLista(lista))
                if (o.Valor.trimmed() == t || o.Caption.compare(t, Qt::CaseInsensitive) == 0) {
                    escolhido = o.Valor;
                    break;
                }
            if (!escolhido) throw EnField(f->FieldName(), MensagemForaDaLista(t, nConfigCampo(f).Caption, lista));
            v = f->ConverterArmazenado(*escolhido);
        } else {
            v = value.typeId() == QMetaType::QString ? nTextoParaValor(f, value.toString()) : f->Converter(value);
        }
        // Leaving a cell as it was must not put the record into edit, or merely passing through an
        // editor would leave something pending to post.
        if (nValoresIguais(f, v, f->Value())) return true;
        // A field is set only in a record under edit or insert. In an empty dataset there is no
        // record to edit, so one is appended; a state other than Browse goes straight to SetValue.
        if (m_ds->State() == TnDataSetState::Browse) {
            if (m_ds->IsEmpty()) m_ds->Append(); else m_ds->Edit();
        }
        f->SetValue(v);
    } catch (const EnException& e) {
        // The error may come from posting the previous record as well as from this cell's text; in
        // both cases it is reported under this cell's field.
        ++g_recusasCelula;
        emit ErroEdicao(f->FieldName(), e.Message());
        return false;
    }
    return true;
}

// The total only grows, so a caller learns whether a refusal happened by comparing a reading taken
// before with one taken after.
int nRecusasCelula() { return g_recusasCelula; }

// ------------------------------------------------------------ the view

void TnGradeDataSet::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Only a change of several cells within one row is split; a single cell, an invalid range or
    // several rows go to the stock handling.
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.row() != bottomRight.row() || topLeft == bottomRight
        || topLeft.parent() != bottomRight.parent() || !model()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Cell by cell: each repaints its own rectangle and refreshes its editor.
    const auto* modelo = qobject_cast<const TnDataSetModel*>(model());
    // The announced columns are numbered as in the source model, so they apply only when the view
    // sits directly on it. Behind a proxy the cast gives null and each cell of the row is passed
    // on.
    const QList<int>* colunas = modelo ? modelo->ColunasAnunciadas() : nullptr;
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
        if (colunas && !colunas->contains(c)) continue;
        const QModelIndex i = model()->index(topLeft.row(), c, topLeft.parent());
        QTableView::dataChanged(i, i, roles);
    }
}

void TnGradeDataSet::setModel(QAbstractItemModel* modelo)
{
    // The base call comes first because nAcompanharLinhaInserida finds the dataset's model through
    // the view's current model.
    QTableView::setModel(modelo);
    nAcompanharLinhaInserida(this);
}

QModelIndex TnGradeDataSet::moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores)
{
    // When no further cell takes typing, or the grid is not edited in place, the stock movement
    // applies.
    if ((acao == MoveNext || acao == MovePrevious) && editTriggers() != NoEditTriggers)
        if (const QModelIndex i = nCelulaEditavelSeguinte(this, currentIndex(), acao == MoveNext); i.isValid()) return i;
    return QTableView::moveCursor(acao, modificadores);
}

QModelIndex nCelulaEditavelSeguinte(const QTableView* grade, const QModelIndex& de, bool adiante)
{
    const QAbstractItemModel* m = grade ? grade->model() : nullptr;
    if (!m || !de.isValid()) return {};
    const QHeaderView* h = grade->horizontalHeader();
    const int linhas = m->rowCount(de.parent()), colunas = m->columnCount(de.parent());
    // The walk uses positions as shown, since the user may have dragged columns into another
    // order. With 3 columns, going forward from position 2 of row 0 gives 3, which wraps to
    // position 0 of row 1. It does not wrap from the last row to the first, so leaving the rows at
    // either end stops the loop.
    int r = de.row(), v = h->visualIndex(de.column());
    for (;;) {
        v += adiante ? 1 : -1;
        if (v >= colunas) {
            v = 0;
            ++r;
        } else if (v < 0) {
            v = colunas - 1;
            --r;
        }
        if (r < 0 || r >= linhas) return {};
        const int c = h->logicalIndex(v);
        if (grade->isColumnHidden(c) || grade->isRowHidden(r)) continue;
        const QModelIndex i = m->index(r, c, de.parent());
        if (i.flags() & Qt::ItemIsEditable) return i;
    }
}

namespace {
// The grid's model over its dataset, through its proxy when it has one.
TnDataSetModel* modeloFonte(const QAbstractItemView* grade)
{
    QAbstractItemModel* m = grade ? grade->model() : nullptr;
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(m)) m = proxy->sourceModel();
    return qobject_cast<TnDataSetModel*>(m);
}
} // namespace

bool nFocarLinhaInserida(QAbstractItemView* grade)
{
    TnDataSetModel* fonte = modeloFonte(grade);
    if (!fonte || grade->editTriggers() == QAbstractItemView::NoEditTriggers || !grade->isVisible() || !grade->isEnabled())
        return false;
    const int inserida = fonte->LinhaInserida();
    if (inserida < 0 || fonte->columnCount() == 0) return false;
    QModelIndex linha = fonte->index(inserida, 0);
    // A proxy may sort the row elsewhere or filter it out; filtered out, it has no index and there
    // is nothing to focus.
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model())) linha = proxy->mapFromSource(linha);
    if (!linha.isValid()) return false;
    // A cursor already on the row stays in its cell, so a user who has begun filling in the record
    // is not moved back.
    if (grade->currentIndex().row() != linha.row()) {
        // Its first cell that takes typing, as the columns are shown.
        QModelIndex alvo = linha;
        auto* tabela = qobject_cast<QTableView*>(grade);
        const QAbstractItemModel* m = grade->model();
        for (int v = 0; v < m->columnCount(); ++v) {
            const int c = tabela ? tabela->horizontalHeader()->logicalIndex(v) : v;
            if (tabela && tabela->isColumnHidden(c)) continue;
            const QModelIndex i = m->index(linha.row(), c);
            if (i.flags() & Qt::ItemIsEditable) {
                alvo = i;
                break;
            }
        }
        grade->setCurrentIndex(alvo);
    }
    grade->scrollTo(grade->currentIndex());
    const QWidget* foco = QApplication::focusWidget();
    // An editor open inside the grid already has the keys, and taking the focus to the grid itself
    // would pull them out of it.
    if (foco != grade && !grade->isAncestorOf(foco)) grade->setFocus(Qt::OtherFocusReason);
    return true;
}

void nAcompanharLinhaInserida(QAbstractItemView* grade)
{
    TnDataSetModel* fonte = modeloFonte(grade);
    if (!fonte) return;
    const QPointer<QAbstractItemView> g(grade);
    QObject::connect(fonte, &TnDataSetModel::InsercaoMostrada, grade, [g] {
        // The zero timer lets the event that started the insert finish first. By then the insert
        // may be over or the grid gone: nFocarLinhaInserida looks for the row again, and the
        // guarded pointer covers the grid.
        QTimer::singleShot(0, g, [g] {
            if (g) nFocarLinhaInserida(g);
        });
    });
}

// ------------------------------------------------------------ cell editors

TnDelegadoCampos::TnDelegadoCampos(TnDataSetModel* modelo, bool editoresDeData, QObject* parent)
    : QStyledItemDelegate(parent), m_modelo(modelo), m_datas(editoresDeData)
{
}

QWidget* TnDelegadoCampos::createEditor(QWidget* parent, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const
{
    if (TnField* f = m_modelo->CampoDaColuna(indice.column())) {
        // The list is tested before the type, so a date field with a list gets the drop-down. Each
        // item shows the caption and carries the value as its data, which setEditorData and
        // setModelData both rely on.
        const QStringList lista = ListaDoCampo(*f);
        if (!lista.isEmpty()) {
            auto* c = new QComboBox(parent);
            for (const TnOpcaoLista& o : OpcoesLista(lista)) c->addItem(o.Caption, o.Valor);
            return c;
        }
        // Dates are typed in the one date editor of the forms.
        if (m_datas && f->DataType() == TnFieldType::Date) return new TnDateEdit(parent);
        if (m_datas && f->DataType() == TnFieldType::DateTime) return new TnDateTimeEdit(parent);
    }
    return QStyledItemDelegate::createEditor(parent, opcao, indice);
}

void TnDelegadoCampos::setEditorData(QWidget* editor, const QModelIndex& indice) const
{
    auto* linha = qobject_cast<QLineEdit*>(editor);
    // The refused text is given back once and then forgotten, so a later opening of the cell
    // starts from the stored value.
    if (linha && m_celulaRecusada.isValid() && m_celulaRecusada == indice) {
        // The refused text again, selected.
        linha->setText(m_textoRecusado);
        linha->selectAll();
        m_celulaRecusada = QPersistentModelIndex();
        m_textoRecusado.clear();
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        const QString v = indice.data(Qt::EditRole).toString();
        // An exact match is tried first, then one that ignores surrounding spaces, so a stored "A
        // " still finds the option "A". An empty value selects nothing.
        int i = v.isEmpty() ? -1 : c->findData(v);
        for (int k = 0; i < 0 && !v.isEmpty() && k < c->count(); ++k)
            if (c->itemData(k).toString().trimmed() == v.trimmed()) i = k;
        c->setCurrentIndex(i);
        // A value outside the list is only shown as a hint. With no item selected, setModelData
        // writes nothing and the stored value survives.
        if (i < 0 && !v.isEmpty()) c->setPlaceholderText(QStringLiteral("%1 (fora das opções)").arg(v));
        return;
    }
    if (qobject_cast<TnDateEdit*>(editor) || qobject_cast<TnDateTimeEdit*>(editor)) {
        // This relies on both date editors being line edits, so that linha is the same widget as
        // editor.
        linha->setText(indice.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, indice);
}

void TnDelegadoCampos::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& indice) const
{
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // Nothing chosen (a value the list does not hold): the value stays.
        if (c->currentIndex() >= 0) model->setData(indice, c->currentData().toString());
        return;
    }
    auto* linha = qobject_cast<QLineEdit*>(editor);
    if (!linha) {
        QStyledItemDelegate::setModelData(editor, model, indice);
        return;
    }
    // The text as typed: the field's parser takes it or refuses it.
    const QString texto = linha->text();
    if (model->setData(indice, texto)) return;
    // The cell and its text are kept for setEditorData, which picks them up when the timer below
    // opens the cell again. The index is persistent because rows may move in between.
    m_celulaRecusada = QPersistentModelIndex(indice);
    m_textoRecusado = texto;
    // An item view parents its editors to its viewport, so the view itself is two levels up.
    auto* vista = editor->parentWidget() ? qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget()) : nullptr;
    if (!vista) return;
    QPointer<QAbstractItemView> v(vista);
    const QPersistentModelIndex celula(indice);
    // The view is still committing and closing this editor, so the cell can only be opened again
    // once control is back in the event loop.
    QTimer::singleShot(0, vista, [v, celula] {
        if (!v || !celula.isValid()) return;
        v->setCurrentIndex(celula);
        v->edit(celula);
    });
}

void nAjustarColunasAoConteudo(QTableView* grade)
{
    if (!grade || !grade->model()) return;
    QHeaderView* h = grade->horizontalHeader();
    // The widths set below hold only in this mode, which also lets the user drag them; the
    // stretching and fitting modes would set their own.
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(true);
    grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QPointer<QTableView> g(grade);
    const auto ajustar = [g] {
        if (!g || !g->model()) return;
        // A long text (a history, an observation) does not push the other
        // columns out of sight.
        const int maximo = std::max(g->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40, 120);
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            g->resizeColumnToContents(c);
            const int cabecalho = g->horizontalHeader()->sectionSizeHint(c);
            // The header wins over the bound: with a digit 7 pixels wide the bound is 280, so a
            // column of 900 is cut to 280, or to 310 if its caption needs that much.
            if (g->columnWidth(c) > maximo) g->setColumnWidth(c, std::max(maximo, cabecalho));
        }
    };
    ajustar();
    // Only a reset or a changed caption fits the columns again, so widths stay put while the user
    // edits cells. The connections belong to the model set now; a grid given another model needs
    // this function called again.
    QObject::connect(grade->model(), &QAbstractItemModel::modelReset, grade, ajustar);
    QObject::connect(grade->model(), &QAbstractItemModel::headerDataChanged, grade, ajustar);
}
