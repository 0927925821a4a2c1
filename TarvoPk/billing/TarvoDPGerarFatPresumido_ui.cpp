// The presumed-billing form: the sheet of the check list with its total and
// the sheet of the invoice generation's own panel.
#include "TarvoDPGerarFatPresumido_U.h"
#include "TarvoDPGerarNotaFiscal_U.h"
#include "ui/nFrmPowerParam.h"
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A scroll box whose wheel moves one step a notch: down for a delta of zero
// or below, up otherwise.
class TnRolagemFatPresumido : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        QScrollBar* barra = verticalScrollBar();
        barra->setValue(barra->value() + (e->angleDelta().y() <= 0 ? barra->singleStep() : -barra->singleStep()));
        // Accepting the event keeps it from travelling on to a parent widget, which could scroll
        // as well.
        e->accept();
    }
};

void ConfigurarFormFatPresumido(TTarvoDPGerarFatPresumido& dp, TnFormProcesso* form)
{
    QWidget* w = form->Widget();
    // Without a widget or a layout no sheet is built and the callbacks stay empty, which SetPagina
    // allows for by testing its callback first.
    if (!w || !w->layout()) return;
    auto* paginas = new QTabWidget(w);
    paginas->setObjectName(QStringLiteral("FPageControl"));
    // Seleção: the list and its total.
    auto* selecao = new QWidget(paginas);
    auto* vs = new QVBoxLayout(selecao);
    auto* lista = new QListWidget(selecao);
    lista->setObjectName(QStringLiteral("FCheckListBox"));
    vs->addWidget(lista);
    auto* linhaTotal = new QHBoxLayout();
    linhaTotal->addStretch();
    linhaTotal->addWidget(new QLabel(QStringLiteral("Total:  "), selecao));
    auto* total = new QLineEdit(selecao);
    total->setObjectName(QStringLiteral("FEditTotal"));
    total->setReadOnly(true);
    total->setFocusPolicy(Qt::NoFocus);
    total->setAlignment(Qt::AlignRight);
    QFont negrito = total->font();
    negrito.setBold(true);
    total->setFont(negrito);
    linhaTotal->addWidget(total);
    vs->addLayout(linhaTotal);
    paginas->addTab(selecao, QStringLiteral("Seleção"));
    // Geração Nota Fiscal: the invoice generation's panel, without its own
    // buttons (this form runs it).
    auto* rolagem = new TnRolagemFatPresumido(paginas);
    rolagem->setObjectName(QStringLiteral("FRolagemNota"));
    rolagem->setWidgetResizable(true);
    rolagem->verticalScrollBar()->setSingleStep(15);
    auto* painelNota = new TnFrmPowerParam(dp.DMGerarNota(), rolagem);
    painelNota->setObjectName(QStringLiteral("FPainelNota"));
    // Plain widget flags embed the panel in the scroll box; as a window it would open on its own.
    painelNota->setWindowFlags(Qt::Widget);
    painelNota->Configurar();
    // findChildren sees just the tool bars that exist at this moment, so this has to follow
    // Configurar.
    for (QToolBar* barra : painelNota->findChildren<QToolBar*>()) barra->hide();
    rolagem->setWidget(painelNota);
    paginas->addTab(rolagem, QStringLiteral("Geração Nota Fiscal"));
    w->layout()->addWidget(paginas);

    auto mostrarTotal = [&dp, total] { total->setText(dp.TextoTotal()); };
    dp.OnListaAlterada = [&dp, lista, mostrarTotal] {
        // Setting a check state on an item already in the list emits itemChanged, which would call
        // Marcar for each row while the list is being filled. The blocker lasts until the lambda
        // returns.
        const QSignalBlocker bloqueio(lista);
        lista->clear();
        // Rows are added in the order of Itens(), so a row number is also the index that Marcar
        // takes.
        for (const auto& i : dp.Itens()) {
            auto* item = new QListWidgetItem(i.Texto, lista);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(i.Marcado ? Qt::Checked : Qt::Unchecked);
        }
        mostrarTotal();
    };
    QObject::connect(lista, &QListWidget::itemChanged, lista, [&dp, lista, mostrarTotal](QListWidgetItem* item) {
        dp.Marcar(lista->row(item), item->checkState() == Qt::Checked);
        mostrarTotal();
    });
    // SetPagina stores the page before calling this, so the currentChanged it causes finds
    // Pagina() equal already and stops there. A click on a tab goes the other way round, and
    // setCurrentIndex with the index already shown emits nothing.
    dp.OnPaginaAlterada = [&dp, paginas] {
        paginas->setCurrentIndex(dp.Pagina() == TTarvoDPGerarFatPresumido::Selecao ? 0 : 1);
    };
    QObject::connect(paginas, &QTabWidget::currentChanged, paginas, [&dp](int i) {
        const auto p = i == 0 ? TTarvoDPGerarFatPresumido::Selecao : TTarvoDPGerarFatPresumido::GeracaoNotaFiscal;
        if (dp.Pagina() != p) dp.SetPagina(p);
    });
    // The process outlives the form: it forgets the form's widgets with it.
    dp.OnNotaGerada = [painelNota] {
        if (QWidget* base = painelNota->ControleDoParametro(QStringLiteral("pDataBase"))) base->setFocus();
    };
    // Cleared when the tab widget dies, because the three callbacks hold raw pointers to widgets
    // of this form and dp could still call them afterwards.
    QObject::connect(paginas, &QObject::destroyed, [&dp] {
        dp.OnListaAlterada = nullptr;
        dp.OnPaginaAlterada = nullptr;
        dp.OnNotaGerada = nullptr;
    });
    // No list has been announced to this form yet, so the total is written once by hand.
    mostrarTotal();
}

const TnRegistroGancho g_ganchoFormFatPresumido(GanchoFormFatPresumido, &ConfigurarFormFatPresumido);

} // namespace
