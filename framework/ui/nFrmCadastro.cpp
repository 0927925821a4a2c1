/*
 * Builds the data-entry form of a registration, with an editor for each field that
 * nCriarEditorCampo can serve, and carries values between the editors and the module's dataset.
 * Construir lays the editors out in the resource's blocks first, then in groups or tabs;
 * AcomodarDetalhes and AcomodarNaTela later rearrange the finished panel. Values go to the screen
 * through LerRegistro and AoNotificar, and back through aoAlterar as the user leaves an editor, or
 * through GravarEditores for whatever is still modified. m_lendo is raised while editors are being
 * filled, so that their own signals are not taken for typing. m_recusa and m_saidaRecusada
 * remember the last refusal, so that the user is not asked twice about the same text.
 */
#include "ui/nFrmCadastro.h"
#include "ui/nLayoutColunas.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "ui/nStatusBar.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "data/nDicionario.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QGroupBox>
#include <QJsonObject>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The text an editor holds as typed (empty for editors without one).
QString textoDoEditor(const TnEditorCampo* e)
{
    if (auto* le = qobject_cast<QLineEdit*>(e->Foco())) return le->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(e->Foco())) return memo->toPlainText();
    return QString();
}
} // namespace

TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet* dm, QWidget* parent) : TnFrmRegistroBase(dm, parent)
{
    resize(720, 520);
}

// Desligar runs here because by the time the base destructor runs, the editor lists and maps of
// this class are already gone.
TnFrmCadastro::~TnFrmCadastro() { Desligar(); }

// Starts a section in one of three containers: a plain widget without a caption, a page when
// m_abas exists, otherwise a group box. The result refers to an element of m_secoes, so it holds
// only until the next section is appended.
TnFrmCadastro::Secao& TnFrmCadastro::novaSecao(const QString& caption, const QString& nome)
{
    Secao s;
    if (caption.isEmpty()) {
        s.caixa = new QWidget(m_painel);
        s.caixa->setObjectName(nome);
        m_painel->layout()->addWidget(s.caixa);
    } else if (m_abas) {
        s.caixa = new QWidget(m_abas);
        s.caixa->setObjectName(nome);
        s.aba = m_abas->addTab(s.caixa, caption);
    } else {
        auto* g = new QGroupBox(caption, m_painel);
        g->setObjectName(nome);
        s.caixa = g;
        m_painel->layout()->addWidget(g);
    }
    s.layout = new TnLayoutColunas(s.caixa);
    s.layout->setObjectName(nome + QStringLiteral("Layout"));
    m_secoes.append(s);
    return m_secoes.last();
}

// Gives the width in pixels an editor asks for, from the average character width plus 16 for the
// border. With 7-pixel characters, a String of size 100 and no DisplayWidth is clamped to 60
// characters and gets 7 * 60 + 16 = 436; one of size 2 is raised to 3 characters and gets 37.
int TnFrmCadastro::larguraEditor(TnEditorCampo* e) const
{
    const TnField* f = e->Campo();
    const int c = m_painel->fontMetrics().averageCharWidth();
    constexpr int borda = 16;
    QWidget* w = e->Controle();
    int chars = f->Definicao.DisplayWidth;
    // A link is measured by its parts, the code part capped by the code editor's maximum width.
    // With 7-pixel characters, no DisplayWidth and a description, that is 86 + 30 + 210 = 326.
    if (auto* link = qobject_cast<TnEditorLink*>(e)) {
        // The code, its search button and the linked description.
        const int codigo = std::min(link->Codigo()->maximumWidth(), c * (chars > 0 ? chars : 10) + borda);
        return codigo + 30 + (link->Descricao() ? c * 30 : 0);
    }
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return w->sizeHint().width();
    if (qobject_cast<TnDateEdit*>(w)) return w->maximumWidth();
    if (qobject_cast<QPlainTextEdit*>(w)) return c * 90;
    // The data type decides only when the field's definition gives no DisplayWidth; a String
    // without a size counts as 30 characters.
    if (chars <= 0) {
        switch (f->DataType()) {
        case TnFieldType::String: chars = std::clamp(f->Size() > 0 ? f->Size() : 30, 3, 60); break;
        case TnFieldType::Smallint: chars = 6; break;
        case TnFieldType::Integer: chars = 10; break;
        case TnFieldType::Largeint: chars = 14; break;
        case TnFieldType::Decimal: case TnFieldType::Float: chars = 16; break;
        default: chars = 14; break;
        }
    }
    return c * chars + borda;
}

