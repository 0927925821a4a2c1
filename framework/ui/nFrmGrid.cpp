/*
 * Shows the records of a registration module as a table, to be browsed, edited in place or offered
 * as a chooser that ends with one row taken. The dataset owns the current record and the grid
 * follows it: moving in the grid posts pending changes and moves the dataset, while a move of the
 * dataset comes back as a signal from the model. The flag m_sincronizando keeps these two
 * directions from answering each other. The mode is fixed at construction, whereas the chooser
 * state can be switched before or after the controls are built.
 */
#include "ui/nFrmGrid.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "ui/nStatusBar.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>


// In Consulta the four actions that change records are configured off and also hidden, so the
// toolbar offers only what a browsing form can do. Edicao leaves them as the base set them up.
TnFrmGrid::TnFrmGrid(TnDMClientDataSet* dm, Modo modo, QWidget* parent)
    : TnFrmRegistroBase(dm, parent), m_modo(modo)
{
    resize(820, 460);
    if (modo == Consulta) {
        for (TnActionForm a : {nActFInserir, nActFExcluir, nActFGravar, nActFCancelar}) {
            ConfigurarActionForm(a, false);
            Acao(a)->setVisible(false);
        }
    }
}

// The model belongs to the body widget, so Qt deletes it only after this destructor has run. It is
// disconnected here first, while the form's own members still exist, and then the form itself.
TnFrmGrid::~TnFrmGrid()
{
    if (m_modelo) m_modelo->Desligar();
    Desligar();
}

// Can run before or after Construir: the pointers are tested here, and Construir applies m_escolha
// itself to the controls it creates. The flag has to be set before atualizarAvisoVazia, which
// reads it.
void TnFrmGrid::SetModoEscolha(bool v)
{
    m_escolha = v;
    atualizarAvisoVazia();
    if (QAction* a = Acao(nActFConsultar)) a->setVisible(!v);
    if (m_botoesEscolha) m_botoesEscolha->setVisible(v);
    if (m_linhaPesquisa) m_linhaPesquisa->setVisible(v);
    if (v && m_pesquisa) m_pesquisa->setFocus(Qt::OtherFocusReason);
}

void TnFrmGrid::SetEmbutido(bool v)
{
    if (v) {
        // Turns the dialog into a plain child widget. Qt hides a widget whose window flags change,
        // so whoever embeds the grid has to show it again. Passing false to this method changes
        // nothing.
        setWindowFlags(Qt::Widget);
        StatusBar()->hide();
        // The record's keys stay the record's while the keys are in its
        // grid: Ctrl+S saves the record with its rows, Ctrl+PgDown and the
        // like move through the records. The grid keeps its own Ctrl+N and
        // Ctrl+Del (a row added or deleted) and its buttons.
        for (const char* nome : {"nActFGravar", "nActFCancelar", "nActFPrimeiro", "nActFAnterior", "nActFProximo",
                                 "nActFUltimo", "nActFConsultar", "nActFImprimir"})
            if (QAction* a = AcaoPorNome(QString::fromLatin1(nome))) a->setShortcuts({});
    }
}

