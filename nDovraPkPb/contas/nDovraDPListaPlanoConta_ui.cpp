// The chart list's form: the tree grid (synthetic rows in red), its keys
// (keypad plus and minus, Alt+Up/Down, Enter to search, F3), the toolbar
// buttons and a double click.
#include "nDovraDPListaPlanoConta_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>

namespace {

// Runs a user action so that no exception escapes into Qt's event loop, which cannot carry one. An
// EAbort ends the action silently; any other std::exception is shown to the user.
void executarLista(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
}

// Offers the grid's key presses to TeclaGrade before the table handles them. The filter is a child
// of the grid and goes with it, but it keeps a reference to dp, so dp has to outlive the grid.
class TnFiltroTeclaLista : public QObject {
public:
    TnFiltroTeclaLista(TnDovraDPListaPlanoConta& dp, QObject* pai) : QObject(pai), m_dp(dp) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            bool tomada = false;
            // If TeclaGrade throws, tomada stays false: the error is shown and the key still goes
            // on to the grid.
            executarLista([&] { tomada = m_dp.TeclaGrade(k->key(), k->modifiers()); });
            if (tomada) return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TnDovraDPListaPlanoConta& m_dp;
};

void ConfigurarFormListaPlanoConta(TnDovraDPListaPlanoConta& dp, TnFormProcesso* form)
{
    TnClientDataSet* cds = dp.Grade();
    // The grid has to exist before frm->Grade() is asked for it further down.
    form->CriarGrade(cds, dp.Caption, {});
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    // Builds one toolbar button. The action keeps its own copy of f, so the lambdas passed below
    // may be temporaries.
    const auto acao = [frm](const char* nome, const QString& dica, const QKeySequence& atalho, std::function<void()> f) {
        auto* a = new QAction(QString::fromLatin1(nome), frm);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, frm, [f] { executarLista(f); });
        frm->ToolBar()->addAction(a);
    };
    acao("Filtro", QStringLiteral("Limpar o filtro e exibir todas as contas"), QKeySequence(QStringLiteral("Ctrl+L")),
         [&dp] { dp.AlternarFiltro(); });
    acao("Pesquisar", QStringLiteral("Pesquisa conta contábil por palavra chave"), QKeySequence(Qt::Key_Return),
         [&dp] { dp.Pesquisar(); });
    acao("PesquisarNext", QStringLiteral("Pesquisa próxima conta contábil por palavra chave"), QKeySequence(Qt::Key_F3),
         [&dp] { dp.PesquisarProximo(); });
    acao("RelatorioLctoCtb", QStringLiteral("Imprimir Dados da Consulta"), QKeySequence(Qt::Key_F6), [&dp, frm] {
        const QString arquivo = QFileDialog::getSaveFileName(frm, QStringLiteral("Imprimir Dados da Consulta"),
                                                             QStringLiteral("PlanoContas.pdf"), QStringLiteral("PDF (*.pdf)"));
        if (!arquivo.isEmpty()) dp.GerarRelatorio(arquivo);
    });
    // A filled pTipoFiltro means the list was opened to choose an account. Both buttons use
    // Ctrl+Return, so just one of them is created; Qt would treat the shortcut as ambiguous with
    // two.
    if (!dp.Param(QStringLiteral("pTipoFiltro")).GetAsString().trimmed().isEmpty())
        acao("Confirmar", QStringLiteral("Confirmar seleção da conta contábil selecionada"), QKeySequence(QStringLiteral("Ctrl+Return")),
             [&dp] { dp.Confirmar(); });
    else
        acao("DovraConta", QStringLiteral("Cadastro de Plano de Contas"), QKeySequence(QStringLiteral("Ctrl+Return")),
             [&dp] { dp.DuploClique(); });
    QTableView* grade = frm->Grade();
    if (!grade) return;
    grade->installEventFilter(new TnFiltroTeclaLista(dp, grade));
    const int iTipo = cds->FieldIndex(QStringLiteral("TipoConta"));
    // The row is checked against RecordCount because the view can still ask for a row that a
    // rebuilt, shorter tree no longer has.
    DefinirCoresCelula(grade, [cds, iTipo](int linha, int, int papel) {
        if (papel == Qt::ForegroundRole && linha < cds->RecordCount() && cds->ValorNaLinha(linha, iTipo).toString() == QStringLiteral("1"))
            return QColor(Qt::red);
        return QColor();
    });
    QObject::connect(grade, &QAbstractItemView::doubleClicked, frm, [&dp, cds](const QModelIndex& i) {
        executarLista([&dp, cds, i] {
            // View rows count from 0 and records from 1: a double click on row 4 moves to record 5
            // before DuploClique reads the current row.
            if (i.row() < cds->RecordCount()) cds->SetRecNo(i.row() + 1);
            dp.DuploClique();
        });
    });
    // Keeps the dataset on the row selected in the view, since the toolbar actions work on the
    // current record. The selection model belongs to the present model, so a later setModel would
    // need this connection made again.
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, frm, [cds](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() < cds->RecordCount()) cds->SetRecNo(atual.row() + 1);
    });
}

const TnRegistroGancho g_ganchoFormListaPlanoConta(GanchoFormListaPlanoConta, &ConfigurarFormListaPlanoConta);

} // namespace
