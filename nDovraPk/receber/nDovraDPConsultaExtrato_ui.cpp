// The statement's form: the grid on the page "Extrato", person header rows
// in bold on money green with the person drawn across the date, history,
// document and debit columns, Ctrl+Enter opening what lies behind a row, the
// report button, and the showing of the forms Ctrl+Enter opens.
#include "nDovraDPConsultaExtrato.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

namespace {

// The first visible column (DATA) of a header row spans these columns.
constexpr int kColunasCabecalhoExtrato = 4;
// Columns of HISTORICO and DEBITO among the visible columns (DEBITO,
// CREDITO and SALDO are the amounts).
constexpr int kColunaHistoricoExtrato = 1;
constexpr int kColunaDebitoExtrato = 3;

// The date centred, the amounts to the right; a header row's history drawn
// over its spanned date cell.
class TnDelegadoCabecalhoExtrato : public QStyledItemDelegate {
public:
    TnDelegadoCabecalhoExtrato(TnDovraDPConsultaExtrato& dp, QObject* pai) : QStyledItemDelegate(pai), m_dp(dp) {}
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (indice.column() == 0) opcao->displayAlignment = Qt::AlignCenter;
        else if (indice.column() >= kColunaDebitoExtrato) opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::paint(p, opcao, indice);
        if (indice.column() != 0 || !m_dp.LinhaCabecalho(indice.row())) return;
        const QString texto = indice.sibling(indice.row(), kColunaHistoricoExtrato).data().toString();
        const QRect r = opcao.rect;
        const QRect area(r.left() + 12, r.top() + 1, r.width() - 12, r.height() - 2);
        p->save();
        QFont fonte = opcao.font;
        fonte.setBold(true);
        p->setFont(fonte);
        const bool focada = (opcao.state & QStyle::State_HasFocus) || (opcao.widget && opcao.widget->hasFocus());
        const bool destacada = (opcao.state & QStyle::State_Selected) && focada;
        p->setPen(opcao.palette.color(destacada ? QPalette::HighlightedText : QPalette::Text));
        p->setClipRect(area);
        p->drawText(area.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texto);
        p->restore();
    }

private:
    TnDovraDPConsultaExtrato& m_dp;
};

// Ctrl+Enter on the grid (Enter alone keeps its usual meaning).
class TnTeclasExtrato : public QObject {
public:
    TnTeclasExtrato(TnDovraDPConsultaExtrato& dp, QTableView* grade) : QObject(grade), m_dp(dp), m_grade(grade) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        const bool ctrl = tecla->modifiers() & Qt::ControlModifier;
        if (!enter || !ctrl) return QObject::eventFilter(objeto, evento);
        try {
            m_dp.DoKeyDown(m_grade->currentIndex().row(), tecla->key(), ctrl);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        return true;
    }

private:
    TnDovraDPConsultaExtrato& m_dp;
    QTableView* m_grade;
};

QWidget* formDoModulo(TnDataModule& dm)
{
    if (auto* p = dynamic_cast<TnDMPowerParam*>(&dm); p && p->Form()) return p->Form()->Widget();
    if (auto* c = dynamic_cast<TnDMClientDataSet*>(&dm); c && c->Form()) return c->Form()->Widget();
    return nullptr;
}

void ConfigurarFormExtrato(TnDovraDPConsultaExtrato& dp, TnFormProcesso* form)
{
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Extrato");
    form->CriarGrade(dp.FClientDataSet, dp.Caption, {}, opcoes);

    // Forms opened by Ctrl+Enter: a module already shown comes forward; the
    // plain named instance of a class gets its form, maximised; a process
    // that the work area did not take into its tab (the work area's
    // transaction button is off in some editions) gets a window of its own.
    dp.OnMostrarModulo = [](TnDataModule& dm) {
        if (QWidget* w = formDoModulo(dm)) {
            QWidget* janela = w->window();
            janela->show();
            janela->raise();
            janela->activateWindow();
            return;
        }
        if (dm.Name().compare(nNomeInstancia(dm.ClassName(), QString()), Qt::CaseInsensitive) == 0) {
            if (QDialog* f = AbrirForm(dm.ClassName())) f->showMaximized();
            return;
        }
        auto* processo = dynamic_cast<TnDMPowerParam*>(&dm);
        if (!processo) return;
        // The named instance outlives its window, as it would its tab.
        QDialog* f = CriarForm(processo);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->setModal(false);
        f->showMaximized();
    };
    dp.OnClicarBotao = [](TnDataModule& dm, const QString& nome) {
        QWidget* w = formDoModulo(dm);
        if (!w) return;
        if (auto* a = w->findChild<QAction*>(nome)) a->trigger();
        else if (auto* b = w->findChild<QAbstractButton*>(nome)) b->click();
    };

    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    auto* relatorio = new QAction(QStringLiteral("Imprimir Dados da Consulta"), frm);
    relatorio->setObjectName(dp.Definicao().BotaoRelatorio);
    relatorio->setShortcut(QKeySequence(QStringLiteral("F6")));
    QObject::connect(relatorio, &QAction::triggered, frm, [&dp] {
        try {
            dp.actExibirRelatorio();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    });
    frm->ToolBar()->addAction(relatorio);

    QTableView* grade = frm->Grade();
    if (!grade) return;
    const auto cabecalho = [&dp](int linha) { return dp.LinhaCabecalho(linha); };
    DefinirCoresCelula(grade, [cabecalho](int linha, int, int papel) {
        return papel == Qt::BackgroundRole && cabecalho(linha) ? QColor(0xC0, 0xDC, 0xC0) : QColor();
    });
    DefinirNegritoLinha(grade, cabecalho);
    grade->setItemDelegate(new TnDelegadoCabecalhoExtrato(dp, grade));
    QPointer<QTableView> g(grade);
    const auto ajustar = [g, cabecalho] {
        if (!g || !g->model()) return;
        g->clearSpans();
        if (g->model()->columnCount() < kColunasCabecalhoExtrato + 2) return;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (cabecalho(r)) g->setSpan(r, 0, 1, kColunasCabecalhoExtrato);
    };
    QAbstractItemModel* modelo = grade->model();
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, grade, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, grade, ajustar);
    ajustar();
    grade->installEventFilter(new TnTeclasExtrato(dp, grade));
}

const TnRegistroGancho g_ganchoFormExtrato(GanchoFormExtrato, &ConfigurarFormExtrato);

} // namespace