void TnFrmGrid::Construir(QWidget* corpo, QVBoxLayout* layout)
{
    const TnFormResource& r = DM()->Recurso();
    auto* linhaOrdem = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Ordem:"), corpo);
    m_ordem = new QComboBox(corpo);
    m_ordem->setObjectName(QStringLiteral("cbOrdem"));
    if (!r.Ordem.trimmed().isEmpty())
        m_ordem->addItem(r.OrdemCaption.isEmpty() ? QStringLiteral("Padrão") : r.OrdemCaption, NormalizarCampos(r.Ordem));
    // Each entry carries its normalized field list as item data, which SelecionarOrdem hands to
    // the dataset; the caption is only for display. The resource's default order, when it has one,
    // comes before the named indexes.
    for (const TnIndexDef& i : r.Indexs) m_ordem->addItem(i.Nome, NormalizarCampos(i.Campos));
    linhaOrdem->addWidget(rotulo);
    linhaOrdem->addWidget(m_ordem);
    linhaOrdem->addStretch(1);
    rotulo->setVisible(m_ordem->count() > 0);
    m_ordem->setVisible(m_ordem->count() > 0);
    layout->addLayout(linhaOrdem);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex inside
    // SelecionarOrdem does not call it again.
    connect(m_ordem, &QComboBox::activated, this, [this](int i) { SelecionarOrdem(i); });

    // The chooser searches its rows by name as the user types.
    m_linhaPesquisa = new QWidget(corpo);
    auto* lp = new QHBoxLayout(m_linhaPesquisa);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* rotuloPesquisa = new QLabel(QStringLiteral("&Pesquisar:"), m_linhaPesquisa);
    m_pesquisa = new QLineEdit(m_linhaPesquisa);
    m_pesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    m_pesquisa->setPlaceholderText(QStringLiteral("parte do nome ou da descrição"));
    rotuloPesquisa->setBuddy(m_pesquisa);
    lp->addWidget(rotuloPesquisa);
    lp->addWidget(m_pesquisa, 1);
    // The search row is built in every mode and merely hidden, so that SetModoEscolha can show it
    // later without rebuilding the form.
    m_linhaPesquisa->setVisible(m_escolha);
    layout->addWidget(m_linhaPesquisa);
    // Enter in the search box takes the row the search found; with nothing
    // searched or found it chooses nothing (the first row is no answer).
    connect(m_pesquisa, &QLineEdit::textEdited, this, [this](const QString& t) { m_achado = Pesquisar(t); });
    m_pesquisa->installEventFilter(this);

    // A chooser with nothing to choose says what it lists and where those
    // records are registered.
    m_avisoVazia = new QLabel(corpo);
    m_avisoVazia->setObjectName(QStringLiteral("lblListaVazia"));
    // Captions and menu paths come from the resources; as plain text, a character such as < in
    // them is shown and not read as markup.
    m_avisoVazia->setTextFormat(Qt::PlainText);
    m_avisoVazia->setWordWrap(true);
    m_avisoVazia->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    m_avisoVazia->hide();
    layout->addWidget(m_avisoVazia);

    m_grade = new TnGradeDataSet(corpo);
    m_grade->setObjectName(QStringLiteral("nDBGrid"));
    m_modelo = new TnDataSetModel(DM()->nClientDataSet, m_modo == Edicao, corpo);
    m_grade->setModel(m_modelo);
    m_grade->setItemDelegate(new TnDelegadoCampos(m_modelo, true, m_grade));
    // Browsing works on whole records, so a click marks the row; when editing, the selected cell
    // is the one that gets typed into.
    m_grade->setSelectionBehavior(m_modo == Consulta ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (m_modo == Consulta) m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    else m_grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_grade, 1);
    // A single fit to the rows loaded at this moment. After it the widths are the user's, since
    // the header's sections are Interactive.
    m_grade->resizeColumnsToContents();
    m_grade->installEventFilter(this);

    // In an editing grid that is not a chooser, a double click only opens the cell's editor.
    connect(m_grade, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (m_modo == Consulta || m_escolha) AtivarLinha();
    });
    // Has to come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (m_sincronizando || Desligado() || !atual.isValid()) return;
                TnClientDataSet* ds = DM()->nClientDataSet;
                const bool inserindo = ds->State() == TnDataSetState::Insert;
                if (inserindo && atual.row() >= ds->RecordCount()) return; // the row of the record being inserted
                // Grid rows count from 0 and RecNo from 1, so row 3 is record 4. During an insert
                // this shortcut is skipped, so that leaving the new record always reaches
                // CheckBrowseMode.
                if (!inserindo && ds->RecNo() == atual.row() + 1) return;
                const bool ok = executar([&] {
                    // Posting what is pending may move rows: the index follows them.
                    const QPersistentModelIndex alvo(atual);
                    ds->CheckBrowseMode();
                    if (alvo.isValid() && alvo.row() < ds->RecordCount()) ds->SetRecNo(alvo.row() + 1);
                });
                // When the pending record could not be posted, the grid goes back to the row it
                // came from, so that grid and dataset stay on the same record. The flag stops this
                // step back from being taken as another move.
                if (!ok && anterior.isValid()) {
                    m_sincronizando = true;
                    m_grade->setCurrentIndex(anterior);
                    m_sincronizando = false;
                }
            });
    connect(m_modelo, &TnDataSetModel::LinhaAtualMudou, this, [this](int linha) {
        if (!m_grade || linha < 0 || linha >= m_modelo->rowCount()) return;
        m_sincronizando = true;
        // Keeps the user's column while the row changes, within the columns that exist: column 7
        // in a model of 5 columns becomes 4, and no current cell (-1) becomes 0.
        const int col = std::max(0, m_grade->currentIndex().column());
        m_grade->setCurrentIndex(m_modelo->index(linha, std::min(col, std::max(0, m_modelo->columnCount() - 1))));
        m_sincronizando = false;
    });
    connect(m_modelo, &TnDataSetModel::ErroEdicao, this, [](const QString&, const QString& msg) { nShowMessage(msg); });

    m_botoesEscolha = new QWidget(corpo);
    auto* lb = new QHBoxLayout(m_botoesEscolha);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Selecionar"), m_botoesEscolha);
    ok->setObjectName(QStringLiteral("btnSelecionar"));
    auto* canc = new QPushButton(QStringLiteral("Cancelar"), m_botoesEscolha);
    canc->setObjectName(QStringLiteral("btnCancelarEscolha"));
    // Enter is never a click on "Selecionar" by default (no button of the
    // chooser is a default one): it chooses where the user chose, the
    // grid's row or the search's find.
    for (QPushButton* b : {ok, canc}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        lb->addWidget(b);
    }
    connect(ok, &QPushButton::clicked, this, [this] { AtivarLinha(); });
    // The qualified call goes straight to QDialog, past any override of reject in the form
    // classes.
    connect(canc, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    m_botoesEscolha->setVisible(m_escolha);
    layout->addWidget(m_botoesEscolha);
    // Emitted by hand to put the grid on the dataset's current record at the start, so it must
    // follow the connection above. RecNo 1 gives row 0; a RecNo of 0 would give -1, which the
    // handler ignores.
    if (m_modelo->rowCount() > 0) emit m_modelo->LinhaAtualMudou(DM()->nClientDataSet->RecNo() - 1);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { atualizarAvisoVazia(); });
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, [this] { atualizarAvisoVazia(); });
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, [this] { atualizarAvisoVazia(); });
    atualizarAvisoVazia();
    // The chooser opens with the focus on its search box.
    if (m_escolha) m_pesquisa->setFocus(Qt::OtherFocusReason);
}