// Wires an editor into the form; both Construir and construirBlocos must pass each editor they
// place through here, or it is neither read, saved nor found by name. The label may be null, as in
// a block's table. Names are kept in upper case, which makes Editor() indifferent to case.
void TnFrmCadastro::registrarEditor(TnEditorCampo* e, QLabel* rotulo)
{
    TnField* f = e->Campo();
    if (rotulo) {
        rotulo->setObjectName(QStringLiteral("lbl") + f->FieldName());
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setBuddy(e->Foco());
    }
    e->Rotulo = rotulo;
    connect(e, &TnEditorCampo::Alterado, this, &TnFrmCadastro::aoAlterar);
    // Marks the editor as typed in, which EditoresPendentes relies on. Text set by the form itself
    // while m_lendo is raised does not count.
    connect(e, &TnEditorCampo::Digitado, this, [this](TnEditorCampo* ed) {
        if (m_lendo || Desligado()) return;
        m_digitados.insert(ed);
        AtualizarAcoes();
    });
    // The filter goes on the widget that takes the focus, which need not be the whole control;
    // eventFilter finds the editor again by this same object.
    e->Foco()->installEventFilter(this);
    m_porFoco.insert(e->Foco(), e);
    m_editores << e;
    m_porNome.insert(f->FieldName().toUpper(), e);
}

// Lays out the blocks of the resource, each a grid with labels in column 0 and values from column
// 1 on. Each editor placed is taken out of `editores`, so a field named twice stays where it was
// first named, and Construir places only what is left. These sections keep their own grid and get
// no TnLayoutColunas.
void TnFrmCadastro::construirBlocos(const QJsonArray& blocos, QVBoxLayout* pilha,
                                    QHash<QString, TnEditorCampo*>& editores)
{
    auto* area = new QWidget(m_painel);
    area->setObjectName(QStringLiteral("nBlocos"));
    auto* colunas = new QVBoxLayout(area);
    colunas->setContentsMargins(0, 0, 0, 0);
    m_colunasBlocos = colunas;
    pilha->addWidget(area);
    QHBoxLayout* lado = nullptr;
    const int c = m_painel->fontMetrics().averageCharWidth();
    auto fixarLargura = [&](TnEditorCampo* e) {
        QWidget* w = e->Controle();
        // A memo keeps a free width, so that it can stretch with its row.
        if (qobject_cast<QPlainTextEdit*>(w)) return;
        // In a row shared with other fields a link's description takes
        // twenty characters instead of thirty.
        const bool link = qobject_cast<TnEditorLink*>(e) && static_cast<TnEditorLink*>(e)->Descricao();
        w->setFixedWidth(larguraEditor(e) - (link ? c * 10 : 0));
    };
    for (const QJsonValue& v : blocos) {
        const QJsonObject b = v.toObject();
        const QString caption = b.value(u"Caption").toString();
        QWidget* caixa = caption.isEmpty() ? new QWidget(area) : new QGroupBox(caption, area);
        caixa->setObjectName(b.value(u"Nome").toString());
        auto* grade = new QGridLayout(caixa);
        grade->setVerticalSpacing(4);
        if (caption.isEmpty()) grade->setContentsMargins(0, 0, 0, 0);
        Secao secao;
        secao.caixa = caixa;
        // The index this block will have once it is appended at the end of the loop. It is valid
        // only while nothing else is added to m_secoes in between; an index is kept because the
        // list's elements may move as it grows.
        const int indice = int(m_secoes.size());
        auto tomar = [&](const QString& nome) { return editores.take(nome.toUpper()); };

        int linha = 0;
        for (const QJsonValue& l : b.value(u"Linhas").toArray()) {
            auto* fila = new QHBoxLayout;
            fila->setSpacing(6);
            grade->addLayout(fila, linha, 1);
            bool primeira = true;
            for (const QJsonValue& n : l.toArray()) {
                const QString nome = n.toString();
                if (nome.startsWith(u'#')) {
                    // the module's display control comes later
                    auto* marca = new QWidget(caixa);
                    marca->setFixedSize(0, 0);
                    fila->addWidget(marca);
                    // The empty marker holds the place in the row until AdicionarControleExibicao
                    // inserts the control before it. The key drops the '#' and is in lower case:
                    // "#Total" is kept as "total".
                    m_vagas.insert(nome.mid(1).toLower(), Vaga{grade, linha, fila, marca, primeira, indice});
                    primeira = false;
                    continue;
                }
                TnEditorCampo* e = tomar(nome);
                // A name without a free editor is passed over and `primeira` stays as it was, so
                // the next editor of the row can still put its label in column 0.
                if (!e) continue;
                auto* rotulo = new QLabel(e->Config().Caption, caixa);
                e->Controle()->setParent(caixa);
                registrarEditor(e, rotulo);
                fixarLargura(e);
                // The first label of each row goes into the grid's column 0, which lines the rows
                // up; later labels follow inside the row itself.
                if (primeira) grade->addWidget(rotulo, linha, 0);
                else fila->addWidget(rotulo);
                fila->addWidget(e->Controle());
                secao.editores << e;
                primeira = false;
            }
            fila->addStretch(1);
            ++linha;
        }

        // A block's table goes below its rows, with `linha` counting on. Column titles start at 1,
        // since column 0 holds the row captions.
        const QJsonObject tabela = b.value(u"Tabela").toObject();
        if (!tabela.isEmpty()) {
            int coluna = 1;
            for (const QJsonValue& t : tabela.value(u"Colunas").toArray()) {
                auto* titulo = new QLabel(t.toString(), caixa);
                titulo->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
                grade->addWidget(titulo, linha, coluna++);
            }
            ++linha;
            for (const QJsonValue& t : tabela.value(u"Linhas").toArray()) {
                const QJsonObject lt = t.toObject();
                auto* rotuloLinha = new QLabel(lt.value(u"Caption").toString(), caixa);
                rotuloLinha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grade->addWidget(rotuloLinha, linha, 0);
                coluna = 1;
                for (const QJsonValue& n : lt.value(u"Campos").toArray()) {
                    TnEditorCampo* e = tomar(n.toString());
                    if (!e) {
                        // The cell stays empty, so the values after it keep under their own
                        // titles: with the second of three fields missing, the third still lands
                        // in column 3.
                        ++coluna;
                        continue;
                    }
                    e->Controle()->setParent(caixa);
                    // The row and the column name the value; the field's
                    // caption stays at hand as its tip.
                    e->Controle()->setToolTip(e->Config().Caption);
                    registrarEditor(e, nullptr);
                    fixarLargura(e);
                    grade->addWidget(e->Controle(), linha, coluna++, Qt::AlignLeft);
                    secao.editores << e;
                }
                ++linha;
            }
        }
        // columnCount() is one past the last column in use, so the stretch falls on an empty
        // column that takes the spare width and the values stay together on the left.
        grade->setColumnStretch(grade->columnCount(), 1);

        // A block starts a new row unless it asks to stand beside the previous one; the first
        // block starts a row in either case. The row being left is closed with a stretch, and the
        // last one is closed after the loop.
        if (!b.value(u"AoLado").toBool() || !lado) {
            if (lado) lado->addStretch(1);
            lado = new QHBoxLayout;
            lado->setSpacing(c * 3);
            colunas->addLayout(lado);
            m_blocosLadoALado << lado;
        }
        lado->addWidget(caixa, 0, Qt::AlignTop);
        m_secoes.append(secao);
    }
    if (lado) lado->addStretch(1);
}

