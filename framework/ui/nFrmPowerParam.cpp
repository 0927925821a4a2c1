#include "ui/nFrmPowerParam.h"
#include "ui/nEdicaoAberta.h"
#include "ui/nGanchosGrade.h"
#include "data/nDicionario.h"
#include "ui/nFormularios.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "core/nAlteracoesPendentes.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QBrush>
#include <memory>
#include "data/nField.h"
#include <QPointer>
#include <QBoxLayout>
#include <QAbstractProxyModel>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QColor>
#include <QItemSelectionModel>
#include <QPalette>
#include <QShortcut>
#include <QTabWidget>
#include <QFont>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The log's lines wrapped at the log's width: each row as tall as its text
// needs at its depth, laid out again when the width changes, so a long
// message shows whole without scrolling sideways.
class TnDelegadoLinhaQuebrada : public QStyledItemDelegate {
public:
    explicit TnDelegadoLinhaQuebrada(QTreeView* arvore) : QStyledItemDelegate(arvore), m_arvore(arvore) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        int nivel = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++nivel;
        const int margem = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_arvore) + 1) + 4;
        const int largura = m_arvore->viewport()->width() - (nivel + (m_arvore->rootIsDecorated() ? 1 : 0)) * m_arvore->indentation() - margem;
        if (largura <= 0) return s;
        const QRect r = option.fontMetrics.boundingRect(QRect(0, 0, largura, 1 << 20), Qt::TextWordWrap,
                                                       index.data(Qt::DisplayRole).toString());
        s.setHeight(std::max(s.height(), r.height() + 4));
        s.setWidth(std::min(s.width(), largura));
        return s;
    }

private:
    QTreeView* m_arvore;
};

// Lays the log's rows out again when its width changes (their heights
// follow the wrapping).
class TnRelayoutNaLargura : public QObject {
public:
    explicit TnRelayoutNaLargura(QTreeView* arvore) : QObject(arvore), m_arvore(arvore) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            const auto* r = static_cast<QResizeEvent*>(e);
            if (r->size().width() != r->oldSize().width()) m_arvore->doItemsLayout();
        }
        return QObject::eventFilter(o, e);
    }

private:
    QTreeView* m_arvore;
};
QString captionDe(const TnParamItem& p)
{
    QString c = p.Caption.trimmed();
    if (c.isEmpty() || c == u"-") {
        // The dictionary entry the parameter names gives its caption.
        if (const TnEntradaDicionario* e = p.Dicionario.isEmpty() ? nullptr : Dicionario(p.Dicionario);
            e && !e->Caption.isEmpty())
            return e->Caption;
        c = p.Nome;
        if (c.size() > 1 && c[0] == u'p' && c[1].isUpper()) c = c.mid(1);
        // A parameter named after a column shows the column's caption from
        // the data dictionary; otherwise its name in words
        // ("ParcelaInicial": "Parcela Inicial").
        if (const TnEntradaDicionario* e = Dicionario(c); e && !e->Caption.isEmpty()) return e->Caption;
        for (qsizetype i = c.size() - 1; i > 0; --i)
            if (c[i].isUpper() && c[i - 1].isLower()) c.insert(i, u' ');
    }
    return c;
}

// The options of a parameter: its own items, else the value list of the
// dictionary entry it names ("DICSIMNAO": Sim, Não).
QStringList opcoesDe(const TnParamItem& p)
{
    if (!p.Itens.isEmpty()) return p.Itens;
    const TnEntradaDicionario* e = p.Dicionario.isEmpty() ? nullptr : Dicionario(p.Dicionario);
    return e ? e->NomesValores : QStringList();
}

QPair<QString, QString> separar(const QString& item)
{
    const qsizetype p = item.indexOf(u'=');
    return p < 0 ? qMakePair(item, item) : qMakePair(item.left(p), item.mid(p + 1));
}

bool vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// The same option: the same text, or the same whole number ("01" and "1").
bool mesmaOpcao(const QString& a, const QString& b)
{
    if (a.trimmed() == b.trimmed()) return true;
    bool okA = false, okB = false;
    const qlonglong na = a.trimmed().toLongLong(&okA), nb = b.trimmed().toLongLong(&okB);
    return okA && okB && na == nb;
}

// The index of the option holding `valor` (-1 when none does).
int indiceDaOpcao(const QComboBox* combo, const QString& valor)
{
    if (valor.trimmed().isEmpty()) return -1;
    for (int k = 0; k < combo->count(); ++k)
        if (mesmaOpcao(combo->itemData(k).toString(), valor)) return k;
    return -1;
}

// Column titles of a process grid, named by the process.
// The process grid: a cell being edited can be committed before the process
// reads the rows (saving, closing).
class TnGradeProcesso : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void()> Avancar;
    // Enter or Tab without Shift, Ctrl or Alt on the last column.
    bool TeclaDeAvanco(const QKeyEvent* e) const
    {
        if (!Avancar) return false;
        const int tecla = e->key();
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Tab) return false;
        if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
        if (!model() || !currentIndex().isValid()) return false;
        for (int c = model()->columnCount() - 1; c >= 0; --c)
            if (!isColumnHidden(c)) return currentIndex().column() == c;
        return false;
    }
    // Tab and Shift+Tab in a grid edited in place go to the cells that take
    // typing.
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override
    {
        if ((acao == MoveNext || acao == MovePrevious) && editTriggers() != NoEditTriggers)
            if (const QModelIndex i = nCelulaEditavelSeguinte(this, currentIndex(), acao == MoveNext); i.isValid()) return i;
        return QTableView::moveCursor(acao, modificadores);
    }
    // Commits an open editor, then runs the hook; a value the cell refused
    // stops it (its message shown, the text back in the cell).
    void ExecutarAvanco()
    {
        if (!EncerrarEdicao()) return;
        const auto avancar = Avancar;
        try {
            avancar();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    }
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (TeclaDeAvanco(e)) {
            ExecutarAvanco();
            e->accept();
            return;
        }
        if (Tecla && state() != QAbstractItemView::EditingState && executarTecla(e)) {
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    // The module's key hook for a typed character; true when it took it.
    bool executarTecla(const QKeyEvent* e)
    {
        const QChar tecla = e->key() == Qt::Key_Backspace ? QChar(u'\b') : (e->text().isEmpty() ? QChar() : e->text().at(0));
        if (tecla.isNull() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        const QModelIndex atual = currentIndex();
        QString campo;
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(model()))
            if (auto* fonte = qobject_cast<TnDataSetModel*>(proxy->sourceModel()))
                if (TnField* f = atual.isValid() ? fonte->CampoDaColuna(atual.column()) : nullptr) campo = f->FieldName();
        const auto tratar = Tecla;
        try {
            return tratar(tecla, atual.isValid() ? atual.row() : -1, campo);
        } catch (const std::exception& ex) {
            nMostrarErro(ex);
            return true;
        }
    }
public:
    TnTeclaGrade Tecla;
protected:
    bool focusNextPrevChild(bool proximo) override
    {
        // Tab is asked for here before keyPressEvent sees it.
        if (proximo && Avancar && state() != QAbstractItemView::EditingState) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            if (TeclaDeAvanco(&tab)) {
                ExecutarAvanco();
                return true;
            }
        }
        return QTableView::focusNextPrevChild(proximo);
    }
public:
    bool EncerrarEdicao() { return nEncerrarEdicaoGrade(this); }
};

