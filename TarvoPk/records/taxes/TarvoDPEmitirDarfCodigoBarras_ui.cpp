// The DARF issue form: the list's grid on the form, the marking actions and
// the PDF action.
#include "TarvoDPEmitirDarfCodigoBarras_U.h"
#include "core/nDialogos.h"
#include "data/nField.h"
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include "data/nClientDataSet.h"
#include "registration/nFormInterface.h"
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

// Runs through the hook when the process form is configured. The actions made here keep dp by
// reference and the list by pointer, so they must not fire after the data module is gone.
void ConfigurarFormEmitirDarf(TTarvoDPEmitirDarfCodigoBarras& dp, TnFormProcesso* form)
{
    TnClientDataSet* lista = dp.nClientDataSet;
    // Reads a cell by its row number, not from the dataset's current row, since the grid options
    // ask about arbitrary rows.
    auto valor = [lista](int linha, const char* campo) {
        return lista->ValorNaLinha(linha, lista->FieldByName(QLatin1String(campo))->Index());
    };
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Seleção");
    // An office's header row: four blanks, the office code and its name.
    opcoes.Cabecalho = [valor](int linha) {
        // An empty text tells the grid that this is a debt row and no header.
        if (!valor(linha, "ObjDarf").isNull()) return QString();
        // The code is padded to four digits: office 12 named "Filial" gives "    0012 - Filial".
        return QStringLiteral("    ") + QStringLiteral("%1").arg(valor(linha, "CodigoEscrit").toInt(), 4, 10, QLatin1Char('0'))
               + QStringLiteral(" - ") + valor(linha, "NomeEscrit").toString();
    };
    // Marked debts in green.
    opcoes.Destacar = [valor](int linha) { return valor(linha, "Preencher").toString() == QLatin1String("1"); };
    form->CriarGrade(lista, QStringLiteral("Seleção"), [](const TnField& f) { return f.Caption(); }, opcoes);
    QWidget* w = form->Widget();
    // The grid is created before this exit; the marking and PDF actions need a widget to belong
    // to.
    if (!w) return;
    // Both are looked up by object name and may be null, so each later use checks them.
    auto* grade = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    auto* paginas = w->findChild<QTabWidget*>(QStringLiteral("nPageControl"));
    if (grade) grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The ampersand makes the number the tab's mnemonic: as second page the title is "Seleção ( &2
    // )", reached with Alt+2.
    if (paginas && grade) {
        // "Seleção ( &N )", N the page's number.
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->widget(i)->isAncestorOf(grade))
                paginas->setTabText(i, QStringLiteral("%1 ( &%2 )").arg(QStringLiteral("Seleção")).arg(i + 1));
    }
    // Makes an action owned by w whose shortcut works while the focus is in w or one of its
    // children. Exceptions are caught inside the slot and shown, because they must not escape into
    // Qt's event handling. The callback is copied into the connection, so it outlives this
    // function.
    auto acao = [w](const QString& nome, const QString& caption, const QString& atalho, std::function<void()> f) {
        auto* a = new QAction(caption, w);
        a->setObjectName(nome);
        if (!atalho.isEmpty()) a->setShortcut(QKeySequence(atalho));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QAction::triggered, w, [f] {
            try {
                f();
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
        });
        w->addAction(a);
        return a;
    };
    auto* menu = new QMenu(w);
    menu->setObjectName(QStringLiteral("nPopupMenuMarcar"));
    // Space toggles the row in the grid only (the parameter editors keep it).
    QAction* selecionado = acao(QStringLiteral("miMarcarSelecionado"), QStringLiteral("Marcar Selecionado"),
                                QStringLiteral("Space"), [&dp] { dp.MarcarSelecionado(); });
    // acao has just added the action to w, where Space would also fire from the other child
    // widgets. It has to come off before the grid gets it with the narrower context.
    w->removeAction(selecionado);
    if (grade) {
        selecionado->setShortcutContext(Qt::WidgetShortcut);
        grade->addAction(selecionado);
        // A double click goes through the same action as Space and the menu, so all three toggle
        // alike.
        QObject::connect(grade, &QTableView::doubleClicked, selecionado, &QAction::trigger);
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this point in viewport coordinates, hence the mapping through the
        // viewport and not the grid.
        QObject::connect(grade, &QWidget::customContextMenuRequested, menu,
                         [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
    }
    menu->addAction(selecionado);
    menu->addAction(acao(QStringLiteral("miMarcarTodos"), QStringLiteral("Marcar Todos os Lançamentos"),
                         QStringLiteral("Ctrl+Shift+T"), [&dp] { dp.MarcarTodos(); }));
    menu->addAction(acao(QStringLiteral("miLimparSelecao"), QStringLiteral("Limpar Seleção"),
                         QStringLiteral("Ctrl+Shift+L"), [&dp] { dp.LimparSelecao(); }));
    menu->addAction(acao(QStringLiteral("InverterSeleo1"), QStringLiteral("Inverter Seleção"),
                         QStringLiteral("Ctrl+Shift+I"), [&dp] { dp.InverterSelecao(); }));
    QAction* pdf = acao(QStringLiteral("actGerarPdf"), QStringLiteral("Gerar arquivos em PDF"), QStringLiteral("Ctrl+I"),
                        [&dp, form] {
                            // Proposes DARF.pdf in the user's documents folder; cancelling the
                            // dialog ends the action before anything is written.
                            QString arquivo = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                                  .filePath(QStringLiteral("DARF.pdf"));
                            if (!SolicitarDado(QStringLiteral("Gerar arquivos em PDF"), QStringLiteral("Arquivo"), arquivo))
                                return;
                            dp.GerarArquivoPdf(arquivo);
                            // The run reports errors as messages and doesn't throw them, so the
                            // form must refresh its messages to show how it went.
                            form->AtualizarMensagens();
                        });
    pdf->setToolTip(QStringLiteral("Gerar arquivos em PDF"));

    auto* barra = new QToolBar(w);
    barra->setObjectName(QStringLiteral("tbDarf"));
    auto* marcar = new QToolButton(barra);
    marcar->setText(QStringLiteral("Marcar"));
    marcar->setToolTip(QStringLiteral("Selecionar"));
    marcar->setMenu(menu);
    marcar->setPopupMode(QToolButton::InstantPopup);
    // The toolbar returns an action standing for the button, and the button is enabled and
    // disabled through it.
    QAction* acaoMarcar = barra->addWidget(marcar);
    barra->addAction(pdf);
    // The bar goes above the rest of the form when the layout is a box layout.
    if (auto* l = qobject_cast<QBoxLayout*>(w->layout())) l->insertWidget(0, barra);
    // The buttons act on a built list, on its page only.
    auto ajustar = [lista, paginas, grade, acaoMarcar, pdf, menu] {
        // An unopened or empty list disables the button, the PDF action and the menu entries
        // together, shortcuts included.
        bool ativo = lista->Active() && !lista->IsEmpty();
        // Without the page control or the grid the page test is dropped and the list alone
        // decides.
        if (paginas && grade) ativo = ativo && paginas->currentWidget() && paginas->currentWidget()->isAncestorOf(grade);
        acaoMarcar->setEnabled(ativo);
        pdf->setEnabled(ativo);
        for (QAction* a : menu->actions()) a->setEnabled(ativo);
    };
    // Set once by hand, since the signals below report only later changes.
    ajustar();
    // The bar is the context object, so these connections end when it is destroyed. The lambda
    // holds its pointers by value because it runs after this function has returned.
    if (paginas) QObject::connect(paginas, &QTabWidget::currentChanged, barra, ajustar);
    if (grade && grade->model()) {
        // The list is filled after the form is built, so the state is worked out again when the
        // model is reset or receives rows.
        QObject::connect(grade->model(), &QAbstractItemModel::modelReset, barra, ajustar);
        QObject::connect(grade->model(), &QAbstractItemModel::rowsInserted, barra, ajustar);
    }
}

// Constructing this object at load time ties the function to the hook; nothing calls the function
// by name.
const TnRegistroGancho g_ganchoFormEmitirDarf(GanchoFormEmitirDarf, &ConfigurarFormEmitirDarf);

} // namespace