// Makes the scroll area, the panel and the editors, then places them in order: blocks, the
// untitled section "nCampos", and a new group at each field that carries a CaptionSeparador.
// m_painel must exist before the blocks and sections, which use it as parent and for font
// measures.
void TnFrmCadastro::Construir(QWidget* corpo, QVBoxLayout* layout)
{
    m_scroll = new QScrollArea(corpo);
    m_scroll->setObjectName(QStringLiteral("nScrollBox"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_painel = new QWidget(m_scroll);
    m_painel->setObjectName(QStringLiteral("nPainelCampos"));
    auto* pilha = new QVBoxLayout(m_painel);
    pilha->setContentsMargins(0, 0, 0, 0);
    const QJsonObject cds = DM()->Recurso().Raw.value(u"nClientDataSet").toObject();

    // The editors, by field; the blocks take theirs first.
    QList<QPair<TnField*, TnEditorCampo*>> lista;
    QHash<QString, TnEditorCampo*> livres;
    for (const auto& fp : DM()->nClientDataSet->Fields()) {
        TnEditorCampo* e = nCriarEditorCampo(fp.get(), m_painel);
        if (!e) continue;
        lista.append({fp.get(), e});
        livres.insert(fp->FieldName().toUpper(), e);
    }
    const QJsonArray blocos = cds.value(u"Blocos").toArray();
    if (!blocos.isEmpty()) construirBlocos(blocos, pilha, livres);

    // With three blocks this is 3, the place of "nCampos". It is kept as an index because the
    // groups added below may move the elements of m_secoes.
    const int primeira = int(m_secoes.size());
    novaSecao(QString(), QStringLiteral("nCampos"));
    // "Separadores" of the resource's dataset: "Abas" shows the groups as tabs.
    const bool abas = cds.value(u"Separadores").toString() == QLatin1String("Abas");
    for (const auto& [f, e] : lista) {
        // A field a block has taken is skipped before its CaptionSeparador is looked at, so it
        // opens no group; the fields after it stay in the section current at that point.
        if (!livres.contains(f->FieldName().toUpper())) continue;
        if (!f->Definicao.CaptionSeparador.isEmpty()) {
            if (abas && !m_abas) {
                // The tabs are made at the first group and not earlier, so the untitled section
                // stays above them and a form without groups has no empty tab bar.
                m_abas = new QTabWidget(m_painel);
                m_abas->setObjectName(QStringLiteral("nAbas"));
                pilha->addWidget(m_abas);
            }
            novaSecao(f->Definicao.CaptionSeparador, QStringLiteral("sep") + f->FieldName());
        }
        // Taken anew for each field, after novaSecao may have appended to the list and made an
        // earlier reference stale.
        Secao& secao = m_secoes.last();
        auto* rotulo = new QLabel(e->Config().Caption, secao.caixa);
        QWidget* w = e->Controle();
        w->setParent(secao.caixa);
        registrarEditor(e, rotulo);
        const int altura = qobject_cast<QPlainTextEdit*>(w) ? 64 : 0;
        secao.layout->AdicionarPar(rotulo, w, larguraEditor(e), altura);
        secao.editores << e;
    }
    // "nCampos" stays empty when the first free field opens a group or the blocks took everything.
    // AdicionarControleExibicao shows it again if a control lands there.
    if (m_secoes[primeira].editores.isEmpty()) m_secoes[primeira].caixa->hide();
    pilha->addStretch(1);
    m_scroll->setWidget(m_painel);
    layout->addWidget(m_scroll, 1);
}

// Moves the panel out of the scroll area into the same place of the body's layout, then deletes
// the area. A null m_scroll afterwards tells FocarCampo there is nothing to scroll, and lets
// AcomodarNaTela put in a pane of its own if the screen is too small.
void TnFrmCadastro::AcomodarDetalhes()
{
    TnFrmRegistroBase::AcomodarDetalhes();
    // With detail grids below it, the record is shown whole, never in a
    // scroll pane of its own: the grids take what is left.
    if (!m_scroll) return;
    QWidget* corpo = m_scroll->parentWidget();
    auto* layout = corpo ? qobject_cast<QVBoxLayout*>(corpo->layout()) : nullptr;
    if (!layout) return;
    const int indice = layout->indexOf(m_scroll);
    // takeWidget gives the panel up before the area is deleted; left inside, the panel and its
    // editors would be deleted with it.
    QWidget* painel = m_scroll->takeWidget();
    painel->setParent(corpo);
    layout->insertWidget(indice, painel, 0);
    if (auto* pilha = qobject_cast<QVBoxLayout*>(painel->layout())) {
        // no stretch under the fields: the body is as tall as they are
        for (int i = pilha->count() - 1; i >= 0; --i)
            if (pilha->itemAt(i)->spacerItem()) delete pilha->takeAt(i);
    }
    // Qt hides a widget when its parent changes, so the panel has to be shown again.
    painel->show();
    delete m_scroll;
    m_scroll = nullptr;
}

// Puts blocks that stand side by side under one another when the form's least width exceeds
// `largura`. It does so for every shared row, not just the one that is too wide: a row A, B, C
// becomes three rows in that order. A second call finds single blocks and moves nothing.
void TnFrmCadastro::empilharBlocos(int largura)
{
    QLayout* raiz = layout();
    if (!raiz || !m_colunasBlocos) return;
    // Layouts cache their sizes; activating first makes the least size measured on the next line
    // current.
    raiz->activate();
    if (raiz->totalMinimumSize().width() <= largura) return;
    for (QHBoxLayout* lado : std::as_const(m_blocosLadoALado)) {
        QList<QWidget*> seguintes;
        for (int i = 0; i < lado->count(); ++i)
            if (QWidget* w = lado->itemAt(i)->widget()) seguintes << w;
        if (seguintes.size() < 2) continue;
        seguintes.removeFirst();
        // Counting on from the row's own position keeps the order: from a row at 2, the second
        // block goes to 3 and the third to 4.
        int posicao = m_colunasBlocos->indexOf(lado);
        for (QWidget* w : std::as_const(seguintes)) {
            lado->removeWidget(w);
            auto* fila = new QHBoxLayout;
            fila->addWidget(w, 0, Qt::AlignTop);
            fila->addStretch(1);
            m_colunasBlocos->insertLayout(++posicao, fila);
        }
    }
    // The cached sizes are dropped and worked out again because AcomodarNaTela measures the form
    // right after this.
    m_colunasBlocos->invalidate();
    raiz->invalidate();
    raiz->activate();
}

// Fits the form into `maximo` in two steps: blocks are stacked first, which trades width for
// height, and only then, with detail grids present, are the fields put in a scroll pane. For a
// maximum of 1024 x 600, a least size of 900 x 700 gives a pane that scrolls vertically; 1100 x
// 500 gives one that scrolls sideways too, although the height fits.
void TnFrmCadastro::AcomodarNaTela(const QSize& maximo)
{
    if (maximo.isValid()) empilharBlocos(maximo.width());
    // A form that already has a scroll area, or has no detail grids, needs no second one.
    if (m_scroll || !m_painel || Detalhes().isEmpty() || !maximo.isValid()) return;
    QBoxLayout* raiz = qobject_cast<QBoxLayout*>(layout());
    if (!raiz) return;
    // Still wider than the screen, the fields scroll sideways as well.
    const bool largo = raiz->totalMinimumSize().width() > maximo.width();
    if (!largo && raiz->totalMinimumSize().height() <= maximo.height()) return;
    QWidget* corpo = m_painel->parentWidget();
    auto* pilha = corpo ? qobject_cast<QVBoxLayout*>(corpo->layout()) : nullptr;
    if (!pilha) return;
    const int indice = pilha->indexOf(m_painel);
    auto* rolagem = new TnRolagemAjustada(corpo);
    rolagem->setObjectName(QStringLiteral("nScrollBox"));
    rolagem->SetRolarNaLargura(largo);
    // The pane takes the panel's index while the panel is still in the body's layout; setWidget
    // then moves the panel into the pane.
    pilha->insertWidget(indice, rolagem, 1);
    rolagem->setWidget(m_painel);
    m_scroll = rolagem;
    // Scrolled, the fields keep their own height: what the pane has over
    // them goes under the last, never between them.
    if (auto* campos = qobject_cast<QVBoxLayout*>(m_painel->layout())) campos->addStretch(1);
    // The window's least size follows at once (the form opens now).
    pilha->invalidate();
    pilha->activate();
    corpo->updateGeometry();
    raiz->invalidate();
    raiz->activate();
    setMinimumSize(raiz->totalMinimumSize());
}

// Places a label and a display control of the module: in the place a block reserved under the
// control's object name, or else in the last section. The object name must therefore be set before
// the call.
void TnFrmCadastro::AdicionarControleExibicao(QLabel* rotulo, QWidget* controle)
{
    if (m_secoes.isEmpty()) {
        TnFrmRegistroBase::AdicionarControleExibicao(rotulo, controle);
        return;
    }
    // A control a block keeps a place for goes there.
    if (const auto vaga = m_vagas.constFind(controle->objectName().toLower()); vaga != m_vagas.cend()) {
        QWidget* caixa = m_secoes[vaga->secao].caixa;
        rotulo->setParent(caixa);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        controle->setParent(caixa);
        controle->setFixedWidth(m_painel->fontMetrics().averageCharWidth() * 16 + 16);
        if (vaga->primeira) vaga->grade->addWidget(rotulo, vaga->linha, 0);
        else vaga->fila->insertWidget(vaga->fila->indexOf(vaga->marca), rotulo);
        // The marker's index is asked for again, since a label inserted just before has pushed it
        // one further. The row ends up as label, control, marker, so controls sharing a row keep
        // their order.
        vaga->fila->insertWidget(vaga->fila->indexOf(vaga->marca), controle);
        // The count keeps the section visible in AtualizarEstadosCampos even when its fields are
        // all hidden.
        ++m_secoes[vaga->secao].controles;
        rotulo->show();
        controle->show();
        caixa->show();
        return;
    }
    // Computed values go with the fields, in the last group.
    Secao& secao = m_secoes.last();
    rotulo->setParent(secao.caixa);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    controle->setParent(secao.caixa);
    // The last section has a layout to add to because Construir makes "nCampos" after the blocks,
    // whose sections have none.
    secao.layout->AdicionarPar(rotulo, controle, m_painel->fontMetrics().averageCharWidth() * 16 + 16);
    ++secao.controles;
    rotulo->show();
    controle->show();
    secao.caixa->show();
}

TnEditorCampo* TnFrmCadastro::Editor(const QString& campo) const { return m_porNome.value(campo.toUpper(), nullptr); }

QLabel* TnFrmCadastro::Rotulo(const QString& campo) const
{
    TnEditorCampo* e = Editor(campo);
    return e ? e->Rotulo : nullptr;
}

QWidget* TnFrmCadastro::ControleDoCampo(const QString& campo)
{
    TnEditorCampo* e = Editor(campo);
    return e ? e->Controle() : nullptr;
}

// Finds the layout through the section that holds the editor. For a field in a block there is no
// TnLayoutColunas to return, as the block lays it out in its own grid.
TnLayoutColunas* TnFrmCadastro::LayoutDoCampo(const QString& campo) const
{
    TnEditorCampo* e = Editor(campo);
    for (const Secao& s : m_secoes)
        if (e && s.editores.contains(e)) return s.layout;
    return nullptr;
}

// Fills the editors from the record and forgets what was typed and which exit was refused. The one
// exception is the editor GravarEditores could not convert: if its text is still the same, it is
// left alone this once.
void TnFrmCadastro::LerRegistro()
{
    if (Desligado()) return;
    const bool antes = m_lendo;
    m_lendo = true;
    m_digitados.clear();
    m_saidaRecusada = {};
    // An editor whose text was just refused keeps it (see GravarEditores).
    TnEditorCampo* manter = m_recusa.manter && m_recusa.editor && m_recusa.texto == textoDoEditor(m_recusa.editor) ? m_recusa.editor : nullptr;
    m_recusa.manter = false;
    for (TnEditorCampo* e : m_editores)
        if (e != manter) e->Ler();
    // The kept text is not in the record, so its editor goes back among the typed ones and
    // EditoresPendentes can still report it.
    if (manter) m_digitados.insert(manter);
    m_lendo = antes;
}

// Brings visibility, enabling and labels in line with the fields and the state of the record. For
// a stored record, key fields are locked unless the resource sets PodeAlterarChave.
void TnFrmCadastro::AtualizarEstadosCampos()
{
    if (Desligado() || !Configurado()) return;
    TnClientDataSet* ds = DM()->nClientDataSet;
    // A record not stored yet keeps its key open, also after a save the
    // database refused (a taken code the user corrects).
    const bool novo = !ds->Active() || ds->IsEmpty() || ds->UpdateStatus() == TnUpdateStatus::Inserted;
    const bool travarChave = !DM()->Recurso().PodeAlterarChave && !novo;
    for (TnEditorCampo* e : m_editores) {
        TnField* f = e->Campo();
        const bool visivel = f->Visible;
        e->Controle()->setVisible(visivel);
        if (e->Rotulo) e->Rotulo->setVisible(visivel);
        bool habilitado = f->Enabled() && !ds->ReadOnly;
        if (travarChave && f->InKey) habilitado = false;
        e->SetHabilitado(habilitado);
        if (e->Rotulo) {
            // A required field shows it in its label: "Nome" becomes "Nome *". The text is built
            // from the configured caption each time, so asterisks do not pile up.
            const QString texto = e->Config().Caption + (f->Required ? QStringLiteral(" *") : QString());
            if (e->Rotulo->text() != texto) e->Rotulo->setText(texto);
            e->Rotulo->setProperty("nObrigatorio", f->Required);
        }
    }
    // A group whose fields are all hidden is hidden with them.
    for (int i = 0; i < m_secoes.size(); ++i) {
        const Secao& s = m_secoes[i];
        if (s.editores.isEmpty() && s.controles == 0) continue;
        bool algum = s.controles > 0;
        for (TnEditorCampo* e : s.editores) algum = algum || e->Campo()->Visible;
        // A page is hidden through its tab, because QTabWidget itself decides which page widget is
        // visible.
        if (s.aba >= 0) m_abas->setTabVisible(s.aba, algum);
        else s.caixa->setVisible(algum);
    }
}

// Takes an editor's content into its field and returns true when that went through. `lido` tells
// two failures apart: if the text could not be converted it stays for correction, but if the
// lookup or the field refused a converted value, the editor is read again and shows what the field
// holds.
bool TnFrmCadastro::aoAlterar(TnEditorCampo* e)
{
    if (Desligado() || m_lendo) return false;
    // Leaving an editor whose text was just refused asks once: the focus
    // moving on and the editor's own end of editing are one leaving.
    if (m_recusa.editor == e && m_recusa.pendente && m_recusa.texto == textoDoEditor(e)) return false;
    TnField* f = e->Campo();
    bool lido = false;
    const bool ok = executar([&] {
        // Free text in a link is no code, so it skips conversion and lookup and goes to the
        // field's OnSetText.
        if (auto* livre = qobject_cast<TnEditorLink*>(e); livre && livre->TextoLivre()) {
            lido = true;
            GarantirEdicao();
            f->OnSetText(*f, livre->TextoDigitado());
            return;
        }
        const QVariant v = e->Valor();
        lido = true;
        // An equal value ends here, so merely passing through an editor does not put the record
        // into edit state.
        if (nValoresIguais(f, v, f->Value())) return;
        // A typed link code must exist in its lookup (never in import mode).
        if (auto* link = qobject_cast<TnEditorLink*>(e); link && !DM()->GetImportacao()) link->VerificarCodigo(v);
        GarantirEdicao();
        f->SetValue(v);
    });
    // The code run above belongs to the field and the module and may have shut the form down, so
    // this is tested again before the editors are touched.
    if (Desligado()) return false;
    if (!ok && !lido) {
        // A text that is no value of the field stays as typed, selected,
        // with the focus: what the user types next replaces it.
        recusar(e);
        AtualizarAcoes();
        return false;
    }
    const bool antes = m_lendo;
    m_lendo = true;
    // Read again on success too, so the editor shows the value as the field holds it and not as it
    // was typed. m_lendo keeps this from coming back here as a change.
    e->Ler();
    m_lendo = antes;
    AtualizarEstadosCampos();
    AtualizarAcoes();
    return ok;
}

// Remembers the refused text and returns the focus to its editor. `pendente` is set before the
// focus moves, so the focus events that causes do not bring the same message again; the zero timer
// clears it once the event loop turns, and a later exit is checked anew.
void TnFrmCadastro::recusar(TnEditorCampo* e)
{
    m_recusa.editor = e;
    m_recusa.texto = textoDoEditor(e);
    m_recusa.pendente = true;
    QPointer<TnFrmCadastro> form(this);
    QTimer::singleShot(0, this, [form] {
        if (form) form->m_recusa.pendente = false;
    });
    FocarCampo(e->Campo()->FieldName());
}

// Drops the memory of refusals, so the next LerRegistro fills every editor and the module is asked
// again on the next exit. The editors' texts are not touched here.
void TnFrmCadastro::DescartarDigitado()
{
    m_recusa = {};
    m_saidaRecusada = {};
}

namespace {
// True when the field holds the value the program proposes for it (its
// default), which the list may leave out ("0": none of the options).
bool valorPadrao(const TnField* f)
{
    // A quoted default is compared without its quotes: 'S' in quotes becomes S, and a pair of
    // quotes with nothing inside counts as no default.
    QString padrao = f->DefaultExpression.trimmed();
    if (padrao.size() >= 2 && padrao.startsWith(u'\'') && padrao.endsWith(u'\'')) padrao = padrao.mid(1, padrao.size() - 2);
    if (padrao.isEmpty()) return false;
    try {
        return nValoresIguais(f, f->ConverterArmazenado(padrao), f->Value());
    } catch (const EnException&) {
        // A default that cannot be converted to a value of the field cannot be the value it holds.
        return false;
    }
}
} // namespace

// Raises for the first combo box whose value is neither in its list nor the field's default,
// naming the field. A record only being browsed, with no changes, is not checked.
void TnFrmCadastro::ConferirListas()
{
    if (Desligado()) return;
    TnClientDataSet* ds = DM()->nClientDataSet;
    if (!ds->Active() || (ds->State() == TnDataSetState::Browse && !DM()->HouveAlteracoes())) return;
    // A choice the user sees blank (a stored value its list does not hold)
    // is never saved unseen: the user chooses one of the options.
    for (TnEditorCampo* e : m_editores) {
        // Combos that are disabled or hidden are passed over, since the user could not choose
        // another option in them.
        if (!qobject_cast<QComboBox*>(e->Controle()) || !e->Controle()->isEnabled() || !e->Campo()->Visible) continue;
        const TnField* f = e->Campo();
        if (ValorNaLista(*f, f->Value()) || valorPadrao(f)) continue;
        throw EnField(f->FieldName(), MensagemForaDaLista(f->Value().toString(), e->Config().Caption, ListaDoCampo(*f)));
    }
}

// Writes each enabled, modified editor to its field. Unlike aoAlterar it does not go through
// executar, so an error reaches the caller; the editors after the failing one are then not
// written.
void TnFrmCadastro::GravarEditores()
{
    if (Desligado()) return;
    for (TnEditorCampo* e : m_editores) {
        if (!e->Controle()->isEnabled() || !e->Modificado()) continue;
        TnField* f = e->Campo();
        if (auto* livre = qobject_cast<TnEditorLink*>(e); livre && livre->TextoLivre()) {
            GarantirEdicao();
            f->OnSetText(*f, livre->TextoDigitado());
            continue;
        }
        QVariant v;
        try {
            v = e->Valor();
        } catch (const EnException&) {
            // The text stays as typed when the form shows the record again.
            m_recusa.editor = e;
            m_recusa.texto = textoDoEditor(e);
            m_recusa.manter = true;
            throw;
        }
        if (nValoresIguais(f, v, f->Value())) continue;
        if (auto* link = qobject_cast<TnEditorLink*>(e); link && !DM()->GetImportacao()) link->VerificarCodigo(v);
        GarantirEdicao();
        f->SetValue(v);
    }
}

// Goes through the editors typed in since the last LerRegistro and asks each whether it is still
// modified, so a text typed and then put back as it was does not count.
bool TnFrmCadastro::EditoresPendentes() const
{
    if (Desligado() || !Configurado()) return false;
    for (TnEditorCampo* e : m_digitados)
        if (e->Controle()->isEnabled() && e->Modificado()) return true;
    return false;
}

void TnFrmCadastro::FocarCampo(const QString& campo)
{
    TnEditorCampo* e = Editor(campo);
    if (!e) return;
    // A field on another tab brings its tab forward.
    for (const Secao& s : m_secoes)
        if (s.aba >= 0 && s.editores.contains(e) && e->Campo()->Visible) m_abas->setCurrentIndex(s.aba);
    // Tested after the tab has been changed, because a control on a page at the back is not
    // visible yet. A hidden field gets no focus.
    if (!e->Controle()->isVisible()) return;
    QWidget* w = e->Foco();
    if (m_scroll) m_scroll->ensureWidgetVisible(w);
    // Its text selected: what the user types next replaces it.
    nFocarRecusado(w);
}

// Follows changes of the dataset: a field event reads that field's editor again, other events read
// them all. Row events stop here and do not reach the base class. During a read already under way
// the editors are left alone and only the base is told.
void TnFrmCadastro::AoNotificar(TnEventoDataSet ev, TnField* campo)
{
    if (EventoDeLinha(ev)) return;
    if (m_lendo) {
        TnFrmRegistroBase::AoNotificar(ev, campo);
        return;
    }
    const bool antes = m_lendo;
    m_lendo = true;
    if (ev == TnEventoDataSet::Campo && campo) {
        if (TnEditorCampo* e = Editor(campo->FieldName())) e->Ler();
    } else {
        for (TnEditorCampo* e : m_editores) e->Ler();
    }
    m_lendo = antes;
    AtualizarEstadosCampos();
    TnFrmRegistroBase::AoNotificar(ev, campo);
}

// Turns focus events into entering and leaving a field. It only watches: the event goes on to the
// base class in every case.
bool TnFrmCadastro::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if ((tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) && Configurado() && !Desligado() && !m_lendo) {
        if (TnEditorCampo* e = m_porFoco.value(objeto)) {
            const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
            // Switching to another window or opening a popup menu takes the focus without the user
            // having left the field, so neither counts.
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
                if (tipo == QEvent::FocusIn) entrarEditor(e);
                else sairEditor(e);
            }
        }
    }
    return TnFrmRegistroBase::eventFilter(objeto, evento);
}