// Editor of the process grid: the columns with a picker get a search button.
class TnDelegadoGrade : public TnDelegadoCampos {
public:
    TnDelegadoGrade(TnDataSetModel* fonte, QMap<QString, std::function<void()>> pesquisas, QObject* pai)
        : TnDelegadoCampos(fonte, false, pai), m_fonte(fonte)
    {
        for (auto it = pesquisas.cbegin(); it != pesquisas.cend(); ++it) m_pesquisas.insert(it.key().toUpper(), it.value());
    }
    // Enter or Tab in an editor of the last column runs the grid's hook.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            auto* editor = qobject_cast<QWidget*>(objeto);
            auto* grade = editor ? dynamic_cast<TnGradeProcesso*>(editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr) : nullptr;
            if (grade && grade->TeclaDeAvanco(static_cast<QKeyEvent*>(evento))) {
                grade->ExecutarAvanco();
                return true;
            }
        }
        return TnDelegadoCampos::eventFilter(objeto, evento);
    }
    // The picker of a column (empty when none).
    std::function<void()> Pesquisa(int coluna) const
    {
        const TnField* f = m_fonte->CampoDaColuna(coluna);
        return f ? m_pesquisas.value(f->FieldName().toUpper()) : std::function<void()>();
    }
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        QWidget* editor = TnDelegadoCampos::createEditor(pai, opcao, indice);
        auto* linha = qobject_cast<QLineEdit*>(editor);
        const auto pesquisa = Pesquisa(indice.column());
        if (linha && pesquisa) {
            QAction* acao = linha->addAction(linha->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                             QLineEdit::TrailingPosition);
            acao->setObjectName(QStringLiteral("actPesquisar"));
            acao->setToolTip(QStringLiteral("Pesquisar (F4)"));
            auto* self = const_cast<TnDelegadoGrade*>(this);
            connect(acao, &QAction::triggered, self, [self, linha, pesquisa] {
                // What was typed is taken first, as F4 takes it; a refused
                // text stays in the cell and the search does not open.
                auto* grade = qobject_cast<QAbstractItemView*>(linha->parentWidget() ? linha->parentWidget()->parentWidget()
                                                                                      : nullptr);
                if (grade) {
                    if (!nEncerrarEdicaoGrade(grade)) return;
                } else {
                    emit self->closeEditor(linha, QAbstractItemDelegate::NoHint);
                }
                Executar(pesquisa);
            });
        }
        return editor;
    }
    static void Executar(const std::function<void()>& pesquisa)
    {
        try {
            pesquisa();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    }
protected:
    // The current cell of a focused grid takes the font colour its model
    // gives for it, over the highlight colours.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        TnDelegadoCampos::initStyleOption(opcao, indice);
        if (!(opcao->state & QStyle::State_Selected) || !(opcao->state & QStyle::State_HasFocus)) return;
        const QVariant cor = indice.data(kPapelFonteCelulaAtual);
        if (cor.canConvert<QBrush>()) opcao->palette.setBrush(QPalette::HighlightedText, cor.value<QBrush>());
    }
private:
    TnDataSetModel* m_fonte;
    QMap<QString, std::function<void()>> m_pesquisas;
};

class TnTitulosGrade : public QIdentityProxyModel {
public:
    TnTitulosGrade(TnDataSetModel* fonte, std::function<QString(const TnField&)> titulo,
                   std::function<bool(int)> destacar, std::function<QString(int)> cabecalho, QObject* pai)
        : QIdentityProxyModel(pai), m_fonte(fonte), m_titulo(std::move(titulo)), m_destacar(std::move(destacar)),
          m_cabecalho(std::move(cabecalho))
    {
        setSourceModel(fonte);
    }
    QString Cabecalho(int linha) const { return m_cabecalho ? m_cabecalho(linha) : QString(); }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && m_titulo)
            if (TnField* f = m_fonte->CampoDaColuna(secao)) return m_titulo(*f);
        return QIdentityProxyModel::headerData(secao, o, papel);
    }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid()) return QVariant();
        if (m_cabecalho) {
            const QString cab = m_cabecalho(i.row());
            if (!cab.isEmpty()) {
                switch (papel) {
                case Qt::DisplayRole: return i.column() == 0 ? QVariant(cab) : QVariant(QString());
                case Qt::FontRole: { QFont fonte; fonte.setBold(true); return fonte; }
                case Qt::BackgroundRole: return QGuiApplication::palette().brush(QPalette::ToolTipBase);
                case Qt::ForegroundRole: return QGuiApplication::palette().brush(QPalette::ToolTipText);
                case Qt::TextAlignmentRole: return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
                default: break;
                }
            }
        }
        if (m_cor && (papel == Qt::BackgroundRole || papel == Qt::ForegroundRole || papel == kPapelFonteCelulaAtual)) {
            const QColor cor = m_cor(i.row(), i.column(), papel);
            if (cor.isValid()) return QBrush(cor);
        }
        if (papel == Qt::ForegroundRole && m_destacar && m_destacar(i.row())) return QBrush(QColor(0, 128, 0));
        if (papel == Qt::FontRole && m_negrito && m_negrito(i.row())) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        return QIdentityProxyModel::data(i, papel);
    }
    void DefinirNegrito(std::function<bool(int)> negrito)
    {
        m_negrito = std::move(negrito);
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
    }
    void DefinirCor(TnCorCelula cor)
    {
        m_cor = std::move(cor);
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
    }
private:
    TnCorCelula m_cor;
    std::function<bool(int)> m_negrito;
    TnDataSetModel* m_fonte;
    std::function<QString(const TnField&)> m_titulo;
    std::function<bool(int)> m_destacar;
    std::function<QString(int)> m_cabecalho;
};
}