// For example, "Clientes", true and "Cadastros" give: Nenhum registro de "Clientes" para este
// campo. Cadastre em Cadastros. With an empty path the second sentence is left out.
QString TnFrmGrid::TextoListaVazia(const QString& lista, bool filtrada, const QString& caminho)
{
    QString texto = filtrada ? QStringLiteral("Nenhum registro de \"%1\" para este campo.").arg(lista)
                             : QStringLiteral("Nenhum registro de \"%1\" para escolher.").arg(lista);
    if (!caminho.isEmpty()) texto += QStringLiteral(" Cadastre em %1.").arg(caminho);
    return texto;
}

// Asks isHidden and not isVisible, because a label inside a form not yet on screen counts as not
// visible even when the notice applies.
QString TnFrmGrid::AvisoListaVazia() const
{
    return m_avisoVazia && !m_avisoVazia->isHidden() ? m_avisoVazia->text() : QString();
}

// The text is composed the first time the chooser is found empty and kept; after that only the
// label's visibility follows the row count.
void TnFrmGrid::atualizarAvisoVazia()
{
    if (!m_avisoVazia || !m_modelo) return;
    const bool vazia = m_escolha && m_modelo->rowCount() == 0;
    if (vazia && m_avisoVazia->text().isEmpty()) {
        // Where the records are registered: a consult view's registration
        // first, then the view's own entry.
        const TnFormResource& r = DM()->Recurso();
        const bool consulta = r.TipoForm.compare(QLatin1String("ntfConGrid"), Qt::CaseInsensitive) == 0;
        QStringList classes{DM()->ClassName()};
        // With a CadCons of X, a consult grid tries X and then its own class; any other form tries
        // its own class and then X. The first class with a menu path wins.
        if (!r.CadCons.isEmpty()) classes.insert(consulta ? 0 : 1, r.CadCons);
        QString caminho;
        for (const QString& c : classes)
            if (caminho.isEmpty()) caminho = nCaminhoMenu(c);
        const QString lista = !r.Caption.isEmpty() ? r.Caption : windowTitle();
        m_avisoVazia->setText(TextoListaVazia(lista, !DM()->FiltroLookup().IsEmpty(), caminho));
    }
    m_avisoVazia->setVisible(vazia);
}

