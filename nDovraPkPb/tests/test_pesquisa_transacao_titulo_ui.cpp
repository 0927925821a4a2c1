// Search of transactions by title, headless: the four queries by kind (every
// value bound), one title row per receivable, invoice or instalment with the
// transactions under it, the situation texts, and the opening of a
// transaction through the work area's hand-over.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTestePesquisaTransacaoTitulo.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QDialog>
#include <QTabWidget>
#include <QTableView>

namespace {

TEST_F(TestePesquisaTransacaoTitulo, FormularioComAsDuasGradesEAPaginaDoResultado)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Paginas(), nullptr);
    EXPECT_EQ(f->Paginas()->tabText(1), "Transações");
    auto* detalhe = f->findChild<QTableView*>(QStringLiteral("FDBGridDet"));
    ASSERT_NE(detalhe, nullptr);
    Pesquisar({{"pTipoTitulo", "2"}});
    EXPECT_EQ(f->Paginas()->currentIndex(), 1);
    m_dp->Titulos()->Last();
    EXPECT_EQ(detalhe->model()->rowCount(), 2) << "the transactions of both instalments";
    auto* selecionar = f->findChild<QAction*>(QStringLiteral("btnSelecionar"));
    ASSERT_NE(selecionar, nullptr);
    EXPECT_EQ(selecionar->shortcut(), QKeySequence(QStringLiteral("Ctrl+Return")));
    m_dp->Transacoes()->Last();
    selecionar->trigger();
    EXPECT_EQ(m_aberta.codigo, 60);
    Pesquisar({{"pCodigoTransacao", 57}});
    EXPECT_EQ(f->Paginas()->currentIndex(), 0);
}

} // namespace
