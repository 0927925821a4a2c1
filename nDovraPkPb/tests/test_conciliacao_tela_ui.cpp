// The bank reconciliation screen on its datasets: the run, the selection
// rules, partial amounts, linking with groups and equal sums, the statement
// line reconciled by hand through "Incluir Item do Extrato", undoing, saving
// (also a failed save) and cancelling; the partial dialog's remainder.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteConciliacaoTela.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

// Drives the reconciliation data module once through its form and once mostly by direct calls. In
// both tests Caixa stores cash entries and Rodar processes a bank return text, so rows wait on
// both sides. A row is then picked on each side and AdicionarCaixaExtrato, or its button, turns
// the picks into a link. The grouping test goes on to open that link in its own data module, first
// through the scripted dialog and then on a form. The links live in the TnConciliacaoBancaria
// singleton, so the link must exist before the grouping is opened.
TEST_F(ConciliacaoTelaTeste, PaginaConciliacaoComTresGradesTotaisEBotoes)
{
    // Outside the window of days: nothing matches by itself.
    Caixa(1, 1, "100.00");
    // Built before Rodar, so the buttons are first checked with nothing loaded or picked: all
    // three must be disabled.
    std::unique_ptr<QDialog> d(CriarForm(m_tela));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Paginas(), nullptr);
    EXPECT_EQ(f->Paginas()->tabText(1), QStringLiteral("Conciliação"));
    QMap<QString, QAction*> botoes;
    for (QAction* a : f->ToolBar()->actions()) botoes.insert(a->text(), a);
    const std::pair<const char*, const char*> esperados[] = {
        {"Conciliação Parcial", "Shift+Alt+P"}, {"Adicionar Caixa/Extrato", "F6"}, {"Agrupamento Caixa/Extrato", "Ctrl+Shift+A"}};
    for (const auto& [texto, atalho] : esperados) {
        QAction* a = botoes.value(QString::fromUtf8(texto));
        ASSERT_NE(a, nullptr) << texto;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(atalho))) << texto;
        EXPECT_FALSE(a->isEnabled()) << texto;
    }
    // The digits read with two decimals give 100,00, the same sum as the cash entry; only the
    // dates keep the two apart.
    Rodar(ExtratoTelaConc("ui.ret", {{"10032024", "000000000000010000", "C", "DEPOSITO"}}));
    d->show();
    f->Paginas()->setCurrentIndex(1);
    auto* caixa = f->findChild<QTableView*>(QStringLiteral("GridCaixa"));
    auto* extrato = f->findChild<QTableView*>(QStringLiteral("GridExtrato"));
    auto* ligacoes = f->findChild<QTableView*>(QStringLiteral("GridCaixaExtrato"));
    // Fatal check: the three pointers are dereferenced from here on.
    ASSERT_TRUE(caixa && extrato && ligacoes);
    ASSERT_EQ(caixa->model()->rowCount(), 1);
    ASSERT_EQ(extrato->model()->rowCount(), 1);
    // Enter on a grid row (sent to the grid: the form's own Enter runs the process).
    const auto enter = [](QWidget* w) {
        // The event can live on the stack because sendEvent delivers it before returning and does
        // not take ownership.
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    };
    enter(caixa);
    // findChild returns the first QLineEdit it meets inside GrpCaixa, so this relies on the
    // selected total being that edit.
    EXPECT_EQ(f->findChild<QGroupBox*>(QStringLiteral("GrpCaixa"))->findChild<QLineEdit*>()->text(), QStringLiteral("100,00"));
    EXPECT_EQ(caixa->model()->data(caixa->model()->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
    enter(extrato);
    // Checked only after a row is picked on each side: one cash entry of 100,00 and one statement
    // line.
    EXPECT_TRUE(botoes.value(QStringLiteral("Adicionar Caixa/Extrato"))->isEnabled());
    botoes.value(QStringLiteral("Adicionar Caixa/Extrato"))->trigger();
    // Linking moves the rows: one link appears and both source grids, with one row each before,
    // become empty.
    EXPECT_EQ(ligacoes->model()->rowCount(), 1);
    EXPECT_EQ(caixa->model()->rowCount(), 0);
    EXPECT_EQ(extrato->model()->rowCount(), 0);
    d.reset();
}

TEST_F(ConciliacaoTelaTeste, AgrupamentoMostraOsItensDaLigacao)
{
    // 30,00 + 70,00 equals the 100,00 of the single statement line, so two cash entries form one
    // link with it.
    Caixa(1, 1, "30.00");
    Caixa(2, 1, "70.00");
    Rodar(ExtratoTelaConc("agr.ret", {{"05032024", "000000000000010000", "C", "DEPOSITO"}}));
    // AlternarCaixa acts on the current row, hence the positioning before each toggle. The
    // statement side has one row and needs none.
    for (int c : {1, 2}) {
        Ir(m_tela->CdsCaixa, "CodigoCaixa", c);
        m_tela->AlternarCaixa();
    }
    m_tela->AlternarExtrato();
    m_tela->AdicionarCaixaExtrato();
    ASSERT_TRUE(m_tela->BtnAgrupamentoHabilitado());
    QStringList caixas, extratos;
    // Must be set before AgruparCaixaExtrato, which runs it on the dialog's data module; the lists
    // it fills are compared afterwards.
    m_roteiro = [&](TnDMPowerParam& d) {
        // A cast to a reference throws std::bad_cast on another type, so a wrong dialog cannot
        // pass unnoticed.
        auto& a = dynamic_cast<TnDovraDPConciliacaoBancariaAgrupamento&>(d);
        for (a.CdsCaixa.First(); !a.CdsCaixa.Eof(); a.CdsCaixa.Next())
            caixas << QStringLiteral("%1 %2 %3").arg(a.CdsCaixa.FieldByName("CodigoCaixa")->AsInteger())
                          .arg(a.CdsCaixa.FieldByName("ValorCaixa")->AsDecimal().toStringBR(), a.CdsCaixa.FieldByName("HistoricoCaixa")->AsString());
        for (a.CdsExtrato.First(); !a.CdsExtrato.Eof(); a.CdsExtrato.Next())
            extratos << a.CdsExtrato.FieldByName("HistoricoExtrato")->AsString();
        // The loop above left the cursor past the last row; Delete needs a current one. The
        // refusal must keep both rows.
        a.CdsCaixa.First();
        EXPECT_EQ(MensagemDe([&] { a.CdsCaixa.Delete(); }), QStringLiteral("Operação cancelada"));
        EXPECT_EQ(a.CdsCaixa.RecordCount(), 2);
    };
    m_tela->AgruparCaixaExtrato();
    EXPECT_EQ(m_dialogos, QStringList{"TnDovraDPConciliacaoBancariaAgrupamento 800x500"});
    EXPECT_EQ(caixas, (QStringList{"1 30,00 Tarifa lcto 1", "2 70,00 Tarifa lcto 2"}));
    EXPECT_EQ(extratos, QStringList{"DEPOSITO"});

    // On a form: both grids.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancariaAgrupamento")));
    auto* a = dynamic_cast<TnDovraDPConciliacaoBancariaAgrupamento*>(g.get());
    ASSERT_NE(a, nullptr);
    // Takes the link made above, the first in the singleton; first() needs a list that is not
    // empty.
    a->DeterminarExtrato(TnConciliacaoBancaria::GetInstance().CaixasExtratos().first());
    std::unique_ptr<QDialog> d(CriarForm(a));
    ASSERT_NE(d, nullptr);
    auto* gc = d->findChild<QTableView*>(QStringLiteral("GridCaixa"));
    auto* ge = d->findChild<QTableView*>(QStringLiteral("GridExtrato"));
    ASSERT_TRUE(gc && ge);
    EXPECT_EQ(gc->model()->rowCount(), 2);
    EXPECT_EQ(ge->model()->rowCount(), 1);
    d.reset();
}

} // namespace
