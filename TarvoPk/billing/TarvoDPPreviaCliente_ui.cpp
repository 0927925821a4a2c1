// The client preview's form: the header block above the grid and the keys of
// the grid.
#include "TarvoDPPreviaCliente_U.h"
#include "registration/nFormInterface.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// Event filter installed on both the grid, which receives the key presses, and its viewport, which
// receives the double clicks. It is a child of the grid, so it is destroyed together with it.
class TnTeclasPrevia : public QObject {
public:
    TnTeclasPrevia(QTableView* grade, TTarvoDPPreviaCliente* p) : QObject(grade), m_grade(grade), m_p(p) {}

    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        // Returning true ends the event here, so the view does not add its own reaction to a
        // double click, such as opening an editor.
        if (e->type() == QEvent::MouseButtonDblClick && alvo == m_grade->viewport()) {
            executar([this] { m_p->AbrirServico(); });
            return true;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers();
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (mods & Qt::ControlModifier)) {
            executar([this] { m_p->AbrirServico(); });
            return true;
        }
        // Only the plus and minus of the numeric keypad count; the same signs on the main keyboard
        // pass on to the grid. Alt+Up and Alt+Down do the same without a keypad.
        const bool teclado = mods & Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Minus && teclado) || (k->key() == Qt::Key_Up && (mods & Qt::AltModifier))) {
            executar([this] { m_p->FecharGrupo(); });
            return true;
        }
        if ((k->key() == Qt::Key_Plus && teclado) || (k->key() == Qt::Key_Down && (mods & Qt::AltModifier))) {
            executar([this] { m_p->AbrirGrupo(); });
            return true;
        }
        return false;
    }

private:
    // Puts the dataset on the grid's row, runs the action, then puts the grid on the dataset's
    // row, as the action may add, remove or leave rows. Grid rows count from 0 and records from 1,
    // so grid row 4 is record 5.
    void executar(const std::function<void()>& f)
    {
        TnClientDataSet* ds = m_p->cdsImpressao();
        const QModelIndex i = m_grade->currentIndex();
        if (i.isValid() && i.row() < ds->RecordCount()) ds->SetRecNo(i.row() + 1);
        try {
            // The exception must end here: this runs inside a Qt event handler, and Qt does not
            // support exceptions passing through its event loop.
            f();
        } catch (const std::exception& erro) {
            nMostrarErro(erro);
        }
        // A record number of 0 gives -1, and the selection is then left alone. The column falls
        // back to 0 when no cell was current before.
        const int linha = ds->RecNo() - 1;
        if (linha >= 0) m_grade->setCurrentIndex(m_grade->model()->index(linha, qMax(0, i.column())));
        m_grade->viewport()->update();
    }
    QTableView* m_grade;
    TTarvoDPPreviaCliente* m_p;
};

// Service rows in grey while the rows are grouped under headings.
class TnDelegadoPrevia : public QStyledItemDelegate {
public:
    TnDelegadoPrevia(TTarvoDPPreviaCliente* p, QObject* pai) : QStyledItemDelegate(pai), m_p(p) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        // The base class fills the palette first; the grey set below would otherwise be
        // overwritten.
        QStyledItemDelegate::initStyleOption(opcao, indice);
        TnClientDataSet* ds = m_p->cdsImpressao();
        // A view can still ask for a row the dataset has just lost; such a row keeps the plain
        // style and its value is not read.
        if (!m_p->Separando() || indice.row() >= ds->RecordCount()) return;
        const int controle = ds->FieldByName(campos::TarvoDPPreviaCliente::Controle)->Index();
        if (ds->ValorNaLinha(indice.row(), controle).toString().isEmpty())
            opcao->palette.setColor(QPalette::Text, QColor(Qt::gray));
    }

private:
    TTarvoDPPreviaCliente* m_p;
};

void ConfigurarFormPreviaCliente(TnFormProcesso* form, TTarvoDPPreviaCliente* p)
{
    TnClientDataSet* ds = p->cdsImpressao();
    TnOpcoesGrade opcoes;
    const int controle = ds->FieldByName(campos::TarvoDPPreviaCliente::Controle)->Index();
    const int descricao = ds->FieldByName(campos::TarvoDPPreviaCliente::DescrServicoEscrit)->Index();
    // Headings in bold across their row; "+" closed, "-" open.
    opcoes.Cabecalho = [ds, controle, descricao](int linha) {
        const QString c = ds->ValorNaLinha(linha, controle).toString();
        // An empty Controle marks a service row, which has no heading text; the delegate uses the
        // same test for the grey.
        if (c.isEmpty()) return QString();
        return c + QStringLiteral(" ") + ds->ValorNaLinha(linha, descricao).toString();
    };
    form->CriarGrade(ds, QString(), nullptr, opcoes);
    QWidget* w = form->Widget();
    // Without a window or grid there is nothing to dress, and OnCabecalhoMudou stays unset.
    if (!w) return;
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    if (!grade) return;
    grade->setFocusPolicy(Qt::ClickFocus);
    grade->setItemDelegate(new TnDelegadoPrevia(p, grade));
    auto* teclas = new TnTeclasPrevia(grade, p);
    grade->installEventFilter(teclas);
    grade->viewport()->installEventFilter(teclas);

    // The header block.
    auto* bloco = new QGroupBox(QStringLiteral("Informações Prévias do Cliente"), grade->parentWidget());
    bloco->setObjectName(QStringLiteral("gbxInformacoes"));
    bloco->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* g = new QGridLayout(bloco);
    g->setVerticalSpacing(0);
    QFont negrito = bloco->font();
    negrito.setBold(true);
    const char* rotulos[] = {"Cliente: ", "Cobrador: ", "Dias Vencimento: ", "Total Geral: "};
    // The callback below is stored in the process and may outlast the window; a QPointer turns
    // null when its label is destroyed, so the callback can skip it.
    QList<QPointer<QLabel>> valores;
    for (int i = 0; i < 4; ++i) {
        auto* r = new QLabel(QString::fromUtf8(rotulos[i]), bloco);
        r->setFont(negrito);
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r->setMinimumWidth(120);
        auto* v = new QLabel(bloco);
        v->setObjectName(QStringLiteral("lblValor%1").arg(i));
        if (i == 3) v->setFont(negrito);
        g->addWidget(r, i, 0);
        g->addWidget(v, i, 1);
        valores << v;
    }
    // Above the grid, in the layout that holds it (one nested in the window's).
    for (QBoxLayout* caixa : grade->parentWidget()->findChildren<QBoxLayout*>()) {
        // indexOf gives -1 for a layout that does not hold the grid directly. Inserting at the
        // grid's own position pushes the grid one place down.
        const int pos = caixa->indexOf(grade);
        if (pos < 0) continue;
        caixa->insertWidget(pos, bloco);
        break;
    }
    p->OnCabecalhoMudou = [p, valores] {
        const TTarvoDPPreviaCliente::TnCabecalho& c = p->Cabecalho();
        const QString textos[] = {c.Cliente, c.Cobrador, c.DiasVencimento, c.TotalGeral};
        for (int i = 0; i < 4; ++i)
            if (valores[i]) valores[i]->setText(textos[i]);
    };
    // Called once by hand, because the header may have been filled before the callback existed.
    p->OnCabecalhoMudou();
}

const TnRegistroGancho g_ganchoFormPreviaCliente(GanchoFormPreviaCliente, &ConfigurarFormPreviaCliente);

} // namespace