// Tells the module the field was entered, comparing the text before and after to notice a value
// the module filled in.
void TnFrmCadastro::entrarEditor(TnEditorCampo* e)
{
    auto* texto = qobject_cast<QLineEdit*>(e->Foco());
    const QString antes = texto ? texto->text() : QString();
    executar([&] { DM()->EntrarCampo(*e->Campo()); });
    // A value the module proposed as the field was entered is typed over.
    if (texto && !Desligado() && texto->text() != antes) nPreenchidoAoEntrar(texto);
    // The code a new record proposes is selected on entering its editor:
    // what the user types replaces it.
    if (Desligado() || !e->Campo()->Definicao.AutoIncrementar || m_digitados.contains(e)
        || DM()->nClientDataSet->State() != TnDataSetState::Insert)
        return;
    // The selection waits for the event loop because this runs inside the event filter, before the
    // editor has handled the focus event itself, which could undo it.
    if (QPointer<QLineEdit> texto = qobject_cast<QLineEdit*>(e->Foco()))
        QTimer::singleShot(0, texto, [texto] { if (texto && texto->hasFocus()) texto->selectAll(); });
}

// Leaves a field in two steps: the editor's value goes to the field, then the module's SairCampo
// may refuse it. If 5 is refused, the focus comes back; leaving with 5 again passes without
// asking, while changing it to 6 has the module asked anew.
void TnFrmCadastro::sairEditor(TnEditorCampo* e)
{
    // What the editor holds goes to the field first; when the field refuses
    // it (the refusal is shown) the module is not told.
    if (e->Modificado() && e->Controle()->isEnabled() && !aoAlterar(e)) return;
    if (Desligado()) return;
    TnField* campo = e->Campo();
    // Told once: the same value refused before lets the user go on.
    if (m_saidaRecusada.editor == e && nValoresIguais(campo, campo->Value(), m_saidaRecusada.valor)) return;
    QPointer<QWidget> foco(e->Foco());
    // A refusal of the module is shown and the user goes back to the editor
    // once.
    if (executar([&] { DM()->SairCampo(*campo); })) {
        m_saidaRecusada = {};
        return;
    }
    if (Desligado()) return;
    m_saidaRecusada = {e, campo->Value()};
    // The focus is still on its way to another widget at this point, so it is brought back once
    // the event loop turns.
    if (foco) QTimer::singleShot(0, foco, [foco] { if (foco) foco->setFocus(Qt::OtherFocusReason); });
}

