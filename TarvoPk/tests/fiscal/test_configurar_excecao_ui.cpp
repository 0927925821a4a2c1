// The exception-base grid on its form: the actions popup, the keys D, S and
// I, Ctrl+Del and the green rows.
#include "nTestes.h"
#include "fiscal/TarvoDPConfigurarExcecao_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the IRRF variant of the process through its parameter form, with one service configured
// and one not. The test runs the process, checks the menu and actions that the form builds, then
// sends keys to the grid and reads the results back from the dataset. The form and the test work
// on the same data module, so a key pressed in the grid shows up in the dataset and in the colour
// the grid model returns.
class ConfigurarExcecaoUiTeste : public TnTesteBanco {
protected:
    // Service 1 starts with base 1 and service 2 with none, so the grid opens as "1", "-".
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Inserir(QStringLiteral("EXCECAOIRRF"), {{"CODIGOEXCECAOIRRF", 7}, {"CODIGOIMPOSTO", 1700}, {"VARIACAOIMPOSTO", 0},
                                                {"DESCREXCECAOIRRF", "Exceção"}, {"ALIQIRRF", "1"}});
        for (int s : {1, 2})
            Inserir(QStringLiteral("SERVICOESCRIT"),
                    {{"CODIGOSERVICOESCRIT", s}, {"DESCRSERVICOESCRIT", QStringLiteral("Serviço %1").arg(s)},
                     {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                     {"FORMAQTDADE", 0}});
        Inserir(QStringLiteral("EXCECAOIRRFSERVICOESCRIT"), {{"CODIGOEXCECAOIRRF", 7}, {"CODIGOSERVICOESCRIT", 1}, {"BASEIRRF", 1}});
    }
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
};

TEST_F(ConfigurarExcecaoUiTeste, TeclasLimparEDestaque)
{
    // Declared before the form, so the form, which works on this module, is destroyed first.
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPConfigurarExcecaoIRRF")));
    auto* dp = dynamic_cast<TTarvoDPConfigurarExcecao*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    dp->Param(QStringLiteral("pCodigoExcecaoIRRF")).SetAsString(QStringLiteral("7"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    TnClientDataSet* ds = dp->nClientDataSet();
    // Reads the bases by walking the dataset, which leaves its cursor past the last row. The row
    // for each key is therefore chosen through the grid's current index.
    auto bases = [ds] {
        QStringList l;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const TnField* f = ds->FieldByName(QStringLiteral("BASEIRRF"));
            l << (f->IsNull() ? QStringLiteral("-") : QString::number(f->AsInteger()));
        }
        return l;
    };
    EXPECT_EQ(bases(), (QStringList{"1", "-"}));

    auto* menu = form.findChild<QMenu*>(QStringLiteral("nPopupMenuAcoes"));
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    for (QAction* a : menu->actions()) itens << a->text();
    // The whole list is compared, so the order of the entries counts, as does any entry added or
    // removed.
    EXPECT_EQ(itens, (QStringList{"Marcar todas para Ignorar", "Marcar todas para Somar", "Marcar todas para Diminuir",
                                  "Limpar todas as Configurações", "Limpar Configuração"}));
    auto* botao = form.findChild<QAction*>(QStringLiteral("MarcarTodas"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->toolTip(), QStringLiteral("Alterar Base IRRF do serviço"));
    auto* limpar = form.findChild<QAction*>(QStringLiteral("actLimpar"));
    ASSERT_NE(limpar, nullptr);
    EXPECT_EQ(limpar->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
    EXPECT_EQ(limpar->toolTip(), QStringLiteral("Limpa configuração da Base IRRF"));

    auto* grade = form.findChild<QTableView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    form.show();
    ASSERT_NE(form.Paginas(), nullptr);
    // The grid is on the last page, which has to be showing before the grid can take the focus.
    // processEvents then lets the pending show and focus events run before the first key.
    form.Paginas()->setCurrentWidget(form.Paginas()->widget(form.Paginas()->count() - 1));
    grade->setFocus();
    QApplication::processEvents();
    // D on the second row, I on the first.
    grade->setCurrentIndex(grade->model()->index(1, 0));
    PressionarTecla(grade, QKeySequence(Qt::Key_D));
    EXPECT_EQ(bases(), (QStringList{"1", "-1"}));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    PressionarTecla(grade, QKeySequence(Qt::Key_I));
    EXPECT_EQ(bases(), (QStringList{"0", "-1"}));
    const QColor verde(0, 128, 0);
    // Row 0 was loaded with 1 and now holds 0, so its text is green.
    EXPECT_EQ(grade->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), verde);
    // S back to the loaded value: normal colour again; Ctrl+Del clears.
    PressionarTecla(grade, QKeySequence(Qt::Key_S));
    // The base is back at the loaded 1. If the model returns no brush for a normal row, the
    // conversion gives a default black one, which also differs from green.
    EXPECT_NE(grade->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), verde);
    grade->setCurrentIndex(grade->model()->index(1, 0));
    // Triggers the action directly; the Ctrl+Del binding itself was compared above. Row 2 goes
    // from -1 back to empty.
    limpar->trigger();
    EXPECT_EQ(bases(), (QStringList{"1", "-"}));
    // Both bases again equal what was loaded, yet TemAlteracao is expected to be true after the
    // edits. The green mark follows the values; this flag does not.
    EXPECT_TRUE(dp->TemAlteracao());
}

} // namespace
