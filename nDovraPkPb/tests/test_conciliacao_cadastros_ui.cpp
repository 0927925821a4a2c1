// Configuration of the bank reconciliation: the complement's field rules and
// the type-2 refusal from both sides, the cash link's history check; the
// fetch of unregistered statement descriptions (listing, choosing, saving all
// or nothing); earlier cash entries marked reconciled.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteConciliacaoCadastros.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {

// The toolbar action is triggered with the dialog hook replaced, so what would have opened is
// recorded as text and compared by class and size.
TEST_F(ConciliacaoCadastroTeste, DescricoesAbremABuscaNoExtratoPeloBotao)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBEXTRATO")));
    auto* dm = Dm(g);
    ASSERT_NE(dm, nullptr);
    std::unique_ptr<QDialog> d(CriarForm(dm));
    ASSERT_NE(d, nullptr);
    auto* botao = d->findChild<QAction*>(QStringLiteral("tbBuscarDadosCadastraisnoExtratoBancário"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->shortcut(), QKeySequence(QStringLiteral("F6")));
    QStringList abertos;
    // Registering returns the hook that was there before. It must be put back after the trigger,
    // because this lambda holds a reference to the local list.
    const auto anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao, [&](TnDMPowerParam& p, int largura, int altura, const std::function<void()>&) {
        abertos << QStringLiteral("%1 %2x%3").arg(p.ClassName()).arg(largura).arg(altura);
    });
    botao->trigger();
    nRegistrarGancho(GanchoMostrarDialogoTransacao, anterior);
    EXPECT_EQ(abertos, QStringList{"TnDovraDPBuscarDadosCadastraisExtrato 800x500"});
    d.reset();
}

TEST_F(ConciliacaoCadastroTeste, ComplementoMostraOHistoricoEOfereceAsMarcas)
{
    Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 2}, {"TIPOCONCILIACAO", 2}, {"CODIGOHISTCTB", 5},
                                   {"CODIGOCONTACPART", 30}, {"TIPOCHEQUE", "0"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTO")));
    auto* dm = Dm(g);
    ASSERT_NE(dm, nullptr);
    dm->nClientDataSet->Open();
    ASSERT_TRUE(dm->nClientDataSet->Locate("CODIGOCOMPLEMENTO", {2}));
    std::unique_ptr<QDialog> d(CriarForm(dm));
    ASSERT_NE(d, nullptr);
    QWidget* w = dynamic_cast<TnFormRegistro*>(d.get())->ControleDoCampo(QStringLiteral("COMPLHISTCTB"));
    ASSERT_NE(w, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(w);
    // The field's control may be the line edit itself or a composite widget holding one; both are
    // accepted.
    if (!edit) edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Tarifa"));
    dm->nClientDataSet->Edit();
    edit->setText(QStringLiteral("Doc "));
    // Position 4 is just after "Doc ", so the inserted tag gives "Doc [NUMDOC]".
    edit->setCursorPosition(4);
    // The context menu: the history first (disabled), then the two marks;
    // choosing one inserts its tag at the cursor.
    QStringList itens;
    // The timer has to be queued before the signal is emitted: it fires while the popup is open,
    // and closing the menu there lets the checks below run on a finished list.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Collecting the texts comes before triggering, so the list is complete by then. The
        // filter on "[" keeps the two marks and drops the history entry, which is not compared
        // here.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->text().contains(u'[')) itens << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Número do Documento [NUMDOC]")) a->trigger();
        menu->close();
    });
    emit edit->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(itens, (QStringList{"Número do Documento [NUMDOC]", "Descrição Bancária [DESBAN]"}));
    EXPECT_EQ(edit->text(), QStringLiteral("Doc [NUMDOC]"));
    // The typed text is discarded, so the edited record is left as it was inserted.
    dm->nClientDataSet->Cancel();
    d.reset();
}

// Save follows the marks: it is disabled before the file is read, enabled once descriptions are
// listed, and disabled again when no row is marked.
TEST_F(BuscarDescricoesTeste, BotoesDoFormularioSeguemOsMarcados)
{
    m_p->Param("pCaminhoArq").SetValue(ExtratoOfxCadastro("botoes.ofx", {"TARIFA", "TED"}));
    std::unique_ptr<QDialog> d(CriarForm(m_p));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    QAction *inverter = nullptr, *salvar = nullptr;
    // Both actions are found by their visible text, so renaming a button breaks the assertion
    // below.
    for (QAction* a : f->ToolBar()->actions()) {
        if (a->text() == QStringLiteral("Inverter Seleção")) inverter = a;
        if (a->text() == QStringLiteral("Salvar")) salvar = a;
    }
    ASSERT_TRUE(inverter && salvar);
    EXPECT_EQ(inverter->shortcut(), QKeySequence(QStringLiteral("F6")));
    EXPECT_EQ(salvar->shortcut(), QKeySequence(QStringLiteral("F4")));
    EXPECT_FALSE(salvar->isEnabled());
    ASSERT_TRUE(m_p->ExecutarProcesso());
    EXPECT_TRUE(salvar->isEnabled());
    // The rows come out of the process marked. Inverting turns both marks from 1 to 0, which
    // leaves nothing to save.
    inverter->trigger();
    EXPECT_FALSE(salvar->isEnabled());
    EXPECT_EQ(Listadas(), (QStringList{"0 TARIFA", "0 TED"}));
    d.reset();
}

} // namespace