// Restricts what can be typed in a field to the characters in `aceitos`; an empty string puts the
// editor's own validator back. Fields whose editor is not a line edit are left as they are.
void TnFrmCadastro::LimitarCaracteres(const QString& campo, const QString& aceitos)
{
    TnEditorCampo* e = Editor(campo);
    auto* le = e ? qobject_cast<QLineEdit*>(e->Foco()) : nullptr;
    if (!le) return;
    const QString chave = campo.toUpper();
    // Kept only on the first call, before the limit replaces it. contains() is asked because the
    // stored validator may itself be null.
    if (!m_validadoresProprios.contains(chave)) m_validadoresProprios.insert(chave, le->validator());
    if (aceitos.isEmpty()) {
        le->setValidator(m_validadoresProprios.value(chave));
        return;
    }
    // A reference into m_limites, so the validator made on first use is stored there and reused by
    // later calls; the line edit owns it.
    QRegularExpressionValidator*& v = m_limites[chave];
    if (!v) v = new QRegularExpressionValidator(le);
    // Escaping makes each character stand for itself: "0-9" accepts 0, the hyphen and 9, not the
    // range. The asterisk lets the editor be empty.
    v->setRegularExpression(QRegularExpression(QStringLiteral("[%1]*").arg(QRegularExpression::escape(aceitos))));
    le->setValidator(v);
}

// Gives the text as it stands on screen, before any conversion. No value means the field has no
// editor here; an empty string may also mean an editor of a kind without text.
std::optional<QString> TnFrmCadastro::TextoEditor(const QString& campo) const
{
    TnEditorCampo* e = Editor(campo);
    if (!e) return std::nullopt;
    QWidget* w = e->Foco();
    if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text();
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) return sb->text();
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    return QString();
}

// Does nothing for an unknown field or one that is not a link, since qobject_cast gives null for
// both.
void TnFrmCadastro::AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro)
{
    if (auto* link = qobject_cast<TnEditorLink*>(Editor(campo))) link->AcrescentarFiltro(filtro);
}

TnCondicao TnFrmCadastro::FiltroLookup(const QString& campo) const
{
    auto* link = qobject_cast<TnEditorLink*>(Editor(campo));
    return link ? link->Filtro() : TnCondicao();
}