// One editor of the panel.
struct TnFrmPowerParam::EditorParam {
    TnParamItem* p = nullptr;
    QLabel* rotulo = nullptr;
    QWidget* w = nullptr;
    TnDateEdit* data = nullptr;
    QLineEdit* texto = nullptr;
    QCheckBox* check = nullptr;
    QComboBox* combo = nullptr;
    QListWidget* lista = nullptr;
    QAction* botao = nullptr;
    // The options the combo box shows (the parameter's list may change).
    QStringList itensMostrados;

    std::function<void(TnParamItem&)> avisoAnterior;

    void lerOpcoes()
    {
        if (!combo) return;
        const QStringList itens = opcoesDe(*p);
        if (itensMostrados == itens) return;
        const QSignalBlocker bloqueio(combo);
        combo->clear();
        for (const TnOpcaoLista& o : OpcoesLista(itens)) combo->addItem(o.Caption, o.Valor);
        itensMostrados = itens;
    }
    void ler()
    {
        if (data) {
            const QDate d = p->GetAsDate();
            data->SetValor(d.isValid() ? QVariant(d) : QVariant());
        } else if (texto) {
            texto->setText(p->IsNull() ? QString() : textoDoValor());
            texto->setModified(false);
        } else if (check) {
            check->setChecked(p->GetAsBoolean());
        } else if (combo) {
            lerOpcoes();
            const QString v = p->IsNull() ? QString() : p->GetAsString().trimmed();
            const int i = indiceDaOpcao(combo, v);
            combo->setCurrentIndex(i);
            // An empty list says why; a value the list does not hold shows
            // as it is (the run refuses it, naming the parameter).
            QString aviso;
            if (combo->count() == 0)
                aviso = p->MotivoSemItens.isEmpty() ? QStringLiteral("Nenhuma opção disponível")
                                                    : QStringLiteral("Nenhuma opção disponível: %1").arg(p->MotivoSemItens);
            else if (i < 0 && !v.isEmpty())
                aviso = QStringLiteral("%1 (fora das opções)").arg(v);
            combo->setPlaceholderText(aviso);
            combo->setToolTip(combo->count() == 0 ? aviso : p->Hint);
        } else if (lista) {
            const QStringList marcados = p->GetAsLista();
            for (int i = 0; i < lista->count(); ++i) {
                QListWidgetItem* it = lista->item(i);
                it->setCheckState(marcados.contains(it->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    QVariant valor() const
    {
        if (data) {
            // A text that is no date is refused naming the parameter, never
            // moved to a nearby day.
            if (!data->Valido())
                throw EnParam(p->Nome, QStringLiteral("'%1' não é uma data válida para o campo '%2'.")
                                           .arg(data->text(), captionDe(*p)));
            return data->Valor();
        }
        if (texto) {
            const QString t = texto->text();
            if (t.trimmed().isEmpty()) return QVariant();
            // A number is read with every character typed: one that cannot
            // belong in it refuses the text, naming the parameter.
            if (p->Tipo == TnTipoParam::Integer) {
                bool ok = false;
                const int n = t.trimmed().toInt(&ok);
                if (!ok)
                    throw EnParam(p->Nome, QStringLiteral("'%1' não é um número válido para o campo '%2'.")
                                               .arg(t.trimmed(), captionDe(*p)));
                return n;
            }
            if (p->Tipo == TnTipoParam::Float) {
                TnCampoDecimal c;
                c.Nome = p->Nome;
                c.Caption = captionDe(*p);
                try {
                    Decimal::fromTyped(t, c);
                } catch (const EnField& e) {
                    throw EnParam(p->Nome, e.Message());
                }
            }
            return t;
        }
        if (check) return check->isChecked();
        if (combo) return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
        if (lista) {
            QStringList r;
            for (int i = 0; i < lista->count(); ++i)
                if (lista->item(i)->checkState() == Qt::Checked) r << lista->item(i)->data(Qt::UserRole).toString();
            return r.isEmpty() ? QVariant() : QVariant(r);
        }
        return QVariant();
    }
    // The text a value shows: an amount the program set is shown as amounts
    // are ("1.234,56", every decimal it has); what the user typed, as typed.
    QString textoDoValor() const
    {
        if (p->Tipo != TnTipoParam::Float || p->Value().typeId() == QMetaType::QString) return p->GetAsString();
        try {
            const Decimal d = p->GetAsDecimal();
            const QString dois = d.toStringBR(2);
            return Decimal::fromStringBR(dois) == d ? dois : d.toStringBR(-1);
        } catch (const EnException&) {
            return p->GetAsString();
        }
    }
    bool modificado() const
    {
        if (data && !data->Valido()) return true;
        QVariant v;
        try {
            v = valor();
        } catch (const EnException&) {
            return true; // a text that is no value differs from any value
        }
        if (data) {
            const QDate atual = p->GetAsDate();
            if (vazio(v)) return !p->IsNull();
            return !atual.isValid() || atual != v.toDate();
        }
        if (vazio(v) && p->IsNull()) return false;
        if (lista) return v.toStringList() != p->GetAsLista();
        if (check) return v.toBool() != p->GetAsBoolean() || p->IsNull();
        if (combo && combo->currentIndex() < 0) return false; // nothing chosen: the value stays
        if (combo) return !mesmaOpcao(v.toString(), p->GetAsString());
        // An amount is the same amount however it is written.
        if (texto && p->Tipo == TnTipoParam::Float && !vazio(v) && !p->IsNull()) {
            try {
                TnCampoDecimal c;
                c.Nome = p->Nome;
                const std::optional<Decimal> digitado = Decimal::fromTyped(v.toString(), c);
                return !digitado || *digitado != p->GetAsDecimal();
            } catch (const EnException&) {
                return true;
            }
        }
        return v.toString() != p->GetAsString();
    }
    // The text as typed (empty for editors without one).
    QString textoDigitado() const
    {
        if (data) return data->text();
        if (texto) return texto->text();
        return QString();
    }
};


TnFrmPowerParam::TnFrmPowerParam(TnDMPowerParam* dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frm") + dm->Name());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(dm->Caption.isEmpty() ? dm->Name() : dm->Caption);
    setSizeGripEnabled(true);
    resize(560, 420);
    nRodaSomenteComFoco();

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("nToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_executar = new QAction(QStringLiteral("Executar"), this);
    m_executar->setObjectName(QStringLiteral("actExecutar"));
    m_executar->setShortcut(QKeySequence(Qt::Key_F9));
    m_fechar = new QAction(QStringLiteral("Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("actFechar"));
    m_toolBar->addAction(m_executar);
    m_toolBar->addAction(m_fechar);
    addAction(m_executar);
    addAction(m_fechar);
    connect(m_executar, &QAction::triggered, this, [this] { Executar(); });
    connect(m_fechar, &QAction::triggered, this, [this] { close(); });
    raiz->addWidget(m_toolBar);

    m_corpo = new QVBoxLayout;
    m_corpo->setContentsMargins(6, 6, 6, 6);
    m_rolagem = new TnRolagemAjustada(this);
    m_rolagem->setObjectName(QStringLiteral("nRolagemParametros"));
    m_painel = new QWidget(m_rolagem);
    m_painel->setObjectName(QStringLiteral("npqPowerParam"));
    m_form = new QFormLayout(m_painel);
    m_rolagem->setWidget(m_painel);
    m_corpo->addWidget(m_rolagem);
    m_arvore = new QTreeWidget(this);
    m_arvore->setObjectName(QStringLiteral("nMsgTree"));
    m_arvore->setHeaderHidden(true);
    m_arvore->setColumnCount(1);
    // The log keeps a few lines in sight whatever the panel's size, and a
    // long line shows whole, wrapped at the log's width, never cut short nor
    // scrolled sideways.
    m_arvore->setMinimumHeight(6 * m_arvore->fontMetrics().height() + 12);
    m_arvore->setTextElideMode(Qt::ElideNone);
    m_arvore->setWordWrap(true);
    m_arvore->setUniformRowHeights(false);
    m_arvore->header()->setStretchLastSection(true);
    m_arvore->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_arvore->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_arvore->setItemDelegate(new TnDelegadoLinhaQuebrada(m_arvore));
    m_arvore->viewport()->installEventFilter(new TnRelayoutNaLargura(m_arvore));
    m_corpo->addWidget(m_arvore, 1);
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("nProgresso"));
    m_progresso->hide();
    m_corpo->addWidget(m_progresso);
    m_progressoParcial = new QProgressBar(this);
    m_progressoParcial->setObjectName(QStringLiteral("nProgressoParcial"));
    m_progressoParcial->hide();
    m_corpo->addWidget(m_progressoParcial);
    raiz->addLayout(m_corpo, 1);

    // Entering and leaving the editors of the panel: focus moving between
    // widgets of this form (a dialog opened meanwhile is not a move).
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
            if (m_desligado || !agora || agora->window() != this) return;
            EditorParam* novo = nullptr;
            for (EditorParam* e : m_editores)
                if (e->w == agora || e->w->isAncestorOf(agora)) {
                    novo = e;
                    break;
                }
            if (novo == m_editorAtual) return;
            EditorParam* antigo = m_editorAtual;
            m_editorAtual = novo;
            // The editor left has written its value already (its own focus-out
            // comes first); one that refused its text took the focus back.
            try {
                if (antigo && m_dm->npqPowerParam.OnParamExit) m_dm->npqPowerParam.OnParamExit(*antigo->p);
                if (novo && m_dm->npqPowerParam.OnParamEnter) m_dm->npqPowerParam.OnParamEnter(*novo->p);
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
            AtualizarParametros();
        });
    }
}

TnFrmPowerParam::~TnFrmPowerParam()
{
    m_desligado = true;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        disconnect(app, &QApplication::focusChanged, this, nullptr);
    m_editorAtual = nullptr;
    for (EditorParam* e : m_editores) e->p->OnChange = e->avisoAnterior;
    qDeleteAll(m_editores);
    m_editores.clear();
    if (m_dm->Form() == this) m_dm->nSetForm(nullptr);
    // The widgets go while the module lives: grids observe its datasets and
    // what the module's form part built refers to it (QWidget would free
    // them only after the module is freed below). The size grip goes through
    // its own switch, which forgets it.
    setSizeGripEnabled(false);
    QList<QPointer<QWidget>> filhos;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) filhos << w;
    for (const QPointer<QWidget>& w : filhos) delete w.data();
    for (const auto& f : m_aoFechar) {
        try { f(); } catch (...) {}
    }
    if (m_donoDM) {
        try { DestruirDMDefinitivo(m_dm); } catch (...) {}
    }
}

void TnFrmPowerParam::Configurar()
{
    m_dm->nSetForm(this);
    m_dm->AntesConfigurar(this);
    if (m_dm->ActionGravar() && !m_gravar) {
        m_gravar = new QAction(QStringLiteral("Gravar"), this);
        m_gravar->setObjectName(QStringLiteral("actGravar"));
        m_gravar->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        m_toolBar->insertAction(m_fechar, m_gravar);
        addAction(m_gravar);
        connect(m_gravar, &QAction::triggered, this, [this] {
            // What the save said is shown at once (a save that closes its
            // form leaves nothing to show).
            const QPointer<TnFrmPowerParam> vivo(this);
            try {
                encerrarEdicaoGrade();
                m_dm->actGravarExecute();
            } catch (const std::exception& e) {
                if (vivo) AtualizarMensagens();
                nMostrarErro(e);
                return;
            }
            if (vivo) AtualizarMensagens();
        });
    }
    construirPainel();
    m_dm->DepoisConfigurar(this);
    AtualizarParametros();
    AtualizarMensagens();
    AtualizarProgresso();
    // The panel whole when the screen has room for it (it scrolls
    // otherwise), unless the process chose a size; then the size and state
    // the user left this window at.
    if (!m_tamanhoDefinido) {
        layout()->activate();
        QSize tamanho = size().expandedTo(sizeHint());
        const QSize util = nAreaUtilJanela(this);
        if (m_grade && util.isValid()) {
            // A grid shows its columns whole where the screen is wide
            // enough, and as many rows as the screen's height leaves room for.
            int colunas = m_grade->verticalHeader()->sizeHint().width() + 2 * m_grade->frameWidth()
                          + m_grade->verticalScrollBar()->sizeHint().width();
            for (int c = 0; c < m_grade->model()->columnCount(); ++c)
                if (!m_grade->isColumnHidden(c)) colunas += m_grade->columnWidth(c);
            const int emVolta = m_paginas ? 2 * m_corpo->contentsMargins().left() + 40
                                          : std::max(0, width() - m_grade->width());
            tamanho = tamanho.expandedTo(QSize(std::min(colunas + emVolta, util.width()), util.height()));
        }
        resize(tamanho);
    }
    nRestaurarTamanhoJanela(this);
}

namespace {
// The group a parameter of the resource starts ("Grupo"); empty for none and
// for parameters made by code.
QString grupoIniciadoPor(const TnFormResource& recurso, const QString& nome)
{
    for (const QJsonValue& v : recurso.Raw.value(u"Params").toArray()) {
        const QJsonObject o = v.toObject();
        const QString n = o.contains(u"Name") ? o.value(u"Name").toString() : o.value(u"Nome").toString();
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return o.value(u"Grupo").toString();
    }
    return {};
}
} // namespace

void TnFrmPowerParam::construirPainel()
{
    // A parameter that starts a group opens a framed box; it and the
    // parameters after it sit there until the next group starts.
    QFormLayout* linhas = m_form;
    for (const auto& up : m_dm->npqPowerParam.Params()) {
        TnParamItem* p = up.get();
        const QString grupo = grupoIniciadoPor(m_dm->Recurso(), p->Nome);
        if (!grupo.isEmpty()) {
            auto* caixa = new QGroupBox(grupo, m_painel);
            caixa->setObjectName(QStringLiteral("grp") + p->Nome);
            m_form->addRow(caixa);
            linhas = new QFormLayout(caixa);
        }
        auto* e = new EditorParam;
        e->p = p;
        e->rotulo = new QLabel(captionDe(*p), m_painel);
        e->rotulo->setObjectName(QStringLiteral("lbl") + p->Nome);
        // A closed list is a choice, whatever the parameter's type says: the
        // resource's items, its dictionary entry's list, or a combo box asked
        // for never take free text.
        const bool escolha = p->Tipo == TnTipoParam::List
                             || (p->Tipo != TnTipoParam::Multi && p->Tipo != TnTipoParam::Boolean
                                 && p->Tipo != TnTipoParam::Date
                                 && (!opcoesDe(*p).isEmpty()
                                     || p->TipoControle.compare(QLatin1String("ntcComboBox"), Qt::CaseInsensitive) == 0));
        switch (escolha ? TnTipoParam::List : p->Tipo) {
        case TnTipoParam::Date:
            e->data = new TnDateEdit(m_painel);
            e->w = e->data;
            connect(e->data, &TnDateEdit::ValorAlterado, this, [this, e] { aoAlterar(e); });
            break;
        case TnTipoParam::Boolean:
            e->check = new QCheckBox(m_painel);
            e->w = e->check;
            connect(e->check, &QCheckBox::toggled, this, [this, e] { aoAlterar(e); });
            break;
        case TnTipoParam::List:
            e->combo = new QComboBox(m_painel);
            e->lerOpcoes();
            e->w = e->combo;
            connect(e->combo, &QComboBox::activated, this, [this, e] { aoAlterar(e); });
            break;
        case TnTipoParam::Multi:
            // A check list of the parameter's items, else of its dictionary
            // entry's list; without either, codes and ranges typed.
            if (const QStringList opcoes = opcoesDe(*p); !opcoes.isEmpty()) {
                e->lista = new QListWidget(m_painel);
                for (const QString& i : opcoes) {
                    const auto cv = separar(i);
                    auto* it = new QListWidgetItem(cv.first, e->lista);
                    it->setData(Qt::UserRole, cv.second);
                    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                    it->setCheckState(Qt::Unchecked);
                }
                e->lista->setMaximumHeight(110);
                e->w = e->lista;
                connect(e->lista, &QListWidget::itemChanged, this, [this, e] { aoAlterar(e); });
                break;
            }
            [[fallthrough]];
        default:
            e->texto = new QLineEdit(m_painel);
            // Numbers keep every character typed; one that is no number is
            // refused naming the parameter when the editor is left.
            if (p->Tipo == TnTipoParam::Integer || p->Tipo == TnTipoParam::Float) e->texto->setAlignment(Qt::AlignRight);
            if (p->Tipo == TnTipoParam::Multi) e->texto->setPlaceholderText(QStringLiteral("1;3;5-9"));
            e->w = e->texto;
            connect(e->texto, &QLineEdit::editingFinished, this, [this, e] { aoAlterar(e); });
            e->botao = e->texto->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
            e->botao->setObjectName(QStringLiteral("btn") + p->Nome);
            e->botao->setToolTip(captionDe(*p));
            e->botao->setVisible(false);
            connect(e->botao, &QAction::triggered, this, [this, e] {
                if (m_desligado || !e->p->TemBotao()) return;
                try {
                    aoAlterar(e);
                    e->p->ClicarBotao();
                } catch (const std::exception& ex) {
                    nMostrarErro(ex);
                }
                AtualizarParametros();
            });
            break;
        }
        e->w->setObjectName(p->Nome);
        // Dates and numbers are taken whole on a click too.
        if (e->texto) nSelecionarAoEntrar(e->texto, p->Tipo == TnTipoParam::Integer || p->Tipo == TnTipoParam::Float);
        if (e->data) nSelecionarAoEntrar(e->data, true);
        if (!p->Hint.isEmpty()) e->w->setToolTip(p->Hint);
        e->rotulo->setBuddy(e->w);
        linhas->addRow(e->rotulo, e->w);
        m_editores << e;
        // A value set by code shows on the panel at once.
        e->avisoAnterior = p->OnChange;
        p->OnChange = [this, anterior = e->avisoAnterior](TnParamItem& item) {
            if (anterior) anterior(item);
            if (m_recusa.editor && m_recusa.editor->p == &item) m_recusa = {};
            if (!m_lendo && !m_desligado) AtualizarParametros();
        };
        // Typing counts as filling the panel before the editor is left.
        if (e->texto) connect(e->texto, &QLineEdit::textEdited, this, [this] { m_preenchido = true; });
        if (e->data) connect(e->data, &QLineEdit::textEdited, this, [this] { m_preenchido = true; });
    }
}

TnFrmPowerParam::EditorParam* TnFrmPowerParam::editor(const QString& nome) const
{
    for (EditorParam* e : m_editores)
        if (e->p->Nome.compare(nome, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

QWidget* TnFrmPowerParam::ControleDoParametro(const QString& nome) const
{
    EditorParam* e = editor(nome);
    return e ? e->w : nullptr;
}

QAction* TnFrmPowerParam::BotaoDoParametro(const QString& nome) const
{
    EditorParam* e = editor(nome);
    return e ? e->botao : nullptr;
}

QLabel* TnFrmPowerParam::RotuloDoParametro(const QString& nome) const
{
    EditorParam* e = editor(nome);
    return e ? e->rotulo : nullptr;
}

void TnFrmPowerParam::aoAlterar(EditorParam* e)
{
    if (m_lendo || m_desligado) return;
    // Leaving an editor whose text was just refused asks once.
    if (m_recusa.editor == e && m_recusa.pendente && m_recusa.texto == e->textoDigitado()) return;
    if (!e->modificado()) return;
    m_preenchido = true;
    try {
        e->p->SetValue(e->valor());
        if (m_recusa.editor == e) m_recusa = {};
    } catch (const EnException& ex) {
        nMostrarErro(ex);
        if (!m_desligado) recusar(e);
    }
    AtualizarParametros();
}

void TnFrmPowerParam::recusar(EditorParam* e)
{
    nFocarRecusado(e->w);
    // A typed text stays as typed, selected, with the focus: what the user
    // types next replaces it. A choice shows what it holds.
    if (!e->texto && !e->data) return;
    m_recusa.editor = e;
    m_recusa.texto = e->textoDigitado();
    m_recusa.pendente = true;
    QPointer<TnFrmPowerParam> form(this);
    QTimer::singleShot(0, this, [form] {
        if (form) form->m_recusa.pendente = false;
    });
}

void TnFrmPowerParam::GravarEditores()
{
    // Editors other than text boxes write their value as soon as it changes;
    // a text box may still hold what the user typed. Every such text is read
    // before any is written: writing one may have the process refresh the
    // panel, which would put the parameters' values back in the others.
    struct Pendente {
        EditorParam* e;
        QString texto;
    };
    std::vector<Pendente> pendentes;
    for (EditorParam* e : m_editores)
        if (((e->texto && e->texto->isModified()) || e->data) && e->w->isEnabled() && e->modificado())
            pendentes.push_back({e, e->textoDigitado()});
    for (std::size_t i = 0; i < pendentes.size(); ++i) {
        EditorParam* e = pendentes[i].e;
        try {
            // the text as it was typed, even if a refresh replaced it since
            if (e->texto && e->texto->text() != pendentes[i].texto) e->texto->setText(pendentes[i].texto);
            if (e->data && e->data->text() != pendentes[i].texto) e->data->setText(pendentes[i].texto);
            e->p->SetValue(e->valor());
        } catch (const EnException&) {
            m_recusa.editor = e;
            m_recusa.texto = pendentes[i].texto;
            throw;
        }
    }
}

void TnFrmPowerParam::conferirListas()
{
    for (EditorParam* e : m_editores) {
        if (!e->combo || !e->p->Visible || !e->p->Enabled) continue;
        const TnParamItem& p = *e->p;
        const QString caption = captionDe(p);
        // A required choice without options says why.
        if (e->combo->count() == 0 && p.Required && p.IsNull())
            throw EnParam(p.Nome, QStringLiteral("Não há opções para o campo '%1'.%2")
                                      .arg(caption, p.MotivoSemItens.isEmpty() ? QString() : u' ' + p.MotivoSemItens));
        // A value the list does not hold (shown blank, set by code) is never
        // run unseen.
        if (!p.IsNull() && e->combo->count() > 0 && indiceDaOpcao(e->combo, p.GetAsString()) < 0)
            throw EnParam(p.Nome, MensagemForaDaLista(p.GetAsString(), caption, opcoesDe(p)));
    }
}

void TnFrmPowerParam::AtualizarParametros()
{
    if (m_desligado) return;
    const bool antes = m_lendo;
    m_lendo = true;
    for (EditorParam* e : m_editores) {
        // A refused text stays until the user changes it or the process
        // sets the parameter.
        if (e != m_recusa.editor) e->ler();
        else e->lerOpcoes();
        e->w->setVisible(e->p->Visible);
        e->rotulo->setVisible(e->p->Visible);
        e->w->setEnabled(e->p->Enabled);
        const QString texto = captionDe(*e->p) + (e->p->Required ? QStringLiteral(" *") : QString());
        if (e->rotulo->text() != texto) e->rotulo->setText(texto);
        e->rotulo->setProperty("nObrigatorio", e->p->Required);
        if (e->botao) e->botao->setVisible(e->p->TemBotao());
    }
    m_lendo = antes;
}

void TnFrmPowerParam::AtualizarMensagens()
{
    if (m_desligado) return;
    m_arvore->clear();
    const TnMsgTree& t = m_dm->MsgTree();
    std::function<void(QTreeWidgetItem*, const TnMensagem&)> filhos = [&](QTreeWidgetItem* pai, const TnMensagem& m) {
        auto* it = new QTreeWidgetItem(pai, QStringList{m.Texto});
        it->setData(0, Qt::UserRole, int(m.Tipo));
        for (const TnMensagem& f : m.Filhos) filhos(it, f);
    };
    for (int tipo = ntMsgErro; tipo <= ntMsgConfirmacao; ++tipo) {
        QTreeWidgetItem* grupo = nullptr;
        for (const TnMensagem& m : t.Itens()) {
            if (int(m.Tipo) != tipo) continue;
            if (!grupo) {
                grupo = new QTreeWidgetItem(m_arvore, QStringList{DescricaoTipoMensagem(TnTipoMensagem(tipo))});
                grupo->setData(0, Qt::UserRole, tipo);
            }
            filhos(grupo, m);
        }
        if (grupo) grupo->setText(0, QStringLiteral("%1 (%2)").arg(DescricaoTipoMensagem(TnTipoMensagem(tipo))).arg(grupo->childCount()));
    }
    // A line posted without a kind stands on its own, after the groups.
    for (const TnMensagem& m : t.Itens())
        if (int(m.Tipo) < ntMsgErro || int(m.Tipo) > ntMsgConfirmacao) filhos(m_arvore->invisibleRootItem(), m);
    m_arvore->expandAll();
}

void TnFrmPowerParam::AtualizarProgresso()
{
    if (m_desligado) return;
    m_progresso->setVisible(m_dm->ProgressoVisivel());
    m_progresso->setMaximum(std::max(0, m_dm->ProgressoTotal()));
    m_progresso->setValue(std::min(m_dm->GetProgresso(), std::max(0, m_dm->ProgressoTotal())));
    const int parcial = std::max(0, m_dm->ProgressoParcialTotal());
    m_progressoParcial->setVisible(m_dm->ProgressoVisivel() && parcial > 0);
    m_progressoParcial->setMaximum(parcial);
    m_progressoParcial->setValue(std::min(m_dm->GetProgressoParcial(), parcial));
    m_progressoParcial->setFormat(m_dm->CaptionProgressoParcial().isEmpty() ? QStringLiteral("%p%")
                                                                             : m_dm->CaptionProgressoParcial() + QStringLiteral(" %p%"));
    if (m_dm->ProgressoVisivel() && isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TnFrmPowerParam::AdicionarAtalhoFechar(const QString& atalho)
{
    const QKeySequence tecla(atalho);
    QList<QKeySequence> atalhos = m_fechar->shortcuts();
    if (!tecla.isEmpty() && !atalhos.contains(tecla)) atalhos << tecla;
    m_fechar->setShortcuts(atalhos);
}

void TnFrmPowerParam::DefinirTamanho(int largura, int altura)
{
    m_tamanhoDefinido = true;
    resize(largura, altura);
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

void TnFrmPowerParam::CriarGrade(TnClientDataSet* ds, const QString& dica,
                                 std::function<QString(const TnField&)> titulo, const TnOpcoesGrade& opcoes)
{
    if (m_grade || !ds) return;
    m_grade = new TnGradeProcesso(this);
    m_grade->setObjectName(QStringLiteral("nDBGrid"));
    m_grade->setToolTip(dica);
    auto* fonte = new TnDataSetModel(ds, opcoes.SomenteAlterar, m_grade);
    auto* proxy = new TnTitulosGrade(fonte, std::move(titulo), opcoes.Destacar, opcoes.Cabecalho, m_grade);
    m_grade->setModel(proxy);
    if (opcoes.Cabecalho) {
        // Header rows span the whole row; the spans follow the rows.
        auto* grade = m_grade;
        auto ajustar = [grade, proxy] {
            grade->clearSpans();
            const int colunas = proxy->columnCount();
            if (colunas < 2) return;
            for (int r = 0; r < proxy->rowCount(); ++r)
                if (!proxy->Cabecalho(r).isEmpty()) grade->setSpan(r, 0, 1, colunas);
        };
        connect(proxy, &QAbstractItemModel::modelReset, m_grade, ajustar);
        connect(proxy, &QAbstractItemModel::rowsInserted, m_grade, ajustar);
        connect(proxy, &QAbstractItemModel::rowsRemoved, m_grade, ajustar);
        connect(proxy, &QAbstractItemModel::dataChanged, m_grade, ajustar);
        ajustar();
    }
    if (opcoes.SomenteAlterar) {
        // Cells are edited in place; the row posts when the cursor leaves it
        // or the process reads it. A refused value shows its message.
        m_grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        m_grade->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(fonte, &TnDataSetModel::ErroEdicao, this, [](const QString&, const QString& msg) { nShowMessage(msg); });
        auto* delegado = new TnDelegadoGrade(fonte, opcoes.Pesquisas, m_grade);
        m_grade->setItemDelegate(delegado);
        // A row the process adds for typing takes the keys.
        nAcompanharLinhaInserida(m_grade);
        auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), m_grade, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(f4, &QShortcut::activated, this, [this, delegado] {
            const auto pesquisa = delegado->Pesquisa(m_grade->currentIndex().column());
            if (!pesquisa) return;
            if (!static_cast<TnGradeProcesso*>(m_grade)->EncerrarEdicao()) return;
            TnDelegadoGrade::Executar(pesquisa);
        });
        connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [ds](const QModelIndex& atual) {
                    if (!atual.isValid() || atual.row() + 1 == ds->RecNo()) return;
                    // The cursor on the row being inserted (drawn after the
                    // others) is still on it: that row posts when left.
                    if (ds->State() == TnDataSetState::Insert && atual.row() == ds->RecordCount()) return;
                    try {
                        ds->CheckBrowseMode();
                        if (atual.row() < ds->RecordCount()) ds->SetRecNo(atual.row() + 1);
                    } catch (const EnException& e) {
                        nShowMessage(e.Message());
                    }
                });
    } else {
        m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    m_grade->setAlternatingRowColors(true);
    QPalette paleta = m_grade->palette();
    paleta.setColor(QPalette::AlternateBase, QColor(0xE2, 0xE2, 0xE2));
    m_grade->setPalette(paleta);
    nAjustarColunasAoConteudo(m_grade);
    // measured with its columns' captions (the header's height is theirs)
    nTresLinhasAoMenos(m_grade);
    m_rodape = new QLabel(this);
    m_rodape->setObjectName(QStringLiteral("nRodape"));
    if (!opcoes.TituloPagina.isEmpty()) {
        // Parameters and grid on pages of their own.
        const int pos = m_corpo->indexOf(m_rolagem);
        m_paginas = new QTabWidget(this);
        m_paginas->setObjectName(QStringLiteral("nPageControl"));
        m_corpo->insertWidget(pos, m_paginas, 3);
        m_corpo->removeWidget(m_rolagem);
        auto* pagParam = new QWidget(m_paginas);
        auto* lp = new QVBoxLayout(pagParam);
        lp->addWidget(m_rolagem);
        lp->addStretch(1);
        m_paginas->addTab(pagParam, QStringLiteral("Parâmetros"));
        auto* pagGrade = new QWidget(m_paginas);
        auto* lg = new QVBoxLayout(pagGrade);
        lg->addWidget(m_grade, 1);
        lg->addWidget(m_rodape);
        m_paginas->addTab(pagGrade, opcoes.TituloPagina);
        m_corpo->setStretchFactor(m_arvore, 1);
        return;
    }
    const int pos = m_corpo->indexOf(m_rolagem) + 1;
    m_corpo->insertWidget(pos, m_grade, 3);
    m_corpo->insertWidget(pos + 1, m_rodape);
}

bool DefinirCoresCelula(QAbstractItemView* grade, TnCorCelula cor)
{
    auto* g = dynamic_cast<TnGradeProcesso*>(grade);
    auto* proxy = g ? dynamic_cast<TnTitulosGrade*>(g->model()) : nullptr;
    if (!proxy) return false;
    proxy->DefinirCor(std::move(cor));
    return true;
}

bool DefinirAvancoUltimaColuna(QAbstractItemView* grade, std::function<void()> avancar)
{
    auto* g = dynamic_cast<TnGradeProcesso*>(grade);
    if (!g) return false;
    g->Avancar = std::move(avancar);
    return true;
}

bool DefinirTeclaGrade(QAbstractItemView* grade, TnTeclaGrade tecla)
{
    auto* g = dynamic_cast<TnGradeProcesso*>(grade);
    if (!g) return false;
    g->Tecla = std::move(tecla);
    return true;
}

bool DefinirNegritoLinha(QAbstractItemView* grade, std::function<bool(int linha)> negrito)
{
    auto* g = dynamic_cast<TnGradeProcesso*>(grade);
    auto* proxy = g ? dynamic_cast<TnTitulosGrade*>(g->model()) : nullptr;
    if (!proxy) return false;
    proxy->DefinirNegrito(std::move(negrito));
    return true;
}

QAbstractItemView* DefinirPainelDetalhe(QAbstractItemView* grade, TnClientDataSet* detalhe,
                                        std::function<QStringList(int linha)> abrir)
{
    auto* g = dynamic_cast<TnGradeProcesso*>(grade);
    if (!g || !detalhe || !g->model() || !g->parentWidget()) return nullptr;
    auto* det = new QTableView(g->parentWidget());
    det->setObjectName(QStringLiteral("nDBGridEhDet"));
    auto* fonte = new TnDataSetModel(detalhe, false, det);
    det->setModel(fonte);
    det->setEditTriggers(QAbstractItemView::NoEditTriggers);
    det->setSelectionBehavior(QAbstractItemView::SelectRows);
    det->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Its few columns share the width: no scroll bar under them, three
    // rows in sight whatever the page leaves it.
    det->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nTresLinhasAoMenos(det);
    if (auto* caixa = qobject_cast<QBoxLayout*>(g->parentWidget()->layout())) {
        const int pos = caixa->indexOf(g);
        caixa->insertWidget(pos < 0 ? -1 : pos + 1, det, 1);
        // the rows stay the most of the page, the detail a few lines under them
        caixa->setStretchFactor(g, 4);
    }
    QPointer<QTableView> pDet(det);
    QPointer<TnGradeProcesso> pGrade(g);
    // The fields shown; kept for the panel's own reloads.
    auto campos = std::make_shared<QStringList>();
    const auto ocultar = [pDet, fonte, campos] {
        if (!pDet) return;
        for (int c = 0; c < fonte->columnCount(); ++c) {
            const TnField* f = fonte->CampoDaColuna(c);
            pDet->setColumnHidden(c, !f || !campos->contains(f->FieldName(), Qt::CaseInsensitive));
        }
    };
    const auto mostrar = [pDet, pGrade, abrir, campos, ocultar](int linha) {
        if (!pDet || !pGrade) return;
        try {
            *campos = linha >= 0 && linha < pGrade->model()->rowCount() ? abrir(linha) : QStringList();
        } catch (const std::exception& e) {
            campos->clear();
            nMostrarErro(e);
        }
        ocultar();
    };
    QObject::connect(fonte, &QAbstractItemModel::modelReset, det, ocultar);
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, det,
                     [mostrar](const QModelIndex& atual) { mostrar(atual.isValid() ? atual.row() : -1); });
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, det, [mostrar, pGrade] {
        if (pGrade) mostrar(pGrade->currentIndex().isValid() ? pGrade->currentIndex().row() : 0);
    });
    mostrar(g->currentIndex().isValid() ? g->currentIndex().row() : 0);
    return det;
}

void TnFrmPowerParam::SetTextoRodapeGrade(const QString& texto)
{
    if (m_rodape && !m_desligado) m_rodape->setText(texto);
}

void TnFrmPowerParam::encerrarEdicaoGrade()
{
    if (m_grade) static_cast<TnGradeProcesso*>(m_grade)->EncerrarEdicao();
}

bool TnFrmPowerParam::confirmarFechamento()
{
    if (m_desligado) return true;
    try {
        encerrarEdicaoGrade();
        if (m_preenchido && m_executarGrava) {
            const int r = nMessageDlg(nMsgAlteracoesPendentes(), mtConfirmation,
                                      {QStringLiteral("Sim"), QStringLiteral("Não")});
            // A refused run keeps the form open on what it said.
            if (r == 0 && !Executar()) return false;
            m_preenchido = false;
        }
        m_dm->AoFecharForm();
    } catch (const std::exception& e) {
        nMostrarErro(e);
        return false;
    }
    return true;
}

void TnFrmPowerParam::closeEvent(QCloseEvent* evento)
{
    if (!m_desligado) {
        // The forms shown inside this window go with it: each is asked first.
        QList<QPointer<TnFrmPowerParam>> dentro;
        for (TnFrmPowerParam* f : findChildren<TnFrmPowerParam*>())
            if (!f->isWindow()) dentro << f;
        for (const QPointer<TnFrmPowerParam>& f : std::as_const(dentro))
            if (f && !f->confirmarFechamento()) {
                evento->ignore();
                return;
            }
        if (!confirmarFechamento()) {
            evento->ignore();
            return;
        }
    }
    m_fechando = true;
    QDialog::closeEvent(evento);
    m_fechando = false;
}

void TnFrmPowerParam::reject()
{
    if (m_fechando) {
        QDialog::reject();
        return;
    }
    // Esc on parameters the user filled asks before they are discarded.
    if (m_preenchido && !m_desligado) {
        bool descartar = false;
        try {
            descartar = nConfirmar(QStringLiteral("Descartar os parâmetros informados?"));
        } catch (const EnException& e) {
            nMostrarErro(e);
        }
        if (!descartar) return;
    }
    close();
}

void TnFrmPowerParam::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    nCaberNaTela(this);
}

void TnFrmPowerParam::hideEvent(QHideEvent* evento)
{
    if (!m_desligado && isWindow()) nGuardarTamanhoJanela(this);
    QDialog::hideEvent(evento);
}

bool TnFrmPowerParam::Executar()
{
    bool ok = false;
    try {
        encerrarEdicaoGrade();
        GravarEditores();
        conferirListas();
        m_dm->LimparMsgLista();
        AtualizarMensagens();
        ok = m_dm->ExecutarProcesso();
    } catch (const std::exception& e) {
        // The process base put the errors of the run in the message tree (and
        // rolled back); one raised before the run by an editor goes there too.
        const auto* param = dynamic_cast<const EnParam*>(&e);
        if (!param && !dynamic_cast<const EnField*>(&e) && m_dm->MsgTree().Count(ntMsgErro) == 0
            && !nTextoErro(e).isEmpty())
            m_dm->Msg(ntMsgErro, nTextoErro(e));
        nMostrarErro(e);
        if (param)
            if (EditorParam* ed = editor(param->ParamName()); ed && !m_desligado) recusar(ed);
    }
    if (ok) {
        m_sucesso = true;
        m_preenchido = false; // the parameters were used, not discarded
    }
    if (!m_desligado) {
        AtualizarParametros();
        AtualizarMensagens();
    }
    return ok;
}
