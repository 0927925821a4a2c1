// The work area's form: the bar of buttons at the left and the tab area in
// which the processes open as embedded forms.
#include "nDovraDPAreaTrabalho_U.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QDialog>
#include <QAction>
#include <QBoxLayout>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <QToolButton>
#include <QTreeWidget>

namespace {

void ConfigurarFormAreaTrabalho(TnDovraDPAreaTrabalho& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    frm->AcaoExecutar()->setVisible(false);
    frm->ArvoreMensagens()->hide();

    auto* corpo = new QWidget(frm);
    auto* h = new QHBoxLayout(corpo);
    h->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(QStringLiteral("Outlook"), corpo);
    barra->setObjectName(QStringLiteral("jvxprsMenuBarAtalhos"));
    barra->setOrientation(Qt::Vertical);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* paginas = new QTabWidget(corpo);
    paginas->setObjectName(QStringLiteral("pgAreaTrabalho"));
    h->addWidget(barra);
    h->addWidget(paginas, 1);
    if (auto* layout = qobject_cast<QBoxLayout*>(frm->layout())) {
        // On a screen too small for the operation its tab shows (a large
        // font), the bar and the tabs scroll inside the window.
        auto* rolagem = new TnRolagemAjustada(frm);
        rolagem->setObjectName(QStringLiteral("nRolagemAreaTrabalho"));
        rolagem->setWidget(corpo);
        layout->insertWidget(1, rolagem, 1);
        // The bar and the tabs take the window's whole height: the panel of
        // the work area's one parameter (hidden) and its log take none.
        for (int i = 0; i < layout->count(); ++i)
            if (i != layout->indexOf(rolagem)) layout->setStretch(i, 0);
        if (auto* parametros = frm->findChild<QScrollArea*>(QStringLiteral("nRolagemParametros"), Qt::FindDirectChildrenOnly))
            parametros->hide();
    }

    auto acoes = std::make_shared<QHash<QString, QPointer<QAction>>>();
    for (const TnDovraDPAreaTrabalho::TBotao& b : dp.Botoes()) {
        auto* a = new QAction(b.Caption, frm);
        a->setObjectName(b.Nome);
        const QString nome = b.Nome;
        QObject::connect(a, &QAction::triggered, frm, [&dp, nome] { dp.Clicar(nome); });
        barra->addAction(a);
        acoes->insert(nome, a);
    }
    // As wide as its longest caption ("Manutenção de Transações"), with
    // every button shown, whatever the edition hides later.
    barra->setFixedWidth(std::max(112, barra->sizeHint().width()));
    dp.OnBotoesAlterados = [&dp, acoes] {
        for (const TnDovraDPAreaTrabalho::TBotao& b : dp.Botoes())
            if (QAction* a = acoes->value(b.Nome)) {
                a->setVisible(b.Visible);
                a->setEnabled(b.Enabled);
            }
    };
    dp.OnBotoesAlterados();

    QPointer<QTabWidget> pg(paginas);
    dp.OnAbaCriada = [&dp, pg](TnDovraDPAreaTrabalho::TAba& aba) {
        if (!pg) return;
        // A process shown in a window of its own (the agenda's hand-over,
        // where the bar has no transaction button) moves into the tab: that
        // window goes now, since closing the tab frees the process.
        if (TnFormProcesso* proprio = aba.Processo->Form())
            if (QWidget* janela = proprio->Widget(); janela && janela->isWindow()) delete janela;
        auto* f = new TnFrmPowerParam(aba.Processo, pg);
        f->setWindowFlags(Qt::Widget);
        f->setObjectName(QStringLiteral("frm") + aba.Classe.mid(1));
        f->Configurar();
        // Its "Fechar" closes the tab (once the form's own handling is over).
        const QString classe = aba.Classe;
        QObject::connect(f, &QDialog::finished, pg, [&dp, classe, pg] {
            QTimer::singleShot(0, pg, [&dp, classe] { dp.FecharAba(classe); });
        });
        const int i = pg->addTab(f, aba.Caption);
        pg->widget(i)->setProperty("nomeAba", aba.Nome);
        f->show();
    };
    dp.OnAbaAtivada = [&dp, pg](int i) {
        if (!pg || i < 0 || i >= pg->count()) return;
        pg->setTabText(i, dp.Abas()[size_t(i)].Caption);
        pg->setCurrentIndex(i);
    };
    dp.OnAbaFechada = [pg](int i) {
        if (!pg || i < 0 || i >= pg->count()) return;
        QWidget* w = pg->widget(i);
        pg->removeTab(i);
        delete w;
    };
    // The hooks go with the bar and the tabs, while the module lives: the
    // form frees its widgets before a module it owns, and itself after it.
    QObject::connect(corpo, &QObject::destroyed, [&dp] {
        dp.OnBotoesAlterados = nullptr;
        dp.OnAbaCriada = nullptr;
        dp.OnAbaAtivada = nullptr;
        dp.OnAbaFechada = nullptr;
    });
}

const TnRegistroGancho g_ganchoFormAreaTrabalho(GanchoFormAreaTrabalho, &ConfigurarFormAreaTrabalho);

// The work area's form opened (or brought forward) and maximised.
void MostrarAreaTrabalho(TnDovraDPAreaTrabalho& area)
{
    if (QDialog* f = AbrirForm(area.ClassName())) {
        // The module made for the hand-over goes with its window, as when
        // the menu opens it.
        if (auto* p = qobject_cast<TnFrmPowerParam*>(f); p && p->DM() == &area) p->SetDonoDM(true);
        f->showMaximized();
    }
}

const TnRegistroGancho g_ganchoMostrarAreaTrabalho(GanchoMostrarAreaTrabalho, &MostrarAreaTrabalho);

} // namespace