// Returning true consumes the key, so neither the dialog nor the focused control acts on it as
// well. Outside the chooser every event goes on to the base class.
bool TnFrmGrid::eventFilter(QObject* objeto, QEvent* evento)
{
    if (m_escolha && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
        // In the grid, Enter takes the row the cursor is on; in the search
        // box, the row the search found (nothing searched or found: none).
        if (objeto == m_grade && enter) {
            AtivarLinha();
            return true;
        }
        if (objeto == m_pesquisa && enter) {
            // The key is consumed even when nothing was found, so Enter then simply does nothing.
            if (m_achado) AtivarLinha();
            return true;
        }
        // Down or Page Down in the search box goes on in the grid.
        if (objeto == m_pesquisa && (k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) && m_grade) {
            m_grade->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return TnFrmRegistroBase::eventFilter(objeto, evento);
}

bool TnFrmGrid::SelecionarOrdem(int i)
{
    if (!m_ordem || i < 0 || i >= m_ordem->count()) return false;
    m_ordem->setCurrentIndex(i);
    const QString campos = m_ordem->itemData(i).toString();
    // The pending record is posted before the order changes, and a failure there leaves the
    // dataset's order as it was. The model is reloaded in both cases, and the result tells the
    // caller which one happened.
    const bool ok = executar([&] {
        DM()->nClientDataSet->CheckBrowseMode();
        DM()->nClientDataSet->SetIndexFieldNames(campos);
    });
    m_modelo->Recarregar();
    AtualizarAcoes();
    return ok;
}

// Looks through the String and Memo columns, row by row from the top, and stops at the first cell
// containing the text in any case: "sil" finds "Brasil". Making that cell current also moves the
// dataset, through the row change handler, so AtivarLinha then takes the found row. Blank text or
// no match returns false and leaves the current row alone.
bool TnFrmGrid::Pesquisar(const QString& texto)
{
    const QString procurado = texto.trimmed();
    if (procurado.isEmpty() || !m_modelo) return false;
    QList<int> colunas;
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const TnField* f = m_modelo->CampoDaColuna(c);
        if (f && (f->DataType() == TnFieldType::String || f->DataType() == TnFieldType::Memo)) colunas << c;
    }
    for (int r = 0; r < m_modelo->rowCount(); ++r)
        for (int c : colunas)
            if (m_modelo->Texto(r, c).contains(procurado, Qt::CaseInsensitive)) {
                m_grade->setCurrentIndex(m_modelo->index(r, c));
                return true;
            }
    return false;
}

// Relies on the dataset already being on the grid's row. A chooser closes as accepted with that
// record current; otherwise the paired form opens on it. A closed or empty dataset does nothing.
void TnFrmGrid::AtivarLinha()
{
    TnClientDataSet* ds = DM()->nClientDataSet;
    if (!ds->Active() || ds->IsEmpty()) return;
    if (m_escolha) {
        accept();
        return;
    }
    abrirPar();
}

// Opens the form named by CadCons at the record shown here, matched by this module's key fields.
// Without a CadCons there is no pair and nothing happens.
void TnFrmGrid::abrirPar()
{
    const QString par = DM()->Recurso().CadCons;
    if (par.isEmpty()) return;
    executar([&] {
        const QStringList chaves = CamposChave(DM());
        QVariantList valores;
        for (const QString& c : chaves) valores << DM()->nClientDataSet->FieldByName(c)->Value();
        // Keys and values are captured by copy, so the search does not depend on these locals or
        // on this dataset staying on the same record. A module of another type, or one opened
        // without keys to search by, is left where it is.
        auto localizar = [chaves, valores](TnDataModule* d) {
            auto* c = dynamic_cast<TnDMClientDataSet*>(d);
            if (!c || chaves.isEmpty()) return;
            c->Abrir();
            c->nClientDataSet->Locate(chaves.join(u';'), valores);
        };
        // Under a modal window a non-modal form would get no input, so the pair is opened modal as
        // well.
        if (isModal() || QApplication::activeModalWidget()) ShowFormModal(nullptr, par, localizar);
        else AbrirForm(par, nullptr, localizar);
    });
}

QString TnFrmGrid::TextoGravado() const
{
    return m_modo == Edicao ? QStringLiteral("Alterações gravadas.") : TnFrmRegistroBase::TextoGravado();
}

// There are no separate editors per field here, so the grid answers for whichever field is asked.
QWidget* TnFrmGrid::ControleDoCampo(const QString&) { return m_grade; }

void TnFrmGrid::AoNotificar(TnEventoDataSet e, TnField* campo)
{
    TnFrmRegistroBase::AoNotificar(e, campo);
}
