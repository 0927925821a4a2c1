// The data audit's form: the findings on their own page, group headings
// drawn across their rows, and the keys that open a finding.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "utilities/TarvoDPAuditoriaDados_U.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nFormularios.h"
#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QKeySequence>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the data audit through its real form, with the windows it would open replaced by
// callbacks. One invoice with a ledger entry yields a group heading and a finding below it; the
// test then checks how the two rows are drawn and which keys and clicks open the finding.
class AuditoriaDadosFormTeste : public TnTesteBanco {};

TEST_F(AuditoriaDadosFormTeste, CabecalhoAtravessaALinhaESoCtrlEnterAbre)
{
    using apoio_faturamento::InserirNota;
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 12}, {"NOME", "ACME"}, {"CODIGOPESSOA", 99}});
    InserirNota(1, QStringLiteral("A"), 345, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    // DOVRACHAVELCTOCTB 1 ties invoice 345 to the ledger entry inserted next; both rows need the
    // same key.
    InserirLinha(QStringLiteral("SERVICONOTACTB"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 345}, {"DOVRACHAVELCTOCTB", 1}});
    InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 1}, {"DATALCTOCTB", QDate(2024, 3, 5)},
                                                  {"CONTACTBDEB", 112}, {"VALORLCTOCTB", "10.00"}});

    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPAuditoriaDados")));
    auto* dp = dynamic_cast<TTarvoDPAuditoriaDados*>(g.get());
    ASSERT_NE(dp, nullptr);
    QStringList abertos;
    // The callbacks stand in for showing windows: this one does nothing, the next records the
    // class name of the module to be shown, so abertos lists the openings in order.
    dp->MostrarIntegracao = [](IDMComIntegracaoContabil&) {};
    dp->MostrarCadastro = [&abertos](TnDataModule& dm) { abertos << dm.ClassName(); };
    // Declared after g, so the form is destroyed before the data module it was built on.
    std::unique_ptr<QDialog> form(CriarForm(dp));
    auto* grade = form->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    auto* paginas = form->findChild<QTabWidget*>(QStringLiteral("nPageControl"));
    ASSERT_NE(grade, nullptr);
    ASSERT_NE(paginas, nullptr);
    ASSERT_EQ(paginas->count(), 2);
    EXPECT_TRUE(paginas->tabText(1).contains(QStringLiteral("Auditorias")));
    // The grid has to sit somewhere inside the second page, not necessarily as its direct child.
    EXPECT_TRUE(paginas->widget(1)->isAncestorOf(grade));

    dp->Param(QStringLiteral("pAuditoria")).SetAsString(QStringLiteral("6"));
    dp->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFim")).SetAsDate(QDate(2024, 3, 31));
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
    ASSERT_TRUE(dp->ExecutarProcesso());
    QAbstractItemModel* m = grade->model();
    // Row 0 is the heading and row 1 the finding; the indexes used from here on depend on this.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Movimentos - Contas a Receber"));
    EXPECT_TRUE(m->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // The heading covers the full width, while the finding keeps ordinary cells with a span of 1.
    EXPECT_EQ(grade->columnSpan(0, 0), m->columnCount());
    EXPECT_EQ(grade->columnSpan(1, 0), 1);
    // The heading on money green; the finding in the grid's own colours, not bold.
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 220, 192));
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 220, 192));
    // An invalid value makes the view paint with its own palette.
    EXPECT_FALSE(m->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->index(1, 0).data(Qt::FontRole).value<QFont>().bold());

    // The page must be current before the grid can take the focus, and the key presses below
    // depend on that focus.
    paginas->setCurrentIndex(1);
    grade->setFocus();
    // The heading row: a double click opens nothing.
    grade->setCurrentIndex(m->index(0, 0));
    // Emitting the signal directly reaches the connected slots without mouse coordinates.
    emit grade->doubleClicked(m->index(0, 0));
    EXPECT_TRUE(abertos.isEmpty());
    // The finding: Enter alone opens nothing; Ctrl+Enter opens the invoice.
    grade->setCurrentIndex(m->index(1, 0));
    PressionarTecla(form.get(), QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(abertos.isEmpty());
    PressionarTecla(form.get(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    // If nothing opened, the errors collected by the dialogs are printed with the failure.
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TTarvoDMServicoNota")}) << Dlg().Erros.join(QLatin1Char('|')).toStdString();
    grade->setCurrentIndex(m->index(1, 0));
    emit grade->doubleClicked(m->index(1, 0));
    // One opening from Ctrl+Enter and one from the double click; on a finding, both work.
    EXPECT_EQ(abertos.size(), 2);
}

} // namespace
